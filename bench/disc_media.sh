#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts from the media viewers have, modelled from the read requests a counting medium logs
# (tests/counting_medium.cpp) with two drive models, each against a floor measured in the same
# run, on the demo disc as the maker makes it:
#   DVD (15 MB/s, 100 ms a seek): the disc's image started through autorun.sh, against a bare
#     one-label Qt window carried with the same libraries on the same image, started directly;
#     then the logo's first cycle, read ahead after the first paint, against its ticks.
#   USB 2 stick (30 MB/s, 1 ms a request): the disc showing no execute bits against the same
#     disc with them, and what either start wrote to memory or the cache.
# A start is every request before the first for a logo frame, which comes after the first paint.
# usage: bash bench/disc_media.sh [BUILD_DIR]   (as root: the medium is mounted for every user)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib/x_session.sh"
source "$repo/scripts/lib/counting_medium.sh"
build=$(realpath -m "${1:-$repo/build}")
[[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build"
cmake --build "$build" -j2 --target discfront-make-disc disc-bundle demo-disc counting_medium \
    medium_model bench_bare_disc >/dev/null
medium=$build/tests/counting_medium model=$build/tests/medium_model
begin_x_session
medium_at=$work/none
before_cleanup() { if findmnt -n -- "$medium_at" >/dev/null 2>&1; then medium_unmount; fi; }
start_xvfb 1024x768
dvd=(--rate 15e6 --seek 0.1) usb=(--rate 30e6 --seek 0 --request 0.001)

# The demo disc and its image, as scripts/run.sh makes it; the floor's image is the same disc
# with the bare window beside the program.
demo=$build/demo-disc art=$repo/assets/demo
"$build/discfront-make-disc" --videos "$demo/mpeg/li" --videos "$demo/mpeg/extras" \
    --logo "$demo/a" --player "$demo/mpeg/DMPEG" --background "$art/background.png" \
    --credits "$art/credits.png" --credits-text "$(cat "$art/credits.txt")" \
    --iso "$work/disc.iso" "$work/disc" >/dev/null
cp -a "$work/disc" "$work/bare"
cp "$build/bench/bench_bare_disc" "$work/bare/.discfront/bare"
xorriso -as mkisofs -r -J -joliet-long -o "$work/bare.iso" "$work/bare" >/dev/null 2>&1
medium_image "$work/disc.iso" disc
medium_image "$work/bare.iso" bare

# start NAME LOG [MEDIUM OPTION...] -- COMMAND...: starts COMMAND in the medium's root with a
# session's environment, waits for its window and the logo's read-ahead, ends it, unmounts.
start() {
    local name=$1 log=$2 options=()
    shift 2
    while [[ $1 != -- ]]; do options+=("$1") && shift; done
    shift
    medium_mount "$medium" "$name" "$log" "${options[@]}"
    medium_start "$@"
    timeout 120 xdotool search --sync --onlyvisible --name '^discfront$' >/dev/null 2>&1 ||
        { cat "$work/app.log"; echo "FAILED: no window" >&2; exit 1; }
    sleep 2
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
    medium_unmount
    written=$(find "$work/home" "$work/run" -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }')
}
# The bare window ends itself after its first paint.
bare() {
    medium_mount "$medium" bare "$work/bare.log" --subtype iso9660
    (cd "$medium_at" && QT_QPA_PLATFORM=xcb ./.discfront/bare --text) >/dev/null 2>&1
    medium_unmount
}
seconds() { "$model" "$work/$1/layout" "$2" --before a/ "${@:3}" | awk '{ print $NF }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

bare
start disc "$work/dvd.log" --subtype iso9660 -- sh autorun.sh
floor=$(seconds bare "$work/bare.log" "${dvd[@]}")
ours=$(seconds disc "$work/dvd.log" "${dvd[@]}")
echo "DVD: start $ours s against the bare window's $floor s: $(ratio "$ours" "$floor")x"
echo "     $("$model" "$work/disc/layout" "$work/dvd.log" --before a/ "${dvd[@]}")"
cycle=$("$model" "$work/disc/layout" "$work/dvd.log" --from a/ "${dvd[@]}" | awk '{ print $NF }')
echo "DVD: the logo's 720 frames read ahead in $cycle s; a cycle's 144 ticks need them over 14.4 s"

start disc "$work/usb-x.log" -- sh autorun.sh
inplace=$(seconds disc "$work/usb-x.log" "${usb[@]}") inplace_written=$written
start disc "$work/usb.log" --hide-exec -- sh autorun.sh
hidden=$(seconds disc "$work/usb.log" "${usb[@]}")
echo "USB 2: start without execute bits $hidden s against $inplace s with them:" \
    "$(ratio "$hidden" "$inplace")x; files written to memory or the cache: $written bytes" \
    "(with execute bits $inplace_written)"
