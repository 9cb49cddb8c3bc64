// SPDX-License-Identifier: MIT
#include "verify_bmp.hpp"

#include <QFile>
#include <QImage>

namespace {

// Reads `bytes` bytes at `offset` as a little-endian number, working from the last byte down. For
// example, the bytes 'B', 'M' read as 0x4d42; all offsets used below end by byte 50, within the 54
// checked.
quint32 le(const QByteArray& data, int offset, int bytes) {
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data[offset + i]);
    return value;
}

} // namespace

QString verifyBmp(const QString& path, const IndexedImage& expected, int bitsPerPixel,
                  int pixelsPerMetre, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QByteArray data = file.readAll();
    const quint32 colours = 1u << bitsPerPixel;
    // Row bytes rounded up to whole 32-bit words: width 129 at 8 bpp gives (1032 + 31) / 32 = 33
    // words, 132 bytes; width 32 at 4 bpp gives 16 bytes.
    const quint32 stride = ((expected.width * bitsPerPixel + 31) / 32) * 4;
    // 54 is the 14-byte file header plus the 40-byte info header, which holds every field read
    // below.
    if (data.size() < 54) {
        *error = QStringLiteral("truncated header");
        return {};
    }

    struct Field {
        const char* name;
        quint32 actual;
        quint32 wanted;
    };
    // These two are read once because they also feed the final file-size check.
    const quint32 offBits = le(data, 10, 4);
    const quint32 sizeImage = le(data, 34, 4);
    // The checks run in file order, and only the first mismatch is reported.
    const Field fields[] = {
        {"signature", le(data, 0, 2), 0x4d42},
        {"bfSize", le(data, 2, 4), quint32(data.size())},
        {"bfOffBits", offBits, 14 + 40 + 4 * colours},
        {"biSize", le(data, 14, 4), 40},
        {"biWidth", le(data, 18, 4), quint32(expected.width)},
        {"biHeight", le(data, 22, 4), quint32(expected.height)},
        {"biPlanes", le(data, 26, 2), 1},
        {"biBitCount", le(data, 28, 2), quint32(bitsPerPixel)},
        {"biCompression", le(data, 30, 4), 0},
        {"biSizeImage", sizeImage, stride * expected.height},
        {"biXPelsPerMeter", le(data, 38, 4), quint32(pixelsPerMetre)},
        {"biYPelsPerMeter", le(data, 42, 4), quint32(pixelsPerMetre)},
        {"biClrUsed", le(data, 46, 4), colours},
        {"file size", quint32(data.size()), offBits + sizeImage},
    };
    for (const Field& f : fields) {
        if (f.actual != f.wanted) {
            *error =
                QStringLiteral("%1 is %2, expected %3").arg(f.name).arg(f.actual).arg(f.wanted);
            return {};
        }
    }

    // A second, independent reading: a null result from Qt also fails this size comparison.
    const QImage decoded = QImage::fromData(data, "BMP");
    if (decoded.size() != QSize(expected.width, expected.height)) {
        *error = QStringLiteral("Qt cannot decode the file");
        return {};
    }
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const QRgb want =
                expected.palette[expected.pixels[std::size_t(y) * expected.width + x]];
            // Only the colour channels are compared, so the palette's alpha plays no part.
            if ((decoded.pixel(x, y) & RGB_MASK) != (want & RGB_MASK)) {
                *error = QStringLiteral("pixel %1,%2 decodes differently").arg(x).arg(y);
                return {};
            }
        }
    }
    // The resolution reported is the one read back from the file, not the one requested.
    return QStringLiteral("%1x%2, BITMAPINFOHEADER, %3 bpp, BI_RGB, %4-colour palette, "
                          "%5x%6 px/m, %7 bytes")
        .arg(expected.width)
        .arg(expected.height)
        .arg(bitsPerPixel)
        .arg(colours)
        .arg(le(data, 38, 4))
        .arg(le(data, 42, 4))
        .arg(data.size());
}
