#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The publisher's disc maker: bad inputs are refused with their reason and leave nothing behind;
# a disc made from small inputs has the expected layout, its image keeps the execute bits, and
# the program extracted from the image opens with the publisher's background, credits and title.
# usage: disc_maker_test.sh MAKER LAYOUT (the build's window-layout.txt, where the window's
# controls lie). Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
maker=$(realpath -- "$1")
load_layout "$2"
for tool in ffmpeg xorriso Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (bash scripts/deps.sh --test)"; exit 77; }
done
# Cases take permissions away inside the scratch folder; give them back so it can go.
before_cleanup() { chmod -R u+rwX "$work" 2>/dev/null || true; }
begin_x_session
chmod 755 "$work"

# Permissions mean nothing to root: the maker then runs as nobody, from a copy of the build
# tree's pieces it uses, since nobody may not reach the tree itself (a clone under /root).
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
    build=$(dirname -- "$maker")
    mkdir -p "$work/build/maker"
    cp -a -- "$maker" "$build/disc-bundle" "$work/build/"
    cp -a -- "$build/maker/DMPEG" "$work/build/maker/"
    chmod -R a+rX "$work/build"
    maker=$work/build/discfront-make-disc
fi
make_disc() { # make_disc ARGS...: the maker in $work/in, its scratch in $work/tmp
    (cd "$work/in" && "${as_user[@]}" env TMPDIR="$work/tmp" PATH="$PATH" "$maker" "$@")
}

# Small inputs: two short MPEG videos in two folders, a moving logo, a background and a card.
in=$work/in
mkdir -p "$in/films" "$in/extras" "$in/other/extras" "$in/mixed" "$in/not videos" "$in/empty" "$in/theirs" \
    "$in/locked" "$work/tmp"
video() { ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=160x120:r=25" -t 0.4 -c:v mpeg1video -f mpeg "$1"; }
video "$in/films/First Film.mpg"
video "$in/extras/it's extra.MPG"
cp "$in/films/First Film.mpg" "$in/not videos/fine.mpg"
cp "$in/films/First Film.mpg" "$in/other/extras/other.mpg"
ln -s extras "$in/extras link"
# A publisher's folder as it comes: films of every kind, a clash of names, and what is no film.
clip() { # clip FILE ARGS...: 0.4 s of picture and sound, encoded by ARGS
    local file=$1
    shift
    ffmpeg -nostdin -v error -f lavfi -i "testsrc=s=160x120:r=25" -f lavfi -i "sine=r=48000" -t 0.4 "$@" "$file"
}
clip "$in/mixed/Fête d'été.mp4" -c:v libx264 -pix_fmt yuv420p -c:a aac
clip "$in/mixed/clip.webm" -c:v libvpx-vp9 -c:a libopus
clip "$in/mixed/old film.mkv" -c:v mpeg2video -c:a ac3
clip "$in/mixed/it's short.avi" -c:v mpeg1video -c:a mp2
clip "$in/mixed/clip.mpg" -c:v mpeg1video -c:a mp2 -f mpeg
echo "read me" >"$in/mixed/README.txt"
convert -size 32x32 xc:'#208020' "$in/mixed/cover.jpg"
printf 'not a film' >"$in/mixed/Thumbs.db"
echo "a letter, not a video" >"$in/not videos/letter.mpg"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=s=120x90:r=10" -t 1 "$in/spin.gif"
convert -size 640x480 xc:'#2040c0' "$in/bg.png"
convert -size 300x400 xc:'#c04020' "$in/card.png"
mkdir "$in/damaged logo"
convert -size 200x100 gradient:red-blue "$in/damaged logo/a.png"
head -c 300 "$in/damaged logo/a.png" >"$in/damaged logo/b cut.png"
cp "$in/damaged logo/b cut.png" "$in/cut.png"
cp "$in/spin.gif" "$in/locked.gif"
chmod 000 "$in/locked.gif"
echo "their work" >"$in/theirs/thesis.txt"
echo "not a disc image" >"$in/report.pdf"
chmod -R a+rX "$in"
chmod 000 "$in/locked.gif"
if [[ $(id -u) -eq 0 ]]; then
    chown -R nobody "$in" "$work/tmp"
fi
chown root "$in/locked" 2>/dev/null || true
chmod 555 "$in/locked"

# One table: arguments | what the message must say. Every case exits 1, says it on stderr,
# and leaves the folders as they were.
cases=(
    "--logo spin.gif out|no videos: give at least one --videos DIR"
    "--videos films --videos 'not videos' --logo spin.gif out|--videos not videos/letter.mpg: not a video ffmpeg can read: Invalid data found when processing input"
    "--videos films --logo locked.gif out|--logo locked.gif: cannot be read: Permission denied"
    "--videos films --logo missing.gif out|--logo missing.gif: cannot be read: No such file or directory"
    "--videos films --logo spin.gif theirs|theirs: exists and was not made by discfront-make-disc; not replacing it"
    "--videos films --logo spin.gif locked/out|locked/out: cannot be made in locked: Permission denied"
    "--videos films --logo spin.gif --iso report.pdf out|--iso report.pdf: exists and is not a disc image; not replacing it"
    "--videos empty --logo spin.gif out|--videos empty: holds no videos"
    "--videos films --logo 'damaged logo' out|--logo damaged logo/b cut.png: is damaged: ffmpeg cannot decode it"
    "--videos films --logo spin.gif --background cut.png out|--background cut.png: is damaged: ffmpeg cannot decode it"
    "--videos films --videos extras --videos extras --logo spin.gif out|--videos extras: is the same folder as extras; give it once"
    "--videos films --videos extras --videos 'extras link/' --logo spin.gif out|--videos extras link/: is the same folder as extras; give it once"
    "--videos films --videos extras --videos other/extras --logo spin.gif out|--videos other/extras: its name clashes with extras (both become mpeg/extras)"
    "--videos films --logo bg.png --title $'two\nlines' out|--title: holds a line break or another control character"
    "--videos films --logo bg.png --credits-text $'a bell\a' out|--credits-text: holds a control character"
)
before=$(cd "$in" && find . -printf '%p %m %s\n' | sort)
args=() # set by the eval of each case
for c in "${cases[@]}"; do
    eval "args=(${c%%|*})"
    expected=${c#*|}
    status=0
    make_disc "${args[@]}" >"$work/stdout" 2>"$work/stderr" || status=$?
    check "refused ($expected): status $status" test "$status" -eq 1
    check "message: $expected; got: $(cat "$work/stderr")" grep -qF -- "discfront-make-disc: $expected" "$work/stderr"
    check "nothing left behind: $expected" test "$(cd "$in" && find . -printf '%p %m %s\n' | sort)" == "$before"
    check "no scratch left: $expected" test -z "$(ls -A "$work/tmp")"
done

# A whole disc, with its image.
sums() { (cd "$in" && find films extras mixed -type f -exec md5sum {} + 2>/dev/null | sort); }
sums=$(sums)
make_disc --videos films --videos extras --videos mixed --logo spin.gif --background bg.png --credits card.png \
    --credits-text $'Summer Films 2026\nby the film club' --title "Summer Films 2026" --iso summer.iso out >"$work/made.log" 2>&1 ||
    { cat "$work/made.log"; echo "FAILED: the disc was not made"; exit 1; }
out=$in/out
check "videos in mpeg/li and beside it" test -f "$out/mpeg/li/First Film.mpg" -a -f "$out/mpeg/extras/it's extra.MPG"
check "the player is executable" test -x "$out/mpeg/DMPEG" -a -x "$out/.discfront/discfront" -a -x "$out/autorun.sh"
check "the disc plays with the player it carries" \
    cmp -s "$out/mpeg/DMPEG" "$(dirname -- "$maker")/disc-bundle/.discfront/start-player"
check "which is on it" test -f "$out/.discfront/player" -a -f "$out/.discfront/licences/ffmpeg.txt"
check "720 frames" test "$(find "$out/a" -name 'frame*.bmp' | wc -l)" -eq 720
check "frames are 105 x 105 with 8 bits" test "$(ffprobe -v error -show_entries stream=width,height,pix_fmt -of csv=p=0 "$out/a/frame719.bmp")" == "105,105,pal8"
check "artwork beside the program" test -f "$out/.discfront/artwork/background.png" -a -f "$out/.discfront/artwork/credits.png"
check "artwork cut to size" test "$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$out/.discfront/artwork/background.png")" == "448,336"
check "card cut to size" test "$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$out/.discfront/artwork/credits.png")" == "129,187"
check "title as written" test "$(cat "$out/.discfront/artwork/title.txt")" == "Summer Films 2026"
check "credits text as written" test "$(cat "$out/.discfront/artwork/credits.txt")" == $'Summer Films 2026\nby the film club'
check "the publisher's files are untouched" test "$(sums)" == "$sums"

# One table: a file of the mixed folder | its name on the disc | the picture there | kept or
# converted. A kept picture is the source's, packet for packet.
films=(
    "Fête d'été.mp4|Fête d'été.mpg|mpeg2video|converted"
    "clip.webm|clip (2).mpg|mpeg2video|converted"
    "clip.mpg|clip.mpg|mpeg1video|kept"
    "old film.mkv|old film.mpg|mpeg2video|kept"
    "it's short.avi|it's short.mpg|mpeg1video|kept"
)
picture_hash() { ffmpeg -nostdin -v error -i "$1" -map 0:v -c copy -f hash -hash md5 -; }
listed=()
for row in "${films[@]}"; do
    IFS='|' read -r source name codec how <<<"$row"
    listed+=("$name")
    made=$out/mpeg/mixed/$name
    check "$source is on the disc as $name" test -f "$made"
    check "$name: a program stream" test "$(ffprobe -v error -show_entries format=format_name -of default=nw=1:nk=1 "$made")" == mpeg
    check "$name: its picture is $codec" test "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1 "$made")" == "$codec"
    check "$name: its sound plays" test -n "$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of default=nw=1:nk=1 "$made")"
    check "$name: whole to its end" test -z "$(ffmpeg -nostdin -v error -i "$made" -f null - 2>&1)"
    if [[ $how == kept ]]; then
        check "$name: the picture kept as it was" test "$(picture_hash "$in/mixed/$source")" == "$(picture_hash "$made")"
    else
        check "the summary tells $source was converted" grep -qF "mixed/$source is mpeg/mixed/$name: picture converted" "$work/made.log"
    fi
