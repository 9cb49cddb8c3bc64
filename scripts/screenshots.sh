#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the pictures in docs/ from the real programs under Xvfb: the demo disc's window, made by
# the maker as scripts/run.sh makes it, at rest and with the browser open; and the publisher's
# window with the demo's material typed in as a publisher would. docs/screenshots.sum records the
# artwork they show; the test `screenshots_current` fails when the artwork changes until this
# script has run again.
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
cmake --build "$build" --target disc-bundle discfront-make-disc discfront-maker demo-disc >/dev/null

begin_x_session
source=$build/demo-disc demo_art=$repo/assets/demo
"$build/discfront-make-disc" --videos "$source/mpeg/li" --videos "$source/mpeg/extras" \
    --logo "$source/a" --player "$source/mpeg/DMPEG" \
    --background "$demo_art/background.png" --credits "$demo_art/credits.png" \
    --credits-text "$(cat "$demo_art/credits.txt")" "$work/demo" >"$work/maker.log" 2>&1 ||
    { echo "FAILED: the maker did not make the demo disc"; cat "$work/maker.log"; exit 1; }
start_xvfb 1280x800 # room for the publisher's window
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
wait "$app_pid" || true
app_pid=''

# The publisher's window. Its inputs show their paths, so the material lies where a publisher's
# would (/home/publisher, a tmpfs in a mount namespace of its own) when root may make one; the
# paths in the picture then stay the same from run to run.
material=$work/home/publisher
if [[ $(id -u) -eq 0 ]]; then material=/home/publisher; fi
# shellcheck disable=SC2016 # expanded by the inner shell
maker=(bash -c 'mkdir -p "$1" && cp -R "$2/mpeg/li" "$1/films" && cp -R "$2/mpeg/extras" "$1/extras" &&
    cp -R "$2/a" "$1/logo" && cp "$2/mpeg/DMPEG" "$3"/*.png "$1/" && cd "$1" && exec "$4"' \
    maker "$material" "$source" "$demo_art" "$build/discfront-maker")
if [[ $(id -u) -eq 0 ]]; then
    # shellcheck disable=SC2016 # expanded by the inner shell
    maker=(unshare -m --propagation private -- bash -c 'mount -t tmpfs tmpfs /home && exec "$@"' \
        home "${maker[@]}")
fi
"${maker[@]}" >"$work/maker-window.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Disc Maker$' | head -n 1) ||
    { echo "FAILED: the maker's window did not appear"; cat "$work/maker-window.log"; exit 1; }
sleep 1
xdotool windowfocus --sync "$window"
fill() { # fill KEY TEXT: Alt+KEY reaches the input (or its folder dialog); TEXT and Enter fill it
    xdotool windowfocus --sync "$window" key "alt+$1"
    sleep 1
    xdotool type --delay 2 "$2"
    if [[ $1 != x ]]; then xdotool key Return; fi
    sleep 0.5
}
fill a "$material/films"
fill a "$material/extras"
fill l "$material/logo"
fill b "$material/background.png"
fill r "$material/credits.png"
fill x "$(head -n 1 "$demo_art/credits.txt")"
fill t "Midnight Cinema Collection"
fill p "$material/DMPEG"
fill f "$material/disc"
sleep 3 # the logo's frames, the inputs' check and the disc's window settle
shoot maker
xdotool windowclose "$window"

(cd "$repo" && sha256sum assets/*.bmp assets/*.png assets/demo/*) >"$docs/screenshots.sum"
