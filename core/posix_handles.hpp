// SPDX-License-Identifier: MIT
#pragma once

#include <dirent.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace core {

// Owns an open file descriptor and closes it once, when it goes or is reset.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }
    // close() is async-signal-safe, so a forked child may reset too.
    void reset(int fd = -1) noexcept {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

struct DirectoryCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

// An open directory stream, closed when it goes; null when the folder could not be opened.
using DirectoryStream = std::unique_ptr<DIR, DirectoryCloser>;

inline DirectoryStream openDirectory(const char* folder) {
    return DirectoryStream(::opendir(folder));
}

} // namespace core
