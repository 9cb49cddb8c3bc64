#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds into build/ (or $DISCFRONT_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${DISCFRONT_BUILD:-build}
# A compiler cache, where installed, makes a rebuild of an unchanged file free.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
