#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in a real X window under Xvfb, driven with xdotool as a user would: placement,
# artwork, the animated logo, hover, the keyboard, the browser, PLAY, an error box and EXIT.
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
program=$1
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
cat >"$disc/MPEG/DMPEG" <<SH
#!/bin/sh
printf '%s\n' "\$@" > '$work/played.tmp' && mv '$work/played.tmp' '$work/played'
SH
chmod +x "$disc/MPEG/DMPEG"
# A desktop with no program set up to open folders: xdg-open says so by exiting 3.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

(cd "$disc" && PATH=$work/bin:$PATH exec "$program") >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^discfront$' | head -n 1)
sleep 0.5

pixel() { # pixel X Y: the colour at window position X,Y as r,g,b
    import -window root -crop "1x1+$((wx + $1))+$((wy + $2))" -depth 8 txt:- |
        sed -n 's/.*srgb(\([0-9]*,[0-9]*,[0-9]*\)).*/\1/p;s/.*#\([0-9A-F]\{6\}\).*/\1/p' | head -n 1
}
count_colour() { # count_colour X Y W H HEX: pixels of that colour in the rectangle
    import -window root -crop "${3}x${4}+$((wx + $1))+$((wy + $2))" -depth 8 txt:- |
        grep -ci "#$5" || true
}

eval "$(xdotool getwindowgeometry --shell "$window")"
wx=$X wy=$Y
check "window is 461 x 351" test "$WIDTH x $HEIGHT" = "461 x 351"
check "window is centred on the pointer's monitor" \
    test "$wx,$wy" = "$((1024 + (1024 - 461) / 2)),$(((768 - 351) / 2))"
check "logo shows a frame" test "$(count_colour 10 10 105 105 FF0000)" -gt 10000
check "PLAY is grey" test "$(count_colour 389 262 34 16 808080)" -gt 20

xdotool mousemove --window "$window" 405 270
sleep 0.3
check "PLAY lights under the mouse" test "$(count_colour 389 262 34 16 00FF00)" -gt 20
xdotool mousemove --window "$window" 300 200
sleep 0.3
check "the background dims it" test "$(count_colour 389 262 34 16 00FF00)" -eq 0

# The keyboard alone: Tab past CD to VIEW, PLAY's neighbour, marks it; Enter opens the browser.
xdotool windowfocus --sync "$window"
xdotool key Tab Tab
sleep 0.3
# The frame lies just outside the word, clear of its letters.
check "Tab marks VIEW" test "$(count_colour 386 214 40 22 FFFFFF)" -gt 20
xdotool key Return
sleep 0.3
check "Enter on VIEW opens the browser" test "$(count_colour 30 200 100 100 008080)" -gt 5000
xdotool key space
sleep 0.3
check "Space on HIDE shows the card" test "$(count_colour 30 200 100 100 008080)" -lt 100

xdotool mousemove --window "$window" 405 225 click 1
sleep 0.3
check "VIEW opens the browser" test "$(count_colour 30 200 100 100 008080)" -gt 5000
xdotool mousemove --window "$window" 60 168 click 1
sleep 0.2
xdotool mousemove --window "$window" 405 270 click 1
for _ in $(seq 50); do [[ -f $work/played ]] && break; sleep 0.1; done
check "PLAY starts the player" test "$(cat "$work/played" 2>/dev/null)" = "-l0
$disc/mpeg/li/my clip.mpg"
check "the card is back" test "$(count_colour 30 200 100 100 008080)" -lt 100

# CD on that desktop: a box says so, centred over the window on the pointer's monitor.
xdotool mousemove --window "$window" 405 182 click 1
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

xdotool mousemove --window "$window" 405 308 click 1
status=0
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then status=1; else wait "$app_pid" || status=$?; fi
app_pid=''
check "EXIT ends the program" test "$status" -eq 0

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]] || { echo "--- program output (exit status $status):"; tail -n 40 "$work/app.log"; }
[[ $failed -eq 0 ]]
