// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

namespace maker {

// Why the first picture of `file` cannot be decoded whole, or nothing when it can. ffprobe
// reads only a picture's header, so a cut or garbled picture passes it; the logo's frame would
// then be lost or the run would fail late.
std::optional<std::string> damagedPicture(const std::filesystem::path& file,
                                          std::stop_token stop = {});

} // namespace maker
