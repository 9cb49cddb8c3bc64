// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace core {

class Disc;

// A program to start with an argument vector: never through a shell, so a file's name reaches
// the program as one argument whatever its characters, and can never change the command.
struct LaunchCommand {
    std::filesystem::path program; // a path, or a bare name looked up on PATH
    std::vector<std::string> arguments;
    std::filesystem::path workingDirectory;

    // The command as a line, with arguments quoted where a shell would split them: for messages.
    std::string text() const;
};

// The disc's player, "\MPEG\DMPEG", with "-l0" and the video's full path, started in the
// program's current directory.
LaunchCommand playerCommand(const Disc& disc, const std::filesystem::path& folder,
                            const std::string& file);

// Throws IoError ("Cannot play "video": ...") unless `video` is still a regular file whose real
// location lies on the disc: the list was read a while ago, and a disc can change meanwhile.
void checkVideo(const Disc& disc, const std::filesystem::path& video);

// The desktop's default application for `target` (a video, or a folder for the file manager).
LaunchCommand openCommand(const std::filesystem::path& target,
                          const std::filesystem::path& workingDirectory);

// A failure xdg-open reports by its exit status (1 to 4: bad arguments, file missing, no program
// set up for it, the program failed), from its wait status; nothing for success or anything
// else. `noProgram` for status 3.
struct OpenerFailure {
    bool noProgram;
    std::string reason; // e.g. Cannot open "/disc" with xdg-open: no program is set up for it
};
std::optional<OpenerFailure> openerFailure(const std::filesystem::path& target, int waitStatus);

// The exit status of a player that could not play the video and has already told the viewer
// why in a window of its own (EX_DATAERR): not told again.
inline constexpr int PlayerToldViewerStatus = 65;

// How the disc's player `player` ended, when that means `video` was not played: exit status 127
// (it found no program to play it with, as a shell says of a missing command; `noProgram`), any
// other failing exit status, or a crash. Nothing for success, for PlayerToldViewerStatus, nor
// for a signal that the viewer or the session sends to end a program (closing its terminal, for
// example).
struct PlayerFailure {
    bool noProgram;
    std::string reason; // e.g. "/disc/MPEG/DMPEG" could not play "/disc/v.mpg": it ended with ...
};
std::optional<PlayerFailure> playerFailure(const std::filesystem::path& player,
                                           const std::filesystem::path& video, int waitStatus);

// Why `program` cannot be started on this system, or nothing if it can: missing, not a plain
// file, not executable, or not a program for this system (a native executable or a script).
std::optional<std::string> whyCannotRun(const std::filesystem::path& program);

// `name` looked up in the folders of `searchPath` (as PATH holds them), or nothing.
std::optional<std::filesystem::path> findProgram(const std::string& name,
                                                 const std::string& searchPath);

} // namespace core
