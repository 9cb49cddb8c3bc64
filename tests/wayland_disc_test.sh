#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc's own front end on a Wayland session without an X server: a headless weston without
# XWayland, no DISPLAY, started through autorun.sh with a cleared environment. The window must
# map at its own size with no decoration around it, from the disc's own Wayland plugin, and the
# logo animate (the surface keeps committing frames). With no display at all the program must
# say why in one line and end with its own status.
# Usage: wayland_disc_test.sh BUNDLE_DIR
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
bundle=$1

skip() {
    echo "SKIPPED: $*"
    exit 77
}
for tool in weston convert; do
    command -v "$tool" >/dev/null || skip "$tool is missing (bash scripts/deps.sh --test)"
done

begin_x_session
weston_pid=''
before_cleanup() {
    [[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null || true
}
run=$work/run
mkdir -m 700 "$run"
XDG_RUNTIME_DIR=$run weston --backend=headless-backend.so --socket=wl-disc --width=1024 \
    --height=768 --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [[ -S $run/wl-disc ]] && break; sleep 0.1; done
[[ -S $run/wl-disc ]] || { cat "$work/weston.log"; skip "weston did not start here"; }

# The disc: the bundle at its root and a logo that turns from red to blue every 20 frames.
disc=$work/disc
mkdir -p "$disc/a" "$disc/mpeg/li"
cp -R "$bundle/." "$disc/"
convert -size 105x105 xc:red "BMP3:$work/red.bmp"
convert -size 105x105 xc:blue "BMP3:$work/blue.bmp"
perl -e 'for (0 .. 719) { link(($_ / 20 % 2 ? $ARGV[1] : $ARGV[0]), sprintf("%s/f%03d.bmp", $ARGV[2], $_)) or die "$!" }' \
    "$work/red.bmp" "$work/blue.bmp" "$disc/a"

# Starts the disc with the session's variables VAR=VALUE...; the program's protocol messages
# and output go to app.log.
start_disc() {
    (cd "$disc" && exec env -i HOME="$work" PATH=/usr/bin:/bin "$@" sh autorun.sh) \
        >"$work/app.log" 2>&1 &
    app_pid=$!
}

# Requests the program sent so far that match the pattern.
sent() {
    grep -c -- "-> $1" "$work/app.log" || true
}

start_disc XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wl-disc WAYLAND_DEBUG=1
for _ in $(seq 150); do [[ $(sent 'wl_surface@[0-9]*\.commit') -ge 3 ]] && break; sleep 0.1; done
check "a window of 461 x 351 without decoration is drawn" \
    grep -q -- '-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, [0-9]*, 461, 351,' \
    "$work/app.log"
check "it is a top-level window of the compositor's shell" \
    grep -q -- '-> xdg_surface@[0-9]*\.get_toplevel' "$work/app.log"
commits=$(sent 'wl_surface@[0-9]*\.commit')
sleep 2
check "the logo animates ($commits commits, then $(sent 'wl_surface@[0-9]*\.commit'))" \
    test "$(sent 'wl_surface@[0-9]*\.commit')" -ge $((commits + 10))
check "through the disc's own Wayland plugin" \
    grep -q "$disc/.discfront/plugins/platforms/libqwayland-generic.so" "/proc/$app_pid/maps"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

# No display at all: one line on stderr naming the cause, and the program's own status.
mkdir -m 700 "$work/empty-run"
start_disc XDG_RUNTIME_DIR="$work/empty-run"
status=0
wait "$app_pid" || status=$?
app_pid=''
check "without any display it ends with status 2 ($status)" test "$status" -eq 2
check "and says why in one line" \
    test "$(grep -c 'cannot start: there is no display' "$work/app.log")" -eq 1

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]] || { echo "--- program output:"; tail -n 40 "$work/app.log"; }
[[ $failed -eq 0 ]]
