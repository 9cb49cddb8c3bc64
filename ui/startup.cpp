// SPDX-License-Identifier: MIT
#include "ui/startup.hpp"

#include "platform/picture.hpp"
#include "ui/Unit1.hpp"
#include "ui/carried_font.hpp"
#include "ui/disc_artwork.hpp"

#include <QApplication>
#include <QIcon>
#include <exception>

void startUp(TApplication& Application) {
    // First, so the icon too comes from the disc's artwork when it carries one.
    std::optional<QString> title;
    std::exception_ptr artworkFailure;
    try {
        title = loadDiscArtwork(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/artwork.rcc"));
    } catch (...) {
        artworkFailure = std::current_exception();
    }
    QIcon icon(loadArtwork(QStringLiteral(":/assets/icon.bmp"), "bmp"));          // 32 x 32
    icon.addPixmap(loadArtwork(QStringLiteral(":/assets/discfront.png"), "png")); // larger docks
    QApplication::setWindowIcon(icon);
    registerCarriedFont(carriedFontFile());
    Application.Initialize();
    // After Initialize: the program keeps its own name for the desktop; the window and its
    // boxes show the disc's title.
    if (title)
        Application.Title = *title;
    Application.CreateForm(Form1);
    if (artworkFailure) {
        try {
            std::rethrow_exception(artworkFailure);
        } catch (...) {
            Application.HandleException();
        }
    }
}
