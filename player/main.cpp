// SPDX-License-Identifier: MIT
// The disc's video player, started by the disc's front end as `DMPEG -l0 VIDEO`. It plays the
// video in a window of its own and closes at its end.
#include "core/launch_command.hpp"
#include "player/playback.hpp"
#include "player/player_window.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <string>
#include <sysexits.h>

extern "C" {
#include <libavutil/log.h>
}
#include <memory>

#ifdef DISCFRONT_DISC_PROGRAM
#include "app/carried_plugins.hpp"
#include "core/display_choice.hpp"
#include "core/program_folders.hpp"

#include <cstdlib>
#include <exception>
#endif

namespace {

constexpr const char* Usage = "usage: DMPEG [-l0] VIDEO\n";

// The window as large as the picture is meant to be seen, within most of the screen, centred
// where the disc's window is: in the middle of the screen.
void placeWindow(QWidget& window, QSize displaySize) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QSize size = displaySize.isValid() ? displaySize : QSize(640, 360);
    const QSize room = area.size() * 9 / 10;
    if (size.width() > room.width() || size.height() > room.height())
        size = size.scaled(room, Qt::KeepAspectRatio);
    window.resize(size.width(), size.height() + 6); // and the position bar
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

} // namespace

int main(int argc, char* argv[]) {
    // Options before the video: -l0 (a level the front end asks for, which this player does not
    // need) and any other -l, then an optional --.
    int first = 1;
    while (first < argc && std::string(argv[first]).starts_with("-l"))
        ++first;
    if (first < argc && std::string(argv[first]) == "--")
        ++first;
    if (argc - first != 1) {
        std::fputs(Usage, stderr);
        return EX_USAGE;
    }
    const std::string video = argv[first];

#ifdef DISCFRONT_DISC_PROGRAM
    // As the disc's front end does: only the Qt plugins carried beside the program.
    try {
        const core::ProgramFolders folders = core::openProgramFolders();
        const auto platforms = core::carriedPlatforms(core::currentDisplaySession());
        if (platforms.empty()) {
            std::fputs("DMPEG: there is no display to open a window on\n", stderr);
            return 2;
        }
        useCarriedPlugins(folders.code.get(), platforms);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "DMPEG: %s\n", e.what());
        return 1;
    }
#endif
    // What FFmpeg says of damage it has dealt with means nothing to a viewer.
    av_log_set_level(AV_LOG_QUIET);
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Disc player"));
    const QString name = QFileInfo(QFile::decodeName(video.c_str())).fileName();

    std::unique_ptr<player::Playback> playback;
    try {
        playback = std::make_unique<player::Playback>(video);
    } catch (const std::exception& e) {
        // One box says why, and the status tells the front end it was said.
        QMessageBox::critical(nullptr, name, QString::fromStdString(e.what()));
        return core::PlayerToldViewerStatus;
    }
    player::PlayerWindow window(*playback, QFileInfo(name).completeBaseName());
    placeWindow(window, playback->displaySize());
    playback->start(name.toStdString());
    window.show();
    window.raise();
    window.activateWindow();
    qt.exec();
    if (!window.endProblem().isEmpty()) {
        QMessageBox::warning(nullptr, name, window.endProblem());
        return core::PlayerToldViewerStatus;
    }
    return 0;
}
