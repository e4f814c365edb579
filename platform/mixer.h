// The software mixer that stands in for the sound card's hardware buffers: secondary buffers
// in each sound's own PCM format, mixed, resampled and panned into 44100 Hz 16-bit stereo.
// Thread-safe: every buffer call and every mix pass take the mixer's one lock.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// PCM wave format record, field for field as WAVE files and the buffers use it.
struct PcmFormat {
    uint16_t formatTag = 0; // 1 = PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

// Result codes of the buffer calls: 0 success, negative failure.
constexpr int32_t kMixOk = 0;
constexpr int32_t kMixErrInvalid = -1;
constexpr int32_t kMixErrNotLocked = -2;

// Buffer status bits.
constexpr uint32_t kMixStatusPlaying = 0x1;
constexpr uint32_t kMixStatusLooping = 0x4;

// Creation flags: a static buffer is written once; a streaming one is a ring refilled as it plays.
constexpr uint32_t kMixBufferStatic = 0xE2;
constexpr uint32_t kMixBufferStreaming = 0x100E0;

constexpr int32_t kMixVolumeSilent = -10000;
constexpr int32_t kMixPanLeft = -10000;
constexpr int32_t kMixPanRight = 10000;

class Mixer;
struct MixVoice;

// One secondary buffer. Created and destroyed only through its Mixer.
class MixBuffer {
public:
    // Hands out the region [offset, offset + bytes) of the ring as up to two parts (the second
    // when it wraps). The parts are private scratch memory: the mixer never reads them until
    // unlock copies them in, so a writer never races the mix.
    int32_t lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                 uint32_t* size2);
    int32_t unlock(void* part1, uint32_t size1, void* part2, uint32_t size2);
    int32_t play(bool looping);
    int32_t stop();
    int32_t setCurrentPosition(uint32_t offset);
    // The byte offset the mixer reads next, and the first byte that is safe to write.
    int32_t getCurrentPosition(uint32_t* play, uint32_t* write);
    // Attenuation in hundredths of a decibel, 0 (full) to -10000 (silent).
    int32_t setVolume(int32_t hundredthsDb);
    int32_t getVolume(int32_t* hundredthsDb);
    // -10000 (left only) to 10000 (right only); the other side is attenuated by |pan|.
    int32_t setPan(int32_t pan);
    int32_t getPan(int32_t* pan);
    int32_t getStatus(uint32_t* status);
    // Buffers in memory are never lost; kept so callers can follow the device protocol.
    int32_t restore();

    uint32_t size() const;
    const PcmFormat& format() const;

private:
    friend class Mixer;
    MixBuffer(Mixer& mixer, std::shared_ptr<MixVoice> voice);
    Mixer& mixer_;
    std::shared_ptr<MixVoice> voice_;
    std::vector<uint8_t> scratch_;
    uint32_t lockOffset_ = 0;
    bool locked_ = false;
};

// PCM, 1-2 channels of 8 or 16 bits, 1000..192000 frames a second, block align matching.
bool mixFormatSupported(const PcmFormat& format);

// Left and right gain of a volume and pan pair (the curve the mixer applies).
void mixGains(int32_t volume, int32_t pan, float& left, float& right);

// Real time for a mixer that no device pulls: how many output frames are due since it was
// attached. The mixer brings itself up to that count whenever it is called.
class MixClock {
public:
    virtual ~MixClock() = default;
    virtual int64_t framesDue() = 0;
};

// How the mixer runs its voices: Fast takes whole runs of frames at once where nothing changes
// (no ramp, no wrap, no end fade; at the output rate without interpolating); PerFrame steps
// every frame through the one general loop, the reference the fast loops must equal sample
// for sample.
enum class MixPath { Fast, PerFrame };

class Mixer {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;
    // Frames over which a start, a stop or a level change is ramped, so nothing clicks.
    static constexpr int kRampFrames = 64;

    explicit Mixer(MixPath path = MixPath::Fast);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Null for a format mixFormatSupported refuses or a size below one frame.
    MixBuffer* createBuffer(const PcmFormat& format, uint32_t bytes, uint32_t flags);
    // A new buffer over the same sample memory with the original's volume and pan, stopped,
    // at position 0.
    MixBuffer* duplicateBuffer(MixBuffer* original);
    void releaseBuffer(MixBuffer* buffer);

    // Mixes the next `frames` output frames (interleaved stereo) of every playing buffer.
    void mix(int16_t* out, int frames);
    // Moves every buffer, ramp and fade on by `frames` output frames exactly as mix would,
    // without making the samples nobody hears.
    void advance(int64_t frames);
    // From now on the mixer advances itself to the clock's count before every call (a device
    // that only keeps time); null detaches the clock. The clock must outlive its attachment.
    void followClock(MixClock* clock);

    // Paused, every buffer holds its place and the output fades to silence over kRampFrames;
    // resumed, everything plays on from where it stopped, fading back in.
    void setPaused(bool paused);
    bool paused() const;

    // Buffers that currently exist (for tests and the benchmark).
    int bufferCount() const;

private:
    friend class MixBuffer;
    struct Tail;
    void mixVoice(MixVoice& voice, float* acc, int frames);
    void startTail(MixVoice& voice);
    // The lock every call takes, with the mixer brought up to its clock's time.
    std::unique_lock<std::mutex> hold();
    void advanceLocked(int64_t frames);
    // Frames of the pass that are mixed: paused, only what is left of the fade to silence.
    int liveFrames(int frames) const;
    void stepOutputRamp(float* acc, int frames);

    const MixPath path_;
    mutable std::mutex mutex_;
    std::vector<MixBuffer*> buffers_;
    std::vector<Tail> tails_;
    std::vector<float> acc_;
    bool paused_ = false;
    // The output's own gain and its ramp towards 0 (paused) or 1.
    float outputGain_ = 1.0f;
    float outputStep_ = 0.0f;
    int outputRampLeft_ = 0;
    MixClock* clock_ = nullptr;
    int64_t clockFrames_ = 0; // frames of the clock the mixer has advanced through
};