done
check "the browser lists the films and nothing else" \
    test "$(find "$out/mpeg/mixed" -mindepth 1 -printf '%f\n' | sort)" == "$(printf '%s\n' "${listed[@]}" | sort)"
check "what is no film is left out and named" \
    grep -qF "warning: --videos mixed: left out, not videos: cover.jpg, README.txt, Thumbs.db" "$work/made.log"
check "no scratch left after a disc" test -z "$(ls -A "$work/tmp")" -a -z "$(find "$in" -maxdepth 1 -name '.*making*')"

listing=$(xorriso -indev "$in/summer.iso" -find / -type f -exec lsdl 2>/dev/null)
for file in /autorun.sh /.discfront/discfront /mpeg/DMPEG; do
    check "image keeps $file executable" grep -qE "^-r-xr-xr-x .* '$file'$" <<<"$listing"
done
check "image volume label" grep -q "Volume Id *: SUMMER_FILMS_2026$" < <(xorriso -indev "$in/summer.iso" -pvd_info 2>/dev/null)
# The Joliet descriptor follows the primary one; its label is UCS-2 at byte 40.
joliet=$(dd if="$in/summer.iso" bs=1 skip=$((17 * 2048 + 40)) count=32 status=none | iconv -f UTF-16BE -t UTF-8)
check "Joliet volume label (got '$joliet')" test "$joliet" == "Summer Films 202"

# Made again over its own disc: replaced whole, from 720 ready frames taken as they are.
mkdir "$in/ready"
cp "$out/a/frame100.bmp" "$in/ready/only.bmp"
for i in $(seq -w 0 719); do ln "$in/ready/only.bmp" "$in/ready/Pic $i.bmp"; done
rm "$in/ready/only.bmp"
chmod -R a+rX "$in/ready"
make_disc --videos films --logo ready --title "Second Edition" --player hand-off out \
    >"$work/made.log" 2>&1 || { cat "$work/made.log"; echo "FAILED: the disc was not made again"; }
check "remade disc replaces the old one" test ! -e "$out/mpeg/extras" -a -f "$out/mpeg/li/First Film.mpg"
check "--player hand-off puts the hand-off script" \
    cmp -s "$out/mpeg/DMPEG" "$(dirname -- "$maker")/maker/DMPEG"
check "ready frames taken as they are" cmp -s "$in/ready/Pic 000.bmp" "$out/a/frame000.bmp"
check "the image is left as it was" test -f "$in/summer.iso"

# A disc folder the publisher added a file to is theirs now: refused, naming the file, kept whole.
echo "my notes" >"$out/mpeg/li/notes.txt"
status=0
make_disc --videos films --logo spin.gif out >"$work/stdout" 2>"$work/stderr" || status=$?
check "a disc with the publisher's file is refused" test "$status" -eq 1
check "the refusal names the file: $(cat "$work/stderr")" \
    grep -qF "out: holds out/mpeg/li/notes.txt, which discfront-make-disc did not make" "$work/stderr"
check "the publisher's file is kept" grep -qx "my notes" "$out/mpeg/li/notes.txt"
rm "$out/mpeg/li/notes.txt"

# The program from the image, in a real window: the publisher's title, background and card.
start_xvfb 1024x768
xorriso -osirrox on -indev "$in/summer.iso" -extract / "$work/extracted" >/dev/null 2>&1
"$work/extracted/autorun.sh" >"$work/app.log" 2>&1 &
app_pid=$!
find_window 'Summer Films 2026' 10 || true
check "window titled by the publisher" test -n "$window"
if [[ -n $window ]]; then
    sleep 0.5
    colour() { # colour CONTROL: the colour in the middle of the control, as hex
        local x y
        read -r x y <<<"$(at "$1")"
        pixel "$x" "$y"
    }
    near() { # near HEX HEX: each channel within 4 (palettes round a little)
        local i
        for i in 0 2 4; do
            ((0x${1:i:2} - 0x${2:i:2} <= 4 && 0x${2:i:2} - 0x${1:i:2} <= 4)) || return 1
        done
    }
    check "publisher's background (got $(colour Image2))" near "$(colour Image2)" 2040C0
    check "publisher's credits card (got $(colour Image3))" near "$(colour Image3)" C04020
    click_on EXIT
    wait_exit
    status=$exit_status
    check "EXIT ends the program with 0 (status $status)" test "$status" = 0
fi

echo "disc maker: $passed passed, $failed failed"
[[ $failed -eq 0 ]] || { echo "--- the disc's program said:"; tail -n 40 "$work/app.log" 2>/dev/null || true; }
[[ $failed -eq 0 ]]
