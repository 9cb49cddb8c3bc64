#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc maker against the floor of its own tool calls, in one run on the same inputs: every
# ffprobe, ffmpeg and xorriso call the maker made, replayed one after another, with cp for what
# it copies. Prints each median and the ratio maker / floor: what the maker adds to its tool
# calls, less what running them side by side saves (ffmpeg itself already uses every core).
# Usage: bash bench/maker_floor.sh [BUILD_DIR]   (default: build/ of this repository)
# BENCH_RUNS (default 3) runs of each, alternating.
set -euo pipefail

source "$(dirname "$0")/maker_setup.sh" "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=$work/in
mkdir -p "$in/films" "$in/extras" "$work/bin" "$work/tmp"

# A publisher's material: films of the kinds they have, a logo clip and a picture.
clip() { # clip FILE SECONDS ARGS...
    local file=$1 seconds=$2
    shift 2
    ffmpeg -nostdin -v error -f lavfi -i "testsrc2=s=640x360:r=25" -f lavfi -i "sine=r=48000" \
        -t "$seconds" "$@" "$file"
}
clip "$in/films/trailer.mp4" 8 -c:v libx264 -pix_fmt yuv420p -c:a aac
clip "$in/films/web clip.webm" 4 -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus
clip "$in/films/old.mkv" 8 -c:v mpeg2video -c:a ac3
clip "$in/extras/making of.mpg" 8 -c:v mpeg2video -c:a mp2 -f vob
clip "$in/extras/interview.mpg" 8 -c:v mpeg1video -c:a mp2 -f mpeg
ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=200x200:r=10" -t 2 "$in/spin.gif"
ffmpeg -nostdin -v error -f lavfi -i "color=c=navy:s=640x480" -frames:v 1 "$in/bg.png"

# Wrappers that note each call as one line, then run the tool.
for tool in ffmpeg ffprobe xorriso; do
    real=$(command -v "$tool")
    cat >"$work/bin/$tool" <<EOF
#!/bin/bash
line=\$(printf '%q ' "$real" "\$@")
printf '%s\n' "\$line" >>"\$MAKER_CALLS"
exec "$real" "\$@"
EOF
    chmod +x "$work/bin/$tool"
done

now() { date +%s.%N; }
maker_run() { # maker_run: seconds of one run, its calls noted in $work/calls
    rm -rf "$work/out" "$work/disc.iso" "$work/calls"
    local start
    start=$(now)
    (cd "$in" && MAKER_CALLS=$work/calls PATH=$work/bin:$PATH TMPDIR=$work/tmp "$maker" \
        --videos films --videos extras --logo spin.gif --background bg.png --title "Bench" \
        --iso "$work/disc.iso" "$work/out" >/dev/null)
    echo "$(now) - $start" | bc
}

# The maker's calls, with its scratch places made the floor's own.
floor_calls() {
    sed -E -e "s#$work/\\.out\\.making\\.[A-Za-z0-9]{6}#$work/floor#g" \
        -e "s#$work/\\.disc\\.iso\\.making\\.[A-Za-z0-9]{6}#$work/floor.iso#g" \
        -e "s#$work/tmp/discfront-make-disc\\.[A-Za-z0-9]{6}#$work/floor-tmp#g" "$work/calls"
}

# The videos the maker copied as they are, as "SOURCE<TAB>PLACE ON THE DISC" lines.
copied_videos() {
    local source placed
    for source in "$in"/films/* "$in"/extras/*; do
        while IFS= read -r -d '' placed; do
            if cmp -s "$source" "$placed"; then
                printf '%s\t%s\n' "$source" "${placed#"$work/out/"}"
                break
            fi
        done < <(find "$work/out/mpeg" -type f -size "$(stat -c %s "$source")c" -print0)
    done
}

floor_run() { # floor_run: seconds of the same work done one call after another
    rm -rf "$work/floor" "$work/floor.iso" "$work/floor-tmp"
    mkdir -p "$work/floor-tmp"
    (cd "$work/out" && find . -type d -exec mkdir -p "$work/floor/{}" \;)
    floor_calls >"$work/floor.sh"
    copied_videos >"$work/copied"
    local start source placed
    start=$(now)
    cp -a "$build/disc-bundle/." "$work/floor/"
    cp "$build/maker/DMPEG" "$work/floor/mpeg/"
    while IFS=$'\t' read -r source placed; do cp "$source" "$work/floor/$placed"; done <"$work/copied"
    (cd "$in" && bash "$work/floor.sh" >/dev/null 2>&1)
    echo "$(now) - $start" | bc
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
maker_times=() floor_times=()
for ((i = 0; i < runs; i++)); do
    maker_times+=("$(maker_run)")
    floor_times+=("$(floor_run)")
done
maker_time=$(printf '%s\n' "${maker_times[@]}" | median)
floor_time=$(printf '%s\n' "${floor_times[@]}" | median)
echo "copied as they are: $(wc -l <"$work/copied") videos"
echo "calls per run: $(wc -l <"$work/calls") ($(cut -d' ' -f1 "$work/calls" | xargs -n1 basename | sort | uniq -c | xargs))"
echo "maker: ${maker_time} s; floor (its tool calls one after another, cp): ${floor_time} s"
echo "ratio maker / floor: $(echo "scale=2; $maker_time / $floor_time" | bc)"
