// The cost of one animation tick of the real window against loading the same frame file into a
// QImage, in one process over the demo disc's frames; then the tick's parts, to show where its
// time goes. Run in the disc's root, as the program is.
#include "stats.hpp"

#include "core/file_bytes.hpp"
#include "platform/picture.hpp"
#include "ui/Unit1.hpp"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

double microseconds(const std::function<void()>& op) {
    const auto start = std::chrono::steady_clock::now();
    op();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// Runs op(i) for i in [0, count) and gives the median time of one call; pending events are
// handled between calls, outside the timing, as the event loop would between ticks.
double medianOf(int count, const std::function<void(int)>& op) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        times.push_back(microseconds([&] { op(i); }));
        QCoreApplication::processEvents();
    }
    return median(std::move(times));
}

void showExposed(QWidget& window) {
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 10000) {
            std::fprintf(stderr, "the window was not exposed\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 2000;
    const QString platform = QGuiApplication::platformName();

    TApplication Application(std::filesystem::current_path());
    Application.SetErrorBox([](const QString& message) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(message));
        std::exit(1);
    });
    Application.Initialize();
    Application.CreateForm(Form1);
    Form1->Timer1->SetEnabled(false); // only the bench ticks
    showExposed(*Form1);

    const auto folder = Application.Disc().resolve("\\a");
    std::vector<std::filesystem::path> files;
    QStringList names;
    for (int i = 0; i < Form1->flb1->Count(); ++i) {
        files.push_back(folder / Form1->flb1->Item(i));
        names << QString::fromStdString(files.back().string());
    }
    const int frames = static_cast<int>(files.size());
    if (frames == 0) {
        std::fprintf(stderr, "no frames in %s\n", folder.c_str());
        return 1;
    }

    // The tick and the baseline alternate, each going first every other time, over the same
    // files: FrameStep 1 walks the frames one by one.
    FrameStep = 1;
    FrameIndex = -FrameStep;
    std::vector<double> tickTimes, loadTimes;
    for (int i = 0; i < ticks; ++i) {
        const QString& next = names[(FrameIndex + FrameStep) % frames];
        const auto tick = [] {
            Form1->Timer1Timer(nullptr);
            Form1->Image1->repaint();
        };
        const auto load = [&] {
            QImage image;
            if (!image.load(next))
                std::exit(1);
        };
        if (i % 2) {
            tickTimes.push_back(microseconds(tick));
            loadTimes.push_back(microseconds(load));
        } else {
            loadTimes.push_back(microseconds(load));
            tickTimes.push_back(microseconds(tick));
        }
        QCoreApplication::processEvents();
    }
    const double tick = median(tickTimes);
    const double load = median(loadTimes);

    // The tick's parts, each over the same frames in turn.
    const auto at = [&](int i) { return static_cast<std::size_t>(i % frames); };
    const int n = ticks;
    std::vector<QImage> decoded;
    std::vector<QPixmap> converted;
    for (const auto& file : files) {
        decoded.push_back(QImage(QString::fromStdString(file.string())));
        converted.push_back(QPixmap::fromImage(decoded.back()));
    }
    const double read = medianOf(n, [&](int i) { core::readFileBytes(files[at(i)]); });
    const double readDecode = medianOf(n, [&](int i) {
        const std::string bytes = core::readFileBytes(files[at(i)]);
        QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        reader.read();
    });
    const double toPixmap = medianOf(n, [&](int i) { QPixmap::fromImage(decoded[at(i)]); });
    const double loadPicture = medianOf(n, [&](int i) { loadPictureFile(files[at(i)]); });
    const double setAndRepaint = medianOf(n, [&](int i) {
        Form1->Image1->SetPicture(converted[at(i)]);
        Form1->Image1->repaint();
    });
    const double repaintOnly = medianOf(n, [&](int) { Form1->Image1->repaint(); });
    const double tickAlone = medianOf(n, [&](int) { Form1->Timer1Timer(nullptr); });

    const char* p = qPrintable(platform);
    std::printf("  %-9s tick %.1f us, QImage::load %.1f us over %d ticks of %d frames\n", p, tick,
                load, ticks, frames);
    std::printf("  %-9s parts (median us): read %.1f | read+decode %.1f | QPixmap::fromImage "
                "%.1f | loadPictureFile %.1f | Timer1Timer alone %.1f | SetPicture+repaint "
                "%.1f | repaint alone %.1f\n",
                p, read, readDecode, toPixmap, loadPicture, tickAlone, setAndRepaint,
                repaintOnly);
    printRow(qPrintable(QStringLiteral("tick vs QImage::load, ") + platform), "us", tick, load,
             "<= 1.3");
    return 0;
}
