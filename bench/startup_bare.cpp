// SPDX-License-Identifier: MIT
// The least a Qt program showing a window of the same size can do: the start-up baseline.
// --text adds one line of text, so the font database is set up as for any window with words;
// --stay keeps it open, the idle baseline for processor time.
#include "first_paint.hpp"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    const auto given = [&](const char* option) {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], option) == 0)
                return true;
        return false;
    };
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("bench-bare")); // must not match a search for the program
    window.setFixedSize(461, 351);
    if (given("--text"))
        new QLabel(QStringLiteral("EXIT"), &window);
    if (!given("--stay"))
        quitAfterFirstPaint(window);
    window.show();
    return qt.exec();
}
