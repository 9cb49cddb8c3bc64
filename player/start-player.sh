#!/bin/sh
# SPDX-License-Identifier: MIT
# The disc's player as the maker puts it in mpeg/DMPEG; the front end runs it as
#   DMPEG -l0 /full/path/of/video.mpg
# It starts the player program carried in .discfront/ beside the front end: in place, through
# its dynamic loader where the medium shows no execute bits, or the copy the front end runs from
# where the medium forbids running programs (the front end names that folder for its children).
folder=${DISCFRONT_CODE_FOLDER-}
if [ -z "$folder" ] || [ ! -f "$folder/player" ]; then
    case $0 in
    */*) folder=${0%/*}/../.discfront ;;
    *) folder=../.discfront ;;
    esac
fi
# The player finds its libraries' folder through this when the loader runs it.
DISCFRONT_FOLDER=$folder
export DISCFRONT_FOLDER
unset DISCFRONT_CODE_FOLDER
# Where the front end runs on the disc's own C library, the player must too.
if [ -n "${DISCFRONT_LOADER-}" ]; then
    exec "$DISCFRONT_LOADER" --library-path "${DISCFRONT_LIBRARY_PATH-}" "$folder/player" "$@"
fi
[ -x "$folder/player" ] && exec "$folder/player" "$@"
exec '@LOADER@' "$folder/player" "$@"
