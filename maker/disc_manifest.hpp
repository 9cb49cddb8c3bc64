// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

namespace maker {

// The list of everything the maker wrote into a disc folder, kept in the disc as its marker
// (MarkerFile), so a later run replaces the folder only while it holds nothing else.

// Writes the manifest of `disc`: every entry below it, the manifest included.
void writeManifest(const std::filesystem::path& disc);

// The first entry of `disc` (in name order, relative to it) that its manifest does not list,
// or nothing when it holds only what the maker wrote. A disc from before manifests carries a
// marker without a list; then only the disc's own folders and start script count as the maker's.
// Throws core::IoError when the folder cannot be read whole.
std::optional<std::filesystem::path> foreignEntry(const std::filesystem::path& disc);

} // namespace maker
