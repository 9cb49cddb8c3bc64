// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A publisher's artwork as the disc maker writes it: both pictures at their sizes, in one
// colour each, and the two texts, in `folder`.
struct ArtworkColours {
    std::uint32_t background = 0x2040c0;
    std::uint32_t credits = 0xc04020;
};
void writeArtworkSet(const std::filesystem::path& folder, ArtworkColours colours = {});

// A PNG of `width` x `height` pixels in one colour, as bytes.
std::string pngBytes(int width, int height, std::uint32_t rgb);

// Recomputes the checksum of every whole chunk of the PNG `bytes`, so that a changed byte
// reaches the decoder instead of failing its checksum.
void fixPngChecksums(std::string& bytes);
