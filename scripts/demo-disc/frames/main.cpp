// SPDX-License-Identifier: MIT
// discfront-frames OUTDIR: writes the demo disc's logo animation, frame000.bmp ... frame719.bmp.

#include "bmp_writer.hpp"
#include "coin_face.hpp"
#include "coin_renderer.hpp"
#include "colour_map.hpp"
#include "glow.hpp"
#include "palette.hpp"
#include "parallel_for.hpp"

#include <QGuiApplication>

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kFrameCount = 720; // one full turn per cycle, half a degree per frame
constexpr int kFrameSize = 105;
constexpr int kPaletteSampleStep = 4; // every 4th frame already shows every angle of interest
constexpr int kPixelsPerMetre = kPixelsPerMetre72Dpi;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code mkdirError;
    std::filesystem::create_directories(outDir, mkdirError);
    if (mkdirError) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], mkdirError.message().c_str());
        return 1;
    }

    // Painting text needs a QGuiApplication; no display is needed or wanted.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const CoinFace face = CoinFace::draw();
    std::vector<RgbImage> frames(kFrameCount);
    parallelFor(kFrameCount, [&](int i) {
        const double angle = 2 * std::numbers::pi * i / kFrameCount;
        frames[i] = composeWithGlow(renderCoin(face, angle, kFrameSize));
    });

    // One palette for the whole animation, so no frame flickers against the next.
    std::vector<RgbImage> samples;
    for (int i = 0; i < kFrameCount; i += kPaletteSampleStep)
        samples.push_back(frames[i]);
    const Palette palette = buildPalette(samples);
    const ColourMap colourMap(palette);

    std::atomic<bool> failed{false};
    std::mutex errorLock;
    parallelFor(kFrameCount, [&](int i) {
        IndexedImage image{kFrameSize,
                           kFrameSize,
                           {palette.begin(), palette.end()},
                           std::vector<std::uint8_t>(frames[i].pixels.size())};
        for (std::size_t p = 0; p < image.pixels.size(); ++p)
            image.pixels[p] = colourMap.indexOf(frames[i].pixels[p]);
        char name[32];
        std::snprintf(name, sizeof name, "frame%03d.bmp", i);
        try {
            writeBmp(outDir / name, image, 8, kPixelsPerMetre);
        } catch (const std::exception& e) {
            const std::lock_guard lock(errorLock);
            std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
            failed = true;
        }
    });
    return failed ? 1 : 0;
}
