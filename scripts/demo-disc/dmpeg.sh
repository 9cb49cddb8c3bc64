#!/bin/sh
# SPDX-License-Identifier: MIT
# Player for the demo disc, installed on it as MPEG/DMPEG. The front end runs it as
#   DMPEG -l0 /full/path/of/video.mpg
# and it hands the video to whichever desktop player is installed. It ends with status 127 when
# it finds none, which the front end tells the viewer.
set -eu

# Leading -l options (the front end passes -l0) mean nothing to a desktop player.
while [ "$#" -gt 0 ]; do
    case $1 in
    -l*) shift ;;
    --)
        shift
        break
        ;;
    *) break ;;
    esac
done

if [ "$#" -eq 0 ]; then
    echo "DMPEG: no video given" >&2
    exit 2
fi

# A relative name starting with '-' would be read as an option by the player.
case $1 in
-*)
    first=./$1
    shift
    set -- "$first" "$@"
    ;;
esac

players="mpv ffplay vlc xdg-open"
for player in $players; do
    if command -v "$player" >/dev/null 2>&1; then
        case $player in
        mpv) exec mpv --force-window=yes "$@" ;;
        ffplay) exec ffplay -autoexit -loglevel warning "$@" ;;
        vlc) exec vlc --play-and-exit "$@" ;;
        xdg-open)
            # Status 3: nothing is set up for videos, which is no player either.
            status=0
            xdg-open "$1" || status=$?
            [ "$status" -eq 3 ] || exit "$status"
            ;;
        esac
    fi
done

echo "DMPEG: cannot play $1: found none of these players: $players" >&2
exit 127
