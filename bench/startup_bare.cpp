// The least a Qt program showing a window of the same size can do: the start-up baseline, and
// with --stay the idle baseline for processor time.
#include "first_paint.hpp"

#include <QApplication>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("bench-bare")); // must not match a search for the program
    window.setFixedSize(461, 351);
    if (!(argc > 1 && std::strcmp(argv[1], "--stay") == 0))
        quitAfterFirstPaint(window);
    window.show();
    return qt.exec();
}
