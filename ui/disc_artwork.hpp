// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

// A publisher's artwork: a Qt resource file that the disc maker puts beside the program. It
// holds pictures under the built-in artwork's paths (":/assets/background.bmp", ...), which it
// then replaces, and optionally the window's title as ":/assets/title.txt".
//
// Loads `file` when it exists and returns the title it carries, if any. Throws core::IoError
// when the file is there but is not a resource file.
std::optional<QString> loadDiscArtwork(const QString& file);
