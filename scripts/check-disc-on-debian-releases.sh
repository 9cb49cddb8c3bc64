#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A disc on the Debian releases of the last years, as viewers' machines run it. For each of
# Debian 11, 12 and 13 (C libraries 2.31, 2.36 and 2.41), a minimal root (mmdebstrap, variant
# minbase) holding only the libraries the disc leaves to the system and no Qt; the disc is
# started there by `sh autorun.sh` under an X server outside, with a window manager. Its window
# must appear and show the disc's artwork as it shows on Debian 12, and Escape must end it with
# 0. Then Debian 12 without libEGL and libOpenGL: the window opens all the same.
# Usage: bash scripts/check-disc-on-debian-releases.sh DISC_DIR [ROOTS_DIR]
#   DISC_DIR   a disc made by the maker (autorun.sh and .discfront/ at its root)
#   ROOTS_DIR  where the roots are kept for reuse, remade each day (default build/debian-roots)
# Needs root (mount namespace, chroot) and Debian's package mirror; a few minutes for the roots
# the first time, seconds after.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib/x_session.sh"
disc=$(realpath "${1:?usage: check-disc-on-debian-releases.sh DISC_DIR [ROOTS_DIR]}")
roots=$(realpath -m "${2:-$repo/build/debian-roots}")

die() {
    echo "FAILED: check-disc-on-debian-releases: $*" >&2
    exit 1
}
[[ $(id -u) -eq 0 ]] || die "needs root (mount namespace and chroot)"
[[ -f $disc/autorun.sh && -f $disc/.discfront/discfront ]] || die "$disc holds no disc"
for tool in mmdebstrap Xvfb xdotool openbox xprop import compare readelf; do
    command -v "$tool" >/dev/null || die "$tool is missing: bash scripts/deps.sh --package"
done

# The system's side of the disc: the Debian package of every library a carried file needs that
# the disc does not carry (or carries only for older systems, or as a stand-in).
program=$disc/.discfront
needed=$(for file in "$program/discfront" "$program/lib/"* "$program/plugins/"*/*; do
    readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
done | sort -u)
packages=()
for name in $needed; do
    [[ -e $program/lib/$name ]] && continue
    package=$(dpkg -S "*/$name" 2>/dev/null | grep "$(gcc -print-multiarch)/$name\$" |
        head -n 1 | cut -d: -f1) || true
    [[ -n $package ]] || die "no package here holds $name"
    packages+=("$package")
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

# root RELEASE: the minimal root of RELEASE in $roots/RELEASE, made unless one of today's with
# the same packages is there.
root() {
    local dir=$roots/$1 stamp
    stamp="$1 minbase $(date -u +%F) ${packages[*]}"
    if [[ ! -f $dir.stamp || $(cat "$dir.stamp") != "$stamp" ]]; then
        rm -rf "$dir" "$dir.stamp"
        mkdir -p "$roots"
        echo "Making a minimal root of $1"
        local started=$SECONDS
        mmdebstrap --quiet --variant=minbase --include="$(
            IFS=,
            echo "${packages[*]}"
        )" "$1" "$dir" || die "mmdebstrap $1 failed"
        echo "  made in $((SECONDS - started)) s"
        echo "$stamp" >"$dir.stamp"
    fi
    if chroot "$dir" sh -c 'ls /usr/lib/*/libQt6*' >/dev/null 2>&1; then
        die "$dir holds Qt; remove it and start again"
    fi
}

begin_x_session
start_xvfb 1024x768
start_window_manager

# shows_window ROOT NAME: the disc, started by `sh autorun.sh` in ROOT with a cleared
# environment, opens its window; a screenshot of it is kept as $work/NAME.png. Escape ends it
# with 0. The root gets the disc, the X socket, /proc and /dev in a mount namespace of its own.
shows_window() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare -m --propagation private -- bash -c '
        set -e
        mkdir -p "$1/media/disc" "$1/tmp/.X11-unix"
        mount --bind "$2" "$1/media/disc"
        mount --bind /tmp/.X11-unix "$1/tmp/.X11-unix"
        mount -t proc proc "$1/proc"
        mount --rbind /dev "$1/dev"
        exec chroot "$1" env -i DISPLAY="$3" HOME=/root PATH=/usr/bin:/bin \
            sh -c "cd /media/disc && exec sh autorun.sh"
    ' start "$1" "$disc" "$DISPLAY" >"$work/app.log" 2>&1 &
    app_pid=$!
    if ! find_window discfront 60; then
        echo "no window; the disc said:"
        cat "$work/app.log"
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=''
        return 1
    fi
    sleep 1
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$work/$2.png"
    cp "$work/$2.png" "$roots/$2.png" 2>/dev/null || true
    xdotool windowactivate --sync "$window" key Escape
    wait_exit 15
    [[ $exit_status == 0 ]] || {
        echo "Escape ended it with $exit_status; it said:"
        cat "$work/app.log"
    }
    [[ $exit_status == 0 ]]
}

# shows_artwork NAME: the screenshot NAME has the disc's artwork: many colours, not a blank or
# black window, and as on Debian 12 but for about the animated logo's worth of pixels.
shows_artwork() {
    local colours difference
    colours=$(identify -format %k "$work/$1.png")
    [[ $colours -gt 200 ]] || {
        echo "the window shows $colours colours"
        return 1
    }
    [[ $1 == bookworm ]] && return 0
    difference=$(compare -metric AE -fuzz 10% "$work/$1.png" "$work/bookworm.png" null: 2>&1) ||
        true
    [[ ${difference%% *} =~ ^[0-9]+$ && ${difference%% *} -lt 20000 ]] || {
        echo "the window differs from Debian 12's in $difference pixels"
        return 1
    }
}

echo "The system's side: ${packages[*]}"
# The roots are made at once: mostly waiting on the mirror.
releases=(bookworm bullseye trixie)
making=()
for release in "${releases[@]}"; do
    root "$release" >"$work/root-$release.log" 2>&1 &
    making+=($!)
done
for i in "${!releases[@]}"; do
    wait "${making[i]}" || { cat "$work/root-${releases[i]}.log"; die "no root of ${releases[i]}"; }
    cat "$work/root-${releases[i]}.log"
done
for release in "${releases[@]}"; do
    check "the disc opens on $release" shows_window "$roots/$release" "$release"
    check "and shows its artwork on $release" shows_artwork "$release"
done

# Debian 12 without GL's libraries, which Qt's GUI library links though the window never draws
# with GL: a copy of the root with the packages removed.
bare=$work/bookworm-without-gl
cp -a "$roots/bookworm" "$bare"
chroot "$bare" dpkg --purge --force-depends libegl1 libopengl0 >/dev/null 2>&1
check "the root lacks libEGL.so.1 and libOpenGL.so.0" \
    test -z "$(find "$bare/usr/lib" "$bare/lib" -name 'libEGL.so.1' -o -name 'libOpenGL.so.0')"
check "the disc opens on bookworm without libEGL and libOpenGL" shows_window "$bare" without-gl
check "and shows its artwork there" shows_artwork without-gl
rm -rf "$bare"

echo "Debian releases: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
