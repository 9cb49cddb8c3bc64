// SPDX-License-Identifier: MIT
// The publisher's window: from choosing a new background to the disc's window in the preview
// painted with it, against a picture viewer's floor, reading the same picture into a label and
// painting it.
#include "stats.hpp"

#include "maker/window/library_making.hpp"
#include "maker/window/maker_form.hpp"
#include "ui/Unit1.hpp"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Runs the event loop until the background of a new window in the preview has been painted.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    QTemporaryDir folder;
    QStringList pictures;
    for (const QRgb colour : {0xff3366ccu, 0xffcc6633u}) {
        QImage picture(1920, 1080, QImage::Format_RGB32); // a photo-sized wallpaper
        picture.fill(colour);
        pictures << folder.filePath(QString::number(colour, 16) + QStringLiteral(".png"));
        picture.save(pictures.back());
    }

    MakerForm form(std::make_unique<LibraryMaking>(maker::Installation{}));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) ||
        !QTest::qWaitFor([&] { return form.preview()->window() != nullptr; }))
        return 1;
    std::vector<double> preview;
    for (int i = 0; i < runs; ++i) {
        const TForm1* before = form.preview()->window();
        PaintWatch watch;
        preview.push_back(elapsed<std::milli>([&] {
            form.setPath(Input::Background, pictures[i % 2]);
            while (form.preview()->window() == before)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            form.preview()->window()->Image2->installEventFilter(&watch);
            while (!watch.painted)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }));
    }

    QLabel label;
    label.setFixedSize(448, 336);
    label.show();
    if (!QTest::qWaitForWindowExposed(&label))
        return 1;
    std::vector<double> viewer;
    for (int i = 0; i < runs; ++i)
        viewer.push_back(elapsed<std::milli>([&] {
            label.setPixmap(QPixmap::fromImage(
                QImage(pictures[i % 2])
                    .scaled(448, 336, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
            label.repaint();
        }));
    std::printf("preview update after a new background: %.1f ms; a label showing it: %.1f ms "
                "(median of %d)\n",
                median(preview), median(viewer), runs);
    printRow("preview update, new background", "ms", median(preview), median(viewer), "-");
    return 0;
}
