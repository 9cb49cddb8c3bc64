// SPDX-License-Identifier: MIT
// The cost of one animation tick of the real window against loading the same frame file into a
// QImage, in one process over the demo disc's frames; then the tick's parts, and a proposed
// faster tick, to show where the time goes. Run in the disc's root, as the program is.
#include "show_exposed.hpp"
#include "stats.hpp"

#include "core/file_bytes.hpp"
#include "platform/picture.hpp"
#include "ui/Unit1.hpp"
#include "ui/startup.hpp"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QWindow>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Pending events are handled between calls, outside the timing, as the event loop would
// between ticks.
double medianOf(int count, const std::function<void(int)>& op) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        times.push_back(elapsed<std::micro>([&] { op(i); }));
        QCoreApplication::processEvents();
    }
    return median(std::move(times));
}

struct Pair {
    double op, baseline;
    double opCpu, baselineCpu; // this thread's processor time; the rest of `op` is waiting
};

double threadCpuMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// Both on the same frame each time, each going first every other time so neither always finds
// the file and the decoder warm.
Pair alternate(int count, const std::function<int()>& nextFrame, const std::function<void(int)>& op,
               const std::function<void(int)>& baseline) {
    std::vector<double> ops, baselines, opCpus, baselineCpus;
    const auto run = [](const std::function<void()>& f, std::vector<double>& wall,
                        std::vector<double>& cpu) {
        const double start = threadCpuMicroseconds();
        wall.push_back(elapsed<std::micro>(f));
        cpu.push_back(threadCpuMicroseconds() - start);
    };
    for (int i = 0; i < count; ++i) {
        const int frame = nextFrame();
        const auto doOp = [&] { op(frame); };
        const auto doBaseline = [&] { baseline(frame); };
        if (i % 2) {
            run(doOp, ops, opCpus);
            run(doBaseline, baselines, baselineCpus);
        } else {
            run(doBaseline, baselines, baselineCpus);
            run(doOp, ops, opCpus);
        }
        QCoreApplication::processEvents();
    }
    return {median(std::move(ops)), median(std::move(baselines)), median(std::move(opCpus)),
            median(std::move(baselineCpus))};
}

