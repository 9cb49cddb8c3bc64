#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The disc started from its image, as a viewer's drive reads it: a counting medium that passes
# for an optical disc and shows no execute bits. autorun.sh reads the files a start needs in the
# order the maker laid them out, so the start seeks only a few times; the program runs in place,
# writing no copy anywhere; the background it shows is the disc's. A disc whose start-files leads
# off the disc or repeats a large file reads nothing off it, and no more than its program's
# folder. Where the medium is mounted without exec, the copy holds what its name says though the
# manifest changes while read, names with blanks, no file through a link and no more than the
# program's folder, and the program gets no argument of its own.
# usage: disc_medium_test.sh MAKER COUNTING_MEDIUM MEDIUM_MODEL. Exits 77 (skipped) when FUSE
# mounts or a tool it needs are missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
source "$(dirname "$0")/../scripts/lib/counting_medium.sh"
maker=$(realpath -- "$1") medium=$(realpath -- "$2") model=$(realpath -- "$3")

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "mounting the medium for every user needs root"
for tool in Xvfb xdotool ffmpeg xorriso convert import findmnt; do
    command -v "$tool" >/dev/null || skip "$tool is missing (bash scripts/deps.sh --test)"
done
begin_x_session
# Every mount this script made under $work, the innermost first.
before_cleanup() {
    local at
    for at in $(findmnt -rn -o TARGET | grep -F "$work/" | sort -r); do umount -l -- "$at" || true; done
}
medium_at=$work/none
medium_can_mount "$medium" || skip "FUSE mounts are not available here"
start_xvfb 1024x768

# A small disc, made as a publisher makes one, with its image.
in=$work/in
mkdir -p "$in/films"
ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=160x120:r=25" -t 0.4 -c:v mpeg1video -f mpeg \
    "$in/films/clip.mpg"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=s=120x90:r=10" -t 1 "$in/spin.gif"
convert -size 448x336 xc:'#2040c0' "$in/background.png"
"$maker" --videos "$in/films" --logo "$in/spin.gif" --background "$in/background.png" \
    --iso "$work/disc.iso" "$work/disc" >"$work/maker.log" 2>&1 ||
    { cat "$work/maker.log"; echo "FAILED: the maker made no disc"; exit 1; }
medium_image "$work/disc.iso" dvd
medium_mount "$medium" dvd "$work/reads" --subtype iso9660 --hide-exec

medium_start sh autorun.sh
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^discfront$' 2>/dev/null | head -n 1)
if [[ -z $window ]]; then
    echo "FAILED: no window from the medium; the program said:"
    cat "$work/app.log"
    exit 1
fi
sleep 1 # the logo's frames read ahead after the first paint
# How many of the window's pixels have the publisher's background colour.
blue=$(import -window "$window" png:- | convert - -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\):.*#2040C0.*/\1/p')
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=''
medium_unmount

# The start: every request up to the first for a logo frame, which comes after the first paint.
read -r _ requests _ seeks _ < <("$model" "$work/dvd/layout" "$work/reads" --before a/)
echo "start: $requests read requests, $seeks of them seeks"
check "the start seeks at most 12 times (it seeks $seeks times)" test "$seeks" -le 12
check "the program ran in place: no copy of it was written" \
    test -z "$(find "$work/home" "$work/run" -name discfront -type f)"
check "the window shows the disc's background (${blue:-no} pixels of it)" test "${blue:-0}" -gt 10000
check "the logo's frames are read ahead, each once" \
    test "$(grep -c $'\ta/' "$work/reads")" -eq "$(grep -c $'\ta/' "$work/dvd/layout")"

# read_bytes LOG SOURCE PATH: the bytes that the requests in the counting medium's LOG read of
# PATH, or of the files under it, each cut at its file's end (SOURCE is the medium's folder).
read_bytes() {
    awk -F '\t' -v path="$3" '
        FNR == NR { size[$2] = $1; next }
        $4 == path || index($4, path "/") == 1 {
            n = size[$4] - $2
            total += n < $3 ? (n > 0 ? n : 0) : $3
        }
        END { print total + 0 }' <(cd "$2" && find . -type f -printf '%s\t%P\n') "$1"
}

# disc_copy NAME: the disc's files as $work/NAME/files, to change for one start: every file a
# hard link to the first, so a changed file is removed and written anew.
disc_copy() {
    mkdir -p "$work/$1"
    cp -al "$work/dvd/files" "$work/$1/files"
    program_folder=$work/$1/files/.discfront
}

# Hostile lists on the optical medium: start-files names a file behind a folder link that leads
# off the disc, onto a second counting medium that logs any read, and a large file 100 times and
# under a second name; that file is read past the page cache, so every reading of it counts.
mkdir -p "$work/outside/files"
echo secret >"$work/outside/files/secret"
medium_mount "$medium" outside "$work/outside-reads"
outside_at=$medium_at outside_pid=$medium_pid
disc_copy hostile
head -c 8M /dev/urandom >"$program_folder/big"
ln "$program_folder/big" "$program_folder/big2"
ln -s "$outside_at" "$program_folder/out"
rm "$program_folder/start-files"
{
    echo .discfront/out/secret
    for _ in $(seq 100); do echo .discfront/big; done
    echo .discfront/big2
    cat "$work/dvd/files/.discfront/start-files"
} >"$program_folder/start-files"
medium_mount "$medium" hostile "$work/hostile-reads" --subtype iso9660 --hide-exec \
    --uncached .discfront/big
