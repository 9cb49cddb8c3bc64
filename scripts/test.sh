#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test. With --sanitize: a separate build with
# AddressSanitizer and UBSan (in build-sanitize/), and every test on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
options=()
if [[ "${1:-}" == --sanitize ]]; then
    export DISCFRONT_BUILD=${DISCFRONT_BUILD:-build-sanitize}
    options=(-DDISCFRONT_SANITIZE=ON)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
bash scripts/build.sh "${options[@]}"
cd "${DISCFRONT_BUILD:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
