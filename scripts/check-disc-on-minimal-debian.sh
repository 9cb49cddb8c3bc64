#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The slow, faithful check of the disc's self-contained front end, outside CI: a minimal Debian 12
# root (mmdebstrap, variant minbase) that holds besides the base system only the packages of the
# libraries the disc leaves to the system (found from the bundle's own needs) and no Qt.
# The disc is started in it by `sh autorun.sh` under Xvfb running outside; the window must
# appear and animate, PLAY must open the disc's own player on a video, mapping no media library
# of the system's (the root has none), Escape must close that, and EXIT must end the window with
# 0. Screenshots of both are kept.
# Usage: bash scripts/check-disc-on-minimal-debian.sh [BUILD_DIR [DISC_DIR]]
#   BUILD_DIR  the build with disc-bundle and window-layout.txt made (default build/); the root is
#              kept there for reuse
#   DISC_DIR   a disc to start (default: the demo disc scripts/run.sh made in BUILD_DIR/demo, else
#              the demo disc's content with the bundle copied over it)
# Needs root (mount namespace, chroot) and Debian's package mirror; about two minutes the first
# time (mmdebstrap), seconds after.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib/x_session.sh"
build=$(realpath -m "${1:-$repo/build}")
disc_in=${2:-}

die() {
    echo "check-disc-on-minimal-debian: $*" >&2
    exit 1
}
[[ $(id -u) -eq 0 ]] || die "needs root (mount namespace and chroot)"
bundle=$build/disc-bundle
[[ -x $bundle/.discfront/discfront ]] || die "$bundle: no bundle; build the target disc-bundle"
cmake --build "$build" --target window-layout-file >/dev/null
load_layout "$build/window-layout.txt"
for tool in Xvfb xdotool import readelf; do
    command -v "$tool" >/dev/null || die "$tool is missing: bash scripts/deps.sh --test"
done
if ! command -v mmdebstrap >/dev/null; then
    echo "Installing mmdebstrap"
    apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
fi

# The system's side of the bundle: every library a carried file needs that the bundle lacks,
# mapped to the Debian package that holds it here.
needed=$(for file in "$bundle/.discfront/discfront" "$bundle/.discfront/player" \
    "$bundle/.discfront/lib/"* \
    "$bundle/.discfront/plugins/"*/*; do
    readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
done | sort -u)
packages=()
for name in $needed; do
    [[ -e $bundle/.discfront/lib/$name ]] && continue
    package=$(dpkg -S "*/$name" 2>/dev/null | grep "$(gcc -print-multiarch)/$name\$" |
        head -n 1 | cut -d: -f1) || true
    [[ -n $package ]] || die "no package here holds $name"
    packages+=("$package")
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
echo "The system's side: ${packages[*]}"

root=$build/minimal-debian
stamp="bookworm minbase ${packages[*]}"
if [[ ! -f $root.stamp || $(cat "$root.stamp") != "$stamp" ]]; then
    rm -rf "$root" "$root.stamp"
    echo "Making a minimal Debian 12 root in $root"
    started=$SECONDS
    mmdebstrap --quiet --variant=minbase --include="$(
        IFS=,
        echo "${packages[*]}"
    )" bookworm "$root"
    echo "  made in $((SECONDS - started)) s"
    echo "$stamp" >"$root.stamp"
fi
if chroot "$root" sh -c 'ls /usr/lib/*/libQt6*' >/dev/null 2>&1; then
    die "$root holds Qt; remove it and start again"
fi
echo "Fonts in the root: $(chroot "$root" sh -c 'ls /usr/share/fonts/*/* 2>/dev/null' | tr '\n' ' ')"

begin_x_session

# The disc, with the bundle and its autorun.sh at its root.
disc=$work/disc
[[ -n $disc_in || ! -f $build/demo/autorun.sh ]] || disc_in=$build/demo # as scripts/run.sh makes it
if [[ -n $disc_in ]]; then
    mkdir -p "$disc"
    cp -R "$disc_in/." "$disc/"
else
    [[ -d $build/demo-disc ]] || die "$build/demo-disc: no demo disc; build the target demo-disc"
    mkdir -p "$disc"
    cp -R "$build/demo-disc/." "$disc/"
    cp -R "$bundle/." "$disc/"
    cp "$bundle/.discfront/start-player" "$disc/mpeg/DMPEG" # as the maker puts it
