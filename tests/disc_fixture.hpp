// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A disc folder made in a temporary directory and removed afterwards.
class DiscFixture {
public:
    DiscFixture();
    ~DiscFixture();
    DiscFixture(const DiscFixture&) = delete;
    DiscFixture& operator=(const DiscFixture&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path path(std::string_view relative) const { return root_ / relative; }

    // Each makes the folders on the way; returns the full path.
    std::filesystem::path folder(std::string_view relative) const;
    std::filesystem::path file(std::string_view relative, std::string_view content = "") const;
    // A symbolic link at `relative` to `target`, as written.
    std::filesystem::path link(std::string_view relative,
                               const std::filesystem::path& target) const;
    // A 24-bit BMP filled with one colour.
    std::filesystem::path bmp(std::string_view relative, int width, int height,
                              unsigned rgb = 0x808080) const;

private:
    std::filesystem::path root_;
};
