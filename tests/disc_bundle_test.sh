#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc's own front end on a machine without Qt: a disc made of the bundle, started through its
# autorun.sh in a mount namespace where every host Qt library is an empty file and the host's Qt
# plugins are gone, with a cleared environment, under Xvfb with a session bus. The window must
# appear, the logo animate, PLAY reach the disc's player (a recording one, then the one the disc
# carries) and EXIT end it with 0, and every shared object it and the carried player mapped must
# come from the bundle or from the libraries the bundle leaves to the system. A second start, and
# two at once, bring up no second window. A program that is not one for this computer is refused
# on screen before it runs.
# Usage: disc_bundle_test.sh BUNDLE_DIR EXCLUDED_LIBRARIES_FILE LAYOUT [MEDIUM]
# LAYOUT is the build's window-layout.txt: where the window's controls lie.
# MEDIUM --no-execute-bits: every file on the disc loses its execute bits, the disc lies in a
# folder whose name begins with a dash, holds bytes that are not UTF-8 and ends in a newline,
# beside a decoy disc named without the newline, and starts as `sh -- NAME/autorun.sh`, as on a
# medium that shows none: the program runs in place through its loader and nothing is copied.
# MEDIUM --noexec-mount: the disc is mounted without exec, so the program runs from a copy, and
# the copy's life is checked: reuse, a copy left half made, a damaged copy, a runtime folder
# where programs cannot run; the copy gets no argument of autorun.sh's.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
bundle=$1
excluded=$2
layout_file=$3
medium=${4:-}

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "hiding the host's Qt needs root (a mount namespace)"
for tool in Xvfb xdotool import unshare dbus-daemon ffmpeg; do
    command -v "$tool" >/dev/null || skip "$tool is missing (bash scripts/deps.sh --test)"
done

begin_x_session
load_layout "$layout_file"
bus_pid=''
before_cleanup() {
    [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null || true
}

start_xvfb 1024x768
display=$DISPLAY
bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 | tr '\n' ' ')
bus_pid=${bus#* } bus_pid=${bus_pid%% *} bus=${bus%% *}

# The disc: the bundle at its root, a logo that turns from red to blue every 20 frames, one video
# and a player script that records what it was given.
name=disc
[[ $medium == --no-execute-bits ]] && name=$'-d\xff\n'
disc=$work/$name
mkdir -p "$disc/a" "$disc/mpeg/li" "$disc/MPEG"
cp -R "$bundle/." "$disc/"
convert -size 105x105 xc:red "BMP3:$work/red.bmp"
convert -size 105x105 xc:blue "BMP3:$work/blue.bmp"
perl -e 'for (0 .. 719) { link(($_ / 20 % 2 ? $ARGV[1] : $ARGV[0]), sprintf("%s/f%03d.bmp", $ARGV[2], $_)) or die "$!" }' \
    "$work/red.bmp" "$work/blue.bmp" "$disc/a"
# A real clip, for the disc's own player at the end.
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=160x120:rate=25:duration=20 \
    -f lavfi -i sine=frequency=440:duration=20 -c:v mpeg2video -c:a mp2 -f vob \
    "$disc/mpeg/li/clip.mpg"
recording_player "$disc/MPEG/DMPEG" "$work/played"
if [[ $medium == --no-execute-bits ]]; then
    find "$disc" -type f -exec chmod a-x {} +
    # The decoy: the same name without the newline, whose program would say it ran.
    decoy=$work/${name%$'\n'}
    mkdir -p "$decoy/.discfront"
    cp "$disc/autorun.sh" "$decoy/"
    printf '#!/bin/sh\n: >"%s/decoy-ran"\n' "$work" >"$decoy/.discfront/discfront"
    chmod +x "$decoy/.discfront/discfront"
fi

home=$work/home run=$work/run
mkdir -p "$home" "$run"
chmod 700 "$run"
: >"$work/empty"
grep -v -e '^#' -e '^$' "$excluded" >"$work/excluded"

# Starts the disc in a namespace without the host's Qt, with only what a session provides plus
# two variables that would pull in the host's Qt pieces if the program heeded them. Each step
# execs the next, so $! ends up as the front end's own process. With --noexec-mount the disc is
# mounted without exec there; with RUN_NOEXEC=1 the runtime folder too.
start_disc() {
    local how=(./autorun.sh) where=$disc
    case $medium in
    --no-execute-bits) how=(sh -- "$name/autorun.sh") where=$work ;;
    --noexec-mount) how=(sh autorun.sh) ;;
    esac
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare -m --propagation private -- bash -c '
        set -e
        for lib in /usr/lib/*/libQt6*.so*; do
            [ -L "$lib" ] || mount --bind "$1" "$lib"
        done
        for plugins in /usr/lib/*/qt6; do mount -t tmpfs none "$plugins"; done
        if [ "$7" = --noexec-mount ]; then
            mount --bind "$2/" "$2/" && mount -o remount,bind,noexec "$2/"
        fi
        if [ "$8" = 1 ]; then
            mount --bind "$5" "$5" && mount -o remount,bind,noexec "$5"
        fi
        cd "$9"
        display=$3 home=$4 run=$5 bus=$6
        shift 9
        exec env -i DISPLAY="$display" HOME="$home" XDG_RUNTIME_DIR="$run" PATH=/usr/bin:/bin \
            DBUS_SESSION_BUS_ADDRESS="$bus" \
            QT_QPA_PLATFORM=wayland QT_PLUGIN_PATH=/usr/lib/x86_64-linux-gnu/qt6/plugins "$@"
    ' start "$work/empty" "$disc" "$display" "$home" "$run" "$bus" "$medium" "${RUN_NOEXEC:-0}" \
        "$where" "${how[@]}" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# Every shared object the process maps lies under FOLDER or is one the bundle leaves out. The
