// SPDX-License-Identifier: MIT
#include "maker/free_space.hpp"

#include "core/disc_layout.hpp"
#include "maker/sizes.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace maker {

namespace {

constexpr std::uintmax_t FolderBlock = 4096; // ext4, exFAT and FAT sticks of today
constexpr std::uintmax_t ImageBlock = 2048;  // ISO 9660
// The image's own structures (system area, descriptors, three directory trees, path tables)
// beyond a record per file.
constexpr std::uintmax_t ImageOverhead = std::uintmax_t{1} << 20;

std::uintmax_t roundUp(std::uintmax_t bytes, std::uintmax_t block) {
    return (bytes + block - 1) / block * block;
}

// Adds one file of `bytes` to both counts.
void add(DiscSize& size, std::uintmax_t bytes) {
    size.folder += roundUp(bytes, FolderBlock);
    size.image += roundUp(bytes, ImageBlock) + ImageBlock; // and its records in the trees
}

std::uintmax_t fileBytes(const fs::path& file) {
    std::error_code error;
    const auto bytes = fs::file_size(file, error);
    return error ? 0 : bytes;
}

struct Place {
    fs::path folder;
    dev_t device = 0;
    std::uintmax_t free = 0;
};

std::optional<Place> place(const fs::path& folder) {
    struct stat st {};
    struct statvfs vfs {};
    if (::stat(folder.c_str(), &st) != 0 || ::statvfs(folder.c_str(), &vfs) != 0)
        return std::nullopt; // the checks of OUT and --iso say why
    return Place{folder, st.st_dev, std::uintmax_t{vfs.f_bavail} * vfs.f_frsize};
}

} // namespace

DiscSize discSize(const Plan& plan) {
    DiscSize size;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(plan.installation.bundle, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        add(size, it->is_regular_file(error) ? it->file_size(error) : 0);
    add(size, fileBytes(plan.player));
    for (const VideoFile& video : plan.videos)
        add(size, video.bytes);
    // Logo frames: 8-bit BMPs with a palette, rows padded to 4 bytes.
    const std::uintmax_t frame =
        14 + 40 + 256 * 4 + std::uintmax_t{layout::FrameSize} * roundUp(layout::FrameSize, 4);
    for (int i = 0; i < layout::FrameCount; ++i)
        add(size, frame);
    // Artwork as PNG is never larger than its pixels in RGBA, plus its headers.
    for (const auto& [picture, shown] : {std::pair{plan.inputs.background, layout::BackgroundSize},
                                         std::pair{plan.inputs.credits, layout::CreditsSize}})
        if (picture)
            add(size, std::uintmax_t{4} * shown.width * shown.height + FolderBlock);
    for (int small = 0; small < 8; ++small) // title, card text, manifests, marker, folders
        add(size, 64 * 1024);
    size.image += ImageOverhead;
    return size;
}

std::vector<Problem> spaceProblems(const Plan& plan) {
    std::vector<Problem> problems;
    if (plan.outParent.empty())
        return problems;
    const DiscSize size = discSize(plan);
    const auto out = place(plan.outParent);
    const auto image = plan.iso ? place(plan.iso->parent_path()) : std::nullopt;
    const auto lacks = [](std::uintmax_t needed, const Place& at, const char* verb = "needs") {
        return std::string(verb) + " " + humanSize(needed) + " and only " + humanSize(at.free) +
               " is free in " + at.folder.native();
    };
    if (out && size.folder > out->free)
        problems.push_back(
            {Input::Out, 0, plan.inputs.out.native() + ": the disc " + lacks(size.folder, *out)});
    if (!image)
        return problems;
    const std::string what = "--iso " + plan.inputs.iso->native();
    if (size.image > image->free)
        problems.push_back({Input::Iso, 0, what + ": the image " + lacks(size.image, *image)});
    else if (out && out->device == image->device && size.folder <= out->free &&
             size.folder + size.image > image->free)
        problems.push_back({Input::Iso, 0,
                            what + ": the disc folder and the image, on one disk, " +
                                lacks(size.folder + size.image, *image, "need")});
    return problems;
}

} // namespace maker
