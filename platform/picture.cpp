// SPDX-License-Identifier: MIT
#include "platform/picture.hpp"

#include "core/file_bytes.hpp"
#include "core/io_error.hpp"
#include "core/png_chunks.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>

// Auto-detection is off, so bytes that are not `format` give a null image, and so a null pixmap,
// instead of a reading by some other decoder.
QPixmap loadArtwork(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QImage decodePicture(const std::string& bytes, const std::filesystem::path& file,
                     const char* format, int allocationLimitMiB, bool sniff) {
    std::string decoded;
    try {
        // Every format passes through core::pngPixelChunks first. Its PngFault becomes the same
        // IoError that a decoder failure gives, so callers catch one type.
        decoded = core::pngPixelChunks(bytes);
    } catch (const core::PngFault& e) {
        throw core::IoError("Cannot read picture", file, e.what());
    }
    // fromRawData does not copy, so `decoded` must outlive the buffer and the reader; all three
    // end with this function.
    QByteArray data =
        QByteArray::fromRawData(decoded.data(), static_cast<qsizetype>(decoded.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(sniff);
    reader.setAllocationLimit(allocationLimitMiB);
    QImage image = reader.read();
    if (image.isNull())
        throw core::IoError("Cannot read picture", file, reader.errorString().toStdString());
    return image;
}

QPixmap loadPictureFile(const std::filesystem::path& file) {
    const std::string bytes = core::readFileBytes(file, MaxPictureBytes);
    // ".BMP" gives "bmp". A name with no extension gives an empty format, and the choice is left
    // to sniffing.
    const QByteArray format = QByteArray::fromStdString(file.extension().string()).mid(1).toLower();
    // Converted once here: painting an indexed image on every paint is many times slower.
    return QPixmap::fromImage(decodePicture(bytes, file, format.constData(), 128, true));
}

QImage coverCut(const QImage& image, QSize target) {
    if (image.size() == target || image.isNull() || target.isEmpty())
        return image;
    // The largest centred part of the target's shape: the full height of a picture wider than
    // the target, the full width of one taller. 64 bits: 20,000 x 20,000 overflows an int.
    const qint64 width = image.width(), height = image.height();
    qint64 cutWidth = width, cutHeight = height;
    // Compares the aspect ratios by cross-multiplying, with rounding to the nearest pixel. For a
    // 400 x 100 image and a 105 x 105 target, 42,000 > 10,500, so cutWidth = (10,500 + 52) / 105 =
    // 100, and the cut starts at x = 150.
    if (width * target.height() > height * target.width())
        cutWidth = (height * target.width() + target.height() / 2) / target.height();
    else
        cutHeight = (width * target.height() + target.width() / 2) / target.width();
    // Rounding can reach zero, as with a 1 x 1 image and a 1000 x 1 target, where (1 + 500) / 1000
    // = 0. The clamp keeps at least one pixel.
    cutWidth = std::clamp<qint64>(cutWidth, 1, width);
    cutHeight = std::clamp<qint64>(cutHeight, 1, height);
    const QImage cut = image.copy(int((width - cutWidth) / 2), int((height - cutHeight) / 2),
                                  int(cutWidth), int(cutHeight));
    return cut.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
