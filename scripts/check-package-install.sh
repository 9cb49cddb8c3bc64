#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages into a clean Debian 12 root (mmdebstrap, variant apt) as a user
# would, with `apt-get install ./*.deb`: their dependencies must come along. There the maker makes
# the demo disc, the installed program and the disc's own autorun.sh each open their window under
# Xvfb and end with 0 on Escape, and Disc Maker opens from its desktop entry and ends with 0 when
# closed; `apt-get purge` and `autoremove --purge` must then leave the root as it was before the
# install, file for file.
# Usage: bash scripts/check-package-install.sh [PACKAGE_DIR [BUILD_DIR]]
#   PACKAGE_DIR  the .deb files (default build-package/, as scripts/package.sh makes them)
#   BUILD_DIR    a build holding the demo disc's media, made here if missing (default build/)
# Needs root (chroot, mount namespace) and Debian's package mirror.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib/x_session.sh"
packages_dir=$(realpath -m "${1:-$repo/build-package}")
build=$(realpath -m "${2:-$repo/build}")

die() {
    echo "FAILED: check-package-install: $*" >&2
    exit 1
}
[[ $(id -u) -eq 0 ]] || die "needs root (chroot and a mount namespace)"
debs=("$packages_dir"/*.deb)
[[ -e ${debs[0]} ]] || die "no .deb in $packages_dir: bash scripts/package.sh first"
for tool in mmdebstrap Xvfb xdotool openbox xprop; do
    command -v "$tool" >/dev/null || die "$tool is missing: bash scripts/deps.sh --package"
done
[[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build" >/dev/null
cmake --build "$build" --target demo-disc >/dev/null

begin_x_session
root=$work/root
before_cleanup() { rm -rf "$root"; }

echo "Making a clean Debian 12 root"
mmdebstrap --quiet --variant=apt bookworm "$root"
mkdir -p "$root/check"
cp "${debs[@]}" "$root/check/"
cp -R "$build/demo-disc" "$root/check/demo"
cp -R "$repo/assets/demo" "$root/check/demo-art"

start_xvfb 1280x800
start_window_manager

# inside COMMAND: runs COMMAND with bash in the root, as root, with the X server's socket, /proc
# and /dev; the mounts live in a namespace of their own and end with it.
inside() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare -m --propagation private -- bash -c '
        set -e
        mkdir -p "$1/tmp/.X11-unix"
        mount --bind /tmp/.X11-unix "$1/tmp/.X11-unix"
        mount -t proc proc "$1/proc"
        mount --rbind /dev "$1/dev"
        exec chroot "$1" env -i DISPLAY="$2" HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
            PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -c "$3"
    ' inside "$root" "$DISPLAY" "$1"
}

# Every file and folder of the root but those that change by using apt at all or by running
# programs as root: apt's lists and caches, dpkg's own database, the loader's cache that the C
# library's trigger renews, logs, /root and /tmp.
files() {
    inside 'find / -xdev \( -path /proc -o -path /dev -o -path /sys -o -path /tmp -o -path /root \
        -o -path /check -o -path /var/lib/apt -o -path /var/cache/apt -o -path /var/lib/dpkg \
        -o -path /var/log -o -path /var/cache/debconf -o -path /var/cache/ldconfig -o -path /run \) -prune -o -print' | sort
}

# opens_and_ends NAME KEY COMMAND: COMMAND in the root opens a window named NAME under Xvfb, and
# KEY ends it with 0.
opens_and_ends() {
    local window status=0
    inside "$3" >"$work/app.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) ||
        true
    if [[ -z $window ]]; then
        echo "no window named $1 appeared; the program said:"
        cat "$work/app.log"
        return 1
    fi
    sleep 0.5
    xdotool windowactivate --sync "$window" key "$2"
    timeout 10 tail --pid="$app_pid" -f /dev/null || true
    wait "$app_pid" || status=$?
    app_pid=''
    [[ $status -eq 0 ]] || { echo "it ended with $status; it said:"; cat "$work/app.log"; }
    [[ $status -eq 0 ]]
}

files >"$work/before"
echo "apt-get install ./*.deb"
if ! inside 'apt-get update -qq && cd /check && apt-get install -y -qq --no-install-recommends ./*.deb' \
    >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    die "the packages did not install"
fi
# shellcheck disable=SC2016 # expanded inside the root
check "the maker makes the demo disc" inside 'cd /check &&
    discfront-make-disc --videos demo/mpeg/li --videos demo/mpeg/extras --logo demo/a \
        --player demo/mpeg/DMPEG --background demo-art/background.png \
        --credits demo-art/credits.png --credits-text "$(cat demo-art/credits.txt)" \
        /root/disc >/check/maker.log 2>&1 || { cat /check/maker.log; exit 1; }'
check "the manual pages are there" inside 'for page in discfront discfront-make-disc discfront-maker; do
    test -s /usr/share/man/man1/$page.1.gz || exit 1; done'
check "the installed program opens the demo disc" opens_and_ends discfront Escape \
    'cd /root/disc && exec discfront'
check "the disc's autorun.sh opens it with its own program" opens_and_ends discfront Escape \
    'cd /root/disc && exec sh autorun.sh'
check "the desktop's menu holds Disc Maker" inside \
    'grep -qx "Exec=discfront-maker" /usr/share/applications/discfront-maker.desktop &&
     test -s /usr/share/icons/hicolor/48x48/apps/discfront-maker.png && test -s /usr/share/man/man1/discfront-maker.1.gz'
# The menu's command, as a desktop runs it; closed as with its close button.
check "Disc Maker opens and closes" opens_and_ends 'Disc Maker' alt+F4 \
    'cd /root && exec $(sed -n "s/^Exec=//p" /usr/share/applications/discfront-maker.desktop)'

echo "apt-get purge"
inside 'rm -rf /root/disc && apt-get purge -y -qq discfront discfront-maker &&
    apt-get autoremove --purge -y -qq' >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; die "purge failed"; }
files >"$work/after"
left=$(diff "$work/before" "$work/after" || true)
check "apt purge leaves the root as it was${left:+:$'\n'$left}" test -z "$left"

echo "install and purge: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
