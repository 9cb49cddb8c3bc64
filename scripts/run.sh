#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, makes the demo disc with the disc maker and starts it as a
# desktop would, through the disc's autorun.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
build=${DISCFRONT_BUILD:-build}
# The demo's videos, logo frames and player, made by the build (in $build/demo-disc).
cmake --build "$build" --target demo-disc
source=$build/demo-disc
# As a publisher makes a disc: the program travels on it, with the demo's own artwork, asked for
# as a publisher asks for theirs.
demo_art=assets/demo
"$build/discfront-make-disc" --videos "$source/mpeg/li" --videos "$source/mpeg/extras" \
    --logo "$source/a" \
    --background "$demo_art/background.png" --credits "$demo_art/credits.png" \
    --credits-text "$(cat "$demo_art/credits.txt")" "$build/demo"
exec "$build/demo/autorun.sh"
