// SPDX-License-Identifier: MIT
#pragma once

#include "core/animation.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a disc holds and where: the one description that the window, its lists, the launcher
// and the disc maker all read. Root-relative paths use '\' and resolve through Disc::resolve.
namespace core::layout {

// The logo's frames, shown in name order.
inline constexpr std::string_view LogoFolder = "\\a";
inline constexpr std::string_view LogoMask = "*.bmp";
inline constexpr int FrameCount = FrameCycle;
inline constexpr int FrameSize = 105; // pixels, square
// The window starts the logo at StartFrameStep frames every tick of TickMilliseconds, so a
// clip made into frames at LogoFrameRate plays at its own speed.
inline constexpr int StartFrameStep = 5;
inline constexpr int TickMilliseconds = 100;
inline constexpr int LogoFrameRate = StartFrameStep * 1000 / TickMilliseconds; // frames a second

// The videos: the first folder the browser lists, and the folder its siblings share.
inline constexpr std::string_view VideosParent = "\\mpeg";
inline constexpr std::string_view FirstVideoFolder = "\\mpeg\\li";
inline constexpr std::string_view VideoMask = "*.mpg";
inline constexpr std::string_view VideoExtension = ".mpg";

// The disc's player, started with PlayerOption and the video's path.
inline constexpr std::string_view Player = "\\MPEG\\DMPEG";
inline constexpr std::string_view PlayerOption = "-l0";

// The program the disc carries, its start script at the root, and the publisher's artwork:
// plain files in ArtworkFolder, each optional, each replacing the built-in one.
inline constexpr std::string_view ProgramFolder = ".discfront";
inline constexpr std::string_view ProgramName = "discfront";
inline constexpr std::string_view StartScript = "autorun.sh";
inline constexpr std::string_view ArtworkFolder = "artwork"; // inside ProgramFolder
inline constexpr std::string_view BackgroundFile = "background.png";
inline constexpr std::string_view CreditsFile = "credits.png";
inline constexpr std::string_view TitleFile = "title.txt";
inline constexpr std::string_view CreditsTextFile = "credits.txt"; // what the card says, spoken
// The files a start reads, one root-relative path a line, in the order they lie on an image:
// the start script reads them ahead where seeking is slow (inside ProgramFolder).
inline constexpr std::string_view StartFilesList = "start-files";

struct Size {
    int width;
    int height;
};
inline constexpr Size BackgroundSize{448, 336};
inline constexpr Size CreditsSize{129, 187};      // the picture
inline constexpr Size CreditsShownSize{129, 184}; // what the panel shows of it

// A title bar shows far less; the same rule holds where a title is made and where it is read.
inline constexpr std::size_t TitleLimit = 100; // characters
// The card's text is read aloud; a few sentences at most.
inline constexpr std::size_t CreditsTextLimit = 1000; // characters

// A root-relative path such as "\\mpeg\\li" as it lies under the disc's root: "mpeg/li".
std::string underRoot(std::string_view rootRelative);

// Entries whose names start with a dot are the disc's own and never listed.
bool isHidden(std::string_view name);

// Why `title` cannot be a title (empty, not UTF-8, a control character, a character that
// reorders or hides text or is a noncharacter, longer than TitleLimit), or nothing when it can.
std::optional<std::string> titleProblem(std::string_view title);
// The same for the card's text, which may hold line breaks but no other control character.
std::optional<std::string> creditsTextProblem(std::string_view text);

// Whether a file starting with `head` is a program the disc can start: an ELF executable or a
// script whose first line names its interpreter.
bool isProgram(std::string_view head);
bool isElf(std::string_view head);

} // namespace core::layout
