#include "platform/audio_device.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/mixer.h"

namespace {

// Keeps the mixer's clock running at real time, so one-shot sounds end and streams advance
// exactly as they would on a sound card nobody listens to. No thread and no samples: the mixer
// moves itself on to the time of each call, so a quiet game costs nothing here.
class NullAudioDevice : public AudioDevice, private MixClock {
public:
    ~NullAudioDevice() override { stop(); }

    bool start(Mixer& mixer) override {
        stop();
        begin_ = std::chrono::steady_clock::now();
        mixer_ = &mixer;
        mixer.followClock(this);
        return true;
    }

    void stop() override {
        if (mixer_) mixer_->followClock(nullptr);
        mixer_ = nullptr;
    }

private:
    int64_t framesDue() override {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin_);
        return elapsed.count() * Mixer::kOutputRate / 1000000;
    }

    Mixer* mixer_ = nullptr;
    std::chrono::steady_clock::time_point begin_;
};

void put16(FILE* f, uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void put32(FILE* f, uint32_t v) {
    put16(f, static_cast<uint16_t>(v));
    put16(f, static_cast<uint16_t>(v >> 16));
}

} // namespace

std::unique_ptr<AudioDevice> createNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

bool CaptureDevice::start(Mixer& mixer) {
    mixer_ = &mixer;
    return true;
}

void CaptureDevice::stop() { mixer_ = nullptr; }

size_t CaptureDevice::render(int frames) {
    const size_t at = samples_.size();
    if (!mixer_ || frames <= 0) return at;
    samples_.resize(at + static_cast<size_t>(frames) * 2);
    mixer_->mix(samples_.data() + at, frames);
    return at;
}

bool CaptureDevice::writeWave(const std::string& realPath) const {
    FILE* f = std::fopen(realPath.c_str(), "wb");
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 2);
    put32(f, Mixer::kOutputRate);
    put32(f, Mixer::kOutputRate * 4);
    put16(f, 4);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
    for (int16_t s : samples_) put16(f, static_cast<uint16_t>(s));
    return std::fclose(f) == 0;
}
