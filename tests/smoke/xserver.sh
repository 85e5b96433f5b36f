#!/bin/bash
# The real program on a real X server, as a new user meets it: a private
# Xvfb display with a window manager (openbox) and a session bus, a fresh
# home folder and the shipped kVoxAdmin.ini. It goes through the first
# start (the accounts notice, the admin login with the forced password
# change, the first-start Options dialog and its folder dialog), the Home
# page, Logout and Login again, a download from the logger emulator, the
# print preview of its readings and every tab once.
#
#   tests/smoke/xserver.sh <ventraplus> <loggeremu.py> [WIDTHxHEIGHT] [scale]
#
# It fails when Qt says on standard error that it could not draw a window
# through OpenGL, when a grab of the central area is one flat colour (a page
# that was never drawn), when the logger list's rows look after the download
# as they did before it (no row for the logger), when the window's frame
# does not fit the screen as soon as it is framed (the first start's dialogs
# open over it, after every tab, at a later start), and when the Options dialog, its folder dialog or
# the print preview does not stand over the window it belongs to
# (WM_TRANSIENT_FOR). Exit code 77 (skipped) when a tool it needs is missing.
#
# Started as root, it runs as the unprivileged user "nobody" on private
# copies of itself, the program, its kVoxAdmin.ini and the emulator: the web
# engine's sandbox does not run for root, and the program then shows no web
# page. The checkout and the build may lie where nobody can read them (a
# clone in root's home, or in a folder of mktemp -d).
set -euo pipefail

program=$(readlink -f "$1")
emulator=$(readlink -f "$2")
screen=${3:-1366x768}
scale=${4:-1}
script=$(readlink -f "$0")

for tool in Xvfb openbox dbus-daemon dbus-send xdotool xprop xwininfo import identify convert python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
    work=$(mktemp -d)
    mkdir "$work/program"
    cp "$script" "$program" "$(dirname "$program")/kVoxAdmin.ini" "$emulator" "$work/program/"
    chown -R nobody: "$work"
    status=0
    # A failed run's folder stays for a look at its grabs and logs.
    trap '[ "$status" != 0 ] || rm -rf "$work"' EXIT
    # Started in its own folder: the one it was called from may be closed to
    # it.
    cd "$work"
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i PATH="$PATH" SMOKE_WORK="$work" \
        bash "$work/program/$(basename "$script")" "$work/program/$(basename "$program")" \
        "$work/program/$(basename "$emulator")" "$screen" "$scale" || status=$?
    exit "$status"
fi

work=${SMOKE_WORK:-}
[ -n "$work" ] || work=$(mktemp -d)
run="$work/run"
mkdir -p "$run" "$work/home/data"
chmod 700 "$run"
started=()
program_pid=""
cleanup() {
    # The program first, then the secret store it may have started through
    # the bus, then everything else this script started, newest first.
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        keyring=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
            awk '/uint32/ { print $2 }') || true
        [ -n "$keyring" ] && kill "$keyring" 2>/dev/null
    fi
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
failed=0
trap 'cleanup; [ -n "${SMOKE_WORK:-}" ] || [ "$failed" = 1 ] || rm -rf "$work"' EXIT

# --- the desktop ---------------------------------------------------------
# A new user's session; the bus starts the desktop's secret store with it.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$run" TZ=Europe/Berlin
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$run/display" >/dev/null 2>&1 &
started+=($!)
limit=$((SECONDS + 20))
until [ -s "$run/display" ]; do
    [ $SECONDS -lt $limit ] || { echo "FAIL: Xvfb did not start"; exit 1; }
    sleep 0.05
