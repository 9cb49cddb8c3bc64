// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

// A new folder of the benchmark's own under $TMPDIR (else /tmp), named after `what`; nothing
// when it cannot be made, which has then been reported.
inline std::optional<std::filesystem::path> makeScratchFolder(const char* what) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                           ("discfront-" + std::string(what) + "-XXXXXX"))
                              .string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}
