#!/bin/sh
# Seconds from launching the program to its login dialog on the screen,
# under a private Xvfb display. Not a test: run it by hand on a Release
# build and compare the figures.
#
#   bench/startup.sh build/mainwindow/ventraplus [runs]
#
# "first" runs start with an empty home folder each time (no settings, no
# font cache, no web engine cache), as a new user's first launch does;
# "warm" runs reuse one home folder after a first launch. Needs Xvfb (and
# dbus-daemon for a session bus, as a desktop has) and the
# bench_startup clock of a build configured with -DVP_BUILD_BENCH=ON (found
# beside the program's build folder, or named by BENCH_STARTUP). The clock
# starts just before the program is executed and stops at the X server's
# notice that the program's first window is mapped; nothing else runs
# meanwhile.
set -eu

program=$(readlink -f "$1")
runs=${2:-5}
clock=${BENCH_STARTUP:-$(dirname "$program")/../bench/bench_startup}
[ -x "$clock" ] || { echo "no clock at $clock: build the bench_startup target" >&2; exit 2; }
work=$(mktemp -d)
# Xvfb picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT INT TERM
until [ -s "$work/display" ]; do
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 2; }
    sleep 0.05
done
export DISPLAY=":$(cat "$work/display")"
# A desktop session has a session bus. Without one, every launch would start
# dbus-launch before its first window (the accessibility bridge asks for the
# bus), which no user's launch pays; so the runs share one private bus.
bus=""
if command -v dbus-daemon >/dev/null; then
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/buspid"
    bus=$(cat "$work/buspid")
    export DBUS_SESSION_BUS_ADDRESS="$(cat "$work/bus")"
fi
trap 'kill $xvfb $bus 2>/dev/null; rm -rf "$work"' EXIT INT TERM

# Launches once with the home folder given and prints the seconds until a
# window of the program is mapped and the processor seconds it had used by
# then; the clock then ends the program.
launch() {
    home=$1
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" "$clock" "$program" 2>"$work/log" ||
        { cat "$work/log" >&2; return 1; }
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

range() {
    sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { print low " - " high }'
}

# Prints the label, the figures, their median and their range.
summary() {
    label=$1
    figures=$(echo "$2" | tr ' ' '\n' | grep .)
    echo "$label: $(echo "$figures" | tr '\n' ' ')"
    echo "$label median: $(echo "$figures" | median) s (range $(echo "$figures" | range) s)"
}

# Runs launch once more with the home folder given and adds its two figures
# to the lists named by the second and third arguments.
measure() {
    figures=$(launch "$1")
    set -- "$1" "$2" "$3" $figures
    eval "$2=\"\$$2 $4\"; $3=\"\$$3 $5\""
}

first="" first_cpu=""
for i in $(seq "$runs"); do
    mkdir -p "$work/first$i"
    measure "$work/first$i" first first_cpu
done
mkdir -p "$work/warm"
launch "$work/warm" >/dev/null
warm="" warm_cpu=""
for i in $(seq "$runs"); do
    measure "$work/warm" warm warm_cpu
done
summary "first launch" "$first"
summary "first launch, processor" "$first_cpu"
summary "warm" "$warm"
summary "warm, processor" "$warm_cpu"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
