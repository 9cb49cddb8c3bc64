// SPDX-License-Identifier: MIT
#include "maker/window/library_making.hpp"
#include "maker/window/maker_form.hpp"

#include <QApplication>
#include <QIcon>
#include <filesystem>

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("discfront-maker"));
    QApplication::setApplicationDisplayName(QStringLiteral("Disc Maker"));
    QGuiApplication::setDesktopFileName(QStringLiteral("discfront-maker"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/discfront.png")));
    // Finds the installation beside this program's own file, read from /proc/self/exe, a Linux
    // path. read_symlink throws if that link cannot be read.
    MakerForm form(std::make_unique<LibraryMaking>(
        maker::Installation::beside(std::filesystem::read_symlink("/proc/self/exe"))));
    form.show();
    return QApplication::exec();
}
