// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace core {

// The logo animation: FrameStep frames forward every tick over a cycle of FrameCycle positions.
constexpr int FrameCycle = 720;

enum class PressButton { Left, Right, Middle };

// One tick: advance, show the frame at the new position, then wrap at the end of the cycle so
// the next tick shows position 0. Nothing happens while the animation is off. `show` reports a
// frame it cannot show by throwing; the tick wraps all the same and then lets the failure go on,
// so one bad frame never stops the cycle.
void tick(int& FrameIndex, int FrameStep, bool AnimationOn, const std::function<void(int)>& show);

// A mouse press on the logo: the left button slows down, the right speeds up, along the ladder
// 0, 1, 2, 3, 4, 5, 10, 15, 20 (up from 4 gives 10); every press restarts the cycle.
void press(int& FrameStep, int& FrameIndex, PressButton button);

} // namespace core
