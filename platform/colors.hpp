// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

using TColor = QColor;

// Each colour is given as 8-bit red, green and blue values, and each is fully opaque.
inline const TColor clBlack{0, 0, 0};
inline const TColor clGray{128, 128, 128};
inline const TColor clLime{0, 255, 0};
inline const TColor clTeal{0, 128, 128};
