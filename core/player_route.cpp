// SPDX-License-Identifier: MIT
#include "core/player_route.hpp"

#include "core/elf_interpreter.hpp"
#include "core/launch_command.hpp"
#include "core/script_start.hpp"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <unistd.h>

namespace core {

namespace {

// The start of an ELF header: its class, byte order and machine, which tell where it runs.
struct ElfKind {
    // These come from e_ident[EI_CLASS], e_ident[EI_DATA] and e_machine. The defaulted == compares
    // two programs on all three at once.
    unsigned char elfClass = 0;
    unsigned char byteOrder = 0;
    std::uint16_t machine = 0;
    bool operator==(const ElfKind&) const = default;
};

// pread leaves the descriptor's own offset as it is, so later reads of the same descriptor are
// unaffected. It retries on EINTR and stops at end of file or an error. The result may be shorter
// than asked for, and callers check its size.
std::string readHead(int fd, std::size_t bytes) {
    std::string head(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(fd, head.data() + got, bytes - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    return head;
}

std::optional<ElfKind> elfKind(int fd) {
    // e_machine follows e_ident and e_type in both classes, in the file's byte order.
    const std::string head = readHead(fd, EI_NIDENT + 4);
    if (head.size() < EI_NIDENT + 4 || std::memcmp(head.data(), ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    // e_type takes the two bytes at EI_NIDENT, and e_machine the two after it. For bytes 0x12
    // 0x34, a little-endian file gives 0x3412 and a big-endian one gives 0x1234.
    const auto low = static_cast<unsigned char>(head[EI_NIDENT + 2]);
    const auto high = static_cast<unsigned char>(head[EI_NIDENT + 3]);
    const unsigned char order = static_cast<unsigned char>(head[EI_DATA]);
    return ElfKind{
        static_cast<unsigned char>(head[EI_CLASS]), order,
        static_cast<std::uint16_t>(order == ELFDATA2MSB ? low << 8 | high : high << 8 | low)};
}

std::string describe(const ElfKind& kind) {
    // The width is used only for RISC-V and unknown machines, and any class other than 64-bit is
    // called 32-bit.
    const char* bits = kind.elfClass == ELFCLASS64 ? "64-bit" : "32-bit";
    switch (kind.machine) {
    case EM_X86_64:
        return kind.elfClass == ELFCLASS64 ? "x86-64" : "x32";
    case EM_386:
        return "32-bit x86";
    case EM_AARCH64:
        return "64-bit ARM";
    case EM_ARM:
        return "32-bit ARM";
    case EM_RISCV:
        return std::string(bits) + " RISC-V";
    case EM_PPC64:
        return "64-bit POWER";
    case EM_S390:
        return "IBM Z";
    default:
        return std::string(bits) + " machine " + std::to_string(kind.machine);
    }
}

} // namespace

// Problems are tested in a fixed order, and the first one found is returned. A script is judged by
// its #! line alone. A native program is judged on machine mismatch, then a missing loader, then
// loader mismatch.
std::optional<std::string> playerRouteProblem(int player, std::optional<int> discProgram) {
    const std::string head = readHead(player, InterpreterLineLimit);
    if (head.starts_with("#!")) {
        const auto line = parseInterpreterLine(head);
        if (!line)
            return "its first line names no interpreter";
        // A relative interpreter would be looked up from wherever the script is started, so only a
        // full path is accepted.
        if (!line->interpreter.starts_with('/'))
            return "its first line names its interpreter \"" + line->interpreter +
                   "\" without a full path, so it starts only where the medium shows execute bits";
        if (const auto why = whyCannotRun(line->interpreter))
            return "its interpreter \"" + line->interpreter + "\" cannot run here: " + *why;
        return std::nullopt;
    }
    const auto kind = elfKind(player);
    if (!kind)
        return "it is neither a native program nor a script, so nothing starts it";
    // Without a disc program, or when it is not ELF, discKind is empty and the machine comparison
    // is skipped.
    const auto discKind = discProgram ? elfKind(*discProgram) : std::nullopt;
    if (discKind && kind != discKind)
        return "it is a program for " + describe(*kind) + " computers and the disc's program for " +
               describe(*discKind) + " ones";
    const auto loader = elfInterpreter(player);
    if (!loader)
        return "it is a program without a dynamic loader (a static one), which starts only where "
               "the medium shows execute bits";
    const auto discLoader = discProgram ? elfInterpreter(*discProgram) : std::nullopt;
    // The loaders are compared as paths, byte for byte; with no disc loader known, any player
    // loader passes.
    if (discLoader && loader != discLoader)
        return "it needs the dynamic loader \"" + loader->native() +
               "\", which viewers' computers may lack: the disc's program uses \"" +
               discLoader->native() + "\"";
    return std::nullopt;
}

} // namespace core
