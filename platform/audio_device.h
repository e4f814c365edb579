// Output devices that pull mixed sound from the Mixer: the SDL2 audio callback for real play,
// a null device that lets time pass without sound (no audio hardware), and a capture device
// that mixes on demand into memory and optionally a WAVE file (tests, recordings).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Mixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts pulling from the mixer (which must outlive the device's stop). False on failure.
    virtual bool start(Mixer& mixer) = 0;
    // After stop returns the device never touches the mixer again.
    virtual void stop() = 0;
};

// The default output through SDL2 (audio subsystem only); its start fails without a device.
std::unique_ptr<AudioDevice> createSdlAudioDevice();
// A device that keeps the mixer on real time without making any sound (no thread of its own).
std::unique_ptr<AudioDevice> createNullAudioDevice();

// Mixes only when asked, on the caller's thread.
class CaptureDevice : public AudioDevice {
public:
    bool start(Mixer& mixer) override;
    void stop() override;
    // Mixes `frames` more stereo frames and appends them to samples(); returns where they start
    // (in int16 samples). Does nothing while stopped.
    size_t render(int frames);
    const std::vector<int16_t>& samples() const { return samples_; }
    void clear() { samples_.clear(); }
    // Writes everything captured so far as a 44100 Hz 16-bit stereo WAVE file.
    bool writeWave(const std::string& realPath) const;

private:
    Mixer* mixer_ = nullptr;
    std::vector<int16_t> samples_;
};

// Raises the calling thread to the highest scheduling priority the system grants.
void raiseThreadPriority();
