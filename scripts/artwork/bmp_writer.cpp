// SPDX-License-Identifier: MIT
#include "bmp_writer.hpp"

#include <QByteArray>
#include <QFile>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

void put16(QByteArray& out, int value) {
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Writes little-endian, low byte first; only the low 32 bits of value are written.
void put32(QByteArray& out, qint64 value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

} // namespace

QString writeBmp(const QString& path, const IndexedImage& image, int bitsPerPixel) {
    if (bitsPerPixel != 4 && bitsPerPixel != 8)
        return QStringLiteral("unsupported depth %1").arg(bitsPerPixel);
    const int colours = 1 << bitsPerPixel;
    if (int(image.palette.size()) != colours)
        return QStringLiteral("palette has %1 entries, expected %2")
            .arg(image.palette.size())
            .arg(colours);

    // Rows are padded to whole 32-bit words.
    const int stride = ((image.width * bitsPerPixel + 31) / 32) * 4;
    // Stride example: a width of 5 at 4 bits is 20 bits, (20 + 31) / 32 = 1 word, so 4 bytes per
    // row; a width of 448 at 8 bits is 448 bytes, already a multiple of 4.
    const qint64 imageSize = qint64(stride) * image.height;
    // The pixel data follows the two headers and the palette: 14 + 40 + 4 × 256 = 1078 bytes at 8
    // bits, and 118 at 4 bits.
    const qint64 dataOffset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;

    QByteArray out;
    out.append("BM");
    // The total file size.
    put32(out, dataOffset + imageSize);
    put32(out, 0); // two reserved words
    put32(out, dataOffset);

    put32(out, kInfoHeaderSize);
    put32(out, image.width);
    put32(out, image.height); // positive: rows are stored bottom-up
    put16(out, 1);            // planes
    put16(out, bitsPerPixel);
    put32(out, 0); // BI_RGB
    put32(out, imageSize);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, colours);
    put32(out, 0); // all colours important

    // Each entry is four bytes in blue, green, red order with a zero fourth byte; the palette's
    // length was checked above to equal 1 << bitsPerPixel.
    for (const QRgb rgb : image.palette) {
        out.append(char(qBlue(rgb)));
        out.append(char(qGreen(rgb)));
        out.append(char(qRed(rgb)));
        out.append(char(0));
    }

    // The bottom row comes first, to match the positive height. pixels must hold one byte per
    // pixel, row after row, width × height bytes in all.
    for (int y = image.height - 1; y >= 0; --y) {
        // Zero-filled, so the padding bytes and the nibbles ORed in below start empty.
        QByteArray row(stride, '\0');
        const std::uint8_t* src = image.pixels.data() + std::size_t(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            if (bitsPerPixel == 8)
                row[x] = char(src[x]);
            else // high nibble holds the left pixel
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? src[x] << 4 : src[x] & 0x0f));
        }
        out.append(row);
    }

    QFile file(path);
    // This fails if the file cannot be opened or if fewer bytes than the whole buffer were
    // written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    // An empty string signals success.
    return {};
}
