// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace core {

// The whole content of a file; throws IoError ("Cannot open file ...") naming the file and the
// reason. Works on names that are not UTF-8, which Qt's file classes cannot open.
std::string readFileBytes(const std::filesystem::path& file);

} // namespace core
