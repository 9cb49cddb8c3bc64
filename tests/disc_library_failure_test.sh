#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A disc whose program needs a library that this system lacks, made as discs are made (the
# bundle's last step run over it). Where the disc carries a stand-in for it, autorun.sh starts
# the program through the loader with the stand-in, and passes the choice on for the player;
# where nothing provides it, autorun.sh shows the viewer why, in plain words and then the
# loader's own line, through the dialog tool it finds (here a stand-in that records what it is
# shown), and ends with its own status, not the loader's 127.
# Usage: disc_library_failure_test.sh BUNDLE_DIR FINISH_BUNDLE_CMAKE
set -euo pipefail
bundle=$1
finish=$2
for tool in cc readelf cmake; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}

# The library, built here and then kept away from the loader; a program that calls it and says
# what it was started with.
mkdir -p "$work/built" "$work/bin"
echo 'int nothing_here(void) { return 7; }' >"$work/lib.c"
cc -shared -fPIC -Wl,-soname,libnothing-here.so.1 -o "$work/built/libnothing-here.so.1" "$work/lib.c"
cat >"$work/main.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
int nothing_here(void);
int main(void) {
    const char* path = getenv("DISCFRONT_LIBRARY_PATH");
    printf("ran %d with %s\n", nothing_here(), path ? path : "(unset)");
    return 0;
}
C
cc -o "$work/program" "$work/main.c" -L"$work/built" -l:libnothing-here.so.1

# The dialog tool the viewer would see, as a stand-in that records its text.
cat >"$work/bin/notify-send" <<SH
#!/bin/sh
printf '%s\n' "\$@" >>'$work/shown'
SH
chmod +x "$work/bin/notify-send"

# make_disc NAME STAND_IN: a disc in $work/NAME with the program; with STAND_IN=yes the disc
# carries the library as a stand-in for systems without it.
make_disc() {
    local disc=$work/$1
    cp -R "$bundle/." "$disc/"
    cp "$work/program" "$disc/.discfront/discfront"
    if [[ $2 == yes ]]; then
        mkdir -p "$disc/.discfront/runtime/fallback/libnothing-here.so.1"
        cp "$work/built/libnothing-here.so.1" "$disc/.discfront/runtime/fallback/libnothing-here.so.1/"
    fi
    cmake -DROOT="$disc" -DREADELF="$(command -v readelf)" -P "$finish" >/dev/null
}

# start NAME: sh autorun.sh in the disc NAME with a session's bare environment; sets status and
# output.
start() {
    rm -f "$work/shown"
    status=0
    output=$(cd "$work/$1" && env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work" sh autorun.sh 2>&1) ||
        status=$?
}

make_disc stand-in yes
check "the disc lists the library among the system's" \
    grep -qx libnothing-here.so.1 "$work/stand-in/.discfront/runtime/system-libraries"
start stand-in
check "with a stand-in on the disc, the program runs ($status: $output)" \
    test "$status" -eq 0 -a "$output" = "ran 7 with ./.discfront/runtime/fallback/libnothing-here.so.1"
check "and nothing is shown" test ! -e "$work/shown"

make_disc missing no
start missing
shown=$(cat "$work/shown" 2>/dev/null || true)
check "without one, autorun.sh ends with its own status ($status)" test "$status" -eq 69
check "and the viewer is shown why: $shown" grep -q \
    "lacks libraries that the disc's program needs: libnothing-here.so.1. The loader said: .*libnothing-here.so.1" \
    <<<"$shown"
check "and the program never ran ($output)" test "${output#*ran 7}" = "$output"

exit "$failed"
