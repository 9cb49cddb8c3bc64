// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace player {

// Where the player's sound goes: the desktop's sound server, or the sound card. The sound
// libraries belong to the viewer's system, as its drivers do, so they are opened when the player
// starts, not linked: a computer without them still plays the picture.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Blocks until the device has taken `frames` frames of interleaved signed 16-bit stereo.
    // False when the device failed.
    virtual bool write(const std::int16_t* samples, std::size_t frames) = 0;
    // Seconds of sound written but not heard yet.
    virtual double latency() = 0;
    // Drops what was written and not heard yet (a seek, a pause).
    virtual void flush() = 0;
    // Waits until what was written has been heard (the end of the video).
    virtual void drain() = 0;
};

inline constexpr int SoundRate = 48000;
inline constexpr int SoundChannels = 2;

struct SoundOpening {
    std::unique_ptr<SoundOutput> output; // empty when there is no sound
    std::string problem;                 // why, then
};

// PulseAudio (also PipeWire's PulseAudio service) first, then ALSA's default device.
SoundOpening openSoundOutput(const std::string& streamName);

} // namespace player
