// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace maker {

// Thrown when a run is cancelled: whatever the step made is left for its owner to remove.
struct Cancelled {};

struct ToolOptions {
    // Each line the tool writes, as it comes (stdout and stderr both; `error` for stderr).
    std::function<void(std::string_view line, bool error)> onLine;
    std::stop_token stop;
    std::optional<std::chrono::seconds> timeLimit;
    // Open files the tool gets as descriptors FirstToolFd, FirstToolFd + 1, ... (input_file.hpp).
    std::vector<int> inherit;
    // The tool's address space, in bytes: a tool that would take more fails instead.
    std::optional<std::size_t> addressSpace;
};

struct ToolResult {
    int exitStatus = 0; // the exit code, or 128 + the signal that ended it
    bool timedOut = false;
    std::string errors; // the end of what it wrote to stderr
    std::string output; // the end of what it wrote to stdout

    bool ok() const { return exitStatus == 0 && !timedOut; }
    // The last line of its messages without the tool's prefix and the file it names, e.g.
    // "Invalid data found when processing input"; `fallback` when it said nothing.
    std::string reason(std::string_view fallback = "failed") const;
};

// Runs `argv` (argv[0] looked up on PATH) with no shell, stdin from /dev/null, and waits for it.
// The tool dies with this process, so a killed run leaves no tool writing behind it. Stopping
// ends the tool and throws Cancelled; a tool that cannot be started throws core::IoError.
ToolResult runTool(const std::vector<std::string>& argv, const ToolOptions& options = {});

// Whether `name` is found on PATH.
bool haveTool(const std::string& name);

} // namespace maker
