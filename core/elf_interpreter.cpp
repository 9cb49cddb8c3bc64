// SPDX-License-Identifier: MIT
#include "core/elf_interpreter.hpp"

#include "core/file_bytes.hpp"
#include "core/posix_handles.hpp"

#include <bit>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

template <typename Header, typename ProgramHeader>
std::optional<std::filesystem::path> interpreterOf(int fd) {
    Header header{};
    // The entry size must equal the struct's size, or the entries would be read with the wrong
    // layout.
    if (!readExactlyAt(fd, &header, sizeof header, 0) ||
        header.e_phentsize != sizeof(ProgramHeader))
        return std::nullopt;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader entry{};
        if (!readExactlyAt(fd, &entry, sizeof entry,
                           header.e_phoff + std::uint64_t{i} * sizeof entry))
            return std::nullopt;
        if (entry.p_type != PT_INTERP)
            continue;
        // The name with its NUL, no longer than a path can be.
        if (entry.p_filesz < 2 || entry.p_filesz > PATH_MAX)
            return std::nullopt;
        std::string name(entry.p_filesz, '\0');
        if (!readExactlyAt(fd, name.data(), name.size(), entry.p_offset) || name.back() != '\0')
            return std::nullopt;
        name.pop_back();
        // A NUL inside the name or a relative name gives nothing, not a truncated or relative
        // path.
        if (name.find('\0') != std::string::npos || !name.starts_with('/'))
            return std::nullopt;
        return std::filesystem::path(name);
    }
    // Only the first PT_INTERP entry counts; a program with none, a static one, gives nothing.
    return std::nullopt;
}

// Where this kind of computer keeps its loader, whatever the programs at hand name.
constexpr const char* StandardLoaders[] = {
#if defined(__x86_64__) && defined(__ILP32__)
    "/libx32/ld-linux-x32.so.2",
#elif defined(__x86_64__)
    "/lib64/ld-linux-x86-64.so.2",
#elif defined(__i386__)
    "/lib/ld-linux.so.2",
#elif defined(__aarch64__)
    "/lib/ld-linux-aarch64.so.1",
#elif defined(__arm__)
    "/lib/ld-linux-armhf.so.3",
    "/lib/ld-linux.so.3",
#elif defined(__riscv) && __riscv_xlen == 64
    "/lib/ld-linux-riscv64-lp64d.so.1",
#elif defined(__powerpc64__)
    "/lib64/ld64.so.2",
#elif defined(__s390x__)
    "/lib/ld64.so.1",
#endif
};

bool sameFile(const struct stat& a, const struct stat& b) {
    // Device and inode identify the file, so any name that leads to it compares equal.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool sameMachine(int a, int b) {
    // Class and byte order in e_ident, then e_type and e_machine, alike in both classes.
    unsigned char first[EI_NIDENT + 4] = {}, second[EI_NIDENT + 4] = {};
    if (!readExactlyAt(a, first, sizeof first, 0) || !readExactlyAt(b, second, sizeof second, 0) ||
        std::memcmp(first, ELFMAG, SELFMAG) != 0 || std::memcmp(second, ELFMAG, SELFMAG) != 0)
        return false;
    // The bytes compared sit right after the two of e_type, which is e_machine. Comparing them raw
    // is meaningful because EI_DATA must already agree.
    return first[EI_CLASS] == second[EI_CLASS] && first[EI_DATA] == second[EI_DATA] &&
           std::memcmp(first + EI_NIDENT + 2, second + EI_NIDENT + 2, 2) == 0;
}

bool isSystemLoader(const std::filesystem::path& loader) {
    struct stat named {};
    // stat follows links, so a link to a regular file passes here.
    if (!loader.is_absolute() || ::stat(loader.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return false;
    auto is = [&](const std::filesystem::path& candidate) {
        struct stat st {};
        return ::stat(candidate.c_str(), &st) == 0 && sameFile(st, named);
    };
    // A program that cannot be opened, or that names no loader, is skipped.
    for (const char* program : {"/proc/self/exe", "/bin/sh"}) {
        const FileDescriptor fd(::open(program, O_RDONLY | O_CLOEXEC));
        if (const auto theirs = fd ? elfInterpreter(fd.get()) : std::nullopt; theirs && is(*theirs))
            return true;
    }
    // This is the fallback when neither program names the same file.
    for (const char* standard : StandardLoaders)
        if (is(standard))
            return true;
    return false;
}

std::optional<std::filesystem::path> elfInterpreter(int fd) {
    unsigned char ident[EI_NIDENT] = {};
    if (!readExactlyAt(fd, ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    // Only native byte order is read, because the headers are read straight into the system's
    // structs.
    const unsigned char nativeOrder =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != nativeOrder)
        return std::nullopt;
    // The class chooses the header layout; any other value gives nothing.
    switch (ident[EI_CLASS]) {
    case ELFCLASS64:
        return interpreterOf<Elf64_Ehdr, Elf64_Phdr>(fd);
    case ELFCLASS32:
        return interpreterOf<Elf32_Ehdr, Elf32_Phdr>(fd);
    default:
        return std::nullopt;
    }
}

} // namespace core
