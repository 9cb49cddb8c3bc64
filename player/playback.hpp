// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace player {

// A file the player cannot play at all: not a video, or unreadable. The message says why.
class NotPlayable : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One picture, converted and scaled for the window, at its place in the video.
struct ShownFrame {
    QImage picture;
    double seconds = 0; // from the start of the video
};

// Plays one file: a reader thread demuxes it, a picture thread decodes and scales the pictures,
// a sound thread decodes the sound and feeds the sound output, whose clock the pictures follow
// (the steady clock where there is no sound). Queues between them are bounded, so memory stays
// small whatever the file claims. The window asks for the picture to show now (nextFrame).
class Playback {
public:
    struct Options {
        bool sound = true; // false: the sound is decoded and dropped, as without a device
    };

    // Opens and probes `path`; throws NotPlayable.
    explicit Playback(const std::string& path, Options options);
    Playback(const std::string& path) : Playback(path, Options{}) {}
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // The picture's size as it is meant to be seen (its display aspect ratio), or empty when
    // the file has sound only.
    QSize displaySize() const { return displaySize_; }
    double duration() const { return duration_; } // seconds, 0 when unknown
    bool hasSound() const { return hasSound_; }

    // Starts the threads. `streamName` names the sound for the desktop's mixer.
    void start(const std::string& streamName);

    // The size pictures are scaled to from now on (the window's picture area).
    void setTargetSize(QSize size);

    // The newest picture due by the clock that has not been shown, or nothing. Frames left
    // behind are dropped. Also starts the clock on the first picture.
    std::optional<ShownFrame> nextFrame();
    // Seconds until the next picture is due (for the window's timer), bounded to [0.001, 0.02].
    double secondsToNextFrame();

    double position(); // seconds, the clock
    void setPaused(bool paused);
    bool paused() const;
    void seek(double seconds);     // clamped to the video
    void setVolume(double volume); // 0 to 1

    // The file has played to its end: the last picture was shown and the sound was heard.
    bool finished();
    // Why the sound cannot be heard, once known (no device), or empty.
    std::string soundProblem();
    // A read failure that ended the video early (a stick pulled out), or empty.
    std::string readProblem();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QSize displaySize_;
    double duration_ = 0;
    bool hasSound_ = false;
};

} // namespace player
