// SPDX-License-Identifier: MIT
#include "ui/carried_font.hpp"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

// Only installed families with a true bold count: fontconfig answers any name with some
// fallback, and a synthesised bold is wider than the real one.
bool systemHasArialMetricBold() {
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"Arial", "Liberation Sans", "Arimo"}) {
        const QString name = QString::fromLatin1(family);
        if (installed.contains(name, Qt::CaseInsensitive) &&
            QFontDatabase::styles(name).contains(QStringLiteral("Bold"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool registerCarriedFont(const QString& fontFile) {
    if (systemHasArialMetricBold())
        return false;
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0)
        return false;
    const QStringList added = QFontDatabase::applicationFontFamilies(id);
    if (added.isEmpty())
        return false;
    QFont::insertSubstitution(QStringLiteral("Arial"), added.first());
    return true;
}

QString carriedFontFile() {
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/fonts/LiberationSans-Bold.ttf");
}
