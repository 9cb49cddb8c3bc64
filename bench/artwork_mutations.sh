#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window started on many more random mutations of a real artwork set than the test suite
# runs, each in a process of its own under a 1 GiB address-space limit: none may crash, hang or
# show more than one box. A failing set is kept and named.
# usage: bench/artwork_mutations.sh [BUILD [COUNT [SEED]]]   (defaults: build, 3000, the date)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-3000}
seed=${3:-$(date +%s)}
cmake --build "$build" --target artwork_start artwork_mutations >/dev/null
"$build/tests/artwork_mutations" "$build/tests/artwork_start" "$count" "$seed"
