// SPDX-License-Identifier: MIT
#include "app/start_failure.hpp"
#include "platform/form.hpp"
#include "platform/one_window.hpp"
#include "ui/startup.hpp"

#include <QApplication>
#include <filesystem>

#ifdef DISCFRONT_DISC_PROGRAM
#include "app/carried_plugins.hpp"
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
    const auto platforms = core::carriedPlatforms(core::currentDisplaySession());
    if (platforms.empty())
        failToStart("there is no display to open a window on: neither an X display (DISPLAY) "
                    "nor a Wayland compositor (WAYLAND_DISPLAY)",
                    NoDisplayStatus);
    std::string tried;
    for (const std::string& platform : platforms)
        tried += (tried.empty() ? "" : ";") + platform;
    ::setenv("QT_QPA_PLATFORM", tried.c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    useCarriedPlugins(folders.code.get(), platforms);
#endif
    QApplication qt(argc, argv);
    const std::filesystem::path discRoot = std::filesystem::current_path();
    OneWindowPerDisc oneWindow(discRoot);
    if (oneWindow.handedToRunning())
        return 0;
    TApplication Application(discRoot);
#ifdef DISCFRONT_DISC_PROGRAM
    Application.PiecesFolder = core::heldPath(folders.pieces.get());
#endif
    startUp(Application);
    oneWindow.setWindow(Application.MainForm());
    return Application.Run();
}
