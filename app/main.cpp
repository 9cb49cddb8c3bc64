// SPDX-License-Identifier: MIT
#include "ui/startup.hpp"

#include <QApplication>
#include <filesystem>

// The disc's root is the folder the program is started in: a desktop starts a medium's autorun
// program in the medium's root.
int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    TApplication Application(std::filesystem::current_path());
    startUp(Application);
    return Application.Run();
}
