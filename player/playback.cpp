// SPDX-License-Identifier: MIT
#include "player/playback.hpp"

#include "player/sound_output.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <vector>

namespace player {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds that hold whatever a file claims: the bytes of undecoded packets kept ahead, the
// pictures decoded ahead, the size a picture is scaled to, and the demuxer's failures in a row
// before the rest of the file is given up.
constexpr std::size_t MaxQueuedBytes = 8 << 20;
// The reader pauses once every queue of a stream that exists holds this many packets (see
// wantsPackets).
constexpr std::size_t EnoughPackets = 64;
// The picture thread waits while this many decoded pictures are waiting to be shown.
constexpr std::size_t MaxFrames = 3;
// Bounds both the size the stream claims and the size a picture is scaled to. A stream claiming
// more is not played as video.
constexpr int MaxSide = 8192;
// Failures are counted in a row; any packet read successfully resets the count.
constexpr int MaxReadFailures = 64;
// A seek lands on the key frame after the place the demuxer finds: it goes this far before the
// place asked for, and what comes before that place is decoded but not shown or heard.
constexpr double SeekLeadSeconds = 1.5;

std::string errorText(int error) {
    // Zeroed so the text is terminated even if av_strerror writes nothing.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// The FFmpeg free functions take a pointer to the pointer, so these deleters let unique_ptr
// release through them.
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;

struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A packet on its way to a decoder; no packet marks the end of the file. `serial` counts seeks:
// what was queued before the latest one is dropped.
struct Queued {
    PacketPtr packet;
    int serial = 0;
};

struct Picture {
    QImage image;
    double seconds = 0;
    int serial = 0;
    // An end marker carries no image. Only the front of the queue is ever checked for it.
    bool end = false; // no more pictures
};

// Gives null when no decoder exists for the codec, or when allocating, copying the parameters or
// opening fails. The constructor then treats the stream as absent.
CodecPtr openDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    // One thread each is plenty for these pictures and keeps the player's threads counted.
    context->thread_count = 1;
    // Lets the decoder read packet timestamps in the stream's units, so best_effort_timestamp
    // arrives in the units secondsOf converts.
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

} // namespace

// The reader thread demuxes into the two packet queues. The video thread decodes and scales into
// `pictures`. The sound thread decodes, resamples, writes to the device and moves the clock. The
// caller's thread takes pictures through nextFrame. Everything from `mutex` down to `readProblem`
// is guarded by the mutex, and `changed` is notified on each change any waiter needs.
struct Playback::Impl {
    AVFormatContext* format = nullptr;
    int videoIndex = -1;
    int soundIndex = -1;
    CodecPtr video;
    CodecPtr sound;
    // The file's own start time, subtracted so positions count from zero.
    double startSeconds = 0;
    double duration = 0;
    QSize displaySize;
    bool soundWanted = true;

    std::mutex mutex;
    std::condition_variable changed; // any of the state below
    bool stopping = false;
    // Raised by each seek. Packets and pictures carry the serial current when they were queued,
    // and a mismatch marks them stale.
    int serial = 0;
    std::optional<double> seekTarget;
    // Far in the past, so nothing is dropped before the first seek.
    double showFrom = -1e9; // pictures and sound before this (seconds) are not played
    std::deque<Queued> videoPackets;
    std::deque<Queued> soundPackets;
    // The sum of the sizes of the packets in both queues. The reader adds, and the decoding
    // threads subtract when they take a packet. End markers count nothing.
    std::size_t queuedBytes = 0;
    bool readerEnded = false;
    std::deque<Picture> pictures;
    bool videoEnded = false;
    bool soundEnded = false;
    bool paused = false;
    // False until the first picture is shown or the sound sets the clock, and again after each
    // seek.
    bool clockStarted = false;
    double clockBase = 0;
    Clock::time_point clockAt;
    QSize targetSize;
    std::string soundProblem;
    std::string readProblem;
    std::atomic<double> volume{1.0};

    std::thread reader;
    std::thread videoThread;
    std::thread soundThread;

