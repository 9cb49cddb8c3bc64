#include "first_paint.hpp"
#include "ui/Unit1.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <filesystem>
#include <cstdio>

int main(int argc, char* argv[]) {
    std::fprintf(stderr, "main %.2f\n", millisecondsSinceSpawn());
    QApplication qt(argc, argv);
    std::fprintf(stderr, "qapp %.2f\n", millisecondsSinceSpawn());
    if (getenv("PREFONT")) { QFont f("Arial"); QFontMetrics(f).horizontalAdvance("x"); std::fprintf(stderr, "fontdb %.2f\n", millisecondsSinceSpawn()); }
    TApplication Application(std::filesystem::current_path());
    Application.Initialize();
    std::fprintf(stderr, "init %.2f\n", millisecondsSinceSpawn());
    Application.CreateForm(Form1);
    std::fprintf(stderr, "create %.2f\n", millisecondsSinceSpawn());
    quitAfterFirstPaint(*Form1);
    return Application.Run();
}
