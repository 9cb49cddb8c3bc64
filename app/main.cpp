// SPDX-License-Identifier: MIT
#include "platform/form.hpp"
#include "platform/one_window.hpp"
#include "ui/startup.hpp"

#include <QApplication>
#include <filesystem>

#ifdef DISCFRONT_DISC_PROGRAM
#include "app/carried_plugins.hpp"
#include "core/program_folders.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#endif

// The disc root is the folder the program is started in: a desktop starts a medium's autorun
// program in the medium's root.
int main(int argc, char* argv[]) {
#ifdef DISCFRONT_DISC_PROGRAM
    // The disc's program finds its plugins and its pieces through folders held open: see
    // core/program_folders.hpp.
    core::ProgramFolders folders;
    try {
        folders = core::openProgramFolders();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "discfront: %s\n", e.what());
        return 1;
    }
    // The disc carries the X11 platform alone (on Wayland desktops it runs through XWayland).
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    useCarriedPlugins(folders.code.get(), "xcb");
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
