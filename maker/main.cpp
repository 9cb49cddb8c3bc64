// SPDX-License-Identifier: MIT
// discfront-make-disc: makes a disc folder, and with --iso a disc image, from a publisher's
// videos, logo and artwork. The disc carries its own front end and starts on a Linux desktop
// that has nothing installed.
#include "maker/disc_maker.hpp"
#include "maker/stop_signals.hpp"
#include "maker/tool_run.hpp"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* Me = "discfront-make-disc";

const char* Usage = R"(usage: discfront-make-disc [options] OUT

Makes the disc folder OUT: the front end, your videos, logo and artwork.

  --videos DIR          a folder of videos; the first becomes mpeg/li, further ones
                        sit beside it under mpeg/ (repeatable; at least one). Videos
                        that are not MPEG are written as MPEG (*.mpg); files that are
                        not videos are left out
  --logo FILE|DIR       the logo: a short video or animated picture, a folder of pictures,
                        or a folder of 720 ready frames (105 x 105, 8 bits with a palette)
  --background FILE     the window's background picture (448 x 336 shown)
  --credits FILE        the credits card (129 x 184 shown)
  --credits-text TEXT   what the credits card says, read to screen readers
  --title TEXT          the window's title, and the disc image's volume label
  --player FILE         the disc's player program (default: the player the disc
                        carries); "hand-off" for a script that hands the videos
                        to the viewer's own player
  --iso FILE            also write a disc image (ISO 9660 with Rock Ridge and Joliet)
  -h, --help            show this help

OUT is made new, or replaced when this program made it; any other folder is left alone.

The disc starts on x86-64 Linux desktops with glibc 2.31 or newer and the C++ runtime
of GCC 10 or newer (Debian 11 and later, Ubuntu 20.04 and later), on X11 and Wayland.
It carries its own C library and C++ runtime for systems whose own are older, and
needs of the system only libX11 and libxcb, fontconfig, freetype, harfbuzz, zlib and
expat, and on Wayland the Wayland client libraries.
)";

// Not a std::exception. It is caught only around parse in main, which exits with 2 and a pointer
// to --help.
struct UsageError {
    std::string message;
};

// Accepts both "--opt value" and "--opt=value". Only --videos may repeat, and everything after
// "--" is taken as positional.
maker::Inputs parse(int argc, char** argv) {
    maker::Inputs in;
    std::map<std::string, bool> given;
    std::vector<std::string> positional;
    auto set = [&](const std::string& option, std::string value) {
        // given starts each option at false, so the first use passes and a second one throws.
        if (option != "--videos" && given[option])
            throw UsageError{option + " is given twice"};
        given[option] = true;
        if (option == "--videos")
            in.videos.emplace_back(value);
        else if (option == "--logo")
            in.logo = value;
        else if (option == "--background")
            in.background = value;
        else if (option == "--credits")
            in.credits = value;
        else if (option == "--credits-text")
            in.creditsText = value;
        else if (option == "--title")
            in.title = value;
        else if (option == "--player")
            in.player = value;
        else if (option == "--iso")
            in.iso = value;
    };
    const std::vector<std::string> options = {"--videos",  "--logo",         "--background",
                                              "--credits", "--credits-text", "--title",
                                              "--player",  "--iso"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << Usage;
            std::exit(0);
        }
        if (arg == "--") {
            for (++i; i < argc; ++i)
                positional.emplace_back(argv[i]);
            break;
        }
        bool known = false;
        // Every option is tried. "--title" matches its exact entry, and "--title=x" matches the
        // prefix form.
        for (const auto& option : options) {
            if (arg == option) {
                // A value-taking option at the end of the arguments has nothing to take.
                if (i + 1 >= argc)
                    throw UsageError{option + " needs a value"};
                set(option, argv[++i]);
                known = true;
            } else if (arg.starts_with(option + "=")) {
                set(option, arg.substr(option.size() + 1));
                known = true;
            }
        }
        if (known)
            continue;
        // A lone "-" is not taken as an option; it falls through as a positional.
        if (arg.size() > 1 && arg[0] == '-')
            throw UsageError{"unknown option " + arg};
        positional.push_back(arg);
    }
    if (positional.size() != 1)
        throw UsageError{"give exactly one output folder (OUT)"};
    if (positional[0].empty())
        throw UsageError{"the output folder (OUT) is empty"};
    in.out = positional[0];
    return in;
}

