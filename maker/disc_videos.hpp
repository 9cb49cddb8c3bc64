// SPDX-License-Identifier: MIT
#pragma once

#include "maker/disc_plan.hpp"
#include "maker/media_probe.hpp"

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// The publisher's videos as the disc carries them: MPEG program streams named *.mpg. A picture
// or sound whose codec travels in one and plays from it in the players viewers have is kept as
// it is; only what cannot travel is converted.
namespace maker {

// MPEG-1 and MPEG-2 video. H.264 does not travel: written into a program stream it reads back
// in ffprobe and mpv, but GStreamer takes it for MPEG video and plays nothing.
bool pictureTravels(std::string_view codec);
// MP2, MP3 and AC-3: what a program stream holds and the players decode. AAC, Opus, Vorbis and
// PCM are converted to MP2.
bool soundTravels(std::string_view codec);

// Whether `video` is copied as it is: a program stream already, with nothing to convert.
bool copiedAsItIs(std::string_view format, std::string_view pictureCodec,
                  const std::vector<std::string>& soundCodecs);

// Converted pictures become MPEG-2 at this fixed quantiser (ffmpeg's -q:v; 2 is the finest),
// chosen by SSIM against the source over camera-like, detailed and synthetic clips.
inline constexpr int PictureQuality = 3;

// How large `video` is on the disc: its own size when copied, else an estimate from `info`.
std::uintmax_t bytesOnDisc(const VideoFile& video, const MediaInfo& info);

// ffmpeg's arguments that write `video`, read as `input` (toolInput), to `target` as a program
// stream, telling its progress as key=value lines on stdout.
std::vector<std::string> videoArguments(const VideoFile& video,
                                        const std::vector<std::string>& input,
                                        const std::filesystem::path& target);

// What was done to `video`, for the publisher: "kept as it is", "picture converted to ...".
std::string videoTreatment(const VideoFile& video);

// Writes every video of `plan` under `disc`: copies and conversions side by side, the
// conversions on `jobs` cores. `copied` and `converted` take each step's fraction done.
void writeVideos(const Plan& plan, const std::filesystem::path& disc, unsigned jobs,
                 const std::function<void(double)>& copied,
                 const std::function<void(double)>& converted, std::stop_token stop);

} // namespace maker
