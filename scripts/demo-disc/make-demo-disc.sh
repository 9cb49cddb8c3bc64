#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Assembles a demo disc tree: logo frames in a/, sample videos under mpeg/, the player
# mpeg/DMPEG, and autorun.sh that starts the front end from the disc root.
set -euo pipefail

die() {
    echo "make-demo-disc: $*" >&2
    exit 1
}

if [[ $# -ne 3 ]]; then
    echo "usage: $0 FRAMES_BINARY DISCFRONT_BINARY OUTDIR" >&2
    exit 2
fi
frames_binary=$1
discfront_binary=$2
out=$3

command -v ffmpeg >/dev/null || die "ffmpeg is needed to make the sample videos"
here=$(cd "$(dirname "$0")" && pwd)
[[ -x $frames_binary ]] || die "$frames_binary: not an executable"

# OUTDIR is wiped; only ever wipe something this script made.
readonly marker=.demo-disc
if [[ -e $out && -n $(ls -A -- "$out") && ! -e $out/$marker ]]; then
    die "$out exists and is not a demo disc; not replacing it"
fi
rm -rf -- "$out"
mkdir -p -- "$out/a" "$out/mpeg/li" "$out/mpeg/extras"
: >"$out/$marker"

"$frames_binary" "$out/a"

# NAME SOURCE SOURCE_OPTIONS TONE_HZ: 4 s of MPEG-1 system stream, NTSC SIF, with a sine tone.
video() {
    ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "$2=size=352x240:rate=30000/1001${3:+:$3}" \
        -f lavfi -i "sine=frequency=$4:sample_rate=44100" \
        -t 4 -c:v mpeg1video -b:v 1500k -g 15 -bf 2 -pix_fmt yuv420p \
        -c:a mp2 -b:a 128k -f mpeg "$1"
}

# Side by side; every encode is waited for, then any failure fails the build.
pids=()
video "$out/mpeg/li/Test Pattern.mpg" testsrc "" 440 &
pids+=($!)
video "$out/mpeg/li/colour_bars.mpg" smptebars "" 1000 &
pids+=($!)
# Upper-case extension: the front end matches *.mpg without regard to case.
video "$out/mpeg/li/FRACTAL ZOOM.MPG" mandelbrot "" 330 &
pids+=($!)
video "$out/mpeg/extras/It's Alive (cellular life).mpg" life \
    "mold=10:ratio=0.1:death_color=#402080:life_color=#ffd040" 523 &
pids+=($!)
video "$out/mpeg/extras/gradients.mpg" gradients speed=0.03 660 &
pids+=($!)
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
[[ $failed -eq 0 ]] || die "ffmpeg failed to make a sample video"

install -m 755 -- "$here/dmpeg.sh" "$out/mpeg/DMPEG"
install -m 644 -- "$here/disc-readme.txt" "$out/README.txt"

# The front end's path goes into autorun.sh single-quoted, so any character in it is literal.
program=
if [[ $discfront_binary == */* ]]; then
    program=$(realpath -m -- "$discfront_binary")
fi
quoted="'${program//\'/\'\\\'\'}'"
cat >"$out/autorun.sh" <<AUTORUN
#!/bin/sh
# Starts the disc's front end from the disc root, where it finds a/, mpeg/ and MPEG/DMPEG.
cd "\$(dirname "\$0")" || exit 1
program=$quoted
if [ -n "\$program" ] && [ -x "\$program" ]; then
    exec "\$program" "\$@"
fi
if command -v discfront >/dev/null 2>&1; then
    exec discfront "\$@"
fi
echo "autorun.sh: discfront is not installed" >&2
exit 127
AUTORUN
chmod 755 "$out/autorun.sh"
