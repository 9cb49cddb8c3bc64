// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// The environment variable in which a runner hands its child the CLOCK_MONOTONIC time, in
// nanoseconds, taken just before it spawned the child.
inline constexpr const char* SpawnClockVariable = "DISCFRONT_BENCH_SPAWN_NS";

// Milliseconds since the process was spawned: from the runner's clock when given, else from
// the kernel's start time of the process (10 ms resolution).
double millisecondsSinceSpawn();

// Once `window` has finished its first paint and control is back in the event loop, prints
// "first_paint_ms <ms>" and quits the loop.
void quitAfterFirstPaint(QWidget& window);
