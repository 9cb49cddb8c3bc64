// SPDX-License-Identifier: MIT
#pragma once

#include "maker/disc_plan.hpp"

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>

namespace maker {

// The logo's frames for the disc in `folder` (which exists and is empty): FrameCount pictures of
// FrameSize square, 8 bits with a palette, named so that name order is frame order.
// A clip plays at its own speed at the disc's default logo speed and loops to fill the frames; a
// folder of pictures is spread evenly over them; every picture is fitted into the square on black.
// Returns a line for the publisher. Throws std::runtime_error naming the input and the reason.
std::string makeLogoFrames(const Plan& plan, const std::filesystem::path& folder,
                           const std::function<void(double fraction)>& progress,
                           std::stop_token stop);

// The name of frame `index`: frame000.bmp and so on.
std::string frameName(int index);

} // namespace maker
