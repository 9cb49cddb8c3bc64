// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

// The main window's picture, 448 x 336, in true colour.
QImage paintBackground();
