#include "ui/Unit1.hpp"

#include <QApplication>
#include <QIcon>
#include <filesystem>

// The disc's root is the folder the program is started in: a desktop starts a medium's autorun
// program in the medium's root.
int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    QIcon icon(QStringLiteral(":/assets/icon.bmp")); // 32 x 32; 48 x 48 for larger docks
    icon.addFile(QStringLiteral(":/assets/discfront.png"));
    QApplication::setWindowIcon(icon);
    TApplication Application(std::filesystem::current_path());
    Application.Initialize();
    Application.CreateForm(Form1);
    return Application.Run();
}
