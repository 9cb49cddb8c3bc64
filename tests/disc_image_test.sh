#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc image made in the C locale: its ISO 9660 and Joliet labels from a Cyrillic title, its
# Joliet names from names that are not ASCII. With DISCFRONT_BIG_TESTS=1 (it writes about 13 GB):
# a film of more than 4 GiB goes into the image and reads back whole.
# usage: disc_image_test.sh MAKER. Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
maker=$(realpath -- "$1")
for tool in ffmpeg xorriso iconv; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (bash scripts/deps.sh --test)"; exit 77; }
done
begin_x_session
in=$work/in
mkdir -p "$in/films"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=s=120x90:r=10" -t 1 "$in/spin.gif"
film="$in/films/Fête d'été.mpg"
label() { # label SECTOR: the volume label of the descriptor at SECTOR (16 ISO 9660, 17 Joliet)
    local from=ASCII
    (($1 == 17)) && from=UTF-16BE
    dd if="$work/disc.iso" bs=1 skip=$(($1 * 2048 + 40)) count=32 status=none |
        iconv -f "$from" -t UTF-8 | sed 's/ *$//'
}
make_image() { # make_image: the disc of $in/films in $work/disc and $work/disc.iso
    rm -rf "$work/disc" "$work/disc.iso"
    (cd "$in" && LC_ALL=C LANG=C "$maker" --videos films --logo spin.gif \
        --title "Летний кинофестиваль 2026" --iso "$work/disc.iso" "$work/disc") >"$work/made.log" 2>&1 ||
        { cat "$work/made.log"; echo "FAILED: the disc was not made"; exit 1; }
}

ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=160x120:r=25" -t 0.4 -c:v mpeg1video -f mpeg "$film"
make_image
check "ISO 9660 label spelt in Latin (got '$(label 16)')" test "$(label 16)" == LETNIY_KINOFESTIVAL_2026
check "Joliet label as written (got '$(label 17)')" test "$(label 17)" == "Летний кинофести"
check "Joliet names as written, whatever the locale" \
    grep -qF "'/mpeg/li/Fête d'\"'\"'été.mpg'" < <(LC_ALL=C.UTF-8 xorriso -read_fs norock -indev "$work/disc.iso" -find /mpeg/li 2>/dev/null)

if [[ ${DISCFRONT_BIG_TESTS:-} != 1 ]]; then
    echo "a film of more than 4 GiB: skipped (DISCFRONT_BIG_TESTS=1 runs it; it writes about 13 GB)"
else
    # A real MPEG stream for ffprobe, 2 seconds repeated: a sparse file would be read whole.
    ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=320x240:r=25" -t 2 -c:v mpeg2video \
        -b:v 50M -minrate 50M -maxrate 50M -bufsize 10M -f mpeg "$work/chunk.mpg"
    chunk=$(stat -c %s "$work/chunk.mpg")
    for _ in $(seq $(((4 * 1024 * 1024 * 1024 + 64 * 1024 * 1024) / chunk + 1))); do cat "$work/chunk.mpg"; done >"$film"
    size=$(stat -c %s "$film")
    make_image
    # xorriso reads the film back from the image and compares it byte for byte; its modes and
    # times differ by design (-r).
    xorriso -indev "$work/disc.iso" -compare "$film" "/mpeg/li/Fête d'été.mpg" >"$work/compare.log" 2>&1 || true
    check "the film reads back whole from the image: $(grep -E 'content|st_size' "$work/compare.log" || true)" \
        test -z "$(grep -E '^ *(content|st_size) ' "$work/compare.log")"
    lba=$(xorriso -indev "$work/disc.iso" -find /mpeg/li -type f -exec report_lba 2>/dev/null | grep -c "^File data lba: .* $size ,")
    check "the film is $size bytes in the image, in $lba extents of less than 4 GiB" test "$lba" -ge 2
    check "the folder holds the film whole" cmp -s "$film" "$work/disc/mpeg/li/Fête d'été.mpg"
fi

echo "disc image: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
