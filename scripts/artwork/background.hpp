// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

// The main window's picture, 448 x 336, in true colour: a night sky, a film strip running into
// a glowing sphere and a glow behind each menu word; with `title`, the demo disc's title
// lettered in gold across the upper right.
QImage paintBackground(bool title);
