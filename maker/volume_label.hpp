// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace maker {

// The ISO 9660 volume label for `title`: its letters spelt in Latin, upper case, words joined
// by "_", only the characters ISO 9660 allows there (A-Z, 0-9, _), at most 32; "DISCFRONT"
// when nothing is left. "Летний кинофестиваль 2026" gives "LETNIY_KINOFESTIVAL_2026".
std::string volumeLabel(std::string_view title);

// The Joliet volume label for `title`: the title itself in UCS-2, at most 16 characters, without
// those Joliet forbids (replaced by "_") or cannot hold (those beyond the BMP, left out).
std::u16string jolietLabel(std::string_view title);

// Writes `label` into the Joliet volume descriptor of the ISO 9660 image `image`. Throws
// core::IoError when the image cannot be written or has no Joliet descriptor.
void writeJolietLabel(const std::filesystem::path& image, const std::u16string& label);

} // namespace maker
