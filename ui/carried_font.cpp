// SPDX-License-Identifier: MIT
#include "ui/carried_font.hpp"

#include "core/file_bytes.hpp"
#include "core/io_error.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

// A bold face is a few hundred kilobytes; CJK faces run to tens of megabytes, and more is none.
constexpr std::size_t FontBytesLimit = std::size_t{64} << 20;

// Only installed families with a true bold count: fontconfig answers any name with some
// fallback, and a synthesised bold is wider than the real one. In the order fontconfig's metric
// aliases prefer them.
QString installedArialMetricBold() {
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"Arial", "Liberation Sans", "Arimo"}) {
        const QString name = QString::fromLatin1(family);
        if (installed.contains(name, Qt::CaseInsensitive) &&
            QFontDatabase::styles(name).contains(QStringLiteral("Bold"), Qt::CaseInsensitive))
            return name;
    }
    return {};
}

} // namespace

QString arialMetricFamily() {
    const QString family = installedArialMetricBold();
    return family.isEmpty() ? QStringLiteral("Arial") : family;
}

bool registerCarriedFont(const QString& fontFile) {
    if (!installedArialMetricBold().isEmpty())
        return false;
    // Read as every file on the disc is; a face that is missing or is not a plain file of a sane
    // size is simply not used, as one that does not load. Qt keeps the bytes.
    std::string bytes;
    try {
        bytes = core::readFileBytes(QFile::encodeName(fontFile).toStdString(), FontBytesLimit);
    } catch (const core::IoError&) {
        return false;
    }
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (id < 0)
        return false;
    const QStringList added = QFontDatabase::applicationFontFamilies(id);
    if (added.isEmpty())
        return false;
    QFont::insertSubstitution(QStringLiteral("Arial"), added.first());
    return true;
}

QString carriedFontFile(const QString& piecesFolder) {
    return piecesFolder + QStringLiteral("/fonts/LiberationSans-Bold.ttf");
}