medium_start sh autorun.sh
check "a disc with hostile start-files opens its window" find_window discfront 60
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=''
medium_unmount
medium_at=$outside_at medium_pid=$outside_pid
medium_unmount
check "nothing off the disc is read ($(wc -l <"$work/outside-reads") requests)" \
    test ! -s "$work/outside-reads"
big=$(read_bytes "$work/hostile-reads" "$work/hostile/files" .discfront/big)
check "a file listed 100 times is read once ($big bytes of $((8 << 20)))" test "$big" -le $((8 << 20))
room=$(($(du -sk "$program_folder" | cut -f 1) * 1024))
total=$(read_bytes "$work/hostile-reads" "$work/hostile/files" .discfront)
check "what is read stays within the program's folder ($total of $room bytes)" \
    test "$total" -le "$room"

# The copy route, on a medium mounted without exec. The manifest lists a file whose name begins
# with a blank, and changes once read: first with two lines swapped (another key), then as it
# was. Either is a whole list; the copy must hold the one it is named after.
disc_copy copied
echo blank >"$program_folder/ blank"
rm "$program_folder/manifest.sha256"
{
    cat "$work/dvd/files/.discfront/manifest.sha256"
    (cd "$program_folder" && sha256sum " blank")
} >"$program_folder/manifest.sha256.later"
awk 'NR == 1 { first = $0; next } { print } NR == 2 { print first }' \
    "$program_folder/manifest.sha256.later" >"$program_folder/manifest.sha256"
medium_mount "$medium" copied "$work/copied-reads" --noexec --changes .discfront/manifest.sha256
medium_start sh autorun.sh
copies=$work/home/.cache/discfront
check "the window opens from a copy" find_window discfront 120
if [[ -n $window ]]; then
    program=$(readlink "/proc/$app_pid/exe")
    check "the copy runs ($program)" test "${program#"$copies"/}" != "$program"
    check "the program gets no argument ($(tr '\0' ' ' <"/proc/$app_pid/cmdline"))" \
        test "$(tr -cd '\0' <"/proc/$app_pid/cmdline" | wc -c)" -eq 1
    check "the copy holds the file whose name begins with a blank" test -f "${program%/*}/ blank"
else # a message says why, and autorun.sh waits for it
    for message in $(xdotool search --onlyvisible --name '^xmessage$'); do
        xdotool windowkill "$message"
    done
fi
for copy in "$copies"/*/; do
    [[ -d $copy ]] || continue
    copy=${copy%/}
    check "the copy ${copy##*/} holds what it is named after" \
        test "$(sha256sum <"$copy/manifest.sha256" | cut -d ' ' -f 1)" = "${copy##*/}"
done
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=''
medium_unmount

# Copies refused: a folder link to host files and a sparse file, each listed with its checksum.
# The cache folder has less room than the program's folder, so nothing may be copied there; the
# runtime folder has room for the program's folder alone, which a copy of the sparse file would
# overflow. The viewer is told, and no copy, partial copy or lock is left.
small=$work/small
mkdir -p "$small/cache" "$small/run"
room_k=$(du -sk "$work/dvd/files/.discfront" | cut -f 1)
mount -t tmpfs -o size=$((room_k / 2))k none "$small/cache"
mount -t tmpfs -o size=$((room_k + 16384))k,mode=700 none "$small/run"
refused_copy() {
    medium_mount "$medium" "$1" "$work/$1-reads" --noexec
    medium_start env XDG_CACHE_HOME="$small/cache" XDG_RUNTIME_DIR="$small/run" sh autorun.sh
    message=$(timeout 120 xdotool search --sync --onlyvisible --name '^xmessage$' | head -n 1) ||
        true
    check "$1: a message on screen says the disc cannot start" test -n "$message"
    [[ -z $message ]] || xdotool windowkill "$message"
    wait_exit 30
    check "$1: autorun.sh ends with 126 ($exit_status)" test "$exit_status" = 126
    check "$1: it says the copy cannot be made as listed" grep -q "cannot be copied as its list" \
        "$work/app.log"
    check "$1: no disk filled up" test "$(grep -c 'No space' "$work/app.log")" -eq 0
    # shellcheck disable=SC2010 # lists entries; their names do not matter
    check "$1: nothing left of the copy ($(ls -A "$small"/*/discfront | tr '\n' ' '))" \
        test -z "$(ls -A "$small"/*/discfront | grep -v -x -e lock -e .probe -e '.*:' -e '')"
    medium_unmount
}
disc_copy linked
ln -s "$work/outside/files" "$program_folder/host"
rm "$program_folder/manifest.sha256"
{
    cat "$work/dvd/files/.discfront/manifest.sha256"
    (cd "$work/outside/files" && sha256sum secret | sed 's| secret$| host/secret|')
} >"$program_folder/manifest.sha256"
refused_copy linked
check "linked: no host file was copied" test -z "$(find "$small" "$work/home" -name secret)"
disc_copy sparse
truncate -s 200M "$program_folder/huge"
rm "$program_folder/manifest.sha256"
{
    cat "$work/dvd/files/.discfront/manifest.sha256"
    (cd "$program_folder" && sha256sum huge)
} >"$program_folder/manifest.sha256"
refused_copy sparse

echo "$passed passed, $failed failed"
((failed == 0))
