// SPDX-License-Identifier: MIT
#include "maker/disc_videos.hpp"

#include "core/io_error.hpp"
#include "maker/file_copy.hpp"
#include "maker/input_file.hpp"
#include "maker/media_probe.hpp"
#include "maker/parallel.hpp"
#include "maker/tool_run.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <future>
#include <mutex>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace maker {

namespace {

// Sound is converted to stereo MP2 at a rate every MPEG player takes.
constexpr const char* SoundBitrate = "192k";
// Converted sound is written at 48000 samples a second, in two channels, at SoundBitrate.
constexpr const char* SoundRate = "48000";

// A converted picture takes up to this many bits a pixel a frame at PictureQuality: measured
// 0.14 to 0.47 on camera-like and synthetic clips, 0.82 on fine fractal detail.
constexpr double PictureBitsPerPixel = 0.5;
// The converted sound's bitrate in bytes: 192000 bits a second over 8 is 24000 bytes a second of
// each converted stream.
constexpr double SoundBytesPerSecond = 192000 / 8.0;
// A program stream's packet headers over the streams it carries.
constexpr double StreamOverhead = 1.05;

// A remux reads and writes; a conversion decodes and encodes, far slower a second of film.
constexpr double RemuxWeight = 0.05;

// An empty list counts as all travelling, so a silent clip whose picture travels can still be
// copied.
bool allSoundTravels(const std::vector<std::string>& codecs) {
    return std::all_of(codecs.begin(), codecs.end(),
                       [](const std::string& c) { return soundTravels(c); });
}

// How much progress a video is worth: its seconds for a conversion, a twentieth of them when only
// the streams are repacked; e.g. 100 s weighs 100 or 5. A video of unknown length counts as one
// second.
double weight(const VideoFile& video) {
    const double seconds = video.duration.value_or(1.0);
    return pictureTravels(video.pictureCodec) ? seconds * RemuxWeight : seconds;
}

// Makes each level in turn below `disc`, e.g. mpeg/li makes disc/mpeg then disc/mpeg/li; a level
// that already exists is accepted.
void makeFolders(const fs::path& disc, const fs::path& relative) {
    fs::path folder;
    for (const auto& part : relative) {
        folder /= part;
        if (::mkdir((disc / folder).c_str(), 0755) != 0 && errno != EEXIST)
            core::throwIoError("Cannot make folder", disc / folder, errno);
    }
}

// Shares out the progress of work done side by side as one fraction.
class Share {
public:
    // Only a reference to `tell` is kept, so the function passed in must outlive the Share.
    Share(double total, const std::function<void(double)>& tell) : total_(total), tell_(tell) {}
    // Called from the copying thread and from each conversion thread, hence the lock; the fraction
    // told is capped at 1, and a total of 0 tells 1 at once.
    void add(double amount) {
        std::lock_guard lock(guard_);
        done_ += amount;
        if (tell_)
            tell_(total_ > 0 ? std::min(done_ / total_, 1.0) : 1.0);
    }

private:
    double total_;
    double done_ = 0;
    const std::function<void(double)>& tell_;
    std::mutex guard_;
};

// Runs ffmpeg on one video and turns its progress lines into shares of this video's weight, then
// adds whatever part of that weight was not yet told.
void convert(const Plan& plan, const VideoFile& video, const fs::path& target, Share& share,
             std::stop_token stop) {
    const InputFile in = openAsSeen(plan, video.source, "--videos");
    const double whole = weight(video);
    double told = 0;
    const auto onLine = [&](std::string_view line, bool error) {
        // Stderr lines, other keys and videos of unknown length tell nothing here; their whole
        // weight is added at the end instead.
        if (error || !line.starts_with("out_time_us=") || !video.duration)
            return;
        long long micros = 0;
        // 12 is the length of "out_time_us=", so `value` is the number of microseconds written so
        // far.
        const auto value = line.substr(12);
        if (std::from_chars(value.data(), value.data() + value.size(), micros).ec != std::errc())
            return;
        // E.g. a 200 s conversion (weight 200) at out_time_us=50000000 is 50/200 = 0.25 done, so
        // 50; the clamp keeps an overshoot from counting more than the whole.
        const double now = std::clamp(micros / 1e6 / *video.duration, 0.0, 1.0) * whole;
        // Only progress beyond what was already told is added, so a repeated or smaller time adds
        // nothing.
        if (now > told)
            share.add(now - told), told = now;
    };
    // The opened input's descriptor is passed on to ffmpeg through toolInput, so ffmpeg reads the
    // file that was opened rather than whatever the name now points to.
    const ToolResult result =
        runTool(videoArguments(video, toolInput(in), target), {.onLine = onLine,
                                                               .stop = stop,
                                                               .timeLimit = {},
                                                               .inherit = {in.fd()},
                                                               .addressSpace = {}});
    // The input is checked for a change before ffmpeg's result, so a file changed during the run
    // is reported as changed rather than as a failed conversion.
    try {
        in.unchanged();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("--videos " + video.source.native() + ": " + e.what());
    }
    if (!result.ok())
        throw std::runtime_error("--videos " + video.source.native() +
                                 ": cannot be written as an MPEG video: " + result.reason());
    // Brings this video's share to its full weight, whether or not the progress lines reached the
    // end.
    share.add(whole - told);
}

} // namespace

