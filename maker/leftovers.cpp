// SPDX-License-Identifier: MIT
#include "maker/leftovers.hpp"

#include "core/io_error.hpp"
#include "maker/disc_plan.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace maker {

namespace {

std::string hiddenPrefix(const fs::path& target) {
    // For target /out/disc the prefix is ".disc.making.". The leading dot hides the entry, and
    // removeLeftovers finds entries by this prefix.
    return "." + target.filename().native() + ".making.";
}

// Takes ownership of fd and tries a non-blocking exclusive flock on it. If another run holds the
// lock, the descriptor is closed and an empty one returned. An fd of -1 stays empty.
core::FileDescriptor lockNow(int fd) {
    core::FileDescriptor held(fd);
    if (held && ::flock(held.get(), LOCK_EX | LOCK_NB) != 0)
        held.reset();
    return held;
}

} // namespace

Claimed claimFolderBeside(const fs::path& target, const std::string& what) {
    // mkdtemp replaces the six X's, giving a new name in target's own folder. The lock is then
    // taken on the new folder's descriptor.
    std::string name = (target.parent_path() / (hiddenPrefix(target) + "XXXXXX")).native();
    if (!::mkdtemp(name.data()))
        throw std::runtime_error(what + ": cannot be made in " + target.parent_path().native() +
                                 ": " + core::errnoText(errno));
    return {name, lockNow(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))};
}

Claimed claimFileBeside(const fs::path& target, const std::string& what) {
    std::string name = (target.parent_path() / (hiddenPrefix(target) + "XXXXXX")).native();
    // mkostemp creates and opens the file in one step, so no other process can claim the same name
    // between the two.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(what + ": cannot be made in " + target.parent_path().native() +
                                 ": " + core::errnoText(errno));
    return {name, lockNow(fd)};
}

int removeLeftovers(const fs::path& target) {
    const std::string ours = hiddenPrefix(target);
    const std::string replaced = "." + target.filename().native() + ".old."; // earlier versions
    int removed = 0;
    std::error_code error;
    // With the error_code form, a folder that cannot be read yields no entries and does not throw.
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().native();
        if (!name.starts_with(ours) && !name.starts_with(replaced))
            continue;
        // Held by a run still going: its lock says so. A killed run's lock went with it.
        const core::FileDescriptor lock =
            lockNow(::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        // An empty lock means another run holds the entry or it could not be opened. O_NOFOLLOW
        // makes a link fail here, so links are skipped too.
        if (!lock)
            continue;
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
        ++removed;
    }
    return removed;
}

int removeOldScratch() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    const fs::path folder = tmp && *tmp ? tmp : "/tmp";
    const std::string prefix = std::string(MakerName) + ".";
    int removed = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().native();
        struct stat s {};
        // Only a real folder (lstat does not follow links) owned by this user qualifies. Its name
        // must be MakerName, a dot and exactly six more characters.
        if (!name.starts_with(prefix) || name.size() != prefix.size() + 6 ||
            ::lstat(entry.path().c_str(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::getuid())
            continue;
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
        ++removed;
    }
    return removed;
}

} // namespace maker
