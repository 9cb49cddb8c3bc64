// SPDX-License-Identifier: MIT
#include "player/sound_output.hpp"

#include <cstring>
#include <dlfcn.h>

namespace player {

namespace {

// The few declarations of libpulse-simple and libasound the player uses, as their headers give
// them; both keep these stable across versions (libpulse-simple.so.0, libasound.so.2).
struct PaSampleSpec {
    // Member order and types must match pa_sample_spec, because its address goes straight to
    // pa_simple_new.
    int format;
    std::uint32_t rate;
    std::uint8_t channels;
};
struct PaBufferAttr {
    std::uint32_t maxlength, tlength, prebuf, minreq, fragsize;
};
constexpr int PaStreamPlayback = 1;
constexpr int PaSampleS16le = 3;
constexpr int SndPcmStreamPlayback = 0;
constexpr int SndPcmFormatS16le = 2;
constexpr int SndPcmAccessRwInterleaved = 3;

// A library opened for the player's lifetime, with the functions looked up in it. It is never
// closed: sound libraries leave threads and caches behind that must not lose their code.
class Library {
public:
    // RTLD_NOW resolves all of the library's own symbols at load, so a broken install fails here
    // and is reported as "not installed" rather than failing at a later call. RTLD_LOCAL keeps its
    // symbols from serving libraries loaded afterwards. A null handle is what operator bool
    // reports.
    explicit Library(const char* name) : handle_(::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    explicit operator bool() const { return handle_ != nullptr; }
    // F is deduced from the function-pointer member passed in, and nothing checks it against the
    // library, so each member's declaration must match the C prototype exactly. On a failed lookup
    // the pointer is still set, to null.
    template <typename F> bool find(F*& function, const char* name) const {
        function = reinterpret_cast<F*>(::dlsym(handle_, name));
        return function != nullptr;
    }

private:
    void* handle_;
};

// Sound written beyond this much is held back: it bounds the sound that still plays after a
// pause and what a seek drops.
constexpr double BufferSeconds = 0.15;

class PulseOutput final : public SoundOutput {
public:
    static std::unique_ptr<SoundOutput> open(const std::string& streamName, std::string& problem) {
        // The object is built inside a unique_ptr before any check, so every early return destroys
        // it, and the destructor frees a stream only if one was made. The constructor is private,
        // so open is the only way to make one.
        auto out = std::unique_ptr<PulseOutput>(new PulseOutput);
        if (!out->library_) {
            problem = "the PulseAudio library (libpulse-simple) is not installed";
            return nullptr;
        }
        if (!out->library_.find(out->new_, "pa_simple_new") ||
            !out->library_.find(out->free_, "pa_simple_free") ||
            !out->library_.find(out->write_, "pa_simple_write") ||
            !out->library_.find(out->latency_, "pa_simple_get_latency") ||
            !out->library_.find(out->flush_, "pa_simple_flush") ||
            !out->library_.find(out->drain_, "pa_simple_drain") ||
            !out->library_.find(out->strerror_, "pa_strerror")) {
            problem = "the PulseAudio library lacks a function the player needs";
            return nullptr;
        }
        const PaSampleSpec spec{PaSampleS16le, SoundRate, SoundChannels};
        // The target length in bytes: 0.15 s × 48000 = 7200 frames, and 7200 × 4 bytes per stereo
        // 16-bit frame = 28800 bytes.
        const auto bytes = static_cast<std::uint32_t>(BufferSeconds * SoundRate) * 4;
        // All bits set asks the server for its default maxlength, prebuf, minreq and fragsize, so
        // only the target length is fixed here.
        const PaBufferAttr attr{~0u, bytes, ~0u, ~0u, ~0u};
        int error = 0;
        // pa_simple_new blocks until the server accepts or refuses. The nulls take the default
        // server, sink and channel map. On failure it returns null and stores a code in error,
        // which pa_strerror turns into text below.
        out->stream_ = out->new_(nullptr, "Disc player", PaStreamPlayback, nullptr,
                                 streamName.c_str(), &spec, nullptr, &attr, &error);
        if (!out->stream_) {
            problem =
                std::string("no PulseAudio sound server answers (") + out->strerror_(error) + ")";
            return nullptr;
        }
        return out;
    }
    ~PulseOutput() override {
        if (stream_)
            free_(stream_);
    }
    bool write(const std::int16_t* samples, std::size_t frames) override {
        int error = 0;
        // The byte count is frames × 4, for two 16-bit channels per frame; pa_simple_write returns
        // a negative value on failure.
        return write_(stream_, samples, frames * 4, &error) >= 0;
    }
    double latency() override {
        int error = 0;
        // On failure error is set nonzero, and 0 s is reported instead of whatever value the call
        // returned.
        const std::uint64_t usec = latency_(stream_, &error);
        return error ? 0.0 : static_cast<double>(usec) / 1e6;
    }
    void flush() override {
        int error = 0;
        flush_(stream_, &error);
    }
    void drain() override {
        int error = 0;
        // pa_simple_drain blocks until the server has played everything written.
        drain_(stream_, &error);
    }

private:
    // The soname carries its major version, so only the runtime package is needed, not the
    // unversioned development link.
    PulseOutput() : library_("libpulse-simple.so.0") {}
    Library library_;
    // This stays null until pa_simple_new succeeds; the destructor checks it.
    void* stream_ = nullptr;
    void* (*new_)(const char*, const char*, int, const char*, const char*, const PaSampleSpec*,
                  const void*, const PaBufferAttr*, int*) = nullptr;
    void (*free_)(void*) = nullptr;
    int (*write_)(void*, const void*, std::size_t, int*) = nullptr;
    std::uint64_t (*latency_)(void*, int*) = nullptr;
    int (*flush_)(void*, int*) = nullptr;
    int (*drain_)(void*, int*) = nullptr;
    const char* (*strerror_)(int) = nullptr;
};

class AlsaOutput final : public SoundOutput {
public:
    static std::unique_ptr<SoundOutput> open(std::string& problem) {
        // Ownership works as in PulseOutput::open: early returns destroy the object, and the
        // destructor closes pcm_ only once it has been set.
        auto out = std::unique_ptr<AlsaOutput>(new AlsaOutput);
        if (!out->library_) {
            problem = "the ALSA library (libasound) is not installed";
            return nullptr;
        }
        if (!out->library_.find(out->open_, "snd_pcm_open") ||
            !out->library_.find(out->close_, "snd_pcm_close") ||
            !out->library_.find(out->setParams_, "snd_pcm_set_params") ||
            !out->library_.find(out->writei_, "snd_pcm_writei") ||
            !out->library_.find(out->recover_, "snd_pcm_recover") ||
            !out->library_.find(out->delay_, "snd_pcm_delay") ||
            !out->library_.find(out->drop_, "snd_pcm_drop") ||
            !out->library_.find(out->prepare_, "snd_pcm_prepare") ||
            !out->library_.find(out->drain_, "snd_pcm_drain") ||
            !out->library_.find(out->strerror_, "snd_strerror")) {
            problem = "the ALSA library lacks a function the player needs";
            return nullptr;
        }
        // "default" is ALSA's default device; mode 0 makes writes block.
        int error = out->open_(&out->pcm_, "default", SndPcmStreamPlayback, 0);
        if (error < 0) {
            // Reset in case snd_pcm_open left something in pcm_ before failing, so that the
            // destructor does not close it.
            out->pcm_ = nullptr;
            problem = std::string("no sound card answers (") + out->strerror_(error) + ")";
            return nullptr;
        }
        error =
            out->setParams_(out->pcm_, SndPcmFormatS16le, SndPcmAccessRwInterleaved, SoundChannels,
                            SoundRate, 1, static_cast<unsigned>(BufferSeconds * 1e6));
        if (error < 0) {
            problem = std::string("the sound card refuses CD-like stereo (") +
                      out->strerror_(error) + ")";
            return nullptr;
        }
        return out;
    }
    ~AlsaOutput() override {
        if (pcm_)
            close_(pcm_);
    }
    bool write(const std::int16_t* samples, std::size_t frames) override {
        // snd_pcm_writei may take fewer frames than it is given, so the loop resumes after them.
        // Example: with 1024 frames and 600 taken, samples moves on 1200 int16 values (600 × 2
        // channels) and 424 frames remain.
        while (frames > 0) {
            long done = writei_(pcm_, samples, frames);
            if (done < 0) {
                // A negative result is an error code. snd_pcm_recover, silent because of the 1,
                // restarts after an underrun or a suspend and returns 0, and then the same frames
                // are tried again. Only a failure to recover ends the write with false.
                if (recover_(pcm_, static_cast<int>(done), 1) < 0)
                    return false;
                continue;
            }
            samples += done * SoundChannels;
            frames -= static_cast<std::size_t>(done);
        }
        return true;
    }
    double latency() override {
        long frames = 0;
        // snd_pcm_delay gives the frames queued but not yet played; for example, 7200 / 48000 =
        // 0.15 s. A failed call counts as no latency.
        return delay_(pcm_, &frames) < 0 ? 0.0 : static_cast<double>(frames) / SoundRate;
    }
    void flush() override {
        // snd_pcm_drop discards the queued frames and stops the device, and snd_pcm_prepare is
        // needed before writes are accepted again, so the two must stay in this order.
        drop_(pcm_);
        prepare_(pcm_);
    }
    // Blocks until every queued frame has been played.
    void drain() override { drain_(pcm_); }

private:
    // As with PulseAudio, the soname carries its major version, so the runtime package suffices.
    AlsaOutput() : library_("libasound.so.2") {}
    Library library_;
    void* pcm_ = nullptr;
    int (*open_)(void**, const char*, int, int) = nullptr;
    int (*close_)(void*) = nullptr;
    int (*setParams_)(void*, int, int, unsigned, unsigned, int, unsigned) = nullptr;
    long (*writei_)(void*, const void*, unsigned long) = nullptr;
    int (*recover_)(void*, int, int) = nullptr;
    int (*delay_)(void*, long*) = nullptr;
    int (*drop_)(void*) = nullptr;
    int (*prepare_)(void*) = nullptr;
    int (*drain_)(void*) = nullptr;
    const char* (*strerror_)(int) = nullptr;
};

} // namespace

SoundOpening openSoundOutput(const std::string& streamName) {
    std::string pulseProblem;
    // A failed PulseOutput is destroyed when its open returns, so no PulseAudio stream is held
    // while ALSA is tried.
    if (auto out = PulseOutput::open(streamName, pulseProblem))
        return {std::move(out), {}};
    std::string alsaProblem;
    if (auto out = AlsaOutput::open(alsaProblem))
        return {std::move(out), {}};
    // Reached only when both fail. The message joins both reasons, e.g. "... is not installed, and
    // no sound card answers (...)". A success leaves problem empty.
    return {nullptr, pulseProblem + ", and " + alsaProblem};
}

} // namespace player
