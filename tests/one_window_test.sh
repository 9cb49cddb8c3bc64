#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one-window name never keeps the window away: beside a program of the session that owns the
# disc's bus name and answers, or never answers, and on a bus that accepts and never answers,
# the program opens its window. A second start of the program itself still hands over.
# Usage: one_window_test.sh PROGRAM BUS_STAND_IN. Exits 77 (skipped) when a tool is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
program=$1 stand_in=$2
for tool in Xvfb xdotool dbus-daemon convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (bash scripts/deps.sh --test)"; exit 77; }
done
begin_x_session
bus_pid='' stand_in_pid=''
before_cleanup() {
    if [[ -n $stand_in_pid ]]; then kill "$stand_in_pid" 2>/dev/null || true; fi
    if [[ -n $bus_pid ]]; then kill "$bus_pid" 2>/dev/null || true; fi
}
start_xvfb 1024x768
disc=$work/disc
mkdir -p "$disc/a" "$disc/mpeg/li"
# A full cycle of logo frames, so that no box opens beside the window.
convert -size 105x105 xc:red "BMP3:$work/red.bmp"
for i in $(seq -w 0 719); do ln "$work/red.bmp" "$disc/a/f$i.bmp"; done
bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 | tr '\n' ' ')
bus_pid=${bus#* } bus_pid=${bus_pid%% *} bus=${bus%% *}
export DBUS_SESSION_BUS_ADDRESS=$bus

# stand_in ARGUMENTS...: starts the stand-in in the disc and waits until it is in place.
stand_in() {
    (cd "$disc" && exec "$stand_in" "$@") >"$work/stand-in.log" 2>&1 &
    stand_in_pid=$!
    for _ in $(seq 100); do grep -q ready "$work/stand-in.log" && return 0; sleep 0.1; done
    echo "the stand-in did not start:" >&2
    cat "$work/stand-in.log" >&2
    exit 1
}
stop_stand_in() {
    kill "$stand_in_pid"
    wait "$stand_in_pid" 2>/dev/null || true
    stand_in_pid=''
}
start_program() {
    (cd "$disc" && exec "$program") >"$work/app.log" 2>&1 &
    app_pid=$!
}
stop_program() {
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
}
windows() { xdotool search --onlyvisible --name '^discfront$' 2>/dev/null | wc -l; }

for mode in answer silent; do
    stand_in "$mode"
    start_program
    check "the window opens beside a name owner that does not ($mode)" find_window discfront 60
    check "it says who holds the name" grep -q "holds the bus name" "$work/app.log"
    stop_program
    stop_stand_in
done

# The program's own window: a second start hands over to it and ends.
start_program
find_window discfront 60 || fail_with_log "the window did not appear"
first=$app_pid
(cd "$disc" && exec "$program") >"$work/second.log" 2>&1 && status=0 || status=$?
check "a second start ends at once" test "$status" -eq 0
check "there is still one window" test "$(windows)" -eq 1
app_pid=$first
stop_program

# A wedged session: its bus accepts the connection and then says nothing.
stand_in mute "$work/mute.socket"
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/mute.socket
start_program
check "the window opens on a bus that never answers" find_window discfront 60
check "it says so" grep -q "bus does not answer" "$work/app.log"
stop_program
stop_stand_in

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
