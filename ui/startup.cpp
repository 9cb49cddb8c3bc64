// SPDX-License-Identifier: MIT
#include "ui/startup.hpp"

#include "ui/Unit1.hpp"
#include "ui/carried_font.hpp"

#include <QApplication>
#include <QIcon>

void startUp(TApplication& Application) {
    QIcon icon(QStringLiteral(":/assets/icon.bmp")); // 32 x 32; 48 x 48 for larger docks
    icon.addFile(QStringLiteral(":/assets/discfront.png"));
    QApplication::setWindowIcon(icon);
    registerCarriedFont(carriedFontFile());
    Application.Initialize();
    Application.CreateForm(Form1);
}
