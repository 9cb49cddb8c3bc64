// SPDX-License-Identifier: MIT
#include "maker/artwork_resource.hpp"

#include "core/disc_layout.hpp"
#include "maker/media_probe.hpp"
#include "maker/tool_run.hpp"

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
namespace layout = core::layout;

namespace maker {

void writeArtworkResource(const fs::path& artwork, const fs::path& to, std::stop_token stop) {
    // A fixed install path is tried first, then rcc found on the search path. When neither exists,
    // nothing is written to `to`.
    std::string rcc = "/usr/lib/qt6/libexec/rcc";
    if (!fs::exists(rcc)) {
        if (!haveTool("rcc"))
            return;
        rcc = "rcc";
    }
    // The work folder sits beside `to`, so the paths in the .qrc resolve relative to it.
    const fs::path work = to.parent_path() / ".artwork-resource";
    fs::create_directories(work / "assets");
    std::ofstream qrc(work / "artwork.qrc");
    qrc << "<!DOCTYPE RCC><RCC version=\"1.0\"><qresource prefix=\"/\">\n";
    // Each picture present is converted to a 24-bit BMP and listed in the .qrc; a picture that is
    // missing is left out of the resource.
    for (const auto& [png, bmp] : {std::pair{layout::BackgroundFile, "background.bmp"},
                                   std::pair{layout::CreditsFile, "credits.bmp"}}) {
        if (!fs::exists(artwork / png))
            continue;
        const auto converted =
            runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", toolPath(artwork / png), "-c:v",
                     "bmp", "-pix_fmt", "bgr24", "-f", "image2", toolPath(work / "assets" / bmp)},
                    {.onLine = {}, .stop = stop, .timeLimit = {}});
        if (!converted.ok())
            throw std::runtime_error("the artwork cannot be packed: " + converted.reason());
        qrc << "<file>assets/" << bmp << "</file>\n";
    }
    if (fs::exists(artwork / layout::TitleFile)) {
        fs::copy_file(artwork / layout::TitleFile, work / "assets" / "title.txt");
        qrc << "<file>assets/title.txt</file>\n";
    }
    qrc << "</qresource></RCC>\n";
    // Closing flushes the .qrc before rcc reads it.
    qrc.close();
    const auto packed = runTool(
        {rcc, "--binary", "--no-compress", "-o", to.native(), (work / "artwork.qrc").native()},
        {.onLine = {}, .stop = stop, .timeLimit = {}});
    // The work folder is removed before the result is checked, so a failed pack leaves none
    // behind.
    fs::remove_all(work);
    if (!packed.ok())
        throw std::runtime_error("rcc: cannot pack the artwork: " + packed.reason());
}

} // namespace maker