    // `stopping` is set under the mutex before the notify, so no waiter can miss it. The threads
    // are joined before the format context closes, because they use it. The decoders are members
    // destroyed after this body, so they too outlive the joined threads.
    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread* t : {&reader, &videoThread, &soundThread})
            if (t->joinable())
                t->join();
        avformat_close_input(&format);
    }

    // While running, the clock is the base plus the time since clockAt. A base of 10.0 s set 2.5 s
    // ago gives 12.5. While paused, the base holds the frozen position.
    double clockNow() const { // with the mutex held
        if (!clockStarted || paused)
            return clockBase;
        return clockBase + std::chrono::duration<double>(Clock::now() - clockAt).count();
    }
    void setClock(double seconds) { // with the mutex held
        clockBase = seconds;
        clockAt = Clock::now();
        clockStarted = true;
    }
    // With a 1/90000 time base and startSeconds 1.0, timestamp 180000 gives 2.0 - 1.0 = 1.0 s.
    double secondsOf(const AVStream* stream, std::int64_t timestamp) const {
        return static_cast<double>(timestamp) * av_q2d(stream->time_base) - startSeconds;
    }
    // Also drops any end markers, so seek must reset the ended flags itself.
    void clearQueues() { // with the mutex held
        videoPackets.clear();
        soundPackets.clear();
        queuedBytes = 0;
        pictures.clear();
    }

    void readLoop();
    void videoLoop();
    void soundLoop(std::string streamName);
    // A stream that is absent counts as full. Reading goes on while one present queue is short,
    // even when the other has passed EnoughPackets. Only the byte bound stops it then.
    bool wantsPackets() const {
        const bool videoFull = videoIndex < 0 || videoPackets.size() >= EnoughPackets;
        const bool soundFull = soundIndex < 0 || soundPackets.size() >= EnoughPackets;
        return queuedBytes < MaxQueuedBytes && !(videoFull && soundFull);
    }
};

Playback::Playback(const std::string& path, Options options) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.soundWanted = options.sound;
    const std::string name = std::filesystem::path(path).filename().string();
    // If opening fails, FFmpeg frees the context and leaves `format` null. If a later step throws,
    // impl_ is destroyed, and ~Impl closes the input with no threads to join.
    int error = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
    if (error < 0)
        throw NotPlayable("\"" + name +
                          "\" is not a video the player can play: " + errorText(error) + ".");
    error = avformat_find_stream_info(d.format, nullptr);
    if (error < 0)
        throw NotPlayable("\"" + name +
                          "\" is not a video the player can play: " + errorText(error) + ".");
    d.videoIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    d.soundIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (d.videoIndex >= 0) {
        AVStream* stream = d.format->streams[d.videoIndex];
        const int width = stream->codecpar->width;
        const int height = stream->codecpar->height;
        d.video = openDecoder(stream);
        // A stream with no decoder, or with a size outside 1..MaxSide, is dropped as if absent;
        // the sound may still play alone.
        if (!d.video || width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) {
            d.video.reset();
            d.videoIndex = -1;
        } else {
            // Widens by the sample aspect ratio, clamped to 0.1..10. A 720 x 576 stream with 16:15
            // pixels gives lround(768.0) = 768, so 768 x 576.
            const AVRational sar = av_guess_sample_aspect_ratio(d.format, stream, nullptr);
            const double aspect = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
            const int shown = static_cast<int>(std::lround(width * std::clamp(aspect, 0.1, 10.0)));
            d.displaySize = QSize(std::clamp(shown, 1, MaxSide), height);
        }
    }
    if (d.soundIndex >= 0) {
        d.sound = openDecoder(d.format->streams[d.soundIndex]);
        if (!d.sound)
            d.soundIndex = -1;
    }
    if (d.videoIndex < 0 && d.soundIndex < 0)
        throw NotPlayable("\"" + name +
                          "\" is not a video the player can play: it holds no MPEG picture or "
                          "sound.");
    // Both values are in AV_TIME_BASE units (microseconds).
    if (d.format->start_time != AV_NOPTS_VALUE)
        d.startSeconds = static_cast<double>(d.format->start_time) / AV_TIME_BASE;
    if (d.format->duration != AV_NOPTS_VALUE && d.format->duration > 0)
        d.duration = static_cast<double>(d.format->duration) / AV_TIME_BASE;
    // An absent stream counts as already ended, so finished() depends only on the streams present.
    d.videoEnded = d.videoIndex < 0;
    d.soundEnded = d.soundIndex < 0;
    d.targetSize = d.displaySize;
    displaySize_ = d.displaySize;
    duration_ = d.duration;
    hasSound_ = d.soundIndex >= 0;
}

Playback::~Playback() = default;

