// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QString>
#include <filesystem>
#include <optional>

namespace core {
class Disc;
}

// A publisher's artwork: plain files in the disc's artwork folder (core::layout names them),
// each optional, each replacing its built-in counterpart.
struct DiscArtwork {
    std::optional<QPixmap> background; // at core::layout::BackgroundSize
    std::optional<QPixmap> credits;    // at core::layout::CreditsSize
    std::optional<QString> title;
    std::optional<QString> creditsText; // what the card says, for a screen reader
};

// Reads the artwork in `folder`, each file as every file on the disc (regular, bounded, opened
// without blocking, into memory, and only where it lies on `disc` after every link), pictures
// under an allocation limit. A picture of another size is cut centred to its place's shape and
// scaled to cover it, as the disc maker does. A folder that is not there holds no artwork.
// Throws core::ViewerError naming the file (as a user knows its path) and the reason when one is
// there but cannot be used; then none of it should be.
DiscArtwork loadDiscArtwork(const core::Disc& disc, const std::filesystem::path& folder);

// What the built-in credits card says.
QString builtInCreditsText();
