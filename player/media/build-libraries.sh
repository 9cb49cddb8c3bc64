#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the small, static FFmpeg the disc's player links: only the MPEG program-stream and
# elementary-stream demuxers, the MPEG-1/2 picture and MP2/MP3/AC-3 sound decoders with their
# parsers, swscale and swresample. Built from Debian's own source package of the running release,
# fetched through a private deb-src list, with nothing GPL or non-free enabled, so the result is
# LGPL 2.1+ and a disc needs to carry no source for it.
# The result is kept under the user's cache, named by the source version and this script's sum,
# so the plain, sanitizer and package builds make it once; then it is copied to PREFIX.
# Usage: build-libraries.sh PREFIX
set -euo pipefail
prefix=$(realpath -m "$1")
# What is built; the cache is keyed by it, with the source version.
# shellcheck disable=SC2054 # FFmpeg's lists of components are comma-separated
configure=(--enable-static --disable-shared --enable-pic --disable-programs --disable-doc
    --disable-debug --disable-autodetect --disable-network --disable-everything
    --disable-avdevice --disable-avfilter --disable-postproc --enable-avcodec --enable-avformat
    --enable-swscale --enable-swresample --enable-protocol=file
    --enable-demuxer=mpegps,mpegvideo
    --enable-decoder=mpeg1video,mpeg2video,mp2,mp2float,mp3,mp3float,ac3
    --enable-parser=mpegvideo,mpegaudio,ac3
    "--extra-cflags=-O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2")
build_key=$(printf '%s\n' "${configure[@]}" | sha256sum | cut -c1-12)
# debhelper points HOME at a scratch folder while building a package: use the account's own home.
home=$(getent passwd "$(id -u)" | cut -d: -f6)
cache=${DISCFRONT_MEDIA_CACHE:-${XDG_CACHE_HOME:-${home:-$HOME}/.cache}/discfront/media-libraries}
mkdir -p "$cache"

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
apt_dir=$cache/apt-$codename
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
cat >"$apt_dir/sources.list" <<LIST
deb-src http://deb.debian.org/debian $codename main
deb-src http://deb.debian.org/debian-security $codename-security main
LIST
options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
apt=(apt-get -q "${options[@]}")

# The newest source the release offers; without the network, the newest one already built.
version=""
if "${apt[@]}" update >"$apt_dir/update.log" 2>&1; then
    version=$(apt-cache "${options[@]}" showsrc ffmpeg 2>/dev/null |
        sed -n 's/^Version: //p' | sort -V | tail -n1 || true)
fi
if [[ -z "$version" ]]; then
    built=$(ls -d "$cache"/ffmpeg-*-"$build_key" 2>/dev/null | sort -V | tail -n1 || true)
    [[ -n "$built" && -f "$built/done" ]] ||
        { echo "cannot reach Debian's source packages to build FFmpeg" >&2; exit 1; }
else
    built=$cache/ffmpeg-${version//[:~]/_}-$build_key
fi

if [[ ! -f "$built/done" ]]; then
    work=$(mktemp -d "$cache/work.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    echo "Building FFmpeg $version for the disc's player (once; kept in $built)"
    (cd "$work" && "${apt[@]}" source --download-only "ffmpeg=$version" >download.log 2>&1) ||
        { cat "$work/download.log" >&2; exit 1; }
    mkdir "$work/src"
    tar -xf "$work"/ffmpeg_*.orig.tar.?z -C "$work/src" --strip-components=1
    tar -xf "$work"/ffmpeg_*.debian.tar.?z -C "$work/src"
    # Debian's own patches, where its tool is at hand.
    if [[ -f "$work/src/debian/patches/series" ]] && command -v patch >/dev/null; then
        while read -r p; do
            [[ -z "$p" || "$p" == \#* ]] && continue
            patch -d "$work/src" -p1 -s <"$work/src/debian/patches/$p"
        done <"$work/src/debian/patches/series"
    fi
    mkdir "$work/out"
    (
        cd "$work/src"
        # A plain build, whatever flags the caller's build uses (the sanitizer build's among them).
        unset CFLAGS CXXFLAGS LDFLAGS CPPFLAGS
        ./configure --prefix="$work/out" "${configure[@]}" >configure.log 2>&1 ||
            { tail -n 30 configure.log ffbuild/config.log >&2; exit 1; }
        nice make -j"$(nproc)" >make.log 2>&1 || { tail -n 40 make.log >&2; exit 1; }
        make install >install.log 2>&1
    )
    # The licences the player passes on with the library.
    mkdir -p "$work/out/licences"
    cp "$work/src/COPYING.LGPLv2.1" "$work/out/licences/ffmpeg-COPYING.LGPLv2.1.txt"
    cp "$work/src/LICENSE.md" "$work/out/licences/ffmpeg-LICENSE.md.txt"
    cp "$work/src/debian/copyright" "$work/out/licences/ffmpeg.txt"
    {
        echo "FFmpeg as the disc's player carries it, built into the player program."
        echo "Source: Debian's source package ffmpeg $version"
        echo "  https://snapshot.debian.org/package/ffmpeg/${version#*:}/"
        echo "with Debian's patches applied, configured with:"
        printf '  %s\n' "${configure[@]}"
    } >"$work/out/licences/ffmpeg-source.txt"
    echo "$version" >"$work/out/version"
    rm -rf "$built"
    mv "$work/out" "$built"
    touch "$built/done"
fi

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cp -a "$built" "$prefix"
