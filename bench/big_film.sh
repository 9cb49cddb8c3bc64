#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A film of more than 4 GiB made into a disc folder and image by the maker, against the floor of
# the same copies done by cp and the same image by xorriso alone, run by turns, median of
# BENCH_RUNS (3) each; each run ends with sync, so both pay for their writes. Each run writes
# about 9 GB in BENCH_TMP (default /tmp): run by hand, not in CI.
# Usage: bash bench/big_film.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/maker_setup.sh" "$@"
work=$(mktemp -d "${BENCH_TMP:-/tmp}/big-film.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/films"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=s=120x90:r=10" -t 1 "$work/spin.gif"
ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=320x240:r=25" -t 2 -c:v mpeg2video \
    -b:v 50M -minrate 50M -maxrate 50M -bufsize 10M -f mpeg "$work/chunk.mpg"
chunk=$(stat -c %s "$work/chunk.mpg")
for _ in $(seq $(((4 * 1024 * 1024 * 1024 + 64 * 1024 * 1024) / chunk + 1))); do cat "$work/chunk.mpg"; done >"$work/films/film.mpg"
rm "$work/chunk.mpg"
sync

# timed COMMAND...: prints the seconds COMMAND and a sync after it take.
timed() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    sync
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f\n", b - a }'
}
with_maker() {
    "$maker" --videos "$work/films" --logo "$work/spin.gif" --iso "$work/disc.iso" "$work/disc"
}
floor() {
    cp -a "$build/disc-bundle/." "$work/floor" &&
        mkdir -p "$work/floor/mpeg/li" && cp "$work/films/film.mpg" "$work/floor/mpeg/li/" &&
        xorriso -as mkisofs -r -J -joliet-long -input-charset UTF-8 -iso-level 3 -V DISCFRONT \
            -o "$work/floor.iso" "$work/floor"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

maker_times=() floor_times=()
for ((i = 1; i <= runs; i++)); do
    rm -rf "$work/disc" "$work/disc.iso" "$work/floor" "$work/floor.iso"
    sync
    maker_times+=("$(timed with_maker)")
    rm -rf "$work/disc" "$work/disc.iso"
    sync
    floor_times+=("$(timed floor)")
    echo "run $i: maker ${maker_times[-1]} s, cp and xorriso ${floor_times[-1]} s"
done
m=$(printf '%s\n' "${maker_times[@]}" | median)
f=$(printf '%s\n' "${floor_times[@]}" | median)
awk -v m="$m" -v f="$f" 'BEGIN { printf "4 GiB film, folder and image: maker %.2f s, cp and xorriso %.2f s: %.2fx (goal: at most 1.1x)\n", m, f, m / f }'
