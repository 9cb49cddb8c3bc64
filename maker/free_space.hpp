// SPDX-License-Identifier: MIT
#pragma once

#include "maker/disc_plan.hpp"

#include <cstdint>
#include <vector>

namespace maker {

// What a disc takes on disk, counted generously so that a run the check lets start can finish.
struct DiscSize {
    std::uintmax_t folder = 0; // the disc folder, in blocks of a common file system
    std::uintmax_t image = 0;  // the disc image, when one is made
};

// The disc that `plan` describes: the program, the player, the videos, the logo's frames and
// the artwork; reads the sizes of the program's files.
DiscSize discSize(const Plan& plan);

// The places that lack room for the disc: OUT's folder, where the disc is built beside the old
// one, and the image's folder; both at once where they lie on one file system. Each problem
// names the place and the sizes needed and free.
std::vector<Problem> spaceProblems(const Plan& plan);

} // namespace maker
