// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// A stand-in program (a disc's player, or xdg-open) that records each run: its arguments, its
// working directory and its process id, in a folder of its own.
class RecordingProgram {
public:
    struct Run {
        std::vector<std::string> arguments;
        std::filesystem::path workingDirectory;
        pid_t pid = 0;
    };

    // Writes the program at `program`; after recording, a run sleeps `sleepSeconds`.
    RecordingProgram(const std::filesystem::path& program, const std::filesystem::path& records,
                     int sleepSeconds = 0);

    // The finished records, oldest first.
    std::vector<Run> runs() const;
    // Waits (running the event loop) until at least `count` runs are recorded.
    bool waitForRuns(std::size_t count, int milliseconds = 10000) const;

private:
    std::filesystem::path records_;
};

// Puts `folder` first on PATH (or makes it the whole PATH) for one test.
class PathScope {
public:
    PathScope(const std::filesystem::path& folder, bool only) : old_(qgetenv("PATH")) {
        qputenv("PATH", only ? QByteArray::fromStdString(folder.native())
                             : QByteArray::fromStdString(folder.native()) + ":" + old_);
    }
    ~PathScope() { qputenv("PATH", old_); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    QByteArray old_;
};