done
export DISPLAY=":$(cat "$run/display")"
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$run/bus" 4>"$run/buspid"
started+=("$(cat "$run/buspid")")
DBUS_SESSION_BUS_ADDRESS=$(cat "$run/bus")
export DBUS_SESSION_BUS_ADDRESS
openbox >"$run/openbox.log" 2>&1 &
started+=($!)
until [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; do
    [ $SECONDS -lt $limit ] || { echo "FAIL: openbox did not start"; exit 1; }
    sleep 0.05
done

# --- the program ---------------------------------------------------------
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale"
# The emulated logger's port; it exists once the emulator runs.
export VENTRAPLUS_EXTRA_PORTS="$work/logger"
cd "$work"
"$program" >"$run/program.out" 2>"$run/program.err" &
program_pid=$!

# Everything waits for what it needs, each wait up to a limit of its own
# from when it starts: a loaded machine makes the run longer, not a failure.
wait_seconds=90
password=Smoke123

# Also called inside $(...): everything goes to standard error.
fail() {
    failed=1
    {
        echo "FAIL: $*"
        import -window root "$run/screen.png" 2>/dev/null && echo "screen: $run/screen.png"
        echo "--- standard error of the program (last lines)"
        tail -n 20 "$run/program.err"
    } >&2
    exit 1
}

alive() {
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
}

# Qt's own words for a window it could not draw through OpenGL.
check_drawing() {
    if grep -q -E 'makeCurrent|composeAndFlush' "$run/program.err"; then
        fail "a window was not drawn ($1)"
    fi
}

# The id of the visible window whose title matches, once there is one.
window() {
    local limit=$((SECONDS + wait_seconds))
    local id
    while :; do
        alive
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return; }
        [ $SECONDS -lt $limit ] || fail "no window \"$1\""
        sleep 0.1
    done
}

gone() {
    local limit=$((SECONDS + wait_seconds))
    while [[ $(xwininfo -id "$1" 2>/dev/null) == *IsViewable* ]]; do
        alive
        [ $SECONDS -lt $limit ] || fail "window $1 stays open"
        sleep 0.1
    done
}

keys() {
    local id=$1
    shift
    timeout 5 xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    xdotool "$@"
}

transient_for() {
    xprop -id "$1" WM_TRANSIENT_FOR | awk '/window id/ { print $NF }'
}

check_transient() {
    local parent
    parent=$(transient_for "$1")
    [ "$((parent))" = "$(($2))" ] || fail "$3 stands for itself (transient for ${parent:-nothing}, not $(printf 0x%x "$2"))"
}

# The width and height of a window in its own pixels.
size() {
    xwininfo -id "$1" | awk -F: '/^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print w, h }'
}

# A part of a window, given in its own pixels (left, top, width, height),
# as an image on standard output.
crop() {
    import -window "$1" -crop "${4}x${5}+${2}+${3}" +repage miff:- 2>/dev/null
}

# A part of a window, given in hundredths of its size, as an image on
# standard output.
grab() {
    local id=$1 left=$2 top=$3 right=$4 bottom=$5 width height
    read -r width height < <(size "$id")
    crop "$id" "$((width * left / 100))" "$((height * top / 100))" "$((width * (right - left) / 100))" \
        "$((height * (bottom - top) / 100))"
}

# The tab page of the main window.
page() { grab "$1" 45 30 95 85; }

# The rows of the logger list: its header is there once the list has had a
# record, with or without rows to show, so the part compared starts below
# it. The header stands, as the tool bar above it does, at one place in the
# window's pixels at scale 1, its lower edge at 125.
list() {
    local width height top
    read -r width height < <(size "$1")
    top=$(scaled 130)
    crop "$1" "$((width * 3 / 100))" "$top" "$((width * 25 / 100))" "$((height * 80 / 100 - top))"
}

# The number of colours in an image on standard input and its signature.
colours() {
    convert miff:- -format "%k %#\n" info: 2>/dev/null || echo "0 none"
}

# Waits until an area of the main window ("page" or "list") shows more than
# one colour and differs from the signature given, if any; prints its
# signature.
drawn() {
    local limit=$((SECONDS + wait_seconds))
    local area=$1 id=$2 what=$3 before=${4:-} name count signature
    case $area in
        page) name="the tab page" ;;
        list) name="the logger list" ;;
    esac
    while :; do
        read -r count signature < <("$area" "$id" | colours)
        [ "$count" -le 1 ] || [ "$signature" = "$before" ] || break
        alive
        check_drawing "$what"
        [ $SECONDS -lt $limit ] || fail "$name is one flat colour or stays the same ($what)"
        sleep 0.1
    done
    check_drawing "$what"
    echo "$signature"
}

