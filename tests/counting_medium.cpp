// SPDX-License-Identifier: MIT
// A read-only medium for tests and benchmarks: a FUSE passthrough of a folder that records every
// read request the kernel sends it (file, offset, size), in the order they come, and can show
// regular files without execute bits, as FAT sticks and plain ISO images do. Its file system type
// is fuse.SUBTYPE, so a subtype naming iso9660 passes for an optical disc's image. It can be
// mounted without exec; a file can be read past the page cache, so that every reading of it
// shows in the log (--uncached PATH); and one file can change once read: opened after its first
// read, PATH answers with SOURCE/PATH.later, of the same size, uncached (--changes PATH).
//
// usage: counting_medium SOURCE MOUNTPOINT LOG [--hide-exec] [--noexec] [--subtype NAME]
//                        [--uncached PATH]... [--changes PATH]
// Runs in the foreground until unmounted, then writes LOG: one line per request,
// "time<TAB>offset<TAB>size<TAB>path", the time in seconds of the real-time clock and the path
// relative to SOURCE. Like a disc, it keeps what was read in the page cache until unmounted: a
// fresh mount is a cold medium.
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

struct Request {
    timespec time;
    std::string path;
    off_t offset;
    size_t size;
};

struct Medium {
    int source = -1;
    bool hideExec = false;
    std::set<std::string> uncached; // relative to the source, as is changes
    std::string changes;
    bool changesRead = false;
    std::string log;
    std::mutex lock;
    std::vector<Request> requests;
};

Medium& medium() {
    return *static_cast<Medium*>(fuse_get_context()->private_data);
}

// FUSE paths begin with '/'; the source folder is held open and entered relative to it.
std::string relative(const char* path) {
    return path[1] == '\0' ? std::string(".") : std::string(path + 1);
}

int mediumGetattr(const char* path, struct stat* st, fuse_file_info*) {
    if (::fstatat(medium().source, relative(path).c_str(), st, AT_SYMLINK_NOFOLLOW) != 0)
        return -errno;
    if (medium().hideExec && S_ISREG(st->st_mode))
        st->st_mode &= ~(S_IXUSR | S_IXGRP | S_IXOTH);
    return 0;
}

int mediumReadlink(const char* path, char* buffer, size_t size) {
    const ssize_t n = ::readlinkat(medium().source, relative(path).c_str(), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int mediumReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                  fuse_readdir_flags) {
    const int fd =
        ::openat(medium().source, relative(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return -errno;
    }
    while (const dirent* entry = ::readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
    ::closedir(dir);
    return 0;
}

int mediumOpen(const char* path, fuse_file_info* info) {
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    Medium& m = medium();
    std::string name = relative(path);
    if (m.uncached.count(name) != 0)
        info->direct_io = 1;
    if (name == m.changes) {
        const std::lock_guard<std::mutex> hold(m.lock);
        if (m.changesRead)
            name += ".later";
    }
    const int fd = ::openat(m.source, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    info->fh = static_cast<uint64_t>(fd);
    return 0;
}

int mediumRead(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    const ssize_t n = ::pread(static_cast<int>(info->fh), buffer, size, offset);
    if (n < 0)
        return -errno;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Medium& m = medium();
    const std::lock_guard<std::mutex> hold(m.lock);
    m.requests.push_back({now, relative(path), offset, size});
    if (relative(path) == m.changes)
        m.changesRead = true;
    return static_cast<int>(n);
}

int mediumRelease(const char*, fuse_file_info* info) {
    ::close(static_cast<int>(info->fh));
    return 0;
}

int mediumStatfs(const char*, struct statvfs* st) {
    return ::fstatvfs(medium().source, st) == 0 ? 0 : -errno;
}

int mediumAccess(const char* path, int mode) {
    struct stat st {};
    if (const int failed = mediumGetattr(path, &st, nullptr))
        return failed;
    if ((mode & W_OK) != 0)
        return -EROFS;
    if ((mode & X_OK) != 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0)
        return -EACCES;
    return 0;
}

void* mediumInit(fuse_conn_info*, fuse_config* config) {
    config->use_ino = 1;
    // A disc never changes under the kernel: what it read stays valid.
    config->kernel_cache = 1;
    config->entry_timeout = config->attr_timeout = 3600;
    return fuse_get_context()->private_data;
}

void mediumDestroy(void* data) {
    const Medium& m = *static_cast<Medium*>(data);
    if (FILE* out = std::fopen(m.log.c_str(), "w")) {
        for (const Request& r : m.requests)
            std::fprintf(out, "%lld.%09ld\t%lld\t%zu\t%s\n", static_cast<long long>(r.time.tv_sec),
                         r.time.tv_nsec, static_cast<long long>(r.offset), r.size, r.path.c_str());
        std::fclose(out);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s SOURCE MOUNTPOINT LOG [--hide-exec] [--noexec] [--subtype NAME] "
                     "[--uncached PATH]... [--changes PATH]\n",
                     argv[0]);
        return 2;
    }
    Medium m;
    m.log = argv[3];
    m.source = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m.source < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::string subtype = "counting";
    bool noexec = false;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hide-exec") == 0)
            m.hideExec = true;
        else if (std::strcmp(argv[i], "--noexec") == 0)
            noexec = true;
        else if (std::strcmp(argv[i], "--uncached") == 0 && i + 1 < argc)
            m.uncached.insert(argv[++i]);
        else if (std::strcmp(argv[i], "--changes") == 0 && i + 1 < argc)
            m.uncached.insert(m.changes = argv[++i]);
        else if (std::strcmp(argv[i], "--subtype") == 0 && i + 1 < argc)
            subtype = argv[++i];
        else {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    const std::string options = "ro,fsname=counting-medium,subtype=" + subtype +
                                (noexec ? ",noexec" : "") +
                                (::geteuid() == 0 ? ",allow_other" : "");
    std::vector<const char*> fuseArgs = {argv[0], "-f", "-s", "-o", options.c_str(), argv[2]};

    fuse_operations ops{};
    ops.getattr = mediumGetattr;
    ops.readlink = mediumReadlink;
    ops.readdir = mediumReaddir;
    ops.open = mediumOpen;
    ops.read = mediumRead;
    ops.release = mediumRelease;
    ops.statfs = mediumStatfs;
    ops.access = mediumAccess;
    ops.init = mediumInit;
    ops.destroy = mediumDestroy;
    return fuse_main(static_cast<int>(fuseArgs.size()), const_cast<char**>(fuseArgs.data()), &ops,
                     &m);
}
