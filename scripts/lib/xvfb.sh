# SPDX-License-Identifier: MIT
# Sourced by the tests, the benchmarks and the checks that need an X server of their own.

# start_xvfb WIDTHxHEIGHT: starts Xvfb on a display it picks free itself (never one someone else
# runs), waits until it accepts clients and exports DISPLAY. Sets xvfb_pid for the caller's
# cleanup; keeps the server's output in $work/xvfb.log. Exits when the server does not start.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1}x24" -noreset -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=:$(head -n 1 "$work/display")
}
