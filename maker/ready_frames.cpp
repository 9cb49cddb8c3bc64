// SPDX-License-Identifier: MIT
#include "maker/ready_frames.hpp"

#include "core/disc_layout.hpp"
#include "maker/file_checks.hpp"

#include <cstdint>
#include <cstring>

namespace maker {

namespace {

// Reads four bytes at `at` as little-endian, shifting in from the highest byte down: bytes 10 00
// 00 00 give 16. The signed result lets a top-down BMP's height read as negative.
std::int32_t little32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return static_cast<std::int32_t>(v);
}

// Checks the BMP header fields at offsets 18 (width), 22 (height), 28 (bits per pixel) and 30
// (compression), which must be 0 (none) or 1 (8-bit RLE). A short or unreadable file gives false
// instead of throwing.
bool isReadyFrame(const std::filesystem::path& file) {
    std::string head;
    try {
        head = readHead(file, 34);
    } catch (const std::exception&) {
        return false;
    }
    if (head.size() < 34 || !head.starts_with("BM"))
        return false;
    const std::int32_t width = little32(head, 18), height = little32(head, 22);
    const int bits = static_cast<unsigned char>(head[28]) | static_cast<unsigned char>(head[29])
                                                                << 8;
    const std::int32_t compression = little32(head, 30);
    const int size = core::layout::FrameSize;
    return width == size && (height == size || height == -size) && bits == 8 &&
           (compression == 0 || compression == 1);
}

} // namespace

// Returns false at the first wrong count or unready picture.
bool areReadyFrames(const std::vector<std::filesystem::path>& pictures) {
    if (pictures.size() != static_cast<std::size_t>(core::layout::FrameCount))
        return false;
    for (const auto& picture : pictures)
        if (!isReadyFrame(picture))
            return false;
    return true;
}

} // namespace maker
