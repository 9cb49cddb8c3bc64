// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <vector>

namespace maker {

// Whether `pictures` are the logo's frames ready as the disc shows them: exactly the frame
// count, each a BMP of the frame size with 8 bits a pixel and a palette, so they are taken as
// they are.
bool areReadyFrames(const std::vector<std::filesystem::path>& pictures);

} // namespace maker
