#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The playing state of one buffer. Duplicates share `data`, nothing else.
struct MixVoice {
    PcmFormat format;
    std::shared_ptr<uint8_t[]> data;
    uint32_t bytes = 0;
    uint32_t frames = 0;
    uint64_t pos = 0;  // source frames, 32.32 fixed point
    uint64_t step = 0; // source frames per output frame, 32.32
    bool playing = false;
    bool looping = false;
    int32_t volume = 0;
    int32_t pan = 0;
    float gainL = 0, gainR = 0;     // gains in effect now
    float targetL = 1, targetR = 1; // gains the ramp is heading for
    float incL = 0, incR = 0;
    int rampLeft = 0;
};

// The last frames of a stopped voice, rendered at the stop and faded to zero, so a stop in
// mid-stream never leaves a step in the output.
struct Mixer::Tail {
    float samples[Mixer::kRampFrames * 2];
    int next = 0;
};

void mixGains(int32_t volume, int32_t pan, float& left, float& right) {
    auto attenuation = [](int32_t hundredths) {
        return hundredths <= kMixVolumeSilent ? 0.0f
                                              : static_cast<float>(std::pow(10.0, hundredths / 2000.0));
    };
    const float g = attenuation(volume);
    left = right = g;
    if (pan > 0) left *= attenuation(-pan);
    if (pan < 0) right *= attenuation(pan);
}

