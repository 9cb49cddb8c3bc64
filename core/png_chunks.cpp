// SPDX-License-Identifier: MIT
#include "core/png_chunks.hpp"

#include <cstdint>

namespace core {

namespace {

constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
// Every chunk adds 12 bytes: a four-byte length before the type, and a four-byte CRC after the
// data.
constexpr std::size_t ChunkFrame = 12; // length, type and CRC around the data

// Reads the first four bytes as a big-endian number; the caller passes at least four.
std::uint32_t bigEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

// Critical chunks have an upper-case first letter; the decoder refuses one it does not know.
bool keptForPixels(std::string_view type) {
    // tRNS is ancillary (lower-case first letter) but holds transparency, so it is kept alongside
    // the critical chunks.
    return (type[0] >= 'A' && type[0] <= 'Z') || type == "tRNS";
}

} // namespace

std::string pngPixelChunks(std::string_view bytes) {
    // Input that is not a PNG passes through whole.
    if (!bytes.starts_with(Signature))
        return std::string(bytes);
    std::string kept(Signature);
    for (std::size_t at = Signature.size();;) {
        // at never exceeds size(), since it starts right after the checked signature and advances
        // only over chunks checked to fit, so the subtraction cannot wrap.
        if (bytes.size() - at < ChunkFrame)
            throw PngFault("it ends before its last chunk");
        const std::uint32_t length = bigEndian32(bytes.substr(at, 4));
        const std::string_view type = bytes.substr(at + 4, 4);
        // The claim is compared against the bytes left rather than added to at, so a huge length
        // cannot overflow. With 100 bytes left, lengths up to 88 pass.
        if (length > bytes.size() - at - ChunkFrame)
            throw PngFault("a chunk claims " + std::to_string(length) +
                           " bytes, more than the file holds");
        if (keptForPixels(type))
            kept.append(bytes.substr(at, ChunkFrame + length));
        at += ChunkFrame + length;
        // IEND is kept, since it is critical, and ends the scan; any bytes after it are dropped.
        if (type == "IEND")
            return kept;
    }
}

} // namespace core
