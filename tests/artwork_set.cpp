// SPDX-License-Identifier: MIT
#include "artwork_set.hpp"

#include "core/disc_layout.hpp"

#include <QBuffer>
#include <QImage>
#include <array>
#include <fstream>

namespace {

namespace layout = core::layout;

// Builds its 256-entry table once, on the first call, then folds in each byte, starting from and
// ending with all bits inverted; the result is the checksum a PNG chunk carries over its type and
// data.
std::uint32_t crc32(const char* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reads four bytes from `at`, most significant first, so 00 00 00 0D gives 13; the caller keeps at
// + 4 within the string.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace

std::string pngBytes(int width, int height, std::uint32_t rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data.toStdString();
}

void fixPngChecksums(std::string& bytes) {
    // After the 8-byte signature: length, type, data, checksum over type and data.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        // A chunk whose length runs past the end stops the walk, so chunks after a cut keep their
        // bytes; the loop test at + 12 <= size keeps the subtraction below from wrapping.
        const std::uint32_t length = bigEndian(bytes, at);
        if (length > bytes.size() - at - 12)
            break;
        // For the header chunk at 8 with length 13, the checksum covers bytes 12 to 28 and lands
        // in bytes 29 to 32, and the next chunk starts at 33.
        const std::uint32_t crc = crc32(bytes.data() + at + 4, length + 4);
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
        at += length + 12;
    }
}

void writeArtworkSet(const std::filesystem::path& folder, ArtworkColours colours) {
    std::filesystem::create_directories(folder);
    write(
        folder / layout::BackgroundFile,
        pngBytes(layout::BackgroundSize.width, layout::BackgroundSize.height, colours.background));
    write(folder / layout::CreditsFile,
          pngBytes(layout::CreditsSize.width, layout::CreditsSize.height, colours.credits));
    write(folder / layout::TitleFile, "Summer Films 2026\n");
    write(folder / layout::CreditsTextFile, "Summer Films 2026.\nMade by the film club.\n");
}