namespace {

constexpr float kFractionScale = 1.0f / 4294967296.0f;

template <int Bits, int Channels>
inline void fetchFrame(const uint8_t* data, uint32_t frame, float& left, float& right) {
    if constexpr (Bits == 16) {
        int16_t s[Channels];
        std::memcpy(s, data + static_cast<size_t>(frame) * 2 * Channels, sizeof s);
        left = s[0];
        right = s[Channels - 1];
    } else {
        const uint8_t* p = data + static_cast<size_t>(frame) * Channels;
        left = (p[0] - 128) * 256.0f;
        right = (p[Channels - 1] - 128) * 256.0f;
    }
}

void aimRamp(MixVoice& v) {
    mixGains(v.volume, v.pan, v.targetL, v.targetR);
    v.incL = (v.targetL - v.gainL) / Mixer::kRampFrames;
    v.incR = (v.targetR - v.gainR) / Mixer::kRampFrames;
    v.rampLeft = Mixer::kRampFrames;
}

// One frame through the general loop: the wrap or the end of a one-shot voice, the linear
// interpolation between neighbouring source frames, the fade over a one-shot voice's last
// kRampFrames source frames and a step of the level ramp. False once the voice has ended (it
// stops at its end, its position back at the start).
template <int Bits, int Channels>
inline bool mixFrame(MixVoice& v, const uint8_t* data, float* acc) {
    const uint32_t n = v.frames;
    uint32_t idx = static_cast<uint32_t>(v.pos >> 32);
    if (idx >= n) {
        if (!v.looping) {
            v.playing = false;
            v.pos = 0;
            v.gainL = v.gainR = 0;
            v.rampLeft = 0;
            return false;
        }
        v.pos %= static_cast<uint64_t>(n) << 32;
        idx = static_cast<uint32_t>(v.pos >> 32);
    }
    uint32_t nextIdx = idx + 1;
    if (nextIdx >= n) nextIdx = v.looping ? 0 : idx;
    float l0, r0, l1, r1;
    fetchFrame<Bits, Channels>(data, idx, l0, r0);
    fetchFrame<Bits, Channels>(data, nextIdx, l1, r1);
    const float frac = static_cast<float>(v.pos & 0xFFFFFFFFu) * kFractionScale;
    float l = l0 + (l1 - l0) * frac;
    float r = r0 + (r1 - r0) * frac;
    if (!v.looping && n - idx < static_cast<uint32_t>(Mixer::kRampFrames)) {
        const float e = static_cast<float>(n - idx) / Mixer::kRampFrames;
        l *= e;
        r *= e;
    }
    if (v.rampLeft > 0) {
        v.gainL += v.incL;
        v.gainR += v.incR;
        if (--v.rampLeft == 0) {
            v.gainL = v.targetL;
            v.gainR = v.targetR;
        }
    }
    acc[0] += l * v.gainL;
    acc[1] += r * v.gainR;
    v.pos += v.step;
    return true;
}

// How many frames from the voice's position on read only source frames below the steady limit:
// frames that need neither the wrap, nor the end fade, nor the neighbour across the end.
inline uint64_t steadyRoom(const MixVoice& v) {
    const uint32_t n = v.frames;
    constexpr uint32_t kFade = Mixer::kRampFrames - 1;
    const uint32_t steady = v.looping ? n - 1 : (n > kFade ? n - kFade : 0);
    const uint64_t limit = static_cast<uint64_t>(steady) << 32;
    return v.pos < limit ? (limit - v.pos + v.step - 1) / v.step : 0;
}

// A run of steady frames at a constant level: the general loop's arithmetic without its tests.
// At the output rate every output frame is a source frame, and interpolating by a fraction of
// 0 gives the frame itself, so the frame is taken as it is.
template <int Bits, int Channels>
void mixSteady(MixVoice& v, const uint8_t* data, float* acc, int frames) {
    const float gainL = v.gainL, gainR = v.gainR;
    uint64_t pos = v.pos;
    const uint64_t step = v.step;
    if (step == uint64_t{1} << 32 && (pos & 0xFFFFFFFFu) == 0) {
        const uint32_t first = static_cast<uint32_t>(pos >> 32);
        for (int i = 0; i < frames; ++i) {
            float l, r;
            fetchFrame<Bits, Channels>(data, first + static_cast<uint32_t>(i), l, r);
            acc[2 * i] += l * gainL;
            acc[2 * i + 1] += r * gainR;
        }
        v.pos = pos + static_cast<uint64_t>(frames) * step;
        return;
    }
    for (int i = 0; i < frames; ++i) {
        const uint32_t idx = static_cast<uint32_t>(pos >> 32);
        float l0, r0, l1, r1;
        fetchFrame<Bits, Channels>(data, idx, l0, r0);
        fetchFrame<Bits, Channels>(data, idx + 1, l1, r1);
        const float frac = static_cast<float>(pos & 0xFFFFFFFFu) * kFractionScale;
        const float l = l0 + (l1 - l0) * frac;
        const float r = r0 + (r1 - r0) * frac;
        acc[2 * i] += l * gainL;
        acc[2 * i + 1] += r * gainR;
        pos += step;
    }
    v.pos = pos;
}

// Mixes `frames` output frames of one voice; the fast path takes steady runs whole.
template <int Bits, int Channels>
void mixFrames(MixVoice& v, float* acc, int frames, MixPath path) {
    const uint8_t* data = v.data.get();
    for (int i = 0; i < frames;) {
        if (path == MixPath::Fast && v.rampLeft == 0) {
            const uint64_t room = steadyRoom(v);
            if (room > 0) {
                const int run = static_cast<int>(std::min<uint64_t>(room, static_cast<uint64_t>(frames - i)));
                mixSteady<Bits, Channels>(v, data, acc + 2 * i, run);
                i += run;
                continue;
            }
        }
        if (!mixFrame<Bits, Channels>(v, data, acc + 2 * i)) return;
        ++i;
    }
}

// Moves a voice on by `frames` output frames exactly as mixFrames would, without samples.
// `frames` is small enough (see Mixer::advance) that no position arithmetic overflows.
void advanceVoice(MixVoice& v, int64_t frames) {
    if (frames <= 0) return;
    const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
    const uint64_t count = static_cast<uint64_t>(frames);
    if (!v.looping) {
        // The first frame that finds the position past the end stops the voice.
        const uint64_t before = v.pos < end ? (end - v.pos + v.step - 1) / v.step : 0;
        if (before < count) {
            v.playing = false;
            v.pos = 0;
            v.gainL = v.gainR = 0;
            v.rampLeft = 0;
            return;
        }
        v.pos += count * v.step;
    } else {
        // Each frame first wraps a position past the end, then steps: the last step starts
        // from the wrapped position of the frame before.
        v.pos = (v.pos + (count - 1) * v.step) % end + v.step;
    }
    for (int64_t i = 0; i < frames && v.rampLeft > 0; ++i) {
        v.gainL += v.incL;
        v.gainR += v.incR;
        if (--v.rampLeft == 0) {
            v.gainL = v.targetL;
            v.gainR = v.targetR;
        }
    }
}

// Rounds to the nearest integer, halves to even, as lrintf does in the default rounding mode:
// adding 1.5 * 2^23 leaves no fraction bits for values of 16-bit range, so the float addition
// itself rounds, and the subtraction is exact. Unlike lrintf it is no call into the C library.
inline int16_t roundSample(float s) {
    constexpr float kRounder = 12582912.0f;
    return static_cast<int16_t>(static_cast<int32_t>((s + kRounder) - kRounder));
}

} // namespace

