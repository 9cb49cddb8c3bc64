// SPDX-License-Identifier: MIT
#include "bmp_writer.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Fixed sizes of the BMP file header and the info header that follows it.
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Writes the low byte first, which is the little-endian order BMP uses.
void put16(std::vector<char>& out, std::uint32_t value) {
    out.push_back(char(value & 0xff));
    out.push_back(char((value >> 8) & 0xff));
}

void put32(std::vector<char>& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace

void writeBmp(const std::filesystem::path& path, const IndexedImage& image, int bitsPerPixel,
              int pixelsPerMetre) {
    // Depth, palette size and pixel count are all checked before any byte is built, so a bad image
    // throws and no file is opened.
    if (bitsPerPixel != 4 && bitsPerPixel != 8)
        throw std::runtime_error("unsupported depth " + std::to_string(bitsPerPixel));
    const std::size_t colours = std::size_t(1) << bitsPerPixel;
    if (image.palette.size() != colours)
        throw std::runtime_error("palette has " + std::to_string(image.palette.size()) +
                                 " entries, expected " + std::to_string(colours));
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
        throw std::runtime_error("pixels do not fill " + std::to_string(image.width) + " x " +
                                 std::to_string(image.height));

    // Rows are padded to whole 32-bit words.
    const std::uint32_t stride = ((std::uint32_t(image.width) * bitsPerPixel + 31) / 32) * 4;
    const std::uint32_t imageSize = stride * std::uint32_t(image.height);
    // The pixels begin after both headers and the palette: 14 + 40 + 4·256 = 1078 at 8 bpp and 118
    // at 4 bpp.
    const std::uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;

    std::vector<char> out;
    out.reserve(dataOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, dataOffset + imageSize);
    put32(out, 0); // two reserved words
    put32(out, dataOffset);

    put32(out, kInfoHeaderSize);
    put32(out, std::uint32_t(image.width));
    put32(out, std::uint32_t(image.height)); // positive: rows are stored bottom-up
    put16(out, 1);                           // planes
    put16(out, std::uint32_t(bitsPerPixel));
    put32(out, 0); // BI_RGB
    put32(out, imageSize);
    put32(out, std::uint32_t(pixelsPerMetre));
    put32(out, std::uint32_t(pixelsPerMetre));
    put32(out, std::uint32_t(colours));
    put32(out, 0); // all colours important

    for (const std::uint32_t rgb : image.palette)
        put32(out, rgb & 0xffffff); // blue, green, red, reserved in file order

    // Rows are written bottom row first, to match the positive height in the header.
    for (int y = image.height - 1; y >= 0; --y) {
        // Each row starts zeroed, so padding bytes are zero and the nibbles below can be ORed in.
        std::vector<char> row(stride, '\0');
        const std::uint8_t* src = image.pixels.data() + std::size_t(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            if (bitsPerPixel == 8)
                row[x] = char(src[x]);
            else // high nibble holds the left pixel
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? src[x] << 4 : src[x] & 0x0f));
        }
        out.insert(out.end(), row.begin(), row.end());
    }

    // The whole file is built in memory and then written in one call; opening, writing or closing
    // failing leaves the stream failed, which throws below.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(out.data(), std::streamsize(out.size()));
    if (file)
        file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
}