bool pictureTravels(std::string_view codec) {
    return codec == "mpeg1video" || codec == "mpeg2video";
}

bool soundTravels(std::string_view codec) {
    return codec == "mp2" || codec == "mp3" || codec == "ac3";
}

// Only a file that is already an MPEG program stream ("mpeg") with a travelling picture and only
// travelling sound is copied byte for byte.
bool copiedAsItIs(std::string_view format, std::string_view pictureCodec,
                  const std::vector<std::string>& soundCodecs) {
    return format == "mpeg" && pictureTravels(pictureCodec) && allSoundTravels(soundCodecs);
}

// E.g. 60 s of 1920x1080 at 25 frames converted: 60*1920*1080*25*0.5/8 = 194400000 bytes, each
// converted sound adds 60*24000 = 1440000, and the total is multiplied by 1.05.
std::uintmax_t bytesOnDisc(const VideoFile& video, const MediaInfo& info) {
    if (video.copied)
        return video.bytes;
    if (!info.duration) // nothing to reckon with; a generous guess
        return video.bytes * 4;
    // A travelling picture is kept, so the source's own size stands for it; a frame rate that
    // cannot be read counts as 30.
    double bytes = pictureTravels(video.pictureCodec)
                       ? static_cast<double>(video.bytes)
                       : *info.duration * info.width * info.height * info.frameRate.value_or(30) *
                             PictureBitsPerPixel / 8;
    for (const std::string& codec : video.soundCodecs)
        if (!soundTravels(codec))
            bytes += *info.duration * SoundBytesPerSecond;
    return static_cast<std::uintmax_t>(bytes * StreamOverhead);
}

std::vector<std::string> videoArguments(const VideoFile& video,
                                        const std::vector<std::string>& input,
                                        const fs::path& target) {
    // -progress pipe:1 writes the key=value lines that convert reads from stdout; -nostdin keeps
    // ffmpeg from reading the terminal.
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-v",
                                  "error",  "-nostats", "-progress",    "pipe:1"};
    argv.insert(argv.end(), input.begin(), input.end());
    // Takes the first video stream that is not an attached picture ("V"), every sound stream if
    // there are any ("?"), and drops subtitle and data streams.
    argv.insert(argv.end(), {"-map", "0:V:0", "-map", "0:a?", "-sn", "-dn"});
    if (pictureTravels(video.pictureCodec)) {
        argv.insert(argv.end(), {"-c:v", "copy"});
    } else {
        // Even sides for 4:2:0; the encoder takes the nearest frame rate MPEG-2 knows.
        argv.insert(argv.end(),
                    {"-c:v", "mpeg2video", "-q:v", std::to_string(PictureQuality), "-bf", "2",
                     "-pix_fmt", "yuv420p", "-vf", "scale=trunc(iw/2)*2:trunc(ih/2)*2"});
    }
    // Each output sound stream gets its own choice by its index, copied when its codec travels and
    // converted to stereo MP2 when it does not.
    for (std::size_t i = 0; i < video.soundCodecs.size(); ++i) {
        const std::string stream = ":a:" + std::to_string(i);
        if (soundTravels(video.soundCodecs[i]))
            argv.insert(argv.end(), {"-c" + stream, "copy"});
        else
            argv.insert(argv.end(), {"-c" + stream, "mp2", "-b" + stream, SoundBitrate,
                                     "-ar" + stream, SoundRate, "-ac" + stream, "2"});
    }
    // The vob muxer writes an MPEG program stream; -y lets ffmpeg write over `target`.
    argv.insert(argv.end(), {"-f", "vob", "-y", toolPath(target)});
    return argv;
}

