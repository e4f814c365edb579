#include <SDL.h>

#include "platform/audio_device.h"
#include "platform/mixer.h"

namespace {

class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override { stop(); }

    bool start(Mixer& mixer) override {
        stop();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = Mixer::kOutputRate;
        want.format = AUDIO_S16LSB;
        want.channels = Mixer::kOutputChannels;
        want.samples = 1024;
        want.callback = &SdlAudioDevice::callback;
        want.userdata = &mixer;
        SDL_AudioSpec have{};
        // No format changes allowed: SDL converts if the hardware wants something else.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            stop();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void stop() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_); // waits for a running callback to return
            device_ = 0;
        }
        if (subsystem_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystem_ = false;
        }
    }

private:
    static void SDLCALL callback(void* userdata, Uint8* stream, int len) {
        static_cast<Mixer*>(userdata)->mix(reinterpret_cast<int16_t*>(stream), len / 4);
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

} // namespace

std::unique_ptr<AudioDevice> createSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

void raiseThreadPriority() { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL); }

#if defined(__SANITIZE_ADDRESS__)
// Where the process may not raise a thread's priority itself, SDL asks the desktop's RealtimeKit
// over D-Bus and keeps that connection open for the life of the process (only SDL_Quit would
// close it, and the game never initialises SDL as a whole). SDL is built without frame pointers,
// so the report's stack ends inside SDL: the suppression names the library. The sanitizer runs
// are headless and make no other SDL object, so it hides nothing of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }
#endif
