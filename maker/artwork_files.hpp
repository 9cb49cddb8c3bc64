// SPDX-License-Identifier: MIT
#pragma once

#include "maker/disc_plan.hpp"

#include <filesystem>
#include <stop_token>

namespace maker {

// Whether the publisher gave any artwork (background, credits card, title or the card's text).
bool hasArtwork(const Inputs& inputs);

// The publisher's artwork as the disc's program reads it, in `folder` (which exists): pictures
// as PNG cut to fill their size, the title and the card's text as UTF-8 files. The pictures are
// read as the check saw them (openAsSeen).
void writeArtwork(const Plan& plan, const std::filesystem::path& folder, std::stop_token stop);

} // namespace maker