fi

start_xvfb 1024x768
display=$DISPLAY

# The root gets the disc, the X socket and /proc (Qt finds qt.conf through /proc/self/exe) in a
# mount namespace of its own, so nothing stays mounted afterwards.
# shellcheck disable=SC2016 # expanded by the inner shell
unshare -m --propagation private -- bash -c '
    set -e
    root=$1
    mkdir -p "$root/media/disc" "$root/tmp/.X11-unix"
    mount --bind "$2" "$root/media/disc"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    exec chroot "$root" env -i DISPLAY="$3" HOME=/root PATH=/usr/bin:/bin \
        sh -c "cd /media/disc && exec sh autorun.sh"
' check "$root" "$disc" "$display" >"$work/app.log" 2>&1 &
app_pid=$!

failed=0
window=$(timeout 20 xdotool search --sync --onlyvisible --name . 2>/dev/null | head -n 1) || true
if [[ -z $window ]]; then
    echo "FAILED: no window appeared"
    cat "$work/app.log"
    exit 1
fi
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
wx=$X wy=$Y
echo "window \"$(xdotool getwindowname "$window")\", $WIDTH x $HEIGHT at $X,$Y"
shot=$build/minimal-debian-window.png
import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$shot"
echo "screenshot: $shot"
read -r logo_x logo_y logo_w logo_h <<<"$(rect Image1)"
logo() {
    import -window root -crop "${logo_w}x${logo_h}+$((wx + logo_x))+$((wy + logo_y))" -depth 8 rgb:- |
        md5sum
}
first=$(logo)
sleep 1
if [[ $(logo) == "$first" ]]; then
    echo "FAILED: the logo does not animate"
    failed=1
fi
echo "libraries from the minimal system:"
awk '$6 ~ /\.so/ && $6 !~ /\.discfront\// { print "  " $6 }' "/proc/$app_pid/maps" | sort -u

# PLAY on the first video: the disc's player opens a window of its own.
click_on VIEW
sleep 0.5
click_on flb2.row1
sleep 0.2
click_on PLAY
player_window=''
for _ in $(seq 100); do
    player_window=$(xdotool search --onlyvisible --name . 2>/dev/null | grep -vx "$window" |
        head -n 1) || true
    [[ -n $player_window ]] && break
    sleep 0.2
done
if [[ -z $player_window ]]; then
    echo "FAILED: PLAY opened no player window"
    failed=1
else
    sleep 2
    player_pid=$(xdotool getwindowpid "$player_window")
    eval "$(xdotool getwindowgeometry --shell "$player_window")"
    echo "player \"$(xdotool getwindowname "$player_window")\", $WIDTH x $HEIGHT at $X,$Y," \
        "running $(readlink "/proc/$player_pid/exe")"
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$build/minimal-debian-player.png"
    echo "screenshot: $build/minimal-debian-player.png"
    echo "the player's libraries from the minimal system:"
    awk '$6 ~ /\.so/ && $6 !~ /\.discfront\// { print "  " $6 }' "/proc/$player_pid/maps" | sort -u
    media=$(awk '$6 ~ /\.so/ && $6 !~ /\.discfront\// { print $6 }' "/proc/$player_pid/maps" |
        grep -E '/lib(av|sw|gst|mpeg2|mpg123|a52|dvdread|vlc|mpv)' | sort -u) || true
    if [[ -n $media ]]; then
        echo "FAILED: the player maps the system's media libraries: $media"
        failed=1
    fi
    xdotool key --window "$player_window" Escape 2>/dev/null || true # it closes on the press
    for _ in $(seq 50); do kill -0 "$player_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$player_pid" 2>/dev/null; then
        echo "FAILED: Escape did not close the player"
        failed=1
    fi
fi

click_on EXIT
wait_exit
status=$exit_status
if [[ $status != 0 ]]; then
    echo "FAILED: EXIT ended it with $status"
    failed=1
fi
echo "--- program output:"
cat "$work/app.log"
[[ $failed -eq 0 ]] && echo "The disc runs and plays on a minimal Debian 12 without Qt or media libraries."
exit "$failed"
