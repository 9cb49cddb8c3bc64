#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc's player against ffplay on the same clip in the same run (a 720x576 25 fps MPEG-2 with
# MP2 sound, BENCH_PLAYER_SECONDS long, 60 by default), each played to its end BENCH_RUNS times
# (3) under Xvfb, with sound into a PulseAudio null sink of the run's own where pulseaudio is
# installed: processor time per second of video, time from start to the first frame on screen
# (the screen's centre sampled until it is no longer black), and peak memory. Medians, and ours
# as a ratio of ffplay's.
# Usage: bash bench/player.sh [BUILD_DIR]   (default: build/ of this repository)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib/x_session.sh"
build=$(realpath -m "${1:-$repo/build}")
seconds=${BENCH_PLAYER_SECONDS:-60}
runs=${BENCH_RUNS:-3}
for tool in Xvfb ffmpeg ffplay import /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/deps.sh --test" >&2; exit 1; }
done
cmake --build "$build" -j2 --target discfront-player >/dev/null
ours=$build/discfront-player

begin_x_session
server=''
before_cleanup() {
    [[ -z $server ]] || kill "$server" 2>/dev/null || true
}
start_xvfb 1280x1024
if command -v pulseaudio >/dev/null; then
    export PULSE_RUNTIME_PATH=$work/pulse PULSE_SERVER=unix:$work/pulse.socket
    HOME=$work pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --load="module-null-sink sink_name=bench" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.socket" \
        >"$work/pulse.log" 2>&1 &
    server=$!
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    sound="into a PulseAudio null sink"
else
    sound="without sound (no pulseaudio)"
fi

clip=$work/clip.mpg
echo "Making a ${seconds} s 720x576 MPEG-2 clip with MP2 sound"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=720x576:rate=25:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:duration=$seconds" \
    -c:v mpeg2video -b:v 6M -maxrate 8M -bufsize 1835k -g 12 -c:a mp2 -b:a 224k -f vob "$clip"

# Runs one player to the end; prints "first-frame-seconds cpu-seconds peak-kib".
measure() {
    local start first='' now pixel
    start=$(date +%s.%N)
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        pixel=$(import -silent -window root -crop 1x1+640+512 -depth 8 txt:- 2>/dev/null |
            sed -n 's/.*srgb(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p') || true
        if [[ -n $pixel ]] && read -r r g b <<<"$pixel" && ((r + g + b > 60)); then
            now=$(date +%s.%N)
            first=$(awk -v a="$now" -v b="$start" 'BEGIN { print a - b }')
            break
        fi
    done
    wait "$pid" || true
    read -r user system peak <"$work/time"
    echo "${first:-nan} $(awk -v a="$user" -v b="$system" 'BEGIN { print a + b }') $peak"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "Playing it $runs times with each player, $sound"
: >"$work/ours" && : >"$work/ffplay"
for _ in $(seq "$runs"); do
    measure "$ours" -l0 "$clip" >>"$work/ours"
    measure ffplay -autoexit -loglevel quiet "$clip" >>"$work/ffplay"
done
report() { # column name unit scale
    local a b
    a=$(awk -v c="$1" '{ print $c }' "$work/ours" | median)
    b=$(awk -v c="$1" '{ print $c }' "$work/ffplay" | median)
    awk -v a="$a" -v b="$b" -v s="$4" -v name="$2" -v unit="$3" 'BEGIN {
        printf "%-36s ours %8.3f %-4s ffplay %8.3f %-4s ratio %.2f\n", name, a * s, unit, b * s, unit, a / b }'
}
report 1 "time to the first frame" s 1
report 2 "processor time per second of video" s "$(awk -v s="$seconds" 'BEGIN { print 1 / s }')"
report 3 "peak memory" MiB 0.0009765625