// Call this once. Assigning to a thread that is still joinable terminates the program. The threads
// hold `d` by reference; ~Impl joins them before it goes. streamName is copied into the sound
// thread.
void Playback::start(const std::string& streamName) {
    Impl& d = *impl_;
    d.reader = std::thread([&d] { d.readLoop(); });
    if (d.videoIndex >= 0)
        d.videoThread = std::thread([&d] { d.videoLoop(); });
    if (d.soundIndex >= 0)
        d.soundThread = std::thread([&d, streamName] { d.soundLoop(streamName); });
}

void Playback::Impl::readLoop() {
    PacketPtr packet(av_packet_alloc());
    int failures = 0;
    std::unique_lock lock(mutex);
    while (true) {
        // Sleeps while the queues are full or the file has ended, until a seek or a stop.
        changed.wait(lock,
                     [&] { return stopping || seekTarget || (!readerEnded && wantsPackets()); });
        if (stopping)
            return;
        if (seekTarget) {
            const double target = *seekTarget;
            seekTarget.reset();
            lock.unlock();
            // The seek starts early, so the key frame is found before the target. A target of 10 s
            // seeks to 8.5 s; a target of 1 s seeks to 0.
            const double lead = std::max(0.0, target - SeekLeadSeconds);
            const auto at = static_cast<std::int64_t>((lead + startSeconds) * AV_TIME_BASE);
            // The first try must land at or before `at`. If there is no such key frame, the second
            // accepts a later one.
            if (avformat_seek_file(format, -1, INT64_MIN, at, at, 0) < 0)
                avformat_seek_file(format, -1, INT64_MIN, at, INT64_MAX, 0);
            failures = 0;
            lock.lock();
            continue;
        }
        // The read runs without the lock. A seek may come meanwhile, and the packet from the old
        // position is then dropped.
        const int serialRead = serial;
        lock.unlock();
        const int result = av_read_frame(format, packet.get());
        lock.lock();
        if (serialRead != serial) { // a seek came meanwhile
            av_packet_unref(packet.get());
            continue;
        }
        if (result < 0) {
            // An I/O error is recorded as readProblem and ends reading. End of file also ends it.
            // Other failures are retried, and the 64th in a row ends reading.
            const int ioError = format->pb ? format->pb->error : 0;
            const bool ended = result == AVERROR_EOF || (format->pb && avio_feof(format->pb));
            if (ioError < 0 && ioError != AVERROR_EOF) {
                readProblem = errorText(ioError);
            } else if (!ended && ++failures < MaxReadFailures) {
                continue; // damage: the demuxer resynchronises
            }
            // End markers go to each present queue with the current serial. readerEnded keeps the
            // wait from reading again until a seek clears it.
            readerEnded = true;
            if (videoIndex >= 0)
                videoPackets.push_back({nullptr, serial});
            if (soundIndex >= 0)
                soundPackets.push_back({nullptr, serial});
            changed.notify_all();
            continue;
        }
        failures = 0;
        std::deque<Queued>* queue = packet->stream_index == videoIndex   ? &videoPackets
                                    : packet->stream_index == soundIndex ? &soundPackets
                                                                         : nullptr;
        if (!queue) {
            av_packet_unref(packet.get());
            continue;
        }
        // `packet` is reused for every read, so each queued entry needs its own packet. The move
        // leaves `packet` empty for the next read. A failed allocation drops the packet.
        PacketPtr queued(av_packet_alloc());
        if (!queued) {
            av_packet_unref(packet.get());
            continue;
        }
        av_packet_move_ref(queued.get(), packet.get());
        queuedBytes += static_cast<std::size_t>(queued->size);
        queue->push_back({std::move(queued), serial});
        changed.notify_all();
    }
}

