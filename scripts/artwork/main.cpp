// SPDX-License-Identifier: MIT
// Draws the window's artwork and writes it: the built-in background and credits card (neutral,
// for every disc) as the palette BMPs the program carries, with the card's text, and the desktop
// icon; in demo/, the demo disc's own background and card as PNGs with the card's text, which
// the demo disc hands to the disc maker. Run it after changing a drawing and commit what it
// writes to assets/.

#include "background.hpp"
#include "bmp_writer.hpp"
#include "credits.hpp"
#include "icon.hpp"
#include "neutral_card.hpp"
#include "quantize.hpp"
#include "verify_bmp.hpp"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

#include <exception>

namespace {

// The resolution the disc's artwork has always been tagged with.
constexpr int kPixelsPerMetre = kPixelsPerMetre300Dpi;

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

bool emitBmp(const QDir& dir, const QString& name, const QImage& picture, int bitsPerPixel,
             double dither) {
    const QString path = dir.filePath(name);
    const IndexedImage indexed = quantize(picture, 1 << bitsPerPixel, dither);
    QString error;
    QString summary;
    try {
        writeBmp(QFile::encodeName(path).toStdString(), indexed, bitsPerPixel, kPixelsPerMetre);
        summary = verifyBmp(path, indexed, bitsPerPixel, kPixelsPerMetre, &error);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    if (!error.isEmpty()) {
        err() << name << ": " << error << Qt::endl;
        return false;
    }
    QTextStream(stdout) << name << ": " << summary << Qt::endl;
    return true;
}

QImage onBlack(const QImage& image) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::black);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

bool emitPng(const QDir& dir, const QString& name, const QImage& picture) {
    const QString path = dir.filePath(name);
    const QImage reread(picture.save(path, "PNG") ? QImage(path) : QImage());
    if (reread.size() != picture.size() || !reread.hasAlphaChannel()) {
        err() << name << ": not written correctly" << Qt::endl;
        return false;
    }
    QTextStream(stdout) << name << ": " << picture.width() << "x" << picture.height()
                        << " PNG with alpha" << Qt::endl;
    return true;
}

bool emitText(const QDir& dir, const QString& name, const QString& text) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write((text + u'\n').toUtf8()) < 0) {
        err() << name << ": not written" << Qt::endl;
        return false;
    }
    QTextStream(stdout) << name << ": " << text.size() << " characters" << Qt::endl;
    return true;
}

bool emitTrueColourPng(const QDir& dir, const QString& name, const QImage& picture) {
    const QString path = dir.filePath(name);
    const QImage reread(picture.save(path, "PNG") ? QImage(path) : QImage());
    if (reread.isNull() || reread.convertToFormat(QImage::Format_RGB32) !=
                               picture.convertToFormat(QImage::Format_RGB32)) {
        err() << name << ": not written correctly" << Qt::endl;
        return false;
    }
    QTextStream(stdout) << name << ": " << picture.width() << "x" << picture.height() << " PNG"
                        << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Glyph rendering depends on the platform plugin; pin it so every run gives the same bytes.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err() << "usage: discfront-artwork OUTDIR" << Qt::endl;
        return 2;
    }
    const QDir dir(args.at(1));
    const QDir demo(dir.filePath(QStringLiteral("demo")));
    if (!QDir().mkpath(demo.path())) {
        err() << "cannot create " << dir.path() << Qt::endl;
        return 1;
    }

    try {
        // Light dithering hides banding in the glows; the icon stays flat to keep its edges crisp.
        const bool ok = emitBmp(dir, "background.bmp", paintBackground(false), 8, 0.6) &&
                        emitBmp(dir, "credits.bmp", paintNeutralCard(), 8, 0.35) &&
                        emitText(dir, "credits.txt", neutralCardText()) &&
                        emitTrueColourPng(demo, "background.png", paintBackground(true)) &&
                        emitTrueColourPng(demo, "credits.png", paintCredits()) &&
                        emitText(demo, "credits.txt", creditsText()) &&
                        emitBmp(dir, "icon.bmp", onBlack(paintIcon(32)), 4, 0.0) &&
                        emitPng(dir, "discfront.png", paintIcon(48));
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        err() << e.what() << Qt::endl;
        return 1;
    }
}
