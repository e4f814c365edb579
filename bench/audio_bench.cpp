// Audio costs measured against the audio's own duration: the mixer with 32 effect voices and a
// streaming Ogg music track (CPU share of one core per second of sound), and Ogg decoding
// speed (seconds of music decoded per CPU second). Uses the generated content's music.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "audio/gsound.h"
#include "audio/oggsource.h"
#include "audio/soundlibrary.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "platform/audio_device.h"
#include "platform/mixer.h"

namespace {

// The game track of the generated content, or "" when the content was not built.
std::string contentMusic() {
    static const std::string track = [] {
        char home[] = "/tmp/giftfall-audio-bench-XXXXXX";
        const char* made = mkdtemp(home);
        gamepath::setRoots(GIFTFALL_BUILD_DIR, made ? made : "/tmp");
        std::string path = iniGetString("DATA\\sound\\music.ini", "main", "game");
        return fileExists(path.c_str()) ? path : std::string();
    }();
    return track;
}

// Mixing and servicing one second of sound: 32 looping effect voices from the sound library
// and the game music streaming from its ring, as the audio thread and the device would.
void BM_AudioMixSecond(benchmark::State& state) {
    const std::string music = contentMusic();
    if (music.empty()) {
        state.SkipWithError("generated content missing: build the content target first");
        return;
    }
    auto device = std::make_unique<CaptureDevice>();
    CaptureDevice* capture = device.get();
    if (!audioInitWithDevice(std::move(device), false)) {
        state.SkipWithError("audio start-up failed");
        return;
    }
    setSoundVolume(1.0f, SOUND_EFFECTS);
    setSoundVolume(1.0f, SOUND_MUSIC);
    loadSoundLibrary("data\\sound\\sound.ini");
    std::vector<Sound*> effects;
    for (int i = 0; i < soundRegistryCount() && effects.size() < 32; ++i) {
        Sound* s = soundRegistrySlot(i);
        if (s && s->lpDSBuffer) effects.push_back(s);
    }
    for (size_t i = 0; effects.size() < 32 && i < effects.size(); ++i)
        effects.push_back(effects[i]->duplicate());
    for (Sound* s : effects) s->play(true);
    playMusic(music.c_str(), true);
    const int voices = lpDS->bufferCount();
    for (auto _ : state) {
        for (int step = 0; step < 20; ++step) {
            capture->render(2205);
            audioServicePass();
        }
        capture->clear();
    }
    // Rate counters divide by CPU time: seconds of sound per CPU second (real time = 1).
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["buffers"] = voices;
    audioShutdown();
}
BENCHMARK(BM_AudioMixSecond)->Unit(benchmark::kMillisecond);

// Decoding one minute of the game music (looping through the track as often as needed).
void BM_OggDecodeMinute(benchmark::State& state) {
    const std::string music = contentMusic();
    OggSource source;
    if (music.empty() || source.openSource(music.c_str()) != 0) {
        state.SkipWithError("generated content missing: build the content target first");
        return;
    }
    const int32_t minute = static_cast<int32_t>(source.format.avgBytesPerSec) * 60;
    std::vector<uint8_t> slice(8820);
    for (auto _ : state) {
        source.rewind();
        for (int32_t done = 0; done < minute; done += static_cast<int32_t>(slice.size())) {
            benchmark::DoNotOptimize(source.readPcm(slice.data(), static_cast<int32_t>(slice.size()), true));
        }
    }
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggDecodeMinute)->Unit(benchmark::kMillisecond);

} // namespace
