// Audio costs measured against the audio's own duration: the mixer with 32 effect voices and a
// streaming Ogg music track (CPU share of one core per second of sound), one voice mixed against
// a plain copy of the same output measured in the same rounds, and Ogg decoding speed (seconds
// of music decoded per CPU second). Uses the generated content's music.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "audio/gsound.h"
#include "audio/oggsource.h"
#include "audio/soundlibrary.h"
#include "bench/cputime.h"
#include "bench/scratch_home.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "platform/audio_device.h"
#include "platform/mixer.h"

namespace {

// The game track of the generated content, or "" when the content was not built.
std::string contentMusic() {
    static const std::string track = [] {
        const char* data = std::getenv("GIFTFALL_DATA");
        gamepath::setRoots(data && *data ? data : GIFTFALL_BUILD_DIR, benchScratchHome());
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

// One second of one looping voice mixed in sound-card periods of 1024 frames, against copying the
// same 176400 bytes of output in the same rounds. Arg: the voice's rate and channels (44100
// stereo is the music as the game streams it; 22050 mono an effect that is resampled).
// `ratio` = mix time / copy time; `mix_share_pct` is the share of one core mixing in real time.
void BM_MixOneVoiceSecond_vs_Memcpy(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    PcmFormat format;
    format.formatTag = 1;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = static_cast<uint32_t>(rate);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(2 * channels);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    Mixer mixer;
    MixBuffer* voice = mixer.createBuffer(format, 131072, kMixBufferStreaming);
    void* part = nullptr;
    uint32_t size = 0;
    voice->lock(0, voice->size(), &part, &size, nullptr, nullptr);
    uint32_t noise = 1;
    for (uint32_t i = 0; i < size / 2; ++i) {
        noise = noise * 214013 + 2531011;
        static_cast<int16_t*>(part)[i] = static_cast<int16_t>((noise >> 16) - 16384);
    }
    voice->unlock(part, size, nullptr, 0);
    voice->setVolume(-300);
    voice->setPan(-200);
    voice->play(true);
    constexpr int kPeriod = 1024;
    std::vector<int16_t> out(kPeriod * 2), copy(kPeriod * 2);
    double mixSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        const double t0 = cpuSeconds();
        for (int done = 0; done < Mixer::kOutputRate; done += kPeriod) mixer.mix(out.data(), kPeriod);
        const double t1 = cpuSeconds();
        for (int done = 0; done < Mixer::kOutputRate; done += kPeriod) {
            std::memcpy(copy.data(), out.data(), out.size() * sizeof(int16_t));
            benchmark::ClobberMemory();
        }
        const double t2 = cpuSeconds();
        mixSeconds += t1 - t0;
        copySeconds += t2 - t1;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["mix_us"] = mixSeconds / rounds * 1e6;
    state.counters["copy_us"] = copySeconds / rounds * 1e6;
    state.counters["ratio"] = mixSeconds / copySeconds;
    state.counters["mix_share_pct"] = mixSeconds / rounds * 100;
}
BENCHMARK(BM_MixOneVoiceSecond_vs_Memcpy)->Args({44100, 2})->Args({22050, 1})->Unit(benchmark::kMicrosecond);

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
