// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stop_token>

namespace maker {

// The artwork in `artwork` (as writeArtwork made it) packed as the Qt resource file `to`, for
// programs that load their artwork from one. Needs Qt's rcc; does nothing without it.
void writeArtworkResource(const std::filesystem::path& artwork, const std::filesystem::path& to,
                          std::stop_token stop);

} // namespace maker
