#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc maker interrupted: a run stopped by SIGINT, SIGTERM or SIGKILL after each of its steps
# leaves OUT holding the old disc or the new one, whole, and the next run leaves nothing behind.
# The maker pauses after a step when DISCFRONT_MAKER_PAUSE_AT names it. It runs here beside a
# small stand-in for the disc's program, so each run takes a moment.
# usage: disc_maker_interrupt_test.sh MAKER. Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
for tool in ffmpeg xorriso; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
begin_x_session

build=$work/build
mkdir -p "$build/disc-bundle/.discfront" "$build/maker" "$work/in/films" "$work/tmp"
cp "$1" "$build/"
printf '#!/bin/sh\nexec .discfront/discfront\n' >"$build/disc-bundle/autorun.sh"
printf '#!/bin/sh\necho the program\n' >"$build/disc-bundle/.discfront/discfront"
printf '#!/bin/sh\necho the player\n' >"$build/maker/DMPEG"
cp "$build/maker/DMPEG" "$build/disc-bundle/.discfront/start-player"
chmod 755 "$build/disc-bundle/autorun.sh" "$build/disc-bundle/.discfront/discfront" "$build/maker/DMPEG" \
    "$build/disc-bundle/.discfront/start-player"
ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=160x120:r=25" -t 0.2 -c:v mpeg1video -f mpeg \
    "$work/in/films/clip.mpg"
ffmpeg -nostdin -v error -f lavfi -i "color=c=red:s=64x64" -frames:v 1 "$work/in/logo.png"
out=$work/out

make_disc() { # make_disc TITLE: a disc (and its image) with TITLE, in the background
    TMPDIR=$work/tmp "$build/discfront-make-disc" --videos "$work/in/films" --logo "$work/in/logo.png" \
        --title "$1" --iso "$work/disc.iso" "$out" >"$work/run.log" 2>&1 &
    maker_pid=$!
}

# Whether OUT holds exactly the files its manifest lists, and the title is one of the given.
whole_disc() { # whole_disc TITLE...
    local manifest=$out/.discfront/made-by-discfront-make-disc title
    [[ -f $manifest ]] || return 1
    diff <(tail -n +2 "$manifest" | sort) <(cd "$out" && find . -mindepth 1 -printf '%P\n' | sort) \
        >/dev/null || return 1
    title=$(cat "$out/.discfront/artwork/title.txt")
    for wanted in "$@"; do [[ $title == "$wanted" ]] && return 0; done
    return 1
}

nothing_left() {
    [[ -z $(find "$work" -maxdepth 1 -name '.*making*') && -z $(ls -A "$work/tmp") ]]
}

stopped() { [[ $(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) == T ]]; }

edition=1
make_disc "Edition 1"
wait "$maker_pid" || { cat "$work/run.log"; echo "FAILED: the first disc was not made"; exit 1; }

# One table: the step a run is stopped after | the signal. Before OUT takes the new disc the old
# one stays; after, the new one is there.
for step in checked program videos logo image exchanged; do
    for signal in INT TERM KILL; do
        case="$signal after $step"
        old="Edition $edition" new="Edition $((edition + 1))"
        DISCFRONT_MAKER_PAUSE_AT=$step make_disc "$new"
        for _ in $(seq 300); do stopped "$maker_pid" && break; sleep 0.1; done
        check "$case: the run paused" stopped "$maker_pid"
        kill -"$signal" "$maker_pid"
        kill -CONT "$maker_pid" 2>/dev/null || true
        status=0
        wait "$maker_pid" || status=$?
        if [[ $step == exchanged ]]; then
            check "$case: OUT holds the new disc, whole" whole_disc "$new"
            edition=$((edition + 1))
        else
            check "$case: OUT holds the old disc, whole" whole_disc "$old"
            if [[ $signal != KILL ]]; then
                check "$case: the run cleaned up after itself" nothing_left
                check "$case: exit status $status" test "$status" -eq $((128 + $(kill -l "$signal")))
            fi
        fi
        # A killed run cannot clean up: the next run makes its disc and removes what it left.
        if [[ $signal == KILL ]]; then
            edition=$((edition + 1))
            make_disc "Edition $edition"
            status=0
            wait "$maker_pid" || status=$?
            check "$case: the next run succeeds ($(tail -n 1 "$work/run.log"))" test "$status" -eq 0
            check "$case: the next run leaves nothing behind" nothing_left
            check "$case: the next disc is whole" whole_disc "Edition $edition"
        fi
    done
done

echo "disc maker interrupted: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