void Playback::Impl::videoLoop() {
    AVStream* stream = format->streams[videoIndex];
    FramePtr frame(av_frame_alloc());
    SwsContext* scaler = nullptr;
    int decoderSerial = 0;
    // Format_RGB32 keeps each pixel as a 0xffRRGGBB word. That word lies in memory as B, G, R, A
    // on little-endian machines, and as A, R, G, B on big-endian ones.
    constexpr AVPixelFormat rgb32 =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
    double lastSeconds = 0;
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [&] { return stopping || !videoPackets.empty(); });
        if (stopping)
            break;
        Queued item = std::move(videoPackets.front());
        videoPackets.pop_front();
        if (item.packet)
            queuedBytes -= static_cast<std::size_t>(item.packet->size);
        // Taking a packet frees room in the queue, so the reader may go on.
        changed.notify_all();
        lock.unlock();
        // A newer serial means a seek, so frames buffered from the old position are flushed. Both
        // start at 0, so the first packets flush nothing.
        if (item.serial != decoderSerial) {
            avcodec_flush_buffers(video.get());
            decoderSerial = item.serial;
        }
        avcodec_send_packet(video.get(), item.packet.get()); // damage is skipped by the decoder
        while (frame && avcodec_receive_frame(video.get(), frame.get()) == 0) {
            const std::int64_t stamp = frame->best_effort_timestamp;
            // With no timestamp, the time is the previous one plus one frame: at 25 fps, +0.04 s.
            // A result that is not finite keeps the previous time.
            const double seconds = stamp != AV_NOPTS_VALUE
                                       ? secondsOf(stream, stamp)
                                       : lastSeconds + av_q2d(av_inv_q(stream->avg_frame_rate));
            lastSeconds = std::isfinite(seconds) ? seconds : lastSeconds;
            QSize size;
            bool early = false;
            {
                std::lock_guard sizeLock(mutex);
                size = targetSize;
                // Frames before the target of the current seek are decoded but dropped. The 1 ms
                // slack lets a frame stamped at the target show.
                early = item.serial == serial && lastSeconds < showFrom - 0.001;
            }
            if (early) {
                av_frame_unref(frame.get());
                continue;
            }
            // Keeps the size within 1..MaxSide, so an empty target size still gives a 1 x 1 image.
            size = size.boundedTo(QSize(MaxSide, MaxSide)).expandedTo(QSize(1, 1));
            QImage image(size, QImage::Format_RGB32);
            // The cached context is reused while the source size, the source format and the target
            // size stay the same; otherwise a new one is made.
            scaler = sws_getCachedContext(
                scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                size.width(), size.height(), rgb32, SWS_BICUBIC, nullptr, nullptr, nullptr);
            if (!image.isNull() && scaler) {
                uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
                const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
            }
            av_frame_unref(frame.get());
            if (image.isNull() || !scaler)
                continue;
            std::unique_lock pushLock(mutex);
            // Waits for room. A seek also wakes the wait, and the stale picture is then dropped.
            changed.wait(pushLock, [&] {
                return stopping || item.serial != serial || pictures.size() < MaxFrames;
            });
            // This break leaves only the frame loop. The outer wait then sees `stopping` and
            // leaves with `lock` held, as the unlock after the loop needs.
            if (stopping)
                break;
            if (item.serial == serial)
                pictures.push_back({std::move(image), lastSeconds, item.serial, false});
        }
        lock.lock();
        // Sending the end marker drained the decoder. Flushing makes it accept packets again, and
        // the end picture is queued only if no seek came since.
        if (!item.packet) { // drained: the decoder takes packets again after a seek
            avcodec_flush_buffers(video.get());
            if (item.serial == serial)
                pictures.push_back({{}, 0, item.serial, true});
        }
    }
    lock.unlock();
    sws_freeContext(scaler);
}

