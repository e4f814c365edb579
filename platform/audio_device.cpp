#include "platform/audio_device.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/mixer.h"

namespace {

// Keeps the mixer's clock running at real time, so one-shot sounds end and streams advance
// exactly as they would on a sound card nobody listens to.
class NullAudioDevice : public AudioDevice {
public:
    ~NullAudioDevice() override { stop(); }

    bool start(Mixer& mixer) override {
        stop();
        running_ = true;
        thread_ = std::thread([this, &mixer] { run(mixer); });
        return true;
    }

    void stop() override {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            running_ = false;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    void run(Mixer& mixer) {
        using Clock = std::chrono::steady_clock;
        // A sound card's period (2048 frames, 46 ms, as many cards use): waking more often
        // than a real device would only costs processor time.
        constexpr int CHUNK = 2048;
        constexpr auto PERIOD = std::chrono::microseconds(int64_t{CHUNK} * 1000000 / Mixer::kOutputRate);
        std::vector<int16_t> scratch(CHUNK * 2);
        const auto begin = Clock::now();
        int64_t mixed = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (running_) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
            const int64_t due = elapsed.count() * Mixer::kOutputRate / 1000000;
            lock.unlock();
            while (mixed + CHUNK <= due) {
                mixer.mix(scratch.data(), CHUNK);
                mixed += CHUNK;
            }
            lock.lock();
            wake_.wait_for(lock, PERIOD, [this] { return !running_; });
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    std::thread thread_;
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
