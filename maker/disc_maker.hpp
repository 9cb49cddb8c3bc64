// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// The publisher's disc maker: what the command line and the publisher's window both drive.
// check() looks at every input and lists every problem at once; make() builds the disc beside
// OUT and puts it in place only when whole.
namespace maker {

// What the publisher gives.
struct Inputs {
    std::vector<std::filesystem::path> videos; // the first becomes mpeg/li
    std::filesystem::path logo;                // a clip or picture, or a folder of pictures
    std::optional<std::filesystem::path> background;
    std::optional<std::filesystem::path> credits;
    std::optional<std::string> title;
    std::optional<std::string> creditsText;      // what the credits card says, for screen readers
    // The disc's player: the carried one when not given; HandOffPlayer for the script that
    // hands videos to the viewer's own player.
    std::optional<std::filesystem::path> player;
    std::optional<std::filesystem::path> iso;    // also a disc image
    std::filesystem::path out;                   // the disc folder
};

// Which input a problem concerns, so a form can show it next to that input.
enum class Input { Videos, Logo, Background, Credits, CreditsText, Title, Player, Iso, Out, Setup };

struct Problem {
    Input input;
    std::size_t index = 0; // which --videos folder, for Input::Videos
    std::string message; // names the input and the reason, e.g. "--logo a.gif: cannot be read: ..."
};

// The --player value that asks for the hand-off script instead of the carried player.
inline constexpr const char* HandOffPlayer = "hand-off";

// Where the disc's program and its players lie.
struct Installation {
    std::filesystem::path bundle;        // holds autorun.sh and .discfront/
    std::filesystem::path defaultPlayer; // starts the player the bundle carries
    std::filesystem::path handOffPlayer; // hands videos to the viewer's own player
    // Beside the maker's own executable: the build tree's layout, else the installed one.
    static Installation beside(const std::filesystem::path& executable);
};

// One long step of make(): how far it is and, once that can be told, how long it still takes.
struct Progress {
    std::string step; // e.g. "Logo", "Copying videos", "Disc image"
    double fraction = 0;
    std::optional<double> secondsLeft;
};

struct Events {
    std::function<void(std::string_view line)> onStep; // a line for the publisher
    std::function<void(const Progress&)> onProgress;   // often; keep it cheap
    // Each step that is done: "program", "videos", "logo", "image", "exchanged" (OUT holds the
    // new disc; the old one is still to be removed). For tests that interrupt a run.
    std::function<void(std::string_view step)> atStep;
};

struct Plan; // what check() found, for make()

struct Checked {
    std::vector<Problem> problems; // make() refuses to start while there is one
    std::vector<Problem> warnings; // the disc can be made; the publisher should know
    std::shared_ptr<const Plan> plan;
    // The files of the video folders that go on the disc as videos, also where there are
    // problems; none when the videos could not be looked at (ffprobe missing).
    std::vector<std::filesystem::path> videos;
};

// Looks at every input without writing anything. Stopping throws Cancelled.
Checked check(const Inputs& inputs, const Installation& installation, std::stop_token stop = {});

struct Made {
    std::filesystem::path out;
    std::optional<std::filesystem::path> iso;
    std::vector<std::string> summary; // lines for the publisher
};

// Makes the disc that `plan` describes; events come from the maker's threads, one at a time. It
// first removes what killed runs left beside OUT. Throws std::runtime_error with a message naming
// the input, the file (as it will be in OUT) and the reason; throws Cancelled when stopped.
// Either way nothing it made is left behind and OUT holds what it held before.
Made make(const Plan& plan, const Events& events = {}, std::stop_token stop = {});

} // namespace maker
