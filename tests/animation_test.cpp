// SPDX-License-Identifier: MIT
#include "core/animation.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using core::PressButton;

// Each row gives a starting step, the step a left press leaves and the step a right press leaves;
// a middle press keeps the step. Every press, of any button, must also set the index to 0,
// whatever it held (123 here).
TEST(AnimationTest, PressLadder) {
    const struct {
        int before, left, right;
    } ladder[] = {{0, 0, 1},  {1, 0, 2},   {2, 1, 3},    {3, 2, 4},   {4, 3, 10},
                  {5, 4, 10}, {10, 5, 15}, {15, 10, 20}, {20, 15, 20}};
    for (const auto& row : ladder) {
        const struct {
            PressButton button;
            int after;
        } presses[] = {{PressButton::Left, row.left},
                       {PressButton::Right, row.right},
                       {PressButton::Middle, row.before}};
        for (const auto& p : presses) {
            int step = row.before, index = 123;
            core::press(step, index, p.button);
            EXPECT_EQ(step, p.after) << "from " << row.before;
            EXPECT_EQ(index, 0);
        }
    }
    // A double click is two presses.
    int step = 15, index = 0;
    // Two lefts from 15 walk down two rungs, 15 to 10 to 5; two rights from 3 go 3 to 4 to 10.
    core::press(step, index, PressButton::Left);
    core::press(step, index, PressButton::Left);
    EXPECT_EQ(step, 5);
    step = 3;
    core::press(step, index, PressButton::Right);
    core::press(step, index, PressButton::Right);
    EXPECT_EQ(step, 10);
}

namespace {
// Runs `ticks` ticks and returns the positions shown.
std::vector<int> run(int& index, int step, int ticks, bool on = true) {
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i)
        core::tick(index, step, on, [&](int at) { shown.push_back(at); });
    return shown;
}
} // namespace

// Starting at -5 with step 5, the first tick shows 0 and each later one 5 more, so the 144th shows
// 715 and the 145th wraps back to 0.
TEST(AnimationTest, TicksThroughTheCycleAndWrap) {
    int index = -5;
    const auto shown = run(index, 5, 145);
    ASSERT_EQ(shown.size(), 145u);
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 5);
    EXPECT_EQ(shown[143], 715);
    EXPECT_EQ(shown[144], 0);

    for (int step : {1, 2, 3, 4, 10, 15, 20}) {
        int at = 0;
        // The middle press keeps the step and resets the index, so FrameCycle / step ticks plus
        // one show the step first, 0 second to last and the step again last.
        core::press(step, at, PressButton::Middle);
        const auto cycle = run(at, step, core::FrameCycle / step + 1);
        EXPECT_EQ(cycle.front(), step) << "after a press the first frame is FrameStep";
        EXPECT_EQ(cycle[cycle.size() - 2], 0) << "step " << step;
        EXPECT_EQ(cycle.back(), step);
    }

    int still = 0;
    EXPECT_EQ(run(still, 0, 5), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(AnimationTest, DoesNothingWhileOff) {
    int index = 0;
    EXPECT_TRUE(run(index, 5, 10, false).empty());
    EXPECT_EQ(index, 0);
}

TEST(AnimationTest, AFrameThatFailsStillWrapsTheCycle) {
    // A show that throws on the tick from 710 must still leave the index at minus the step, so the
    // next tick shows 0.
    int index = 710;
    const auto fail = [](int) { throw std::runtime_error("bad frame"); };
    EXPECT_THROW(core::tick(index, 5, true, fail), std::runtime_error);
    EXPECT_EQ(index, -5);
    EXPECT_EQ(run(index, 5, 1), (std::vector<int>{0}));
}
