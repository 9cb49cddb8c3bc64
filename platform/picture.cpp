// SPDX-License-Identifier: MIT
#include "platform/picture.hpp"

#include "core/file_bytes.hpp"
#include "core/io_error.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

QPixmap loadArtwork(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QImage decodePicture(const std::string& bytes, const std::filesystem::path& file,
                     const char* format, int allocationLimitMiB, bool sniff) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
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
    const QByteArray format = QByteArray::fromStdString(file.extension().string()).mid(1).toLower();
    // Converted once here: painting an indexed image on every paint is many times slower.
    return QPixmap::fromImage(decodePicture(bytes, file, format.constData(), 128, true));
}
