// SPDX-License-Identifier: MIT
#include "bmp8.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// Stores the low byte first, as every BMP field is little-endian: 0x1234 becomes 0x34 then 0x12.
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

void put32(std::vector<char>& out, std::uint32_t v) {
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

} // namespace

bool writeBmp8(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& indices, const Palette& palette,
               std::string& error) {
    // A 14-byte file header, a 40-byte info header and 256 four-byte palette entries make 1078
    // bytes, which is also where the pixel rows begin.
    constexpr std::uint32_t kHeaderSize = 14 + 40 + 256 * 4;
    constexpr std::uint32_t kPixelsPerMetre = 2835;                // 72 dpi
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: a width of 105 gives a
    // stride of 108, so each row gets 3 pad bytes.
    const std::uint32_t stride = (std::uint32_t(width) + 3) & ~3u; // rows pad to 4 bytes
    const std::uint32_t imageSize = stride * std::uint32_t(height);

    std::vector<char> out;
    out.reserve(kHeaderSize + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderSize + imageSize);
    // The two reserved 16-bit fields, written together as zero.
    put32(out, 0);
    put32(out, kHeaderSize);

    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height)); // positive: rows stored bottom-up
    put16(out, 1);
    put16(out, 8);
    put32(out, 0); // no compression
    put32(out, imageSize);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    // 256 colours used; the next field, 0, counts every colour as important.
    put32(out, 256);
    put32(out, 0);

    // Masking clears the top byte, so the reserved byte of each entry is always 0.
    for (std::uint32_t rgb : palette)
        put32(out, rgb & 0xffffff); // blue, green, red, reserved in file order

    // The first row in the file is the image's last row, matching the positive height.
    for (int y = height - 1; y >= 0; --y) {
        const auto row = indices.begin() + std::ptrdiff_t(y) * width;
        out.insert(out.end(), row, row + width);
        // Grows the row by the pad bytes, filled with zero.
        out.resize(out.size() + (stride - std::uint32_t(width)), 0);
    }

    // A failed open leaves the stream false, so the write and close are skipped and the single
    // check below reports open, write and close failures alike.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(out.data(), std::streamsize(out.size()));
    if (file)
        file.close();
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