// Builds the line the publisher reads, e.g. "picture converted from h264 to MPEG-2 (quality 3),
// sound converted to MP2".
std::string videoTreatment(const VideoFile& video) {
    if (video.copied)
        return "copied as it is";
    std::string text = pictureTravels(video.pictureCodec)
                           ? "picture kept as it is"
                           : "picture converted from " + video.pictureCodec +
                                 " to MPEG-2 (quality " + std::to_string(PictureQuality) + ")";
    if (video.soundCodecs.empty())
        return text + ", no sound";
    return text + (allSoundTravels(video.soundCodecs) ? ", sound kept as it is"
                                                      : ", sound converted to MP2");
}

void writeVideos(const Plan& plan, const fs::path& disc, unsigned jobs,
                 const std::function<void(double)>& copied,
                 const std::function<void(double)>& converted, std::stop_token stop) {
    std::vector<const VideoFile*> copies, conversions;
    double copyBytes = 0, convertWeight = 0;
    for (const VideoFile& video : plan.videos) {
        // Every video's folder is made here, on this thread, before any copy or conversion starts
        // writing into it.
        makeFolders(disc, video.onDisc.parent_path());
        if (video.copied)
            copies.push_back(&video), copyBytes += static_cast<double>(video.bytes);
        else
            conversions.push_back(&video), convertWeight += weight(video);
    }
    // Copies are measured in bytes and conversions in weight, each against its own total, so each
    // step's fraction runs from 0 to 1 on its own.
    Share copyShare(copyBytes, copied), convertShare(convertWeight, converted);

    // The conversions on their own threads while this one copies; a failure of either stops
    // the other before it is told.
    std::stop_source both;
    // A stop from the caller reaches both the copies and the conversions through `both`.
    std::stop_callback forward(stop, [&] { both.request_stop(); });
    // The lambda holds references to this function's locals, so every way out of this function
    // waits for it first.
    auto conversionsDone = std::async(std::launch::async, [&] {
        try {
            forEachParallel(conversions.size(), jobs, [&](std::size_t i) {
                convert(plan, *conversions[i], disc / conversions[i]->onDisc, convertShare,
                        both.get_token());
            });
        } catch (...) {
            // A failed conversion stops the copying loop too, and its error is then thrown from
            // get().
            both.request_stop();
            throw;
        }
    });
    try {
        for (const VideoFile* video : copies) {
            const InputFile in = openAsSeen(plan, video->source, "--videos");
            try {
                copyFile(
                    in, disc / video->onDisc, 0644,
                    [&](std::uintmax_t bytes) { copyShare.add(static_cast<double>(bytes)); },
                    both.get_token());
            } catch (const core::IoError& e) {
                // A copy that cannot be written names the input and the disc folder it was going
                // to.
                throw std::runtime_error("--videos " + video->source.native() +
                                         ": cannot be copied to " + plan.inputs.out.native() +
                                         ": " + e.what());
            } catch (const std::runtime_error& e) {
                throw std::runtime_error("--videos " + video->source.native() + ": " + e.what());
            }
        }
    } catch (...) {
        // Stops the conversions and waits for them, since they still use the locals this function
        // is about to leave.
        both.request_stop();
        conversionsDone.wait();
        // A conversion that failed is the reason the copy stopped.
        if (!stop.stop_requested())
            try {
                conversionsDone.get();
            } catch (const Cancelled&) {
            }
        throw;
    }
    // Waits for the conversions and throws their failure when the copies all succeeded.
    conversionsDone.get();
}

} // namespace maker
