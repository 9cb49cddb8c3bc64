// SPDX-License-Identifier: MIT
// Starts the window as the program does, on the disc in the current folder with the artwork in
// the folder given, paints it once and ends, printing the first line of each error box. The
// artwork mutation runs start it once for each damaged artwork set.
#include "ui/Unit1.hpp"
#include "ui/startup.hpp"

#include <QApplication>
#include <cstdio>
#include <filesystem>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc != 2) {
        std::fprintf(stderr, "usage: artwork_start ARTWORK_FOLDER\n");
        return 2;
    }
    QApplication qt(argc, argv);
    TApplication Application(std::filesystem::current_path());
    Application.SetErrorBox([](const QString& message) {
        std::printf("error box: %s\n", qUtf8Printable(message.section(u'\n', 0, 0)));
    });
    startUp(Application, argv[1]);
    Form1->show();
    QCoreApplication::processEvents();
    Form1->grab(); // every picture painted once
    return 0;
}
