#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The playing state of one buffer. Duplicates share `data`, nothing else.
struct MixVoice {
    PcmFormat format;
    std::shared_ptr<std::vector<uint8_t>> data;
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

// Linear-interpolating resampler for one voice. A one-shot voice fades over its last
// kRampFrames source frames and stops at its end, its position back at the start.
template <int Bits, int Channels>
void mixFrames(MixVoice& v, float* acc, int frames) {
    const uint8_t* data = v.data->data();
    const uint32_t n = v.frames;
    for (int i = 0; i < frames; ++i) {
        uint32_t idx = static_cast<uint32_t>(v.pos >> 32);
        if (idx >= n) {
            if (!v.looping) {
                v.playing = false;
                v.pos = 0;
                v.gainL = v.gainR = 0;
                v.rampLeft = 0;
                return;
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
        acc[2 * i] += l * v.gainL;
        acc[2 * i + 1] += r * v.gainR;
        v.pos += v.step;
    }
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
        const uint8_t* data = voice_->data->data();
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
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
    uint8_t* data = voice_->data->data();
    std::memcpy(data + lockOffset_, scratch_.data(), size1);
    std::memcpy(data, scratch_.data() + size1, size2);
    return kMixOk;
}

int32_t MixBuffer::play(bool looping) {
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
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
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
    MixVoice& v = *voice_;
    if (v.playing) {
        mixer_.startTail(v);
        v.playing = false;
    }
    return kMixOk;
}

int32_t MixBuffer::setCurrentPosition(uint32_t offset) {
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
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
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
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
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
    voice_->volume = hundredthsDb;
    aimRamp(*voice_);
    return kMixOk;
}

int32_t MixBuffer::getVolume(int32_t* hundredthsDb) {
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
    if (hundredthsDb) *hundredthsDb = voice_->volume;
    return kMixOk;
}

int32_t MixBuffer::setPan(int32_t pan) {
    if (pan < kMixPanLeft || pan > kMixPanRight) return kMixErrInvalid;
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
    voice_->pan = pan;
    aimRamp(*voice_);
    return kMixOk;
}

int32_t MixBuffer::getPan(int32_t* pan) {
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
    if (pan) *pan = voice_->pan;
    return kMixOk;
}

int32_t MixBuffer::getStatus(uint32_t* status) {
    std::lock_guard<std::mutex> guard(mixer_.mutex_);
    if (!status) return kMixErrInvalid;
    *status = (voice_->playing ? kMixStatusPlaying : 0) |
              (voice_->playing && voice_->looping ? kMixStatusLooping : 0);
    return kMixOk;
}

int32_t MixBuffer::restore() { return kMixOk; }

// ---------------------------------------------------------------------------------------------

Mixer::Mixer() = default;

Mixer::~Mixer() {
    for (MixBuffer* b : buffers_) delete b;
}

MixBuffer* Mixer::createBuffer(const PcmFormat& format, uint32_t bytes, uint32_t /*flags*/) {
    if (!mixFormatSupported(format) || bytes < format.blockAlign) return nullptr;
    auto voice = std::make_shared<MixVoice>();
    voice->format = format;
    voice->data = std::make_shared<std::vector<uint8_t>>(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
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
        std::lock_guard<std::mutex> guard(mutex_);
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

void Mixer::mixVoice(MixVoice& v, float* acc, int frames) {
    const int kind = v.format.bitsPerSample * 10 + v.format.channels;
    switch (kind) {
    case 81: mixFrames<8, 1>(v, acc, frames); break;
    case 82: mixFrames<8, 2>(v, acc, frames); break;
    case 161: mixFrames<16, 1>(v, acc, frames); break;
    case 162: mixFrames<16, 2>(v, acc, frames); break;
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
    std::lock_guard<std::mutex> guard(mutex_);
    if (paused == paused_) return;
    paused_ = paused;
    outputStep_ = ((paused ? 0.0f : 1.0f) - outputGain_) / kRampFrames;
    outputRampLeft_ = kRampFrames;
}

bool Mixer::paused() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return paused_;
}

void Mixer::mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> guard(mutex_);
    acc_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    // Paused, only what is left of the fade to silence is mixed: every voice stays where the
    // fade left it.
    const int live = paused_ ? std::min(frames, outputRampLeft_) : frames;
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
    for (int i = 0; i < live && outputRampLeft_ > 0; ++i) {
        outputGain_ = --outputRampLeft_ == 0 ? (paused_ ? 0.0f : 1.0f) : outputGain_ + outputStep_;
        acc_[2 * i] *= outputGain_;
        acc_[2 * i + 1] *= outputGain_;
    }
    for (size_t i = 0; i < acc_.size(); ++i) {
        const float s = std::clamp(acc_[i], -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrintf(s));
    }
}
