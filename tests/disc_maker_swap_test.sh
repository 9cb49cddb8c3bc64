#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc maker when the publisher's folder changes under it or holds thousands of other files:
# a file swapped after the check (for a FIFO, a link to /dev/zero, another file, or written over)
# is refused by name and no disc is made; Ctrl+C ends a run whatever it waits for; files that
# are plainly not videos are left out without ffprobe; a sliver of a picture as the background
# stays within memory. The maker pauses after a step when DISCFRONT_MAKER_PAUSE_AT names it, and
# runs beside a small stand-in for the disc's program.
# usage: disc_maker_swap_test.sh MAKER. Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
command -v ffmpeg >/dev/null || { echo "skipped: ffmpeg is missing"; exit 77; }
begin_x_session
before_cleanup() { [[ -z ${maker_pid:-} ]] || kill -KILL "$maker_pid" 2>/dev/null || true; }

build=$work/build
in=$work/in
mkdir -p "$build/disc-bundle/.discfront" "$build/maker" "$in/films" "$work/bin"
cp "$1" "$build/"
printf '#!/bin/sh\nexec .discfront/discfront\n' >"$build/disc-bundle/autorun.sh"
printf '#!/bin/sh\necho the program\n' >"$build/disc-bundle/.discfront/discfront"
printf '#!/bin/sh\necho the player\n' >"$build/maker/DMPEG"
cp "$build/maker/DMPEG" "$in/player"
cp "$build/maker/DMPEG" "$build/disc-bundle/.discfront/start-player" # the default player
chmod 755 "$build/disc-bundle/autorun.sh" "$build/disc-bundle/.discfront/discfront" \
    "$build/maker/DMPEG" "$in/player" "$build/disc-bundle/.discfront/start-player"
ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=160x120:r=25" -t 0.2 -c:v mpeg1video -f mpeg \
    "$in/films/clip.mpg"
ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=160x120:r=25" -t 0.2 -pix_fmt yuv420p \
    "$in/films/web.mp4"
ffmpeg -nostdin -v error -f lavfi -i "color=c=red:s=64x64" -frames:v 1 "$in/logo.png"
ffmpeg -nostdin -v error -f lavfi -i "color=c=navy:s=64x48" -frames:v 1 "$in/sky.png"
mkdir "$work/kept"
cp -a "$in/." "$work/kept/"
out=$work/out

make_disc() { # make_disc: a disc of $in in the background, its output in run.log
    "$build/discfront-make-disc" --videos "$in/films" --logo "$in/logo.png" \
        --background "$in/sky.png" --player "$in/player" "$out" >"$work/run.log" 2>&1 &
    maker_pid=$!
}
stopped() { [[ $(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) == T ]]; }
pause_after() { # pause_after STEP: a run, paused once STEP is done
    DISCFRONT_MAKER_PAUSE_AT=$1 make_disc
    for _ in $(seq 300); do stopped "$maker_pid" && break; sleep 0.1; done
}
finish() { # finish: resumes the paused run and waits for it; its status in $status
    kill -CONT "$maker_pid"
    status=0
    wait "$maker_pid" || status=$?
    maker_pid=''
}
nothing_left() { [[ ! -e $out && -z $(find "$work" -maxdepth 1 -name '.*making*') ]]; }
said() { grep -qF -- "$1" "$work/run.log"; }

# One table: what takes the file's place after the check | the file.
for swap in fifo zero other rewritten; do
    for file in films/clip.mpg films/web.mp4 logo.png sky.png player; do
        # Every kind on a video that is copied; a FIFO on each input.
        [[ $swap == fifo || $file == films/clip.mpg ]] || continue
        case="$file swapped for $swap"
        pause_after checked
        target=$in/$file
        case $swap in
        fifo) rm "$target" && mkfifo "$target" ;;
        zero) rm "$target" && ln -s /dev/zero "$target" ;;
        other) echo hello >"$work/hello" && mv "$work/hello" "$target" ;;
        rewritten) echo hello >"$target" ;;
        esac
        finish
        check "$case: refused ($(tail -n 1 "$work/run.log"))" test "$status" -eq 1
        check "$case: the refusal names it" said "$in/$file: it changed after it was checked"
        check "$case: no disc, nothing left behind" nothing_left
        rm -f "$target"
        cp -a "$work/kept/$file" "$target"
    done
done

