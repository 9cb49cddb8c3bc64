// SPDX-License-Identifier: MIT
#include "app/start_failure.hpp"
#include "core/bus_probe.hpp"
#include "platform/form.hpp"
#include "platform/one_window.hpp"
#include "ui/startup.hpp"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>

#ifdef DISCFRONT_DISC_PROGRAM
#include "app/carried_plugins.hpp"
#include "core/carried_runtime.hpp"
#include "core/display_choice.hpp"
#include "core/program_folders.hpp"

#include <cstdlib>
#include <exception>
#include <string>
#endif

// The disc root is the folder the program is started in: a desktop starts a medium's autorun
// program in the medium's root.
int main(int argc, char* argv[]) {
    reportFatalFailures();
#ifdef DISCFRONT_DISC_PROGRAM
    // The disc's program finds its plugins and its pieces through folders held open: see
    // core/program_folders.hpp.
    core::ProgramFolders folders;
    try {
        folders = core::openProgramFolders();
    } catch (const std::exception& e) {
        failToStart(e.what(), 1);
    }
    // The disc's player runs the player program beside this one: in a copy, the copy's.
    if (char* code = ::realpath(core::heldPath(folders.code.get()).c_str(), nullptr)) {
        ::setenv("DISCFRONT_CODE_FOLDER", code, 1);
        std::free(code);
    }
    // The disc's player starts in the browser's folder, on the libraries this program started on.
    if (const char* loader = std::getenv(core::LoaderVariable); loader && *loader)
        ::setenv(core::LoaderVariable, std::filesystem::absolute(loader).c_str(), 1);
    if (const char* libraries = std::getenv(core::LibraryPathVariable))
        ::setenv(core::LibraryPathVariable,
                 core::anchoredLibraryPath(libraries, std::filesystem::current_path()).c_str(), 1);
    const auto platforms = core::carriedPlatforms(core::currentDisplaySession());
    if (platforms.empty())
        failToStart("there is no display to open a window on: neither an X display (DISPLAY) "
                    "nor a Wayland compositor (WAYLAND_DISPLAY)",
                    NoDisplayStatus);
    useCarriedPlugins(folders.code.get(), platforms);
#endif
    // A session bus that accepts and never answers would hold Qt's first use of it, and with it
    // the window, for good: asked while Qt starts, and left alone when wedged.
    auto wedgedBus = std::async(std::launch::async, [] {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return address && core::busWedged(address, OneWindowPerDisc::AnswerTime / 2);
    });
    QApplication qt(argc, argv);
    if (wedgedBus.get()) {
        std::fprintf(stderr, "discfront: the session's message bus does not answer; going on "
                             "without it\n");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    const std::filesystem::path discRoot = std::filesystem::current_path();
    // Asked while the window is built, and answered before it shows.
    OneWindowPerDisc oneWindow(discRoot);
    TApplication Application(discRoot);
#ifdef DISCFRONT_DISC_PROGRAM
    Application.PiecesFolder = core::heldPath(folders.pieces.get());
#endif
    startUp(Application);
    if (oneWindow.handedToRunning())
        return 0;
    oneWindow.setWindow(Application.MainForm());
    const int status = Application.Run();
    // A bus that never answered holds a thread of the bus library, which would hold up the
    // program's end: the window is closed, so end at once.
    if (oneWindow.stillAsking()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
