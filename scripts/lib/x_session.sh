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

# find_window NAME [SECONDS]: waits (15 s unless told) for a visible window named exactly NAME;
# sets window, and wx, wy to its place on the screen. False when none appears.
find_window() {
    window=$(timeout "${2:-15}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null |
        head -n 1) || true
    [[ -n $window ]] || return 1
    local X Y
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^[XY]=')"
    wx=$X wy=$Y
}

# fail_with_log WHAT: says FAILED: WHAT, shows what the program wrote ($work/app.log), exits 1.
fail_with_log() {
    echo "FAILED: $1"
    echo "--- program output:"
    tail -n 40 "$work/app.log" 2>/dev/null || true
    exit 1
}

# wait_exit [SECONDS]: waits (10 s unless told) for the program ($app_pid) to end; sets
# exit_status to its exit status, or to "running" when it does not end in time. Clears app_pid
# once it ended. Call it in this shell, never in $(...): a subshell cannot reap the program and
# gets a made-up status when it ends meanwhile.
# shellcheck disable=SC2034 # exit_status is read by the scripts that source this
wait_exit() {
    exit_status=0
    for _ in $(seq $((${1:-10} * 10))); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then exit_status=running; return 0; fi
    wait "$app_pid" || exit_status=$?
    app_pid=''
}

# load_layout FILE: where the window's controls lie, as the build's window-layout.txt gives it
# (NAME LEFT TOP WIDTH HEIGHT, in the window's pixels), for at, click_on, move_over and rect.
load_layout() {
    [[ -s $1 ]] || { echo "FAILED: no window layout in $1 (build the target window-layout-file)"; exit 1; }
    declare -gA layout=()
    local name place
    while read -r name place; do layout[$name]=$place; done <"$1"
}

# rect NAME [GROW]: control NAME's rectangle, grown by GROW pixels on each side, as X Y W H.
rect() {
    local x y w h grow=${2:-0}
    [[ -n ${layout[$1]:-} ]] || { echo "FAILED: the window's layout has no $1" >&2; exit 1; }
    read -r x y w h <<<"${layout[$1]}"
    echo "$((x - grow)) $((y - grow)) $((w + 2 * grow)) $((h + 2 * grow))"
}

# at NAME: the middle of control NAME, in the window's pixels, as X Y.
at() {
    local x y w h
    read -r x y w h <<<"$(rect "$1")"
    echo "$((x + w / 2)) $((y + h / 2))"
}

# move_over NAME, click_on NAME [BUTTON]: the pointer to the middle of control NAME in $window,
# and a click there (button 1 unless told).
move_over() {
    local x y
    read -r x y <<<"$(at "$1")"
    xdotool mousemove --window "$window" "$x" "$y"
}
click_on() {
    move_over "$1"
    xdotool click "${2:-1}"
}

# pixel X Y: the colour at window position X,Y as hex (RRGGBB), from the screen as it shows.
pixel() {
    import -window root -crop "1x1+$((wx + $1))+$((wy + $2))" -depth 8 txt:- |
        grep -o '#[0-9A-F]\{6\}' | head -n 1 | tr -d '#'
}

# count_colour X Y W H HEX: pixels of colour HEX in that rectangle of the window.
count_colour() {
    import -window root -crop "${3}x${4}+$((wx + $1))+$((wy + $2))" -depth 8 txt:- |
        grep -ci "#$5" || true
}

# recording_player FILE LOG: a player program at FILE that writes the arguments it gets, one a
# line, to LOG whole (the file appears only once written).
recording_player() {
    cat >"$1" <<SH
#!/bin/sh
printf '%s\n' "\$@" > '$2.tmp' && mv '$2.tmp' '$2'
SH
    chmod +x "$1"
}
