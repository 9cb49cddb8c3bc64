# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the scripts that drive the program under an X server of their own: the window tests,
# the disc checks and the benchmarks. Defines functions only.

# begin_x_session: a scratch folder $work, removed with the program ($app_pid) and the X server
# ($xvfb_pid) the script started, however the script ends; a script with more to undo defines
# before_cleanup, which runs once both are stopped. Starts the counts that check keeps.
begin_x_session() {
    work=$(mktemp -d)
    xvfb_pid='' app_pid='' wm_pid=''
    failed=0 passed=0
    trap end_x_session EXIT
}

end_x_session() {
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
    if [[ -n $wm_pid ]]; then kill "$wm_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    if declare -F before_cleanup >/dev/null; then before_cleanup; fi
    rm -rf "$work"
}

# start_xvfb WIDTHxHEIGHT: starts Xvfb on a display it picks free itself (never one someone else
# runs), waits until it accepts clients and exports DISPLAY. Sets xvfb_pid for the caller's
# cleanup; keeps the server's output in $work/xvfb.log. Exits when the server does not start.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1}x24" -noreset -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    DISPLAY=:$(head -n 1 "$work/display")
    export DISPLAY
}

# start_window_manager: openbox on the session's display, for what only a window manager does
# (Alt+F4 asks the focused window to close, as a desktop's close button does). Sets wm_pid.
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
}

# check NAME COMMAND...: counts a COMMAND that succeeds in passed; names one that fails and counts
# it in failed.
check() {
    if "${@:2}"; then passed=$((passed + 1)); else echo "FAILED: $1"; failed=$((failed + 1)); fi
}
