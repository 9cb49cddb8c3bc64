// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

// Returns the named face at a pixel size. Throws if fontconfig would substitute another family,
// since that would silently change the committed artwork.
QFont requireFont(const QString& family, int pixelSize, QFont::Weight weight,
                  QFont::HintingPreference hinting = QFont::PreferNoHinting);
