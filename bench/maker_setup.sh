# SPDX-License-Identifier: MIT
# Sourced by the maker's benchmarks with their arguments: builds the maker and the disc's program
# in BUILD_DIR (the first argument; default build/ of this repository) and sets repo, build,
# maker, and runs (BENCH_RUNS, default 3).
# shellcheck shell=bash disable=SC2034 # the variables are for the scripts that source this
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$repo/build}")
runs=${BENCH_RUNS:-3}
[[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build"
cmake --build "$build" -j2 --target discfront-make-disc disc-bundle >/dev/null
maker=$build/discfront-make-disc