// The proposed decoder for platform/picture.cpp: an uncompressed 8-bit BMP straight to RGB32
// through its palette in one pass, so QPixmap::fromImage has nothing left to convert. Anything
// else gives a null image, for the caller to hand to QImageReader.
QImage decodeBmp8(const std::string& bytes) {
    const auto u8 = [&](std::size_t at) { return std::uint32_t(std::uint8_t(bytes[at])); };
    const auto u16 = [&](std::size_t at) { return u8(at) | u8(at + 1) << 8; };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    const std::size_t offset = u32(10), header = u32(14);
    const auto width = std::int32_t(u32(18)), height = std::int32_t(u32(22));
    std::size_t colours = u32(46);
    if (header < 40 || u16(26) != 1 || u16(28) != 8 || u32(30) != 0 || width <= 0 ||
        width > 32767 || height == 0 || height < -32767 || height > 32767 || colours > 256)
        return {};
    colours = colours ? colours : 256;
    const std::size_t rows = std::size_t(height < 0 ? -height : height);
    const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
    const std::size_t palette = 14 + header;
    if (palette + colours * 4 > bytes.size() || offset + stride * rows > bytes.size())
        return {};

    QRgb table[256];
    for (std::size_t i = 0; i < 256; ++i)
        table[i] = i < colours ? qRgb(int(u8(palette + i * 4 + 2)), int(u8(palette + i * 4 + 1)),
                                      int(u8(palette + i * 4)))
                               : qRgb(0, 0, 0);
    QImage image(width, int(rows), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (std::size_t y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset +
                         stride * (height > 0 ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (std::int32_t x = 0; x < width; ++x)
            out[x] = table[in[x]];
    }
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    const std::string platform = QGuiApplication::platformName().toStdString();
    const char* p = platform.c_str();

    TApplication Application(std::filesystem::current_path());
    Application.SetErrorBox([](const QString& message) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(message));
        std::exit(1);
    });
    startUp(Application);
    Form1->Timer1->SetEnabled(false); // only the bench ticks
    showExposed(*Form1);

    const auto folder = Application.Disc().resolve("\\a", core::Entry::Folder);
    std::vector<std::filesystem::path> files;
    std::vector<QImage> decoded;
    std::vector<QPixmap> converted;
    for (int i = 0; i < Form1->flb1->Count(); ++i) {
        files.push_back(folder / Form1->flb1->Item(i));
        decoded.push_back(QImage(QString::fromStdString(files.back().string())));
        converted.push_back(QPixmap::fromImage(decoded.back()));
        // The proposed decoder must give exactly what the program shows now.
        if (decodeBmp8(core::readFileBytes(files.back(), MaxPictureBytes)) !=
            decoded.back().convertToFormat(QImage::Format_RGB32)) {
            std::fprintf(stderr, "the direct decoder differs on %s\n", files.back().c_str());
            return 1;
        }
    }
    const int frames = static_cast<int>(files.size());
    if (frames == 0) {
        std::fprintf(stderr, "no frames in %s\n", folder.c_str());
        return 1;
    }
    const auto at = [&](int i) { return static_cast<std::size_t>(i % frames); };
    const auto loadImage = [&](int frame) {
        QImage image;
        if (!image.load(QString::fromStdString(files[at(frame)].string())))
            std::exit(1);
    };

    // FrameStep 1 walks the frames one by one. One untimed cycle first, so the measured ticks
    // find the files, the decoder and the display connection as a running program does.
    FrameStep = 1;
    FrameIndex = -FrameStep;
    for (int i = 0; i < frames; ++i) {
        Form1->Timer1Timer(nullptr);
        Form1->Image1->repaint();
        QCoreApplication::processEvents();
    }
    const Pair tick = alternate(
        n, [&] { return (FrameIndex + FrameStep) % frames; },
        [](int) {
            Form1->Timer1Timer(nullptr);
            Form1->Image1->repaint();
        },
        loadImage);

    // The tick's parts, each over the same frames in turn.
    QImage canvas(Form1->Image1->size(), QImage::Format_RGB32);
    const double resolve =
        medianOf(n, [&](int) { Application.Disc().resolve("\\a", core::Entry::Folder); });
    const double read =
        medianOf(n, [&](int i) { core::readFileBytes(files[at(i)], MaxPictureBytes); });
    const double readDecode = medianOf(n, [&](int i) {
        const std::string bytes = core::readFileBytes(files[at(i)], MaxPictureBytes);
        QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader(&buffer, "bmp").read();
    });
    const double toPixmap = medianOf(n, [&](int i) { QPixmap::fromImage(decoded[at(i)]); });
    const double loadPicture = medianOf(n, [&](int i) { loadPictureFile(files[at(i)]); });
    const double timerAlone = medianOf(n, [&](int) { Form1->Timer1Timer(nullptr); });
    const double repaint = medianOf(n, [&](int i) {
        Form1->Image1->SetPicture(converted[at(i)]);
        Form1->Image1->repaint();
    });
    const double paintLogo = medianOf(n, [&](int i) {
        Form1->Image1->SetPicture(converted[at(i)]);
        Form1->Image1->render(&canvas);
    });
    const double directDecode = medianOf(n, [&](int i) {
        QPixmap::fromImage(decodeBmp8(core::readFileBytes(files[at(i)], MaxPictureBytes)));
    });
    const Pair proposed = alternate(
        n, [&, i = 0]() mutable { return i++ % frames; },
        [&](int frame) {
            const auto file =
                Application.Disc().resolve("\\a", core::Entry::Folder) / Form1->flb1->Item(frame);
            Form1->Image1->SetPicture(
                QPixmap::fromImage(decodeBmp8(core::readFileBytes(file, MaxPictureBytes))));
            Form1->Image1->repaint();
        },
        loadImage);

    std::printf("  %-9s tick %.1f us, QImage::load %.1f us (medians of %d, %d frames); "
                "processor time %.1f and %.1f us\n",
                p, tick.op, tick.baseline, n, frames, tick.opCpu, tick.baselineCpu);
    std::printf("  %-9s tick = Timer1Timer %.1f + repaint %.1f us\n", p, timerAlone, repaint);
    std::printf("  %-9s   Timer1Timer: Disc::resolve(\"\\a\") %.1f | readFileBytes %.1f | "
                "decode %.1f | QPixmap::fromImage %.1f (loadPictureFile %.1f)\n",
                p, resolve, read, readDecode - read, toPixmap, loadPicture);
    std::printf("  %-9s   repaint: paint logo %.1f (render off screen) | flush, sync "
                "and the rest %.1f\n",
                p, paintLogo, repaint - paintLogo);
    std::printf("  %-9s proposed: read + direct 8-bit decode + fromImage %.1f us (now %.1f); "
                "tick %.1f us vs QImage::load %.1f us\n",
                p, directDecode, loadPicture, proposed.op, proposed.baseline);
    printRow(("tick vs QImage::load, " + platform).c_str(), "us", tick.op, tick.baseline, "<= 1.3");
    printRow(("proposed tick vs QImage::load, " + platform).c_str(), "us", proposed.op,
             proposed.baseline, "(variant)");
    return 0;
}
