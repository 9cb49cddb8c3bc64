#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing for building and running (deps.sh) or also for
# testing (deps.sh --test), or for building and checking the Debian packages (deps.sh --package).
# Uses sudo when not root.
set -euo pipefail

packages=(cmake g++ make pkg-config qt6-base-dev qt6-wayland libgl-dev libicu-dev fonts-liberation
    ffmpeg xorriso scdoc ccache nasm xz-utils patch)
if [[ "${1:-}" == --test ]]; then
    packages+=(libgtest-dev xvfb xauth x11-xserver-utils x11-utils xdotool imagemagick
        desktop-file-utils dbus-daemon at-spi2-core appstream shellcheck weston libfuse3-dev fuse3
        pulseaudio pulseaudio-utils)
elif [[ "${1:-}" == --package ]]; then
    packages+=(dpkg-dev debhelper lintian mmdebstrap xvfb xdotool x11-utils openbox imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