# Ctrl+C: no thread of a run blocks it, and it ends a run waiting for a tool that ignores it.
# (Paused between its steps: a thread being started blocks every signal for a moment.)
pause_after checked
blocked=0
for task in /proc/"$maker_pid"/task/*; do
    mask=$((16#$(awk '/^SigBlk:/ { print $2 }' "$task/status")))
    ((mask & (1 << 1 | 1 << 14))) && blocked=1 # SIGINT (2) and SIGTERM (15)
done
check "no thread of a run blocks SIGINT or SIGTERM" test "$blocked" -eq 0
kill -INT "$maker_pid"
finish
check "Ctrl+C while paused: stopped ($status)" test "$status" -eq 130
check "Ctrl+C while paused: nothing left behind" nothing_left

printf '#!/bin/sh\ntrap "" INT TERM\nexec sleep 600\n' >"$work/bin/ffprobe"
chmod 755 "$work/bin/ffprobe"
PATH=$work/bin:$PATH make_disc
for _ in $(seq 100); do pgrep -P "$maker_pid" >/dev/null && break; sleep 0.1; done
kill -INT "$maker_pid"
status=0
wait "$maker_pid" || status=$?
maker_pid=''
check "Ctrl+C while ffprobe ignores signals: stopped ($status)" test "$status" -eq 130
check "Ctrl+C while ffprobe ignores signals: nothing left behind" nothing_left

# 2,000 files that are plainly not videos, beside the films: ffprobe never sees them. One file
# that neither its name nor its first bytes tell is the control: it goes to ffprobe.
real_ffprobe=$(command -v ffprobe)
cat >"$work/bin/ffprobe" <<END
#!/bin/sh
for last; do :; done
printf '%s\n' "\$last" >>"$work/probed"
exec "$real_ffprobe" "\$@"
END
mkdir -p "$in/films/extras"
for i in $(seq -w 1 400); do
    printf 'notes %s\n' "$i" >"$in/films/extras/note $i.txt"
    printf 'x' >"$in/films/extras/IMG_$i.JPG"
    printf '1\n00:00:01,000 --> 00:00:02,000\nhi\n' >"$in/films/extras/part $i.srt"
    printf 'plain words, no ending\n' >"$in/films/extras/README$i"
    printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$in/films/extras/picture$i"
done
head -c 300 /dev/urandom | tr -d '\000-\037' >"$in/films/extras/mystery"
printf '\001' >>"$in/films/extras/mystery"
: >"$work/probed"
PATH=$work/bin:$PATH make_disc
status=0
wait "$maker_pid" || status=$?
maker_pid=''
check "2,000 other files: made ($(tail -n 1 "$work/run.log"))" test "$status" -eq 0
check "2,000 other files: told as left out" said "left out, not videos: "
check "2,000 other files: the films are probed" grep -q "clip.mpg" "$work/probed"
check "2,000 other files: the undecided one is probed" grep -q "mystery" "$work/probed"
check "2,000 other files: none of them is probed" \
    test "$(grep -c '/extras/' "$work/probed")" -eq 1
rm -rf "$in/films/extras" "$out"

# A sliver of a picture (1 x 40000, a few hundred bytes) fills the background in little memory:
# scaled whole before it was cut, it took ffmpeg to 4.6 GB. ffmpeg runs here within 1.5 GB.
ffmpeg -nostdin -v error -y -f lavfi -i "color=c=blue:s=2x40000,format=rgb24,crop=1:40000" \
    -frames:v 1 "$in/sky.png"
printf '#!/bin/sh\nulimit -v 1500000 && exec %q "$@"\n' "$(command -v ffmpeg)" >"$work/bin/ffmpeg"
printf '#!/bin/sh\nexec %q "$@"\n' "$real_ffprobe" >"$work/bin/ffprobe"
chmod 755 "$work/bin/ffmpeg" "$work/bin/ffprobe"
rm "$in/films/web.mp4" # a conversion uses every core, each thread with its own share
status=0
PATH=$work/bin:$PATH "$build/discfront-make-disc" --videos "$in/films" --logo "$in/logo.png" \
    --background "$in/sky.png" "$out" >"$work/run.log" 2>&1 || status=$?
check "a sliver as the background: made with ffmpeg within 1.5 GB ($(tail -n 1 "$work/run.log"))" \
    test "$status" -eq 0
size=$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 \
    "$out/.discfront/artwork/background.png" 2>/dev/null || true)
check "a sliver as the background: 448 x 336 ($size)" test "$size" = "448,336"

echo "disc maker swaps: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
