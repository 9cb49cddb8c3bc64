# shellcheck shell=bash disable=SC2154 # $work is the sourcing script's
# SPDX-License-Identifier: MIT
# Sourced by the test and the benchmark that start a disc from a counting medium (a FUSE mount
# that logs every read request: tests/counting_medium.cpp). Defines functions only; expects $work.

# medium_image IMAGE NAME: the files of a disc image in $work/NAME/files, and where each lies on
# the image in $work/NAME/layout ("block<TAB>size<TAB>path").
medium_image() {
    local image=$1 into=$work/$2
    mkdir -p "$into"
    xorriso -osirrox on -indev "$image" -extract / "$into/files" >/dev/null 2>&1
    xorriso -indev "$image" -find / -type f -exec report_lba -- 2>/dev/null |
        sed -n "s|^File data lba: *[0-9]* *, *\([0-9]*\) *, *[0-9]* *, *\([0-9]*\) *, *'/\(.*\)'\$|\1\t\2\t\3|p" \
            >"$into/layout"
}

# medium_mount COUNTING_MEDIUM NAME LOG [OPTION...]: mounts $work/NAME/files, cold, at
# $work/NAME/medium; sets medium_at and medium_pid.
medium_mount() {
    local program=$1 name=$2 log=$3
    shift 3
    medium_at=$work/$name/medium
    mkdir -p "$medium_at"
    "$program" "$work/$name/files" "$medium_at" "$log" "$@" 2>>"$work/medium.log" &
    medium_pid=$!
    for _ in $(seq 100); do
        findmnt -n -- "$medium_at" >/dev/null && return 0
        sleep 0.1
    done
    echo "FAILED: the counting medium did not mount ($(cat "$work/medium.log"))" >&2
    return 1
}

# medium_start COMMAND...: starts COMMAND in the medium's root as a desktop session starts a
# disc, with nothing of this environment but the display, and a fresh home ($work/home) and
# runtime folder ($work/run) in which any copy it makes can be found; output in $work/app.log.
# Sets app_pid.
# shellcheck disable=SC2034 # app_pid is the sourcing script's
medium_start() {
    rm -rf "${work:?}/home" "${work:?}/run" && mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
    (cd "$medium_at" && exec env -i DISPLAY="$DISPLAY" HOME="$work/home" \
        XDG_RUNTIME_DIR="$work/run" PATH=/usr/bin:/bin "$@") >"$work/app.log" 2>&1 &
    app_pid=$!
}

# medium_unmount: unmounts the medium, which then writes its log.
medium_unmount() {
    umount -- "$medium_at" || umount -l -- "$medium_at"
    wait "$medium_pid" || true
}

# medium_can_mount COUNTING_MEDIUM: whether FUSE mounts work here (a container may lack them).
medium_can_mount() {
    local probe=$work/probe
    mkdir -p "$probe/files"
    [[ -e /dev/fuse ]] && medium_mount "$1" probe "$probe/log" 2>/dev/null && medium_unmount
}
