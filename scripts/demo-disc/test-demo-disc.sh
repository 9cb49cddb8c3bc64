#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the demo disc's tools: logo frames are well-formed, reproducible 8-bit BMPs, and the
# player passes any file name to the desktop player untouched.
# usage: test-demo-disc.sh FRAMES_BINARY
set -euo pipefail

frames_binary=$(realpath -- "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Little-endian unsigned field: FILE OFFSET SIZE
field() { od -An -tu"$3" -j"$2" -N"$3" -- "$1" | tr -d ' '; }

"$frames_binary" "$work/a"
"$frames_binary" "$work/b"
count=$(find "$work/a" -name 'frame*.bmp' | wc -l)
[[ $count -eq 720 ]] || fail "expected 720 frames, got $count"
[[ -f $work/a/frame000.bmp && -f $work/a/frame719.bmp ]] || fail "frames misnamed"
diff -r -q -- "$work/a" "$work/b" >/dev/null || fail "frames differ between runs"

bmp=$work/a/frame123.bmp
[[ $(head -c2 -- "$bmp") == BM ]] || fail "no BMP signature"
[[ $(field "$bmp" 18 4)x$(field "$bmp" 22 4) == 105x105 ]] || fail "not 105 x 105"
[[ $(field "$bmp" 28 2) -eq 8 ]] || fail "not 8 bits per pixel"
[[ $(field "$bmp" 30 4) -eq 0 ]] || fail "compressed"
[[ $(field "$bmp" 46 4) -eq 256 ]] || fail "palette is not 256 colours"
[[ $(stat -c %s -- "$bmp") -eq $((14 + 40 + 1024 + 108 * 105)) ]] || fail "wrong file size"
# A frame is not blank: both the black background and the coin's colours are present.
[[ $(od -An -v -tu1 -j1078 -- "$bmp" | tr -s ' ' '\n' | sort -u | wc -l) -gt 50 ]] ||
    fail "frame has too few colours"

# A stand-in desktop player records what it receives, one NUL-terminated argument each.
mkdir "$work/bin" "$work/cwd"
cat >"$work/bin/mpv" <<STUB
#!/bin/sh
printf '%s\0' "\$@" >"$work/args"
STUB
chmod +x "$work/bin/mpv"
name="$work/it's a \"trap\" \$(touch pwned) \`touch pwned\` *
new line.mpg"
(cd "$work/cwd" && PATH="$work/bin:$PATH" "$here/dmpeg.sh" -l0 "$name")
expected=$(printf '%s\0' --force-window=yes "$name" | od -An -c)
[[ $(od -An -c -- "$work/args") == "$expected" ]] || fail "player got other arguments"
[[ -z $(ls -A -- "$work/cwd") && ! -e pwned ]] || fail "file name was run as a command"

# Without any player it says so and exits 127.
status=0
PATH=/nonexistent /bin/sh "$here/dmpeg.sh" -l0 "$name" 2>"$work/err" || status=$?
[[ $status -eq 127 && -s $work/err ]] || fail "missing player: status $status"

echo "demo disc tools: ok"
