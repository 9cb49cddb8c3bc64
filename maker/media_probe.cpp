// SPDX-License-Identifier: MIT
#include "maker/media_probe.hpp"

#include "maker/tool_run.hpp"

#include <charconv>
#include <string_view>

namespace maker {

namespace {

// Takes only a whole string that parses as a number above zero, so trailing text, "N/A", a zero
// and a negative value all give nothing; "0" failing is what turns an unknown "0/0" rate into
// nothing.
std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0))
        return std::nullopt;
    return value;
}

// "25/1" or "30000/1001"; "0/0" when unknown.
std::optional<double> rate(std::string_view text) {
    // With no slash the text is a plain number; otherwise both halves must pass number(), so
    // "30000/1001" gives about 29.97 and "0/0" gives nothing instead of dividing by zero.
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return number(text);
    const auto top = number(text.substr(0, slash));
    const auto bottom = number(text.substr(slash + 1));
    if (!top || !bottom)
        return std::nullopt;
    return *top / *bottom;
}

} // namespace

// Image formats read one picture: ffprobe names most of them with a "_pipe" ending (such as
// "png_pipe"), and "image2" covers the rest.
bool MediaInfo::still() const {
    return format.ends_with("_pipe") || format == "image2";
}

std::string toolPath(const std::filesystem::path& file) {
    return "file:" + std::filesystem::absolute(file).lexically_normal().native();
}

MediaInfo probeMedia(const std::filesystem::path& file, std::stop_token stop) {
    // "default=nw=0" keeps the [STREAM] and [FORMAT] wrapper lines that the parser below relies
    // on; the run is cut off after 60 seconds or when `stop` is requested.
    const ToolResult result =
        runTool({"ffprobe", "-v", "error", "-show_entries",
                 "stream=codec_type,codec_name,avg_frame_rate,width,height:stream_disposition="
                 "attached_pic:format="
                 "format_name,duration",
                 "-of", "default=nw=0", toolPath(file)},
                {.onLine = {},
                 .stop = stop,
                 .timeLimit = std::chrono::seconds(60),
                 .inherit = {},
                 .addressSpace = {}});
    MediaInfo info;
    // On failure only `problem` is set, and the other fields keep their defaults.
    if (!result.ok()) {
        info.problem = result.timedOut ? "ffprobe took too long to read it" : result.reason();
        return info;
    }
    // Sections of key=value lines: [STREAM] ... [/STREAM], [FORMAT] ... [/FORMAT].
    std::string codec, type, frameRate;
    int width = 0, height = 0;
    bool cover = false; // a picture attached to sound (an album cover), not the film
    std::string_view rest = result.output;
    // The last line is still handled when the output does not end in a newline, because `rest`
    // then becomes empty.
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Codec, type, rate and the cover flag start empty for each stream, so one stream's values
        // are not carried into the next.
        if (line == "[STREAM]") {
            codec.clear(), type.clear(), frameRate.clear();
            cover = false;
        } else if (line == "[/STREAM]") {
            // Only the first video stream that is not an attached picture is kept, and later ones
            // are ignored. Every audio stream adds its codec in order, so a song with a cover adds
            // its audio but gives no video codec.
            if (type == "video" && !cover && info.videoCodec.empty()) {
                info.videoCodec = codec;
                info.frameRate = rate(frameRate);
                info.width = width, info.height = height;
            } else if (type == "audio") {
                info.audioCodecs.push_back(codec);
            }
        } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
            const auto key = line.substr(0, eq);
            const auto value = line.substr(eq + 1);
            // A width or height that fails to parse leaves the last value in place; a duration of
            // "N/A" becomes nothing.
            if (key == "codec_name")
                codec = value;
            else if (key == "codec_type")
                type = value;
            else if (key == "DISPOSITION:attached_pic")
                cover = value == "1";
            else if (key == "width" || key == "height")
                std::from_chars(value.data(), value.data() + value.size(),
                                key == "width" ? width : height);
            else if (key == "avg_frame_rate")
                frameRate = value;
            else if (key == "format_name")
                info.format = value;
            else if (key == "duration")
                info.duration = number(value);
        }
    }
    // Other fields already read stay filled even when this problem is set.
    if (info.videoCodec.empty())
        info.problem = "it holds no picture or video";
    return info;
}

} // namespace maker