bool mixFormatSupported(const PcmFormat& f) {
    return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= 1000 &&
           f.samplesPerSec <= 192000 && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// ---------------------------------------------------------------------------------------------

MixBuffer::MixBuffer(Mixer& mixer, std::shared_ptr<MixVoice> voice)
    : mixer_(mixer), voice_(std::move(voice)) {}

uint32_t MixBuffer::size() const { return voice_->bytes; }
const PcmFormat& MixBuffer::format() const { return voice_->format; }

int32_t MixBuffer::lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                        uint32_t* size2) {
    const uint32_t total = voice_->bytes;
    if (!part1 || !size1 || locked_ || bytes == 0 || bytes > total || offset >= total) return kMixErrInvalid;
    scratch_.resize(bytes);
    const uint32_t n1 = std::min(bytes, total - offset);
    {
        std::lock_guard<std::mutex> guard(mixer_.mutex_);
        const uint8_t* data = voice_->data.get();
        std::memcpy(scratch_.data(), data + offset, n1);
        std::memcpy(scratch_.data() + n1, data, bytes - n1);
    }
    *part1 = scratch_.data();
    *size1 = n1;
    if (part2) *part2 = bytes > n1 ? scratch_.data() + n1 : nullptr;
    if (size2) *size2 = bytes - n1;
    lockOffset_ = offset;
    locked_ = true;
    return kMixOk;
}

int32_t MixBuffer::unlock(void* part1, uint32_t size1, void* part2, uint32_t size2) {
    if (!locked_ || part1 != scratch_.data() || size1 + size2 > scratch_.size() ||
        (size2 > 0 && part2 != scratch_.data() + size1))
        return kMixErrNotLocked;
    locked_ = false;
    {
        std::lock_guard<std::mutex> guard(mixer_.mutex_);
        uint8_t* data = voice_->data.get();
        std::memcpy(data + lockOffset_, scratch_.data(), size1);
        std::memcpy(data, scratch_.data() + size1, size2);
    }
    // A buffer written whole at once (a sound's samples) is seldom locked again: its copy goes,
    // rather than doubling the memory of every sound. A ring keeps its, refilled piece by piece.
    if (size1 + size2 == voice_->bytes) std::vector<uint8_t>().swap(scratch_);
    return kMixOk;
}

int32_t MixBuffer::play(bool looping) {
    auto guard = mixer_.hold();
    MixVoice& v = *voice_;
    v.looping = looping;
    if (!v.playing) {
        v.playing = true;
        v.gainL = v.gainR = 0;
        aimRamp(v);
    }
    return kMixOk;
}

int32_t MixBuffer::stop() {
    auto guard = mixer_.hold();
    MixVoice& v = *voice_;
    if (v.playing) {
        mixer_.startTail(v);
        v.playing = false;
    }
    return kMixOk;
}

int32_t MixBuffer::setCurrentPosition(uint32_t offset) {
    auto guard = mixer_.hold();
    MixVoice& v = *voice_;
    if (offset >= v.bytes) return kMixErrInvalid;
    if (v.playing) {
        mixer_.startTail(v);
        v.gainL = v.gainR = 0;
        aimRamp(v);
    }
    v.pos = static_cast<uint64_t>(offset / v.format.blockAlign) << 32;
    return kMixOk;
}

int32_t MixBuffer::getCurrentPosition(uint32_t* play, uint32_t* write) {
    auto guard = mixer_.hold();
    const MixVoice& v = *voice_;
    // A voice that has just mixed its last frame sits at the end until the next pass wraps it;
    // the cursor must still name a byte inside the buffer, or a ring writer would take a full
    // ring for an empty one and overwrite what has not been played yet.
    const uint32_t offset = static_cast<uint32_t>((v.pos >> 32) % v.frames) * v.format.blockAlign;
    if (play) *play = offset;
    if (write) *write = offset;
    return kMixOk;
}

