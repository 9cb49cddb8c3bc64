// SPDX-License-Identifier: MIT
// Which players the disc's program cannot start from a medium that shows no execute bits.
#include "core/player_route.hpp"
#include "core/posix_handles.hpp"
#include "disc_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <fcntl.h>

namespace {

// A 64-bit little-endian ELF header for `machine`, with a PT_INTERP naming `loader` if given.
std::string elf(std::uint16_t machine, const std::string& loader,
                unsigned char elfClass = ELFCLASS64) {
    // Zeroed first, so every field not set below reads as 0.
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elfClass;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = machine;
    // The program headers follow the ELF header directly; with no loader there are none, so the
    // file has no PT_INTERP and reads as a static program.
    header.e_phoff = sizeof header;
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = loader.empty() ? 0 : 1;
    Elf64_Phdr interp{};
    interp.p_type = PT_INTERP;
    // The loader's path lies right after the one program header, and its size counts the NUL
    // appended below.
    interp.p_offset = sizeof header + sizeof interp;
    interp.p_filesz = loader.size() + 1;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    if (!loader.empty())
        bytes += std::string(reinterpret_cast<const char*>(&interp), sizeof interp) + loader +
                 std::string(1, '\0');
    return bytes;
}

} // namespace

// The disc's own program is an x86-64 dynamic binary using the glibc loader, so a player is
// expected to start when it is a script with an absolute interpreter or a binary like the disc's;
// each other case must give a reason containing the listed words.
TEST(PlayerRoute, PlayersTheDiscCannotStartWithoutExecuteBitsAreNamed) {
    DiscFixture in;
    const std::string loader = "/lib64/ld-linux-x86-64.so.2";
    const auto disc = in.file("discfront", elf(EM_X86_64, loader));
    const struct {
        std::string content;
        std::string problem; // a part of the reason; empty when the route starts it
    } cases[] = {
        {"#!/bin/sh\nexec mpv \"$2\"\n", ""},
        {"#! /usr/bin/env sh\n", ""},
        {elf(EM_X86_64, loader), ""},
        {"#!sh\n", "\"sh\" without a full path"},
        {"#!/nowhere/python9\n", "interpreter \"/nowhere/python9\" cannot run here"},
        {elf(EM_X86_64, ""), "static"},
        {elf(EM_X86_64, "/lib/ld-musl-x86_64.so.1"), "\"/lib/ld-musl-x86_64.so.1\""},
        {elf(EM_AARCH64, "/lib/ld-linux-aarch64.so.1"), "for 64-bit ARM computers"},
        {elf(EM_386, "/lib/ld-linux.so.2", ELFCLASS32), "for 32-bit x86 computers"},
    };
    for (const auto& c : cases) {
        // Each case rewrites the same DMPEG file and opens both files afresh, so every check reads
        // only that case's bytes.
        const auto player = in.file("DMPEG", c.content);
        const core::FileDescriptor fd(::open(player.c_str(), O_RDONLY | O_CLOEXEC));
        const core::FileDescriptor discFd(::open(disc.c_str(), O_RDONLY | O_CLOEXEC));
        const auto problem = core::playerRouteProblem(fd.get(), discFd.get());
        // An empty expected problem means any reason given is a failure, shown with the player's
        // content.
        if (c.problem.empty())
            EXPECT_FALSE(problem) << c.content << ": " << problem.value_or("");
        else
            EXPECT_NE(problem.value_or("").find(c.problem), std::string::npos)
                << c.content << ": " << problem.value_or("(none)");
    }
}