void Playback::Impl::soundLoop(std::string streamName) {
    std::unique_ptr<SoundOutput> output;
    {
        // The device is opened before the mutex is taken, so a slow open blocks no one.
        SoundOpening opened = soundWanted ? openSoundOutput(streamName)
                                          : SoundOpening{nullptr, "sound is turned off"};
        std::lock_guard lock(mutex);
        output = std::move(opened.output);
        soundProblem = opened.problem;
    }
    AVStream* stream = format->streams[soundIndex];
    FramePtr frame(av_frame_alloc());
    SwrContext* resampler = nullptr;
    // The output is always stereo 16-bit at SoundRate. The from* fields record the input the
    // resampler was built for. Their first values match no real frame, so the first frame builds
    // one.
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout fromLayout{};
    int fromRate = 0;
    int fromFormat = -1;
    std::vector<std::int16_t> samples;
    int decoderSerial = 0;
    std::unique_lock lock(mutex);
    while (true) {
        // Nothing is taken while paused, so the device gets no more sound.
        changed.wait(lock, [&] { return stopping || (!soundPackets.empty() && !paused); });
        if (stopping)
            break;
        Queued item = std::move(soundPackets.front());
        soundPackets.pop_front();
        if (item.packet)
            queuedBytes -= static_cast<std::size_t>(item.packet->size);
        changed.notify_all();
        lock.unlock();
        // After a seek, both the decoder and the device are flushed, so sound from the old
        // position is not heard.
        if (item.serial != decoderSerial) {
            avcodec_flush_buffers(sound.get());
            if (output)
                output->flush();
            decoderSerial = item.serial;
        }
        // At the end marker, the device is drained. The sound is marked ended only if no seek came
        // since.
        if (!item.packet) {
            if (output)
                output->drain();
            avcodec_flush_buffers(sound.get());
            lock.lock();
            if (item.serial == serial) {
                soundEnded = true;
                changed.notify_all();
            }
            continue;
        }
        // Without a device, packets are still taken and dropped, so the reader is not held up by a
        // full sound queue.
        if (!output || !frame) { // no device: the pictures keep the steady clock
            lock.lock();
            continue;
        }
        avcodec_send_packet(sound.get(), item.packet.get());
        while (avcodec_receive_frame(sound.get(), frame.get()) == 0) {
            const std::int64_t stamp = frame->best_effort_timestamp;
            // Only frames that end at or before the target are dropped. A frame that starts before
            // it and ends after it plays whole.
            if (stamp != AV_NOPTS_VALUE && frame->sample_rate > 0) {
                const double end = secondsOf(stream, stamp) +
                                   static_cast<double>(frame->nb_samples) / frame->sample_rate;
                std::lock_guard early(mutex);
                if (item.serial == serial && end <= showFrom) {
                    av_frame_unref(frame.get());
                    continue;
                }
            }
            // The resampler is rebuilt whenever the input rate, sample format or channel layout
            // changes. A failed build leaves it null, and each frame is then skipped until the
            // next change.
            const bool changedFormat =
                frame->sample_rate != fromRate || frame->format != fromFormat ||
                av_channel_layout_compare(&frame->ch_layout, &fromLayout) != 0;
            if (changedFormat || !resampler) {
                swr_free(&resampler);
                av_channel_layout_uninit(&fromLayout);
                av_channel_layout_copy(&fromLayout, &frame->ch_layout);
                fromRate = frame->sample_rate;
                fromFormat = frame->format;
                if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, SoundRate,
                                        &frame->ch_layout,
                                        static_cast<AVSampleFormat>(frame->format),
                                        frame->sample_rate, 0, nullptr) < 0 ||
                    swr_init(resampler) < 0)
                    swr_free(&resampler);
            }
            if (!resampler || frame->sample_rate <= 0) {
                av_frame_unref(frame.get());
                continue;
            }
            // An upper bound, per channel, on the output for this frame plus what the resampler
            // holds. The buffer holds that many interleaved frames of SoundChannels samples each.
            const int room = swr_get_out_samples(resampler, frame->nb_samples);
            samples.resize(static_cast<std::size_t>(std::max(room, 0)) * SoundChannels);
            auto* out = reinterpret_cast<uint8_t*>(samples.data());
            const int made = room > 0
                                 ? swr_convert(resampler, &out, room,
                                               const_cast<const uint8_t**>(frame->extended_data),
                                               frame->nb_samples)
                                 : 0;
            av_frame_unref(frame.get());
            if (made <= 0)
                continue;
            const double volume = this->volume.load();
            // Each sample is scaled and truncated toward zero. At full volume the loop is skipped.
            if (volume < 1.0)
                for (std::size_t i = 0; i < static_cast<std::size_t>(made) * SoundChannels; ++i)
                    samples[i] = static_cast<std::int16_t>(samples[i] * volume);
            // A failed write drops the device and records the problem. Later packets take the
            // no-device path.
            if (!output->write(samples.data(), static_cast<std::size_t>(made))) {
                std::lock_guard failLock(mutex);
                output.reset();
                soundProblem = "the sound device stopped working";
                break;
            }
            if (stamp == AV_NOPTS_VALUE)
                continue;
            // The clock is set to what has actually been heard: the end of this chunk less the
            // device's latency. A chunk stamped 5.0 s with 0.02 s of samples and 0.1 s of latency
            // gives 4.92.
            const double heardUntil = secondsOf(stream, stamp) +
                                      static_cast<double>(made) / SoundRate - output->latency();
            std::lock_guard clockLock(mutex);
            // The clock is not set while paused, nor with a seek pending. This keeps old-position
            // sound from pulling the clock back.
            if (item.serial == serial && !paused && !seekTarget)
                setClock(heardUntil);
        }
        lock.lock();
        // Pausing flushes what the device holds.
        if (paused && output) { // what the device still holds would play on
            lock.unlock();
            output->flush();
            lock.lock();
        }
    }
    lock.unlock();
    swr_free(&resampler);
    av_channel_layout_uninit(&fromLayout);
}

