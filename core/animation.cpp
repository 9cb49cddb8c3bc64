// SPDX-License-Identifier: MIT
#include "core/animation.hpp"

#include <exception>

namespace core {

void tick(int& FrameIndex, int FrameStep, bool AnimationOn, const std::function<void(int)>& show) {
    if (!AnimationOn)
        return;
    FrameIndex = FrameIndex + FrameStep;
    // Holding the exception instead of letting it leave at once lets the wrap below run before it
    // goes on.
    std::exception_ptr failure;
    try {
        show(FrameIndex);
    } catch (...) {
        failure = std::current_exception();
    }
    // The test is exact equality. From 0, as press leaves it, each nonzero ladder step divides
    // 720, so the index lands here: at step 15 it reaches 705, resets to -15, and the next tick
    // shows 0.
    if (FrameIndex == FrameCycle - FrameStep)
        FrameIndex = -FrameStep;
    if (failure)
        std::rethrow_exception(failure);
}

void press(int& FrameStep, int& FrameIndex, PressButton button) {
    // In this order, each test seeing what the one before left: that is what makes 4 go to 10.
    const bool left = button == PressButton::Left;
    const bool right = button == PressButton::Right;
    if (left && FrameStep > 0 && FrameStep <= 5)
        FrameStep = FrameStep - 1;
    if (right && FrameStep < 5)
        FrameStep = FrameStep + 1;
    // Left at 10 skips the first test and drops to 5 here; left at 5 takes the first test to 4 and
    // then fails this one.
    if (left && FrameStep > 5)
        FrameStep = FrameStep - 5;
    if (right && FrameStep >= 5)
        FrameStep = FrameStep + 5;
    // Right at 20 gives 25 on the line above; this holds it at 20.
    if (FrameStep > 20)
        FrameStep = 20;
    FrameIndex = 0;
}

} // namespace core