int32_t MixBuffer::setVolume(int32_t hundredthsDb) {
    if (hundredthsDb > 0 || hundredthsDb < kMixVolumeSilent) return kMixErrInvalid;
    auto guard = mixer_.hold();
    voice_->volume = hundredthsDb;
    aimRamp(*voice_);
    return kMixOk;
}

int32_t MixBuffer::getVolume(int32_t* hundredthsDb) {
    auto guard = mixer_.hold();
    if (hundredthsDb) *hundredthsDb = voice_->volume;
    return kMixOk;
}

int32_t MixBuffer::setPan(int32_t pan) {
    if (pan < kMixPanLeft || pan > kMixPanRight) return kMixErrInvalid;
    auto guard = mixer_.hold();
    voice_->pan = pan;
    aimRamp(*voice_);
    return kMixOk;
}

int32_t MixBuffer::getPan(int32_t* pan) {
    auto guard = mixer_.hold();
    if (pan) *pan = voice_->pan;
    return kMixOk;
}

int32_t MixBuffer::getStatus(uint32_t* status) {
    auto guard = mixer_.hold();
    if (!status) return kMixErrInvalid;
    *status = (voice_->playing ? kMixStatusPlaying : 0) |
              (voice_->playing && voice_->looping ? kMixStatusLooping : 0);
    return kMixOk;
}

int32_t MixBuffer::restore() { return kMixOk; }

// ---------------------------------------------------------------------------------------------

Mixer::Mixer(MixPath path) : path_(path) {}

Mixer::~Mixer() {
    for (MixBuffer* b : buffers_) delete b;
}

MixBuffer* Mixer::createBuffer(const PcmFormat& format, uint32_t bytes, uint32_t /*flags*/) {
    if (!mixFormatSupported(format) || bytes < format.blockAlign) return nullptr;
    auto voice = std::make_shared<MixVoice>();
    voice->format = format;
    // Silence. calloc leaves a large block's fresh pages untouched until the samples are
    // written, so creating a sound's buffer costs no time and no memory before its first play.
    auto* samples = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!samples) return nullptr;
    if (format.bitsPerSample == 8) std::memset(samples, 0x80, bytes);
    voice->data = std::shared_ptr<uint8_t[]>(samples, std::free);
    voice->bytes = bytes;
    voice->frames = bytes / format.blockAlign;
    voice->step = (static_cast<uint64_t>(format.samplesPerSec) << 32) / kOutputRate;
    mixGains(0, 0, voice->targetL, voice->targetR);
    auto* buffer = new MixBuffer(*this, std::move(voice));
    std::lock_guard<std::mutex> guard(mutex_);
    buffers_.push_back(buffer);
    return buffer;
}

MixBuffer* Mixer::duplicateBuffer(MixBuffer* original) {
    if (!original) return nullptr;
    auto voice = std::make_shared<MixVoice>();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (std::find(buffers_.begin(), buffers_.end(), original) == buffers_.end()) return nullptr;
        const MixVoice& o = *original->voice_;
        voice->format = o.format;
        voice->data = o.data;
        voice->bytes = o.bytes;
        voice->frames = o.frames;
        voice->step = o.step;
        voice->volume = o.volume;
        voice->pan = o.pan;
    }
    mixGains(voice->volume, voice->pan, voice->targetL, voice->targetR);
    auto* buffer = new MixBuffer(*this, std::move(voice));
    std::lock_guard<std::mutex> guard(mutex_);
    buffers_.push_back(buffer);
    return buffer;
}

void Mixer::releaseBuffer(MixBuffer* buffer) {
    if (!buffer) return;
    {
        auto guard = hold();
        auto it = std::find(buffers_.begin(), buffers_.end(), buffer);
        if (it == buffers_.end()) return;
        buffers_.erase(it);
        if (buffer->voice_->playing) startTail(*buffer->voice_);
    }
    delete buffer;
}

int Mixer::bufferCount() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return static_cast<int>(buffers_.size());
}

std::unique_lock<std::mutex> Mixer::hold() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (clock_) {
        const int64_t due = clock_->framesDue();
        advanceLocked(due - clockFrames_);
        clockFrames_ = due;
    }
    return lock;
}

