#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc's player sends its sound to the desktop's sound server: a PulseAudio server of its own
# here, with a null sink whose monitor is recorded while the player plays a clip with a 1 kHz
# tone. The recording must hold the tone, at its frequency, and the player must end with 0.
# Usage: player_sound_test.sh PLAYER
set -euo pipefail
player=$1
for tool in pulseaudio pactl parec ffmpeg od; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing (bash scripts/deps.sh --test)"; exit 77; }
done
work=$(mktemp -d)
server=''
recorder=''
cleanup() {
    [[ -n $recorder ]] && kill "$recorder" 2>/dev/null
    [[ -n $server ]] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work XDG_RUNTIME_DIR=$work PULSE_RUNTIME_PATH=$work/pulse
export PULSE_SERVER=unix:$work/pulse.socket
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --load="module-null-sink sink_name=recorded rate=48000" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.socket" \
    >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { cat "$work/server.log"; echo "FAILED: no PulseAudio server"; exit 1; }
pactl set-default-sink recorded

ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=160x120:rate=25:duration=3 \
    -f lavfi -i sine=frequency=1000:sample_rate=44100:duration=3 \
    -c:v mpeg2video -c:a mp2 -f vob "$work/tone.mpg"

parec --device=recorded.monitor --format=s16le --rate=48000 --channels=1 --raw \
    >"$work/heard.raw" &
recorder=$!
status=0
QT_QPA_PLATFORM=offscreen timeout 60 "$player" -l0 "$work/tone.mpg" >"$work/player.log" 2>&1 ||
    status=$?
sleep 0.3
kill "$recorder"
wait "$recorder" 2>/dev/null || true
recorder=''

# The tone's frequency from its sign changes (with a margin against noise), between the first and
# the last; and how many samples are loud.
read -r loud frequency < <(od -An -v -td2 -w2 "$work/heard.raw" | awk '
    { x = $1 + 0; n++
      if (x > 1000 || x < -1000) {
          loud++; s = (x > 0)
          if (seen && s != last) { if (!first) first = n; end = n; cross++ }
          last = s; seen = 1 } }
    END { print loud + 0, (end > first ? int((cross - 1) / 2 * 48000 / (end - first)) : 0) }')
echo "player status $status; heard $loud loud samples ($((loud / 480)) cs), tone at about $frequency Hz"
failed=0
[[ $status -eq 0 ]] || { echo "FAILED: the player ended with $status"; cat "$work/player.log"; failed=1; }
# Most of the 3 s reaches the sink (the start and the end may be cut by the recorder).
[[ $loud -ge $((48000 * 2)) ]] || { echo "FAILED: too little sound reached the server"; failed=1; }
[[ $frequency -ge 950 && $frequency -le 1050 ]] ||
    { echo "FAILED: the tone is not at 1 kHz"; failed=1; }
exit "$failed"
