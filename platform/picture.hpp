// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <filesystem>

// Loads a picture file, choosing the decoder by the file name's extension (".bmp" as a BMP).
// Throws core::IoError naming the file and the reason when it cannot be opened or decoded.
// Reads the bytes itself, so names that are not UTF-8 load too.
QPixmap loadPictureFile(const std::filesystem::path& file);
