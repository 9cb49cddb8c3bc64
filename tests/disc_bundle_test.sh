#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc's own front end on a machine without Qt: a disc made of the bundle, started through its
# autorun.sh in a mount namespace where every host Qt library is an empty file and the host's Qt
# plugins are gone, with a cleared environment, under Xvfb. The window must appear, the logo
# animate, PLAY reach the disc's player and EXIT end it with 0, and every shared object it mapped
# must come from the bundle or from the libraries the bundle leaves to the system.
# Usage: disc_bundle_test.sh BUNDLE_DIR EXCLUDED_LIBRARIES_FILE [--no-execute-bits]
# With --no-execute-bits every file on the disc loses its execute bits and the disc starts as
# `sh autorun.sh`, as on a medium that shows none; PLAY then reaches the player script through
# the interpreter its first line names.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
bundle=$1
excluded=$2
no_exec=${3:-}

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "hiding the host's Qt needs root (a mount namespace)"
for tool in Xvfb xdotool import unshare; do
    command -v "$tool" >/dev/null || skip "$tool is missing (bash scripts/deps.sh --test)"
done

begin_x_session

start_xvfb 1024x768
display=$DISPLAY

# The disc: the bundle at its root, a logo that turns from red to blue every 20 frames, one video
# and a player script that records what it was given.
disc=$work/disc
mkdir -p "$disc/a" "$disc/mpeg/li" "$disc/MPEG"
cp -R "$bundle/." "$disc/"
convert -size 105x105 xc:red "BMP3:$work/red.bmp"
convert -size 105x105 xc:blue "BMP3:$work/blue.bmp"
perl -e 'for (0 .. 719) { link(($_ / 20 % 2 ? $ARGV[1] : $ARGV[0]), sprintf("%s/f%03d.bmp", $ARGV[2], $_)) or die "$!" }' \
    "$work/red.bmp" "$work/blue.bmp" "$disc/a"
: >"$disc/mpeg/li/clip.mpg"
cat >"$disc/MPEG/DMPEG" <<SH
#!/bin/sh
printf '%s\n' "\$@" > '$work/played.tmp' && mv '$work/played.tmp' '$work/played'
SH
chmod +x "$disc/MPEG/DMPEG"
if [[ $no_exec == --no-execute-bits ]]; then
    find "$disc" -type f -exec chmod a-x {} +
fi

home=$work/home run=$work/run
mkdir -p "$home" "$run"
chmod 700 "$run"
: >"$work/empty"
grep -v -e '^#' -e '^$' "$excluded" >"$work/excluded"

# Starts the disc in a namespace without the host's Qt, with only what a session provides plus
# two variables that would pull in the host's Qt pieces if autorun.sh left them. Each step execs
# the next, so $! ends up as the front end's own process.
start_disc() {
    local how=./autorun.sh
    [[ $no_exec == --no-execute-bits ]] && how='sh autorun.sh'
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare -m --propagation private -- bash -c '
        set -e
        for lib in /usr/lib/*/libQt6*.so*; do
            [ -L "$lib" ] || mount --bind "$1" "$lib"
        done
        for plugins in /usr/lib/*/qt6; do mount -t tmpfs none "$plugins"; done
        cd "$2"
        exec env -i DISPLAY="$3" HOME="$4" XDG_RUNTIME_DIR="$5" PATH=/usr/bin:/bin \
            QT_QPA_PLATFORM=wayland QT_PLUGIN_PATH=/usr/lib/x86_64-linux-gnu/qt6/plugins $6
    ' start "$work/empty" "$disc" "$display" "$home" "$run" "$how" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# Waits for the front end's window; prints its id.
find_window() {
    timeout 15 xdotool search --sync --onlyvisible --name '^discfront$' 2>/dev/null | head -n 1
}

# The colour at window position X,Y as hex.
pixel() {
    import -window root -crop "1x1+$((wx + $1))+$((wy + $2))" -depth 8 txt:- |
        grep -o '#[0-9A-F]\{6\}' | head -n 1
}

# Every shared object the process maps lies under FOLDER or is one the bundle leaves out.
maps_audit() {
    local pid=$1 folder=$2 stray=''
    while read -r path; do
        [[ $path == "$folder"/* ]] && continue
        grep -qEf "$work/excluded" <<<"${path##*/}" && continue
        stray+=" $path"
    done < <(awk '$6 ~ /\.so(\.[0-9]+)*$/ { print $6 }' "/proc/$pid/maps" | sort -u)
    [[ -z $stray ]] || echo "mapped from the host:$stray"
    [[ -z $stray ]]
}

# Opens the browser, selects the clip and clicks PLAY; true when the player got it.
plays_clip() {
    xdotool mousemove --window "$window" 405 225 click 1
    sleep 0.3
    xdotool mousemove --window "$window" 60 168 click 1
    sleep 0.2
    xdotool mousemove --window "$window" 405 270 click 1
    for _ in $(seq 50); do [[ -f $work/played ]] && break; sleep 0.1; done
    [[ $(cat "$work/played" 2>/dev/null) == "-l0
$disc/mpeg/li/clip.mpg" ]]
}

# Clicks EXIT and waits for the process; true when it ended with 0.
exit_with_zero() {
    local status=0
    xdotool mousemove --window "$window" 405 308 click 1
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then status=1; else wait "$app_pid" || status=$?; fi
    app_pid=''
    [[ $status -eq 0 ]]
}

start_disc
window=$(find_window) || true
check "the window appears" test -n "$window"
if [[ -n $window ]]; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    wx=$X wy=$Y
    colours=$(for _ in $(seq 12); do
        pixel 60 60
        sleep 0.2
    done | sort -u | tr '\n' ' ')
    check "the logo animates (saw: $colours)" test "$(wc -w <<<"$colours")" -ge 2

    program=$(readlink "/proc/$app_pid/exe")
    if [[ $no_exec == --no-execute-bits ]]; then
        check "a private copy runs ($program)" test "${program#"$run"/discfront/}" != "$program"
    else
        check "the disc's program runs ($program)" test "$program" = "$disc/.discfront/discfront"
    fi
    check "nothing mapped from the host's libraries beyond the excluded ones" \
        maps_audit "$app_pid" "${program%/*}"
    check "PLAY reaches the disc's player" plays_clip
    check "EXIT ends it with 0" exit_with_zero

    if [[ $no_exec == --no-execute-bits ]]; then
        # A second start reuses the copy.
        : >"${program%/*}/copied-once"
        start_disc
        window=$(find_window) || true
        check "it starts again" test -n "$window"
        check "from the same copy" test "$(readlink "/proc/$app_pid/exe")" = "$program" \
            -a -e "${program%/*}/copied-once"
        check "the copy is the only one" test "$(ls -A "$run/discfront" | wc -l)" -eq 1
        [[ -z $window ]] || check "EXIT ends it with 0 again" exit_with_zero
    fi
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]] || { echo "--- program output:"; tail -n 40 "$work/app.log"; }
[[ $failed -eq 0 ]]
