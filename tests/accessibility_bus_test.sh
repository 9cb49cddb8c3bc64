#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The accessibility events a screen reader gets, with a real accessibility bus: Qt sends none
# without one. Runs the event tests of the widget tests in an X window, on a session bus of their
# own with the accessibility bus started on it. Exits 77 (skipped) when a tool is missing.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/x_session.sh"
tests=$1
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb dbus-run-session "$launcher"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (bash scripts/deps.sh --test)"; exit 77; }
done
begin_x_session
start_xvfb 1024x768
# The bus launcher ends with the session bus, when the tests are done.
# shellcheck disable=SC2016 # expanded by the inner shell
dbus-run-session -- bash -c '"$1" --launch-immediately & exec env QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" --gtest_filter="AccessibilityTest.Events*"' _ \
    "$launcher" "$tests"
