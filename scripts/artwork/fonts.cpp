// SPDX-License-Identifier: MIT
#include "fonts.hpp"

#include <QFontInfo>

#include <stdexcept>

QFont requireFont(const QString& family, int pixelSize, QFont::Weight weight,
                  QFont::HintingPreference hinting) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setHintingPreference(hinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    // QFontInfo reports the face the font database actually matched, which may be a different
    // family from the one requested.
    const QFontInfo info(font);
    // The comparison is exact, so a family name that differs only in case or spacing also throws.
    if (info.family() != family)
        throw std::runtime_error(QStringLiteral("font \"%1\" is not installed (got \"%2\")")
                                     .arg(family, info.family())
                                     .toStdString());
    return font;
}
