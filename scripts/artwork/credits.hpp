// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

// The credits card shown at the lower left of the window, 129 x 187, in true colour.
QImage paintCredits();