void Mixer::followClock(MixClock* clock) {
    auto guard = hold();
    clock_ = clock;
    clockFrames_ = clock ? clock->framesDue() : 0;
}

void Mixer::mixVoice(MixVoice& v, float* acc, int frames) {
    const int kind = v.format.bitsPerSample * 10 + v.format.channels;
    switch (kind) {
    case 81: mixFrames<8, 1>(v, acc, frames, path_); break;
    case 82: mixFrames<8, 2>(v, acc, frames, path_); break;
    case 161: mixFrames<16, 1>(v, acc, frames, path_); break;
    case 162: mixFrames<16, 2>(v, acc, frames, path_); break;
    default: v.playing = false; break;
    }
}

// Called with the lock held: renders the voice's next kRampFrames frames fading to zero.
void Mixer::startTail(MixVoice& voice) {
    if (voice.gainL == 0 && voice.gainR == 0 && voice.rampLeft == 0) return;
    MixVoice copy = voice;
    copy.volume = kMixVolumeSilent;
    aimRamp(copy);
    Tail tail{};
    mixVoice(copy, tail.samples, kRampFrames);
    tails_.push_back(tail);
}

void Mixer::setPaused(bool paused) {
    auto guard = hold();
    if (paused == paused_) return;
    paused_ = paused;
    outputStep_ = ((paused ? 0.0f : 1.0f) - outputGain_) / kRampFrames;
    outputRampLeft_ = kRampFrames;
}

bool Mixer::paused() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return paused_;
}

int Mixer::liveFrames(int frames) const { return paused_ ? std::min(frames, outputRampLeft_) : frames; }

// Steps the output's own ramp over the first frames of the pass; without `acc` it only keeps time.
void Mixer::stepOutputRamp(float* acc, int frames) {
    for (int i = 0; i < frames && outputRampLeft_ > 0; ++i) {
        outputGain_ = --outputRampLeft_ == 0 ? (paused_ ? 0.0f : 1.0f) : outputGain_ + outputStep_;
        if (!acc) continue;
        acc[2 * i] *= outputGain_;
        acc[2 * i + 1] *= outputGain_;
    }
}

void Mixer::mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    auto guard = hold();
    acc_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    // Paused, every voice stays where the fade to silence left it.
    const int live = liveFrames(frames);
    if (live > 0) {
        for (MixBuffer* b : buffers_) {
            if (b->voice_->playing) mixVoice(*b->voice_, acc_.data(), live);
        }
        for (Tail& t : tails_) {
            const int n = std::min(live, kRampFrames - t.next);
            for (int i = 0; i < 2 * n; ++i) acc_[i] += t.samples[2 * t.next + i];
            t.next += n;
        }
        std::erase_if(tails_, [](const Tail& t) { return t.next >= kRampFrames; });
    }
    stepOutputRamp(acc_.data(), live);
    if (path_ == MixPath::PerFrame) {
        for (size_t i = 0; i < acc_.size(); ++i) {
            const float s = std::clamp(acc_[i], -32768.0f, 32767.0f);
            out[i] = static_cast<int16_t>(std::lrintf(s));
        }
        return;
    }
    for (size_t i = 0; i < acc_.size(); ++i) out[i] = roundSample(std::clamp(acc_[i], -32768.0f, 32767.0f));
}

void Mixer::advance(int64_t frames) {
    auto guard = hold();
    advanceLocked(frames);
}

void Mixer::advanceLocked(int64_t frames) {
    // In slices short enough that a voice's position arithmetic never overflows (an hour at
    // 192000 Hz stays far below 2^64 in 32.32 fixed point); every slice is a pass of its own,
    // as mix's result does not depend on how the frames are split into passes.
    constexpr int64_t kSlice = int64_t{1} << 20;
    while (frames > 0) {
        const int slice = static_cast<int>(std::min(frames, kSlice));
        frames -= slice;
        const int live = liveFrames(slice);
        if (live > 0) {
            for (MixBuffer* b : buffers_) {
                if (b->voice_->playing) advanceVoice(*b->voice_, live);
            }
            for (Tail& t : tails_) t.next += std::min(live, kRampFrames - t.next);
            std::erase_if(tails_, [](const Tail& t) { return t.next >= kRampFrames; });
        }
        stepOutputRamp(nullptr, live);
    }
}
