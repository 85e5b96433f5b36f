#!/bin/sh
# Seconds from launching the program to its login dialog on the screen,
# under a private Xvfb display. Not a test: run it by hand on a Release
# build and compare the figures.
#
#   bench/startup.sh build/mainwindow/ventraplus [runs]
#
# "first" runs start with an empty home folder each time (no settings, no
# font cache, no web engine cache), as a new user's first launch does;
# "warm" runs reuse one home folder after a first launch. Needs Xvfb and
# xdotool.
set -eu

program=$(readlink -f "$1")
runs=${2:-5}
display=:$((90 + $$ % 100))
work=$(mktemp -d)
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT INT TERM
export DISPLAY="$display"
until xdotool getdisplaygeometry >/dev/null 2>&1; do sleep 0.05; done

# Launches once with the home folder given and prints the seconds until a
# window of the program is visible, then ends that program.
launch() {
    home=$1
    start=$(date +%s.%N)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" "$program" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || { echo "program ended early" >&2; return 1; }
        sleep 0.005
    done
    end=$(date +%s.%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$end - $start" | bc
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

first=""
for i in $(seq "$runs"); do
    mkdir -p "$work/first$i"
    first="$first $(launch "$work/first$i")"
done
mkdir -p "$work/warm"
launch "$work/warm" >/dev/null
warm=""
for i in $(seq "$runs"); do
    warm="$warm $(launch "$work/warm")"
done
echo "first launch:$first"
echo "first launch median: $(echo "$first" | tr ' ' '\n' | grep . | median) s"
echo "warm:$warm"
echo "warm median: $(echo "$warm" | tr ' ' '\n' | grep . | median) s"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
