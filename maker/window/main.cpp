// SPDX-License-Identifier: MIT
#include "maker/window/command_line_making.hpp"
#include "maker/window/maker_form.hpp"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("discfront-maker"));
    QApplication::setApplicationDisplayName(QStringLiteral("Disc Maker"));
    QGuiApplication::setDesktopFileName(QStringLiteral("discfront-maker"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/discfront.png")));
    MakerForm form(std::make_unique<CommandLineMaking>());
    form.show();
    return QApplication::exec();
}