void Playback::setTargetSize(QSize size) {
    std::lock_guard lock(impl_->mutex);
    impl_->targetSize = size;
}

// Returns the latest picture whose time has come and drops the earlier due ones, so late pictures
// are skipped. When the end marker reaches the front, the video is marked ended.
std::optional<ShownFrame> Playback::nextFrame() {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    if (d.pictures.empty())
        return std::nullopt;
    if (d.pictures.front().end) {
        d.videoEnded = true;
        return std::nullopt;
    }
    std::optional<Picture> due;
    // While the clock is started and paused, nothing is returned.
    if (!d.clockStarted) { // the first picture, or the first after a seek: the clock starts here
        due = std::move(d.pictures.front());
        d.pictures.pop_front();
        d.setClock(due->seconds);
    } else if (!d.paused) {
        const double now = d.clockNow();
        // With the clock at 3.05 and pictures at 3.00, 3.04 and 3.08, the picture at 3.04 is
        // returned and the one at 3.00 is dropped.
        while (!d.pictures.empty() && !d.pictures.front().end &&
               d.pictures.front().seconds <= now) {
            due = std::move(d.pictures.front());
            d.pictures.pop_front();
        }
    }
    if (!due)
        return std::nullopt;
    // Taking pictures frees room for the video thread.
    d.changed.notify_all();
    return ShownFrame{std::move(due->image), due->seconds};
}

double Playback::secondsToNextFrame() {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    if (d.paused)
        return 0.02;
    if (d.pictures.empty()) // the picture thread is behind: look again soon
        return 0.005;
    if (!d.clockStarted || d.pictures.front().end)
        return 0.001;
    // The wait until the next picture is due, kept within 1..20 ms, so a caller polling with it
    // wakes at least every 20 ms.
    return std::clamp(d.pictures.front().seconds - d.clockNow(), 0.001, 0.02);
}

double Playback::position() {
    std::lock_guard lock(impl_->mutex);
    // Never negative, even when the first picture is stamped before the start.
    return std::max(0.0, impl_->clockNow());
}

void Playback::setPaused(bool paused) {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    if (paused == d.paused)
        return;
    // Pausing freezes the base at the current position. Resuming restarts the elapsed time from
    // now, so time spent paused is not counted. Paused at 7.3 s for a minute, the clock resumes at
    // 7.3 s.
    if (paused) {
        d.clockBase = d.clockNow();
    } else {
        d.clockAt = Clock::now();
    }
    d.paused = paused;
    d.changed.notify_all();
}

bool Playback::paused() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->paused;
}

void Playback::seek(double seconds) {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    if (d.duration > 0)
        seconds = std::min(seconds, d.duration);
    seconds = std::max(0.0, seconds);
    // The new serial marks everything queued or in flight as stale, and each thread flushes when
    // it sees the change.
    ++d.serial;
    d.seekTarget = seconds;
    d.showFrom = seconds;
    d.clearQueues();
    d.readerEnded = false;
    d.videoEnded = d.videoIndex < 0;
    d.soundEnded = d.soundIndex < 0;
    // The clock stays stopped at the target, so position() reports it at once, until the first new
    // picture starts it again.
    d.clockBase = seconds;
    d.clockStarted = false;
    d.readProblem.clear();
    d.changed.notify_all();
}

void Playback::setVolume(double volume) {
    // The sound thread reads this at its next frame.
    impl_->volume = std::clamp(volume, 0.0, 1.0);
}

bool Playback::finished() {
    std::lock_guard lock(impl_->mutex);
    // videoEnded is set only when nextFrame meets the end marker, so the video finishes once its
    // last picture has been taken.
    return impl_->videoEnded && impl_->soundEnded;
}

std::string Playback::soundProblem() {
    std::lock_guard lock(impl_->mutex);
    return impl_->soundProblem;
}

std::string Playback::readProblem() {
    std::lock_guard lock(impl_->mutex);
    return impl_->readProblem;
}

} // namespace player
