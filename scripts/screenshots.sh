#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the pictures in docs/ from the real program under Xvfb: the demo disc's window, made by
# the maker as scripts/run.sh makes it, at rest and with the browser open. docs/screenshots.sum records the artwork they show; the test
# `screenshots_current` fails when the artwork changes until this script has run again.
# Usage: bash scripts/screenshots.sh [BUILD_DIR]   (default: build/)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/x_session.sh
source "$repo/scripts/lib/x_session.sh"
build=$(realpath -m "${1:-$repo/build}")
docs=$repo/docs
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/deps.sh --test" >&2; exit 1; }
done
[[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build" >/dev/null
cmake --build "$build" --target disc-bundle discfront-make-disc demo-disc >/dev/null

begin_x_session
source=$build/demo-disc demo_art=$repo/assets/demo
"$build/discfront-make-disc" --videos "$source/mpeg/li" --videos "$source/mpeg/extras" \
    --logo "$source/a" --player "$source/mpeg/DMPEG" \
    --background "$demo_art/background.png" --credits "$demo_art/credits.png" \
    --credits-text "$(cat "$demo_art/credits.txt")" "$work/demo" >"$work/maker.log" 2>&1 ||
    { echo "FAILED: the maker did not make the demo disc"; cat "$work/maker.log"; exit 1; }
start_xvfb 800x600
export XDG_RUNTIME_DIR=$work
"$work/demo/autorun.sh" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^discfront$' | head -n 1) ||
    { echo "FAILED: the window did not appear"; cat "$work/app.log"; exit 1; }
xdotool mousemove 0 0

shoot() { # shoot NAME: the window as it is now, in docs/NAME.png
    sleep 1
    import -window "$window" "$work/shot.png"
    convert "$work/shot.png" -strip "$docs/$1.png" # no time stamps: the same picture, the same file
    echo "docs/$1.png"
}
shoot window
# The browser from the keyboard: Tab to VIEW and Enter, then Tab into the folders and the videos.
xdotool windowfocus --sync "$window" key Tab Tab Return
sleep 0.5
xdotool key Tab Tab Down
shoot window-browser
xdotool key Escape

(cd "$repo" && sha256sum assets/*.bmp assets/*.png assets/demo/*) >"$docs/screenshots.sum"
