// SPDX-License-Identifier: MIT
#include "maker/picture_check.hpp"

#include "maker/media_probe.hpp"
#include "maker/tool_run.hpp"

#include <chrono>

namespace maker {

std::optional<std::string> damagedPicture(const std::filesystem::path& file, std::stop_token stop) {
    // -xerror: the first error of the decoder ends the run with a failure.
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-xerror"};
    argv.insert(argv.end(), std::begin(OneThread), std::end(OneThread));
    argv.insert(argv.end(), {"-i", toolPath(file), "-frames:v", "1", "-f", "null", "-"});
    const ToolResult result = runTool(argv, {.onLine = {},
                                             .stop = stop,
                                             .timeLimit = std::chrono::seconds(60),
                                             .inherit = {},
                                             .addressSpace = PictureToolMemory});
    if (result.ok())
        return std::nullopt;
    // "[png @ 0x55ddce04d600] chunk too big": the decoder's words without its address.
    std::string reason = result.reason("it cannot be decoded");
    if (reason.starts_with('['))
        if (const auto end = reason.find("] "); end != std::string::npos)
            reason.erase(0, end + 2);
    return "is damaged: ffmpeg cannot decode it (" + reason + ")";
}

} // namespace maker
