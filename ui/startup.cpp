// SPDX-License-Identifier: MIT
#include "ui/startup.hpp"

#include "core/disc_layout.hpp"
#include "platform/picture.hpp"
#include "ui/Unit1.hpp"
#include "ui/carried_font.hpp"
#include "ui/disc_artwork.hpp"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <exception>

namespace {

// The window and its boxes show the disc's title, the rest its pictures and words.
void showArtwork(TForm1& form, const DiscArtwork& artwork) {
    if (artwork.background)
        form.Image2->SetPicture(*artwork.background);
    if (artwork.credits)
        form.Image3->SetPicture(*artwork.credits);
    if (artwork.creditsText)
        form.Image3->setAccessibleDescription(*artwork.creditsText);
}

// The folder of the program's pieces: the one start-up was given, else beside the program.
std::filesystem::path piecesFolder(const TApplication& Application) {
    if (!Application.PiecesFolder.empty())
        return Application.PiecesFolder;
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

} // namespace

void startUp(TApplication& Application, const std::filesystem::path& artworkFolder) {
    // Read whole before anything shows it: a damaged file leaves all of the built-in artwork,
    // never a mixture, and one box.
    DiscArtwork artwork;
    std::exception_ptr artworkFailure;
    try {
        artwork = loadDiscArtwork(Application.Disc(), artworkFolder);
    } catch (...) {
        artworkFailure = std::current_exception();
        artwork = {};
    }
    QIcon icon(loadArtwork(QStringLiteral(":/assets/icon.bmp"), "bmp"));          // 32 x 32
    icon.addPixmap(loadArtwork(QStringLiteral(":/assets/discfront.png"), "png")); // larger docks
    QApplication::setWindowIcon(icon);
    registerCarriedFont(carriedFontFile(
        QFile::decodeName(QByteArray::fromStdString(piecesFolder(Application).native()))));
    Application.Initialize();
    // After Initialize: the program keeps its own name for the desktop; the window and its
    // boxes show the disc's title.
    if (artwork.title)
        Application.Title = *artwork.title;
    Application.CreateForm(Form1);
    showArtwork(*Form1, artwork);
    if (artworkFailure) {
        try {
            std::rethrow_exception(artworkFailure);
        } catch (...) {
            Application.HandleException();
        }
    }
}

void startUp(TApplication& Application) {
    startUp(Application, piecesFolder(Application) / std::string(core::layout::ArtworkFolder));
}
