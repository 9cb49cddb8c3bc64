// SPDX-License-Identifier: MIT
#include "maker/file_copy.hpp"

#include "core/io_error.hpp"
#include "core/posix_handles.hpp"
#include "maker/input_file.hpp"
#include "maker/tool_run.hpp"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace maker {

namespace {

// Each copy_file_range call moves at most 32 MiB, so a stop is noticed between chunks of a large
// file.
constexpr std::size_t Chunk = std::size_t{32} << 20;

// A plain read and write, for file systems where copy_file_range is refused.
ssize_t copyByHand(int in, int out, std::size_t bytes) {
    // A 1 MiB buffer made once for each thread and reused by every later call on it.
    static thread_local std::vector<char> buffer(1 << 20);
    const ssize_t got = ::read(in, buffer.data(), std::min(bytes, buffer.size()));
    if (got <= 0)
        return got;
    // Writes until everything read has been written, retrying after EINTR; any other write error
    // returns -1.
    for (ssize_t put = 0; put < got;) {
        const ssize_t n = ::write(out, buffer.data() + put, static_cast<std::size_t>(got - put));
        if (n < 0 && errno != EINTR)
            return -1;
        put += std::max<ssize_t>(n, 0);
    }
    return got;
}

} // namespace

void copyFile(const InputFile& from, const fs::path& to, mode_t mode,
              const std::function<void(std::uintmax_t)>& copied, std::stop_token stop) {
    const int in = from.fd();
    const core::FileDescriptor out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777));
    if (!out)
        core::throwIoError("Cannot write", to, errno);
    ::fchmod(out.get(), mode & 07777); // the umask must not take the execute bits a disc needs
    const std::uintmax_t whole = from.bytes();
    file_clone_range range{};
    range.src_fd = in;
    range.src_length = whole;
    // Asks the file system to share the source's blocks with the target in one call; an empty file
    // skips this and leaves an empty target.
    if (whole > 0 && ::ioctl(out.get(), FICLONERANGE, &range) == 0) {
        // A clone is still checked against the file as it was opened, as a copy is at the end.
        from.unchanged();
        if (copied)
            copied(whole);
        return;
    }
    bool byHand = false;
    // Never more than the size it had when opened: a file that grows meanwhile, or one that reads
    // without end, is cut there and then refused as changed.
    for (std::uintmax_t done = 0; done < whole;) {
        if (stop.stop_requested())
            throw Cancelled{};
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uintmax_t>(Chunk, whole - done));
        ssize_t n = byHand ? copyByHand(in, out.get(), want)
                           : ::copy_file_range(in, nullptr, out.get(), nullptr, want, 0);
        // These errors mean copy_file_range cannot serve this pair of files, so the same chunk is
        // tried again with a plain read and write.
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
        // The file ended before the size it had when opened.
        if (n == 0)
            throw std::runtime_error("it changed while it was read: it ended early");
        done += static_cast<std::uintmax_t>(n);
        if (copied)
            copied(static_cast<std::uintmax_t>(n));
    }
    from.unchanged();
}

// Opens `from` itself and reports every failure as a core::IoError naming it.
void copyFile(const fs::path& from, const fs::path& to, mode_t mode,
              const std::function<void(std::uintmax_t)>& copied, std::stop_token stop) {
    std::optional<InputFile> in;
    try {
        in.emplace(InputFile::open(from));
    } catch (const std::runtime_error& e) {
        throw core::IoError("Cannot read", from, e.what());
    }
    try {
        copyFile(*in, to, mode, copied, stop);
    } catch (const core::IoError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw core::IoError("Cannot read", from, e.what());
    }
}

// lstat looks at each entry itself, so links are copied as links rather than followed.
void copyTree(const fs::path& from, const fs::path& to, std::stop_token stop) {
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        struct stat s {};
        if (::lstat(entry.path().c_str(), &s) != 0)
            core::throwIoError("Cannot read", entry.path(), errno);
        if (S_ISLNK(s.st_mode)) {
            fs::copy_symlink(entry.path(), target);
        } else if (S_ISDIR(s.st_mode)) {
            // A folder is made with 0700 so its contents can be written, then given the source's
            // mode once it is filled, so a read-only folder can still be copied.
            if (::mkdir(target.c_str(), 0700) != 0)
                core::throwIoError("Cannot make folder", target, errno);
            copyTree(entry.path(), target, stop);
            ::chmod(target.c_str(), s.st_mode & 07777);
        } else {
            // Files keep the source's mode, execute bits included.
            copyFile(entry.path(), target, s.st_mode, {}, stop);
        }
    }
}

} // namespace maker
