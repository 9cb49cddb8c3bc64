#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in a real X window under Xvfb, driven with xdotool as a user would: placement,
# artwork, the animated logo, hover, the keyboard, the browser, PLAY, an error box and EXIT.
# Every place in the window comes from LAYOUT, the build's window-layout.txt.
# Usage: real_window_test.sh PROGRAM LAYOUT. Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
program=$1
load_layout "$2"
for tool in Xvfb xrandr xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (bash scripts/deps.sh --test)"; exit 77; }
done
begin_x_session

# Two monitors side by side on one screen; the user looks at the right one.
start_xvfb 2048x768
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
output=$(xrandr | awk '/ connected/ { print $1; exit }')
xrandr --setmonitor left 1024/270x768/203+0+0 "$output" >/dev/null
xrandr --setmonitor right 1024/270x768/203+1024+0 none >/dev/null
xdotool mousemove 1500 400

# A small disc: a full cycle of red frames, one video, a player that records its arguments.
disc=$work/disc
mkdir -p "$disc/a" "$disc/mpeg/li" "$disc/MPEG"
convert -size 105x105 xc:red "BMP3:$work/red.bmp"
for i in $(seq -w 0 719); do ln "$work/red.bmp" "$disc/a/f$i.bmp"; done
: >"$disc/mpeg/li/my clip.mpg"
recording_player "$disc/MPEG/DMPEG" "$work/played"
# A desktop with no program set up to open folders: xdg-open says so by exiting 3.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

(cd "$disc" && PATH=$work/bin:$PATH exec "$program") >"$work/app.log" 2>&1 &
app_pid=$!
find_window discfront 10 || fail_with_log "the window did not appear"
sleep 0.5

# count_in CONTROL HEX [GROW]: pixels of colour HEX on the control, grown by GROW on each side.
count_in() {
    local x y w h
    read -r x y w h <<<"$(rect "$1" "${3:-0}")"
    count_colour "$x" "$y" "$w" "$h" "$2"
}
# The browser's list of videos, away from its edges: teal while the browser shows.
teal() { count_in flb2 008080 -10; }

eval "$(xdotool getwindowgeometry --shell "$window")"
check "window is 461 x 351" test "$WIDTH x $HEIGHT" = "461 x 351"
check "window is centred on the pointer's monitor" \
    test "$wx,$wy" = "$((1024 + (1024 - 461) / 2)),$(((768 - 351) / 2))"
check "logo shows a frame" test "$(count_in Image1 FF0000)" -gt 10000
check "PLAY is grey" test "$(count_in PLAY 808080)" -gt 20

move_over PLAY
sleep 0.3
check "PLAY lights under the mouse" test "$(count_in PLAY 00FF00)" -gt 20
move_over Image2
sleep 0.3
check "the background dims it" test "$(count_in PLAY 00FF00)" -eq 0

# The keyboard alone: Tab past CD to VIEW, PLAY's neighbour, marks it; Enter opens the browser.
xdotool windowfocus --sync "$window"
xdotool key Tab Tab
sleep 0.3
# The frame lies just outside the word, clear of its letters.
check "Tab marks VIEW" test "$(count_in VIEW FFFFFF 3)" -gt 20
xdotool key Return
sleep 0.3
check "Enter on VIEW opens the browser" test "$(teal)" -gt 5000
xdotool key space
sleep 0.3
check "Space on HIDE shows the card" test "$(teal)" -lt 100

click_on VIEW
sleep 0.3
check "VIEW opens the browser" test "$(teal)" -gt 5000
click_on flb2.row1
sleep 0.2
click_on PLAY
for _ in $(seq 50); do [[ -f $work/played ]] && break; sleep 0.1; done
check "PLAY starts the player" test "$(cat "$work/played" 2>/dev/null)" = "-l0
$disc/mpeg/li/my clip.mpg"
check "the card is back" test "$(teal)" -lt 100

# CD on that desktop: a box says so, centred over the window on the pointer's monitor.
click_on CD
box=''
for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --name '^discfront$' | grep -vx "$window" | head -n 1 || true)
    [[ -n $box ]] && break
    sleep 0.1
done
check "CD without a file manager shows a box" test -n "$box"
if [[ -n $box ]]; then
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$box")"
    centre_x=$((X + WIDTH / 2)) centre_y=$((Y + HEIGHT / 2))
    check "the box is centred over the window" \
        test $((centre_x - wx - 461 / 2)) -ge -2 -a $((centre_x - wx - 461 / 2)) -le 2 \
        -a $((centre_y - wy - 351 / 2)) -ge -2 -a $((centre_y - wy - 351 / 2)) -le 2
    xdotool windowfocus --sync "$box" key Return
    for _ in $(seq 50); do xdotool search --onlyvisible --name '^discfront$' | grep -qx "$box" || break; sleep 0.1; done
    check "Enter closes the box" bash -c "! xdotool search --onlyvisible --name '^discfront\$' | grep -qx $box"
fi

click_on EXIT
wait_exit
status=$exit_status
check "EXIT ends the program (status $status)" test "$status" = 0

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]] || { echo "--- program output (exit status $status):"; tail -n 40 "$work/app.log"; }
[[ $failed -eq 0 ]]
