// SPDX-License-Identifier: MIT
#include "maker/file_copy.hpp"

#include "core/io_error.hpp"
#include "core/posix_handles.hpp"
#include "maker/tool_run.hpp"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace maker {

namespace {

constexpr std::size_t Chunk = std::size_t{32} << 20;

// A plain read and write, for file systems where copy_file_range is refused.
ssize_t copyByHand(int in, int out, std::size_t bytes) {
    static thread_local std::vector<char> buffer(1 << 20);
    const ssize_t got = ::read(in, buffer.data(), std::min(bytes, buffer.size()));
    if (got <= 0)
        return got;
    for (ssize_t put = 0; put < got;) {
        const ssize_t n = ::write(out, buffer.data() + put, static_cast<std::size_t>(got - put));
        if (n < 0 && errno != EINTR)
            return -1;
        put += std::max<ssize_t>(n, 0);
    }
    return got;
}

} // namespace

void copyFile(const fs::path& from, const fs::path& to, mode_t mode,
              const std::function<void(std::uintmax_t)>& copied, std::stop_token stop) {
    const core::FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in)
        core::throwIoError("Cannot read", from, errno);
    const core::FileDescriptor out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777));
    if (!out)
        core::throwIoError("Cannot write", to, errno);
    ::fchmod(out.get(), mode & 07777); // the umask must not take the execute bits a disc needs
    if (::ioctl(out.get(), FICLONE, in.get()) == 0) {
        if (copied) {
            struct stat s {};
            ::fstat(in.get(), &s);
            copied(static_cast<std::uintmax_t>(s.st_size));
        }
        return;
    }
    bool byHand = false;
    for (;;) {
        if (stop.stop_requested())
            throw Cancelled{};
        ssize_t n = byHand ? copyByHand(in.get(), out.get(), Chunk)
                           : ::copy_file_range(in.get(), nullptr, out.get(), nullptr, Chunk, 0);
        if (n < 0 && !byHand &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
             errno == EBADF)) {
            byHand = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            core::throwIoError("Cannot write", to, errno);
        if (n == 0)
            break;
        if (copied)
            copied(static_cast<std::uintmax_t>(n));
    }
}

void copyTree(const fs::path& from, const fs::path& to, std::stop_token stop) {
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        struct stat s {};
        if (::lstat(entry.path().c_str(), &s) != 0)
            core::throwIoError("Cannot read", entry.path(), errno);
        if (S_ISLNK(s.st_mode)) {
            fs::copy_symlink(entry.path(), target);
        } else if (S_ISDIR(s.st_mode)) {
            if (::mkdir(target.c_str(), 0700) != 0)
                core::throwIoError("Cannot make folder", target, errno);
            copyTree(entry.path(), target, stop);
            ::chmod(target.c_str(), s.st_mode & 07777);
        } else {
            copyFile(entry.path(), target, s.st_mode, {}, stop);
        }
    }
}

} // namespace maker
