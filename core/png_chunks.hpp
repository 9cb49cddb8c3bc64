// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

// Why a PNG cannot be handed to a decoder.
class PngFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `bytes` as a decoder should see them: a PNG keeps only the chunks its pixels are drawn from
// (every critical chunk, and tRNS), anything else is returned as it is. Text, colour profiles
// and the like go: nothing here shows them, and a decoder allocates what their length claims
// and inflates them without bound. Throws PngFault when a chunk claims more bytes than follow it
// or the file ends before IEND, so no claim outgrows the file.
std::string pngPixelChunks(std::string_view bytes);

} // namespace core