// One progress line, rewritten in place on a terminal; nothing otherwise.
class Terminal {
public:
    // Whether stdout is a terminal is decided once; when it is not, progress draws nothing.
    Terminal() : tty_(::isatty(1)) {}
    void line(std::string_view text) {
        // Wipes any progress line first, so the text starts at the beginning of a clean line.
        clear();
        std::cout << text << '\n' << std::flush;
    }
    void progress(const maker::Progress& p) {
        if (!tty_)
            return;
        // The percentage is truncated: 0.999 shows as 99%.
        std::string text = p.step + ": " + std::to_string(static_cast<int>(p.fraction * 100)) + "%";
        if (p.secondsLeft)
            text += ", " + std::to_string(static_cast<int>(*p.secondsLeft + 0.5)) + " s left";
        // "\r\033[K" returns to the start of the line and erases it before redrawing.
        std::cout << "\r\033[K" << text << std::flush;
        shown_ = true;
    }
    void clear() {
        if (shown_)
            std::cout << "\r\033[K";
        shown_ = false;
    }

private:
    bool tty_;
    bool shown_ = false;
};

} // namespace

int main(int argc, char** argv) {
    maker::Inputs inputs;
    try {
        inputs = parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << Me << ": " << e.message << "\nTry \"" << Me << " --help\".\n";
        return 2;
    }
    ::umask(022);

    // SIGINT, SIGTERM and SIGHUP stop the run: the maker removes what it made and OUT stays as
    // it was. One that is not done within moments of the signal ends at once.
    std::stop_source stop;
    // Signals request a stop through `stop`. The ten seconds are the grace period after which the
    // run ends at once.
    const StopSignals signals(stop, std::chrono::seconds(10));

    Terminal terminal;
    // For the tests that interrupt a run: stop (SIGSTOP) once the named step is done.
    const char* pauseAt = std::getenv("DISCFRONT_MAKER_PAUSE_AT");
    // pauseAt is captured by value. With the variable unset, the lambda does nothing.
    auto atStep = [&, pauseAt](std::string_view step) {
        if (!pauseAt || step != pauseAt)
            return;
        std::cerr << Me << ": paused after " << step << std::endl;
        ::raise(SIGSTOP);
        // A signal sent while paused stops the run before its next step, as it would have
        // had it come during this one: any thread may take it, so wait until one has, and a
        // moment more for a thread that took it to reach the handler.
        for (int waited = 0; waited < 200 && !stop.stop_requested(); ++waited) {
            // Waits up to 200 × 10 ms, that is two seconds, for the stop. After 100 ms it gives up
            // early if no signal is on its way and none was caught.
            if (waited >= 10 && !signals.coming() && signals.caught() == 0)
                break;
            ::usleep(10'000);
        }
    };
    const maker::Events events{[&](std::string_view line) { terminal.line(line); },
                               [&](const maker::Progress& p) { terminal.progress(p); }, atStep};
    try {
        // The installation is found from this program's resolved path in /proc/self/exe.
        const auto installation =
            maker::Installation::beside(std::filesystem::read_symlink("/proc/self/exe"));
        terminal.line("Checking the inputs");
        const maker::Checked checked = maker::check(inputs, installation, stop.get_token());
        atStep("checked");
        for (const auto& warning : checked.warnings)
            std::cerr << Me << ": warning: " << warning.message << '\n';
        // Warnings are printed first. Any problem ends the run with 1 before anything is made.
        if (!checked.problems.empty()) {
            for (const auto& problem : checked.problems)
                std::cerr << Me << ": " << problem.message << '\n';
            return 1;
        }
        maker::make(*checked.plan, events, stop.get_token());
    } catch (const maker::Cancelled&) {
        terminal.clear();
        std::cerr << Me << ": stopped; nothing was changed\n";
        // The exit code is 128 plus the signal, so SIGTERM (15) gives 143. A stop with no caught
        // signal reports SIGINT.
        return 128 + (signals.caught() ? signals.caught() : SIGINT);
    } catch (const std::exception& e) {
        terminal.clear();
        std::cerr << Me << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
