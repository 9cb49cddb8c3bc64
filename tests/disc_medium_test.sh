#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc started from its image, as a viewer's drive reads it: a counting medium that passes
# for an optical disc and shows no execute bits. autorun.sh reads the files a start needs in the
# order the maker laid them out, so the start seeks only a few times; the program runs in place,
# writing no copy anywhere; the background it shows is the disc's.
# usage: disc_medium_test.sh MAKER COUNTING_MEDIUM MEDIUM_MODEL. Exits 77 (skipped) when FUSE
# mounts or a tool it needs are missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
source "$(dirname "$0")/../scripts/lib/counting_medium.sh"
maker=$(realpath -- "$1") medium=$(realpath -- "$2") model=$(realpath -- "$3")

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "mounting the medium for every user needs root"
for tool in Xvfb xdotool ffmpeg xorriso convert import findmnt; do
    command -v "$tool" >/dev/null || skip "$tool is missing (bash scripts/deps.sh --test)"
done
begin_x_session
before_cleanup() { if findmnt -n -- "$medium_at" >/dev/null 2>&1; then medium_unmount; fi; }
medium_at=$work/none
medium_can_mount "$medium" || skip "FUSE mounts are not available here"
start_xvfb 1024x768

# A small disc, made as a publisher makes one, with its image.
in=$work/in
mkdir -p "$in/films"
ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=160x120:r=25" -t 0.4 -c:v mpeg1video -f mpeg \
    "$in/films/clip.mpg"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=s=120x90:r=10" -t 1 "$in/spin.gif"
convert -size 448x336 xc:'#2040c0' "$in/background.png"
"$maker" --videos "$in/films" --logo "$in/spin.gif" --background "$in/background.png" \
    --iso "$work/disc.iso" "$work/disc" >"$work/maker.log" 2>&1 ||
    { cat "$work/maker.log"; echo "FAILED: the maker made no disc"; exit 1; }
medium_image "$work/disc.iso" dvd
medium_mount "$medium" dvd "$work/reads" --subtype iso9660 --hide-exec

medium_start sh autorun.sh
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^discfront$' 2>/dev/null | head -n 1)
if [[ -z $window ]]; then
    echo "FAILED: no window from the medium; the program said:"
    cat "$work/app.log"
    exit 1
fi
sleep 1 # the logo's frames read ahead after the first paint
# How many of the window's pixels have the publisher's background colour.
blue=$(import -window "$window" png:- | convert - -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\):.*#2040C0.*/\1/p')
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=''
medium_unmount

# The start: every request up to the first for a logo frame, which comes after the first paint.
read -r _ requests _ seeks _ < <("$model" "$work/dvd/layout" "$work/reads" --before a/)
echo "start: $requests read requests, $seeks of them seeks"
check "the start seeks at most 12 times (it seeks $seeks times)" test "$seeks" -le 12
check "the program ran in place: no copy of it was written" \
    test -z "$(find "$work/home" "$work/run" -name discfront -type f)"
check "the window shows the disc's background (${blue:-no} pixels of it)" test "${blue:-0}" -gt 10000
check "the logo's frames are read ahead, each once" \
    test "$(grep -c $'\ta/' "$work/reads")" -eq "$(grep -c $'\ta/' "$work/dvd/layout")"
echo "$passed passed, $failed failed"
((failed == 0))
