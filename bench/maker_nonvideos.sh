#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc maker on a videos folder of one film beside 10,000 small files that are not videos
# (notes, photos, subtitles, and files without an ending that hold text or a picture), against
# the same folder with the film alone, in one run: the other files are to be left out without
# ffprobe, so that they cost next to nothing. Prints each median and the ratio.
# Usage: bash bench/maker_nonvideos.sh [BUILD_DIR]   (default: build/ of this repository)
# BENCH_RUNS (default 3) runs of each, alternating.
set -euo pipefail

source "$(dirname "$0")/maker_setup.sh" "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/alone" "$work/crowded/papers" "$work/tmp"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=s=640x360:r=25" -f lavfi -i "sine=r=48000" -t 4 \
    -c:v mpeg2video -c:a mp2 -f vob "$work/alone/film.mpg"
cp "$work/alone/film.mpg" "$work/crowded/"
ffmpeg -nostdin -v error -f lavfi -i "color=c=navy:s=105x105" -frames:v 1 "$work/logo.png"
for i in $(seq -w 1 2000); do
    printf 'notes %s\n' "$i" >"$work/crowded/papers/note $i.txt"
    printf '\xff\xd8\xff\xe0' >"$work/crowded/papers/IMG_$i.jpg"
    printf '1\n00:00:01,000 --> 00:00:02,000\nline %s\n' "$i" >"$work/crowded/papers/part $i.srt"
    printf 'plain words %s\n' "$i" >"$work/crowded/papers/README$i"
    printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$work/crowded/papers/picture$i"
done

now() { date +%s.%N; }
make_run() { # make_run FOLDER: seconds of one run
    rm -rf "$work/out"
    local start
    start=$(now)
    TMPDIR=$work/tmp "$maker" --videos "$work/$1" --logo "$work/logo.png" "$work/out" >/dev/null 2>&1
    echo "$(now) - $start" | bc
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
alone=() crowded=()
for ((i = 0; i < runs; i++)); do
    alone+=("$(make_run alone)")
    crowded+=("$(make_run crowded)")
done
alone_time=$(printf '%s\n' "${alone[@]}" | median)
crowded_time=$(printf '%s\n' "${crowded[@]}" | median)
echo "film alone: ${alone_time} s; film and 10,000 other files: ${crowded_time} s"
echo "ratio crowded / alone: $(echo "scale=3; $crowded_time / $alone_time" | bc) (at most 1.1)"
