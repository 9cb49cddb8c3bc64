// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace maker {

// `bytes` for a person, in powers of 1000 as file managers show them: "812 KB", "4.3 GB".
std::string humanSize(std::uintmax_t bytes);

} // namespace maker
