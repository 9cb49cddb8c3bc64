// SPDX-License-Identifier: MIT
#pragma once

#include "indexed_image.hpp"

#include <QString>

// Re-reads a written BMP's headers byte by byte and checks every field the disc's player relies
// on, then decodes the file with Qt's own reader and compares each pixel with what was meant to be
// written. Returns a one-line description of the header, or sets *error.
QString verifyBmp(const QString& path, const IndexedImage& expected, int bitsPerPixel,
                  int pixelsPerMetre, QString* error);
