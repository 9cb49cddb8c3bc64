// SPDX-License-Identifier: MIT
#pragma once

#include "core/posix_handles.hpp"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace maker {

// What the check saw of one of the publisher's files, so that make() reads that very file or
// refuses: the publisher's folder may change between the two.
struct SeenFile {
    std::filesystem::path real; // where it lay, links resolved
    dev_t device = 0;
    ino_t inode = 0;
    std::uintmax_t bytes = 0;
    timespec modified{};
    // How ffmpeg read it, when it did: its demuxer ("mov", "image2") and picture codec, given to
    // ffmpeg again where it reads the file through a descriptor and has no name to go by.
    std::string format;
    std::string codec;
};

// One of the publisher's files, open for reading. It is opened once, as a regular file, without
// waiting on a FIFO or a device; whatever reads it, reads it through this descriptor. A failure
// throws std::runtime_error with the reason alone ("it is a FIFO, not a regular file"), for the
// caller to put after the input's name.
class InputFile {
public:
    // `file` as the publisher gave it, links followed.
    static InputFile open(const std::filesystem::path& file);
    // The file `seen` describes and no other: its real path without following a link there, of
    // the same device, inode, size and modification time.
    static InputFile reopen(const SeenFile& seen);

    int fd() const { return fd_.get(); }
    std::uintmax_t bytes() const { return seen_.bytes; }
    const SeenFile& seen() const { return seen_; }
    // What the check records of it: seen(), with the real path it was found at.
    SeenFile record() const;
    // Throws when its size or modification time moved since it was opened, or when `path` no
    // longer names it: what was read of it may be of another file or of a file being written.
    void unchanged(const std::filesystem::path& path = {}) const;
    // Its first `bytes` bytes (fewer when it is shorter).
    std::string head(std::size_t bytes) const;

private:
    InputFile(core::FileDescriptor fd, SeenFile seen)
        : fd_(std::move(fd)), seen_(std::move(seen)) {}
    core::FileDescriptor fd_;
    SeenFile seen_;
};

// The descriptor number a tool sees the `slot`th of the files it is given on (ToolOptions::
// inherit), and ffmpeg's input arguments that read `file` there: the demuxer and picture codec
// the check found, then -i.
inline constexpr int FirstToolFd = 3;
std::vector<std::string> toolInput(const InputFile& file, int slot = 0);

} // namespace maker
