// SPDX-License-Identifier: MIT
#include "disc_fixture.hpp"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

// mkdtemp swaps the trailing XXXXXX of the pattern in place for unique characters and creates the
// folder. The string must therefore be writable (data() is non-const from C++17) and must end in
// exactly that suffix. A null return means nothing was made, and the constructor throws, so no
// destructor runs for it.
DiscFixture::DiscFixture() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "discfront-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
}

// Owner rights are added back to the root first, so remove_all can enter it even if a test took
// them away. Both calls put their errors into `ignored` instead of throwing from a destructor.
DiscFixture::~DiscFixture() {
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path DiscFixture::folder(std::string_view relative) const {
    const auto full = root_ / relative;
    std::filesystem::create_directories(full);
    return full;
}

std::filesystem::path DiscFixture::file(std::string_view relative, std::string_view content) const {
    const auto full = root_ / relative;
    std::filesystem::create_directories(full.parent_path());
    // Binary mode writes the bytes of content as given, embedded zeros included, and truncates a
    // file that is already there.
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

std::filesystem::path DiscFixture::link(std::string_view relative,
                                        const std::filesystem::path& target) const {
    const auto full = root_ / relative;
    std::filesystem::create_directories(full.parent_path());
    // The target is stored as written, so a relative target is read from the link's own folder,
    // not from root_. An entry already at full makes create_symlink throw.
    std::filesystem::create_symlink(target, full);
    return full;
}

std::filesystem::path DiscFixture::bmp(std::string_view relative, int width, int height,
                                       unsigned rgb) const {
    // Each row is padded to a multiple of four bytes: width 5 gives 15 bytes, and (15 + 3) & ~3 =
    // 16, so each row gets one zero pad byte.
    const int stride = (width * 3 + 3) & ~3;
    const std::uint32_t pixels = static_cast<std::uint32_t>(stride * height);
    std::vector<unsigned char> out;
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    // A 14-byte file header (signature, total size, reserved, pixel offset) comes first, then a
    // 40-byte info header, so pixels start at 54. The info header holds its size, width, height,
    // one plane, 24 bits, no compression, image size, the two resolution fields and zero palette
    // counts.
    out.push_back('B');
    out.push_back('M');
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bytes go out low byte first, so 0xRRGGBB is written as blue, green, red, the order
            // 24-bit BMP pixels use; every pixel is the same, so row order does not matter.
            out.push_back(static_cast<unsigned char>(rgb));
            out.push_back(static_cast<unsigned char>(rgb >> 8));
            out.push_back(static_cast<unsigned char>(rgb >> 16));
        }
        for (int pad = width * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return file(relative, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}
