// SPDX-License-Identifier: MIT
#include "recording_program.hpp"

#include "core/file_bytes.hpp"

#include <QDeadlineTimer>
#include <QTest>
#include <algorithm>
#include <fstream>

namespace {
// 1 << 20 bytes is the most readFileBytes is asked to read from one record file.
constexpr std::size_t RecordLimit = 1 << 20; // a record is a few lines
}

RecordingProgram::RecordingProgram(const std::filesystem::path& program,
                                   const std::filesystem::path& records, int sleepSeconds)
    : records_(records) {
    std::filesystem::create_directories(records);
    std::filesystem::create_directories(program.parent_path());
    // Each run names its files by nanosecond time and its shell's pid, so separate runs keep apart
    // and sorted names follow time. The .cwd and .pid files are written before the mv, so once
    // .run exists all three files are complete.
    std::ofstream script(program);
    // The record appears whole (renamed last), so a reader never sees half of it.
    script << "#!/bin/sh\n"
           << "r='" << records.native() << "'/$(date +%s%N).$$\n"
           << "printf '%s\\0' \"$@\" > \"$r.args\"\n"
           << "pwd -P > \"$r.cwd\"\n"
           << "echo $$ > \"$r.pid\"\n"
           << "/bin/mv \"$r.args\" \"$r.run\"\n";
    // exec replaces the shell with sleep, so the recorded pid stays that of the running process
    // until it ends.
    if (sleepSeconds > 0)
        script << "exec /bin/sleep " << sleepSeconds << "\n";
    script.close();
    // owner_all makes the script executable, so it can be started by its path.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

std::vector<RecordingProgram::Run> RecordingProgram::runs() const {
    std::vector<std::filesystem::path> done;
    // Only .run files count, so a run still writing its .args is skipped until its next poll.
    for (const auto& entry : std::filesystem::directory_iterator(records_))
        if (entry.path().extension() == ".run")
            done.push_back(entry.path());
    std::sort(done.begin(), done.end());
    std::vector<Run> result;
    for (const auto& file : done) {
        Run run;
        const std::string args = core::readFileBytes(file, RecordLimit);
        // Each argument is written followed by a NUL, so "a\0b\0" gives "a" and "b", and an empty
        // argument gives an empty string.
        for (std::size_t start = 0; start < args.size();) {
            const std::size_t end = args.find('\0', start);
            run.arguments.push_back(args.substr(start, end - start));
            start = end + 1;
        }
        auto stem = file;
        std::string cwd = core::readFileBytes(stem.replace_extension(".cwd"), RecordLimit);
        // Drops the newline that pwd writes.
        if (!cwd.empty() && cwd.back() == '\n')
            cwd.pop_back();
        run.workingDirectory = cwd;
        // stoi stops at the newline that echo wrote after the pid.
        run.pid = std::stoi(core::readFileBytes(stem.replace_extension(".pid"), RecordLimit));
        result.push_back(std::move(run));
    }
    return result;
}

bool RecordingProgram::waitForRuns(std::size_t count, int milliseconds) const {
    QDeadlineTimer deadline(milliseconds);
    while (runs().size() < count) {
        if (deadline.hasExpired())
            return false;
        // qWait runs the event loop between polls 20 ms apart, so work queued in the test's
        // process still proceeds while it waits.
        QTest::qWait(20);
    }
    return true;
}
