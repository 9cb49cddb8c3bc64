#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, makes the demo disc and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
cmake --build "${DISCFRONT_BUILD:-build}" --target demo-disc
# As a desktop would: the disc's autorun script, which starts the program in the disc's root.
exec "${DISCFRONT_BUILD:-build}/demo-disc/autorun.sh"
