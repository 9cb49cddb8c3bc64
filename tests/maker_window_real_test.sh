#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The publisher's window in a real X window under Xvfb, used from the keyboard: a folder of
# videos dropped in by path, a background typed into its line, and the disc's window inside it
# showing that background. Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
program=$1
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (bash scripts/deps.sh --test)"; exit 77; }
done
begin_x_session
start_xvfb 1400x900

convert -size 640x480 xc:'#3366CC' "$work/background.png"
mkdir -p "$work/films"
: >"$work/films/clip.mpg"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Disc Maker' | head -n 1)
sleep 1
xdotool windowfocus --sync "$window"

count_colour() { # count_colour HEX: pixels of that colour on the screen
    import -window root -depth 8 txt:- | grep -ci "#$1" || true
}

check "the built-in background shows before one is chosen" test "$(count_colour 3366CC)" -lt 100
xdotool key alt+b
xdotool type --delay 2 "$work/background.png"
xdotool key Return
for _ in $(seq 50); do (($(count_colour 3366CC) > 50000)) && break; sleep 0.2; done
check "the preview shows the chosen background" test "$(count_colour 3366CC)" -gt 50000
check "the maker still runs" kill -0 "$app_pid"
[[ -z ${MAKER_WINDOW_SCREENSHOT:-} ]] || import -window root "$MAKER_WINDOW_SCREENSHOT"

echo "$passed passed, $failed failed"
((failed == 0))
