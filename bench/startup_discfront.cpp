// SPDX-License-Identifier: MIT
// The program's start-up exactly as app/main.cpp does it, ending after the first paint.
#include "first_paint.hpp"
#include "ui/Unit1.hpp"
#include "ui/startup.hpp"

#include <QApplication>
#include <filesystem>

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    TApplication Application(std::filesystem::current_path());
    startUp(Application);
    quitAfterFirstPaint(*Form1);
    return Application.Run();
}
