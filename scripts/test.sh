#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
bash scripts/build.sh
cd "${DISCFRONT_BUILD:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