# kernel writes a newline in a mapped path as \012.
maps_audit() {
    local pid=$1 folder=${2//$'\n'/\\012} stray=''
    while read -r path; do
        [[ $path == "$folder"/* ]] && continue
        grep -qEf "$work/excluded" <<<"${path##*/}" && continue
        stray+=" $path"
    done < <(awk '$6 ~ /\.so(\.[0-9]+)*$/ { print $6 }' "/proc/$pid/maps" | sort -u)
    [[ -z $stray ]] || echo "mapped from the host:$stray"
    [[ -z $stray ]]
}

# The process holds the disc's .discfront open: the folder it takes its font and artwork from.
holds_disc_folder() {
    local fd
    for fd in /proc/"$1"/fd/*; do
        [[ $(readlink "$fd") == "$disc/.discfront" ]] && return 0
    done
    return 1
}

# The program a process runs: /proc/PID/exe, or for a program started through its loader the
# path the loader was given, whole from the working folder.
running_program() {
    local exe cwd first arguments
    exe=$(readlink "/proc/$1/exe")
    if [[ ${exe##*/} == ld-linux* ]]; then
        cwd=$(readlink "/proc/$1/cwd"; echo .) && cwd=${cwd%??}
        mapfile -d '' -t arguments <"/proc/$1/cmdline"
        first=${arguments[1]}
        [[ $first == /* ]] && echo "$first" || echo "$cwd/${first#./}"
    else
        echo "$exe"
    fi
}

# Opens the browser, selects the clip and clicks PLAY; true when the player got it.
plays_clip() {
    click_on VIEW
    sleep 0.3
    click_on flb2.row1
    sleep 0.2
    click_on PLAY
    for _ in $(seq 50); do [[ -f $work/played ]] && break; sleep 0.1; done
    [[ $(cat "$work/played" 2>/dev/null) == "-l0
$disc/mpeg/li/clip.mpg" ]]
}

# Clicks EXIT and waits for the process; true when it ended with 0.
exit_with_zero() {
    click_on EXIT
    wait_exit
    [[ $exit_status == 0 ]]
}

# Visible windows of the front end.
windows() {
    xdotool search --onlyvisible --name '^discfront$' 2>/dev/null | wc -l
}

# Starts the disc and waits for its window; sets window, wx, wy. A start that makes a copy first
# (65 MB read, written and checked) may take a while on a busy machine.
start_and_find() {
    start_disc
    find_window discfront 90
}

copies=$home/.cache/discfront
check "the window appears" start_and_find
if [[ -n $window ]]; then
    read -r logo_x logo_y <<<"$(at Image1)"
    colours=$(for _ in $(seq 12); do
        pixel "$logo_x" "$logo_y"
        sleep 0.2
    done | sort -u | tr '\n' ' ')
    check "the logo animates (saw: $colours)" test "$(wc -w <<<"$colours")" -ge 2

    program=$(running_program "$app_pid")
    if [[ $medium == --noexec-mount ]]; then
        check "a private copy runs ($program)" test "${program#"$copies"/}" != "$program"
        check "with no argument ($(tr '\0' ' ' <"/proc/$app_pid/cmdline"))" \
            test "$(tr -cd '\0' <"/proc/$app_pid/cmdline" | wc -c)" -eq 1
    else
        check "the disc's program runs ($program)" test "$program" = "$disc/.discfront/discfront"
        check "nothing was copied" test ! -e "$copies" -a ! -e "$run/discfront"
    fi
    [[ $medium == --no-execute-bits ]] && check "the decoy never ran" test ! -e "$work/decoy-ran"
    check "nothing mapped from the host's libraries beyond the excluded ones" \
        maps_audit "$app_pid" "${program%/*}"
    check "its font and artwork come from the disc's folder" holds_disc_folder "$app_pid"

    # Started again while its window is open, and twice at once: the one window stays.
    first_pid=$app_pid
    start_disc
    second=$app_pid
    start_disc
    third=$app_pid
    app_pid=$first_pid
    status=0
    wait "$second" || status=$?
    wait "$third" || status=$((status + $?))
    check "later starts end with 0 ($status)" test "$status" -eq 0
    check "there is still one window" test "$(windows)" -eq 1

    check "PLAY reaches the disc's player" plays_clip

    check "EXIT ends it with 0" exit_with_zero

    # Two starts at once with no window open: one window.
    start_disc
    first_pid=$app_pid
    start_disc
    second=$app_pid
    app_pid=$first_pid
    find_window discfront || true
    sleep 1
    shown=$(windows) || true
    check "two starts at once open one window ($shown)" test "$shown" -eq 1
    kill "$first_pid" "$second" 2>/dev/null || true
    wait "$first_pid" "$second" 2>/dev/null || true
    app_pid=''

    # The disc's own player, put in MPEG/DMPEG as the maker does, in a start of its own: PLAY
    # opens its window, which runs the disc's (or the copy's) player and maps nothing of the
    # host's but what the disc leaves to the system, and Escape closes it.
    start_and_find || true
    cp "$disc/.discfront/start-player" "$disc/MPEG/DMPEG"
    [[ $medium == --no-execute-bits ]] && chmod a-x "$disc/MPEG/DMPEG"
    click_on VIEW
    sleep 0.3
    click_on flb2.row1
    sleep 0.2
    click_on PLAY
    player_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^clip$' | head -n 1) ||
        true
    check "PLAY opens the disc's player's window" test -n "$player_window"
    if [[ -n $player_window ]]; then
        player_pid=$(xdotool getwindowpid "$player_window")
        player_program=$(running_program "$player_pid")
        check "the carried player runs ($player_program)" \
            test "$player_program" = "${program%/*}/player"
        check "the player maps nothing of the host's beyond the excluded libraries" \
            maps_audit "$player_pid" "${program%/*}"
        xdotool key --window "$player_window" Escape 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
        check "Escape closes the player" test ! -e "/proc/$player_pid"
    fi
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=''

    if [[ $medium == --noexec-mount ]]; then
        copy=${program%/*}
        # shellcheck disable=SC2010 # counts entries of the copies folder, names made by autorun.sh
        check "one copy, and only the manifest's files in it" test "$(ls -A "$copies" |
            grep -cv -e '\.lock$' -e '^lock$' -e '^\.probe$')" -eq 1
        # A start killed half-way leaves a half-made copy, and the copy is damaged.
        mkdir -p "$copies/.partial.99999/lib"
        head -c 1000000 /dev/zero >"$copies/.partial.99999/lib/libQt6Core.so.6"
        rm "$copy/plugins/platforms/libqxcb.so"
        check "a damaged copy is made again" start_and_find
        check "from the same place ($(running_program "$app_pid"))" \
            test "$(running_program "$app_pid")" = "$program"
        check "what was half made is gone" test ! -e "$copies/.partial.99999"
        if [[ -n $window ]]; then
            check "EXIT ends it with 0 again" exit_with_zero
        else
            kill "$app_pid" 2>/dev/null || true
            wait "$app_pid" 2>/dev/null || true
        fi

        # No folder of the user's where programs may run: the cache cannot be written, the
        # runtime folder is mounted without exec. The viewer is told, and nothing is copied.
        rm -rf "$home/.cache"
        : >"$home/.cache"
        RUN_NOEXEC=1 start_disc
        message=$(timeout 15 xdotool search --sync --onlyvisible --name '^xmessage$' | head -n 1) ||
            true
        check "a message on screen says the disc cannot start" test -n "$message"
        [[ -z $message ]] || xdotool windowkill "$message"
        status=0
        wait "$app_pid" || status=$?
        app_pid=''
        check "without a place to run a copy it says why ($status)" \
            grep -q "no folder of your own where programs may run" "$work/app.log"
        check "and ends with 126" test "$status" -eq 126
        # shellcheck disable=SC2010 # lists entries; their names do not matter
        check "nothing copied into the noexec runtime folder" \
            test -z "$(ls -A "$run/discfront" 2>/dev/null | grep -v -e lock -e probe)"
    fi
fi

# Programs that are not for this computer: a script without its #! line (a shell would run it),
# another machine's program, and one whose header names a host program as its loader (which
# would run in its place and crash). Each is refused on screen before it runs, with 126.
if [[ -z $medium ]]; then
    program=$disc/.discfront/discfront
    cp "$program" "$work/discfront"
    loader=$(sed -n "s/^loader='\(.*\)'\$/\1/p" "$disc/autorun.sh")
    for entry in "script:is not a program" "machine:made for another kind of computer" \
        "loader:does not name the loader"; do
        kind=${entry%%:*}
        rm "$program"
        case $kind in
        script) printf ': >"%s/ran"\n' "$work" >"$program" ;;
        machine)
            cp "$work/discfront" "$program"
            printf '\267\000' | dd of="$program" bs=1 seek=18 conv=notrunc status=none
            ;;
        loader)
            L=$loader perl -0777 -pe 'my $l = $ENV{L}; my $h = "/usr/bin/true";
                s{\Q$l\E\0}{$h . "\0" x (length($l) - length($h) + 1)}e' \
                "$work/discfront" >"$program"
            ;;
        esac
        chmod 755 "$program"
        start_disc
        message=$(timeout 30 xdotool search --sync --onlyvisible --name '^xmessage$' |
            head -n 1) || true
        check "$kind: a message on screen says the disc cannot start" test -n "$message"
        [[ -z $message ]] || xdotool windowkill "$message"
        wait_exit 15
        check "$kind: autorun.sh ends with 126 ($exit_status)" test "$exit_status" = 126
        check "$kind: it says the program ${entry#*:}" grep -qF "${entry#*:}" "$work/app.log"
    done
    check "the script never ran" test ! -e "$work/ran"
    cp "$work/discfront" "$program"
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]] || { echo "--- program output:"; tail -n 40 "$work/app.log"; }
[[ $failed -eq 0 ]]