# Waits until the tab page shows the built-in Home page: the navy of its
# logo. A window not drawn yet may show what was on the screen before it.
home_page() {
    local limit=$((SECONDS + wait_seconds))
    local histogram
    while :; do
        histogram=$(grab "$1" 35 20 95 85 | convert miff:- -depth 8 -format %c histogram:info:- 2>/dev/null) || true
        [[ $histogram != *"#163460"* ]] || break
        alive
        check_drawing "$2"
        [ $SECONDS -lt $limit ] || fail "the Home page is not drawn ($2)"
        sleep 0.1
    done
    check_drawing "$2"
}

# The window's frame, title bar included, within the screen as soon as the
# window manager has framed the window: a window that is too large at first
# and fitted later does not pass.
check_fits() {
    local limit=$((SECONDS + wait_seconds))
    local x y w h extents left right top bottom screen_w=${screen%x*} screen_h=${screen#*x}
    until extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ') && [ -n "$extents" ]; do
        alive
        [ $SECONDS -lt $limit ] || fail "the window manager does not frame the window ($2)"
        sleep 0.1
    done
    eval "$(xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ { print "x=" $2 } /Absolute upper-left Y/ { print "y=" $2 }
        /^ *Width/ { print "w=" $2 } /^ *Height/ { print "h=" $2 }' | tr -d ' ')"
    IFS=, read -r left right top bottom <<<"$extents"
    [ $((x - left)) -lt 0 ] || [ $((y - top)) -lt 0 ] || [ $((x + w + right)) -gt "$screen_w" ] ||
        [ $((y + h + bottom)) -gt "$screen_h" ] || return 0
    fail "the window's frame ($((x - left)),$((y - top)) to $((x + w + right)),$((y + h + bottom))) is not within the ${screen} screen ($2)"
}

# Points in the window's own pixels at scale 1, as the pointer needs them.
scaled() { python3 -c "print(round($1 * $scale))"; }

# The login dialog: the admin's name and the password given, if any.
login() {
    local id
    id=$(window "^VentraPlus [0-9.]*$")
    keys "$id" type --delay 5 admin
    if [ -n "${1:-}" ]; then
        xdotool key Tab
        xdotool type --delay 5 "$1"
    fi
    xdotool key Return
    gone "$id"
}

# Where the time goes, on standard output.
step() { echo "$SECONDS s: $*"; }

# --- first start ---------------------------------------------------------
step "started"
notice=$(window "^VentraPlus [0-9.]*$")
keys "$notice" key Return
gone "$notice"
login
change=$(window "^VentraPlus [0-9.]*$")
keys "$change" key Tab Tab
xdotool type --delay 5 "$password"
xdotool key Tab
xdotool type --delay 5 "$password"
xdotool key Return
gone "$change"

options=$(window "^Options\.\.\. ")
main=$(xdotool search --name " User: admin " | head -n 1)
[ -n "$main" ] || fail "no main window"
check_transient "$options" "$main" "the Options dialog"
# The window stands behind the dialog as it was first shown: it fits from
# the start, not only once the dialog is closed.
check_fits "$main" "the first start's Options dialog open"
# The General page and its folder button: thirteen steps of the focus chain
# from the page tabs, the date and time field counting one per section.
keys "$options" key ctrl+shift+Tab ctrl+shift+Tab
# shellcheck disable=SC2046
xdotool key $(printf 'Tab %.0s' $(seq 13)) space
folder=$(window " Default Path$")
check_transient "$folder" "$options" "the folder dialog"
check_fits "$main" "the first start's folder dialog open"
keys "$folder" type --delay 5 "$work/home/data"
xdotool key Return
gone "$folder"
keys "$options" key Return
gone "$options"

main=$(window " User: admin ")
home_page "$main" "the first start"
check_fits "$main" "the first start"
step "Home page drawn"

# --- Logout and Login ----------------------------------------------------
# The tool bar's Logout button, at its place in the window at scale 1: the
# buttons are of one icon size, the menu bar above them of the fonts of
# .ci/packages.
xdotool mousemove --window "$main" "$(scaled 422)" "$(scaled 45)" click 1
gone "$main"
# The admin's password is no longer due: only the login dialog.
login "$password"
main=$(window " User: admin ")
home_page "$main" "after Logout and Login"
step "Home page drawn after Logout and Login"

# --- a download ----------------------------------------------------------
# The list before the logger is there, empty: its row has to change it.
read -r _ empty_list < <(list "$main" | colours)
python3 - "$work" <<'EOF'
import datetime, math, struct, sys
work = sys.argv[1]
count = 600
image = bytearray(768)
image[4], image[5], image[6] = (-40) & 0xFF, 80, 16
struct.pack_into("<IHHH", image, 8, 0x1000040, 0, 0, 0)
struct.pack_into("<HHH", image, 20, 60, 5, 9999)
struct.pack_into("<I", image, 56, 2 * count)
for offset, text in ((128, b"Smoke room"), (160, b"SN-1001"), (176, b"KQ-CC-S-8-L"),
                     (224, b"SN-1001"), (240, b"KQ-CC-S-8-L")):
    image[offset:offset + 16] = text.ljust(16, b"\0")
image[192] = 1
open(work + "/image.in", "wb").write(image)
words = [round(215 + 30 * math.sin(i / 40)) & 0x7FF for i in range(count)]
open(work + "/readings.in", "wb").write(b"".join(w.to_bytes(2, "big") for w in words))
end = int((datetime.datetime.now() - datetime.datetime(2000, 1, 1)).total_seconds())
open(work + "/times", "w").write("%d %d\n" % (end - 60 * count, end))
EOF
read -r start_seconds end_seconds <"$work/times"
python3 "$emulator" --image "$work/image.in" --readings "$work/readings.in" --start-seconds "$start_seconds" \
    --end-seconds "$end_seconds" --link "$work/logger" >"$run/emulator.out" 2>&1 &
started+=($!)
# The automatic download saves the readings into the data folder.
limit=$((SECONDS + wait_seconds))
until [ -n "$(ls -A "$work/home/data")" ]; do
    alive
    check_drawing "the download"
    [ $SECONDS -lt $limit ] || fail "no download was saved"
    sleep 0.2
done
drawn list "$main" "the downloaded logger" "$empty_list" >/dev/null
step "downloaded"

# --- the print preview ---------------------------------------------------
# The tool bar's Print Preview button, two buttons left of Logout; the
# preview is titled with the logger's serial number.
xdotool mousemove --window "$main" "$(scaled 374)" "$(scaled 45)" click 1
preview=$(window "^SN-1001$")
check_transient "$preview" "$main" "the print preview"
keys "$preview" key Escape
gone "$preview"
step "print preview over the window"

# --- every tab -----------------------------------------------------------
# The mouse wheel over the page tabs (over the first one, which stays where
# it is) steps through the enabled ones, with no focus needed; as many steps
# up as there are tabs reach the first one.
tabs() {
    xdotool mousemove --window "$main" "$(scaled 400)" "$(scaled 95)" click --repeat "$2" "$1"
}
tabs 4 7
home_page "$main" "back on the first tab"
previous=$(drawn page "$main" "the Home page")
for tab in 2 3 4 5 6 7; do
    tabs 5 1
    # Each page draws something of its own.
    previous=$(drawn page "$main" "tab $tab" "$previous")
    step "tab $tab drawn"
done
check_drawing "the last tab"
check_fits "$main" "every tab shown"

# --- a later start -------------------------------------------------------
# No first-start dialogs now: the window is shown before the window manager
# has framed it, and fits the screen as soon as it is framed.
keys "$main" key alt+F4
limit=$((SECONDS + wait_seconds))
while kill -0 "$program_pid" 2>/dev/null; do
    [ $SECONDS -lt $limit ] || fail "the program does not end when its window is closed"
    sleep 0.1
done
step "closed"
"$program" >"$run/program.out" 2>>"$run/program.err" &
program_pid=$!
login "$password"
main=$(window " User: admin ")
check_fits "$main" "a later start"
home_page "$main" "a later start"
step "later start fits the screen"
echo "PASS: ${screen} at scale ${scale} in $SECONDS s"
