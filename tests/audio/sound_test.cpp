// Sound objects on the capture device: the volume and pan curves, static and streaming
// buffers, fades, one-shot streams, duplicates and the registry.
#include <cmath>

#include <gtest/gtest.h>

#include "audio/gsound.h"
#include "audio/soundsource.h"
#include "audio_fixtures.h"
#include "platform/mixer.h"

namespace {

// Converts hundredths of a decibel to an amplitude factor as 10^(h/2000), so -2000 gives 0.1 and
// the -512 that a level of 0.5 maps to gives about 0.555.
double gainOf(int32_t hundredths) { return std::pow(10.0, hundredths / 2000.0); }

// Reads the buffer's attenuation in hundredths of a decibel. The starting value of 1 is never an
// expected result, so a call that writes nothing still fails the check.
int32_t bufferVolume(Sound* s) {
    int32_t v = 1;
    s->lpDSBuffer->getVolume(&v);
    return v;
}

std::vector<std::string> messages;
void recordMessage(const char* text, const char* caption) {
    messages.push_back(std::string(caption) + "|" + text);
}

// Each test gets its own ManualAudio, with both global levels at full and the message hook
// installed. One audio.advance step mixes 2205 stereo frames, which is why the fade checks below
// use 2205-frame windows.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audio.ok);
        setSoundVolume(1.0f, SOUND_EFFECTS);
        setSoundVolume(1.0f, SOUND_MUSIC);
        messages.clear();
        setSoundMessageHook(recordMessage);
    }
    void TearDown() override { setSoundMessageHook(nullptr); }
    const std::vector<int16_t>& out() const { return audio.capture->samples(); }
    size_t framesSoFar() const { return out().size() / 2; }
    ManualAudio audio;
};

// Levels clamp to [0, 1], and NaN counts as silence (-10000). Pans clamp to [-1, 1], NaN counts as
// centre, and they are symmetric: -0.25 gives the negative of 0.25. A pan of 0.5 gives 512, the
// same size as the -512 that a level of 0.5 gives.
TEST(VolumeCurve, LevelsAndPansGiveTheWorkedValues) {
    const std::pair<float, int32_t> volumes[] = {
        {1.0f, 0},      {0.0f, -10000},  {0.5f, -512}, {0.25f, -1093}, {0.1f, -1973},
        {0.01f, -4881}, {-0.5f, -10000}, {1.5f, 0},    {NAN, -10000},
    };
    for (auto [level, expected] : volumes) EXPECT_EQ(ToDirectVolume(level), expected) << level;
    const std::pair<float, int32_t> pans[] = {
        {0.0f, 0},    {1.0f, 10000},  {-1.0f, -10000}, {0.5f, 512},
        {0.25f, 208}, {-0.25f, -208}, {3.0f, 10000},   {NAN, 0},
    };
    for (auto [p, expected] : pans) EXPECT_EQ(ToDirectPan(p), expected) << p;
}

// Effects stream only above 1 MiB of PCM; the edge case of exactly 1048576 bytes stays static.
// Music streams even at 500 KiB. A streaming sound gets a 131072-byte ring that is already full
// when created. A static one holds all the PCM at once.
TEST_F(SoundTest, ChoosesStaticOrStreamingBuffer) {
    struct Case {
        const char* path;
        int mode;
        double seconds; // mono 16-bit at 44100 Hz: 88200 bytes a second
        bool streams;
    } cases[] = {
        {"data\\sound\\long.wav", SOUND_EFFECTS, 2.0 * 1048576 / 88200, true},
        {"data\\sound\\track.wav", SOUND_MUSIC, 500.0 * 1024 / 88200, true},
        {"data\\sound\\short.wav", SOUND_EFFECTS, 500.0 * 1024 / 88200, false},
        {"data\\sound\\edge.wav", SOUND_EFFECTS, 1048576.0 / 88200, false},
    };
    for (const Case& c : cases) {
        SineSpec spec{1, 16, 44100, 441, 8000, 0, c.seconds};
        writeGameFile(c.path, waveFile(spec));
        Sound* s = createSound(c.path, c.mode);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->lpDSBuffer, nullptr) << c.path;
        EXPECT_EQ(s->fsnd != nullptr, c.streams) << c.path;
        // For a static sound, the buffer size and the written count both equal the whole PCM
        // length, for example about 512000 bytes for short.wav.
        EXPECT_EQ(s->lpDSBuffer->size(), c.streams ? 131072u : sinePcm(spec).size()) << c.path;
        EXPECT_EQ(s->written, c.streams ? 131072 : static_cast<int64_t>(sinePcm(spec).size())) << c.path;
    }
}

// The buffer level is the sound's own level times the global level for its mode. Setting the
// global level to 0 mutes the buffer but leaves Volume at 0.5, so restoring the global level
// brings back the sound's own setting.
TEST_F(SoundTest, PlaysAtItsLevelTimesTheGlobalLevel) {
    writeGameFile("data\\sound\\tone.wav", waveFile(SineSpec{1, 16, 44100, 1000, 20000, 0, 1.0}));
    Sound* s = createSound("data\\sound\\tone.wav", SOUND_EFFECTS);
    ASSERT_NE(s->lpDSBuffer, nullptr);
    s->setVolume(0.5f);
    EXPECT_EQ(bufferVolume(s), -512);
    setSoundVolume(0.0f, SOUND_EFFECTS);
    EXPECT_EQ(bufferVolume(s), -10000);
    EXPECT_EQ(s->Volume, 0.5f);
    setSoundVolume(1.0f, SOUND_MUSIC); // the other mode leaves it alone
    EXPECT_EQ(bufferVolume(s), -10000);
    setSoundVolume(1.0f, SOUND_EFFECTS);
    // With pan 0.5 the left channel is cut by the pan curve on top of the level: 14142 × 0.555 ×
    // 0.555 ≈ 4350 RMS, against ≈ 7850 on the right. The window starts at frame 441 to skip the
    // start of playback.
    s->setPan(0.5f);
    s->play(false);
    audio.advance(4);
    const double full = 20000 / std::sqrt(2.0);
    EXPECT_NEAR(channelRms(out(), 0, 441, 4410), full * gainOf(-512) * gainOf(-512), 80);
    EXPECT_NEAR(channelRms(out(), 1, 441, 4410), full * gainOf(-512), 80);
}

// Keys are compared without regard to case, so both spellings return the first Sound. An empty or
// null path creates nothing.
TEST_F(SoundTest, SameKeyInAnyCaseIsOneSound) {
    writeGameFile("data\\sound\\Click.wav", waveFile(SineSpec{}));
    Sound* a = createSound("data\\sound\\Click.wav", SOUND_EFFECTS);
    EXPECT_EQ(createSound("DATA\\SOUND\\CLICK.WAV", SOUND_EFFECTS), a);
    EXPECT_EQ(findSound("data\\sound\\click.wav"), a);
    EXPECT_EQ(createSound("", SOUND_EFFECTS), nullptr);
    EXPECT_EQ(createSound(nullptr, SOUND_EFFECTS), nullptr);
    EXPECT_EQ(findSound("data\\sound\\other.wav"), nullptr);
}

// A damaged file, a missing file and an unsupported extension each still give a Sound, but with no
// buffer and exactly one "sound file is bad" message. Every later call on it, including duplicate,
// does nothing audible.
TEST_F(SoundTest, UnreadableFileIsReportedAndPlaysNothing) {
    writeGameFile("data\\sound\\broken.wav", std::vector<uint8_t>(100, 7));
    for (const char* path : {"data\\sound\\broken.wav", "data\\sound\\absent.ogg", "data\\sound\\tune.mp3"}) {
        messages.clear();
        Sound* s = createSound(path, SOUND_EFFECTS);
        ASSERT_NE(s, nullptr) << path;
        EXPECT_EQ(s->lpDSBuffer, nullptr) << path;
        ASSERT_EQ(messages.size(), 1u) << path;
        EXPECT_EQ(messages[0], std::string("sound file is bad|") + path);
        s->play(true);
        s->setVolume(0.3f);
        s->startFade(FADE_OUT, nullptr);
        EXPECT_EQ(s->isPlaying(), 0);
        Sound* copy = s->duplicate();
        EXPECT_EQ(copy->lpDSBuffer, nullptr);
        EXPECT_EQ(copy->key, path);
    }
    audio.advance(25);
    EXPECT_EQ(channelRms(out(), 0, 0, framesSoFar()), 0.0);
}

// A fade-out runs for 20 steps. On the last step the callback runs once, and by then the sound is
// stopped, rewound to 0 and back at its own level (-512 for 0.5). A later play therefore starts
// from the beginning at normal volume.
TEST_F(SoundTest, FadeOutStopsRewindsAndCallsBackOnce) {
    writeGameFile("data\\sound\\hum.wav", waveFile(SineSpec{1, 16, 44100, 1000, 20000, 0, 0.5}));
    Sound* s = createSound("data\\sound\\hum.wav", SOUND_EFFECTS);
    s->setVolume(0.5f);
    s->play(true);
    audio.advance(10);
    int calls = 0;
    bool stoppedAtCall = false;
    // This starts at 1, not 0, so a callback that never reads the cursor cannot pass the check for
    // 0.
    uint32_t positionAtCall = 1;
    int32_t volumeAtCall = 0;
    s->startFade(FADE_OUT, [&] {
        ++calls;
        stoppedAtCall = !(s->flags & kSndPlaying) && s->isPlaying() == 0;
        s->lpDSBuffer->getCurrentPosition(&positionAtCall, nullptr);
        volumeAtCall = bufferVolume(s);
    });
    const size_t fadeStart = framesSoFar();
    audio.advance(19);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s->isPlaying(), 1);
    audio.advance(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(stoppedAtCall);
    EXPECT_EQ(positionAtCall, 0u);
    EXPECT_EQ(volumeAtCall, -512);
    EXPECT_EQ(s->fadeKind(), FADE_NONE);
    EXPECT_EQ(s->flags & kSndServiced, 0u);
    audio.advance(10);
    EXPECT_EQ(calls, 1);
    // The level falls step by step: early in the fade louder than late, then silence.
    const double before = channelRms(out(), 0, fadeStart - 2205, 2205);
    const double early = channelRms(out(), 0, fadeStart + 2205, 2205);
    const double late = channelRms(out(), 0, fadeStart + 17 * 2205, 2205);
    EXPECT_GT(before, early);
    EXPECT_GT(early, 3 * late);
    EXPECT_GT(late, 0.0);
    EXPECT_EQ(channelRms(out(), 0, fadeStart + 21 * 2205, 5 * 2205), 0.0);
}

// A fade-in requested before play sets the buffer to -1000 at once. Play runs the first step,
// reaching level 0.05, and each later step adds 0.05. After 10 steps the level is 0.55, and after
// 9 more it is 1.0 (0 dB) and the fade ends.
TEST_F(SoundTest, FadeInRisesFromTheStartLevel) {
    writeGameFile("data\\sound\\rise.wav", waveFile(SineSpec{1, 16, 44100, 1000, 20000, 0, 0.5}));
    Sound* s = createSound("data\\sound\\rise.wav", SOUND_EFFECTS);
    s->startFade(FADE_IN, nullptr);
    EXPECT_EQ(bufferVolume(s), -1000);
    s->play(true); // runs the first step at once
    EXPECT_EQ(bufferVolume(s), ToDirectVolume(0.05f));
    audio.advance(10);
    EXPECT_EQ(bufferVolume(s), ToDirectVolume(0.55f));
    audio.advance(9);
    EXPECT_EQ(s->fadeKind(), FADE_NONE);
    EXPECT_EQ(bufferVolume(s), 0);
    EXPECT_EQ(s->flags & kSndServiced, 0u); // a static sound needs no more service
    EXPECT_EQ(s->isPlaying(), 1);
}

TEST_F(SoundTest, OneShotStreamStopsByItselfAfterItsData) {
    // 1.5 s of Ogg music: longer than the ring, played once.
    writeGameFile("data\\sound\\jingle.ogg", oggFile(SineSpec{2, 16, 44100, 1000, 16000, 0, 1.5}));
    Sound* s = createSound("data\\sound\\jingle.ogg", SOUND_MUSIC);
    ASSERT_NE(s->fsnd, nullptr);
    // 1.5 s of 44100 Hz stereo 16-bit is 66150 frames × 4 = 264600 bytes.
    ASSERT_EQ(s->fsnd->dataLength, 66150 * 4);
    s->play(false);
    int steps = 0;
    while (s->isPlaying() && steps < 100) {
        audio.advance(1);
        ++steps;
    }
    // Each pass refills the 8820 bytes just played. The pass that finds the cursor within one
    // more period of the end stops the sound: 29 * 8820 + 8820 >= 264600 > 28 * 8820 + 8820.
    EXPECT_EQ(steps, 29);
    EXPECT_EQ(s->flags & kSndServiced, 0u);
    // After stopping, the source is rewound and the whole 131072-byte ring is read again, so its
    // position is one ring's length.
    EXPECT_EQ(s->fsnd->position, 131072); // rewound and the ring refilled from the start
    EXPECT_NEAR(channelRms(out(), 0, 2205, 60000), 16000 / std::sqrt(2.0), 600);
    audio.advance(5);
    // Silence begins one step after the 66150 frames of data.
    EXPECT_EQ(channelRms(out(), 0, 66150 + 2205, 5 * 2205), 0.0);
}

// 0.3 s at 1000 Hz is exactly 300 cycles (13230 frames), so a gap-free wrap keeps the sine
// continuous.
TEST_F(SoundTest, LoopingStreamWrapsWithoutAGap) {
    // 0.3 s of whole waves, far shorter than the ring: the source loops inside every refill.
    const SineSpec spec{1, 16, 44100, 1000, 16000, 0, 0.3};
    writeGameFile("data\\sound\\loop.wav", waveFile(spec));
    Sound* s = createSound("data\\sound\\loop.wav", SOUND_MUSIC);
    ASSERT_NE(s->fsnd, nullptr);
    s->play(true);
    audio.advance(60);
    EXPECT_EQ(s->isPlaying(), 1);
    for (size_t at = 2205; at + 2205 <= framesSoFar(); at += 2205)
        ASSERT_NEAR(channelRms(out(), 0, at, 2205), 16000 / std::sqrt(2.0), 200) << at;
    // The steepest change between samples of a sine is amplitude × 2π × frequency / rate, here
    // ceil(16000 × 6.283 × 1000 / 44100) = 2280. A seam where the source wraps would jump by more
    // than this.
    EXPECT_LE(largestStep(out(), 0), static_cast<int>(std::ceil(16000 * 2 * M_PI * 1000 / 44100)));
}

TEST_F(SoundTest, RingRefilledAtItsEndIsNotRefilledAgainBeforeItPlays) {
    // 3 s of stereo music: the ring holds 32768 frames, so the cursor comes to rest exactly at
    // the end of the ring after mixing that many frames.
    writeGameFile("data\\sound\\lap.wav", waveFile(SineSpec{2, 16, 44100, 1000, 16000, 0, 3.0}));
    Sound* s = createSound("data\\sound\\lap.wav", SOUND_MUSIC);
    ASSERT_NE(s->fsnd, nullptr);
    s->play(true);
    // kSoundRingBytes / 4 is 32768 stereo frames. Rendering 2205 fewer, then one step more, leaves
    // the cursor exactly at the end of the ring.
    audio.capture->render(kSoundRingBytes / 4 - 2205);
    audioServicePass();
    audio.capture->render(2205);
    audioServicePass();
    // The first fill plus the refills add up to two rings' worth of bytes.
    EXPECT_EQ(s->written, 2 * kSoundRingBytes);
    // A second service before anything more is mixed (a play renewing the loop flag) finds
    // the ring full and must leave it alone.
    s->play(true);
    audioServicePass();
    EXPECT_EQ(s->written, 2 * kSoundRingBytes);
    EXPECT_EQ(s->fsnd->position, 2 * kSoundRingBytes);
    // The sine runs on without a jump where the ring wrapped.
    audio.advance(20);
    EXPECT_LE(largestStep(out(), 0), static_cast<int>(std::ceil(16000 * 2 * M_PI * 1000 / 44100)));
}

// A duplicate has its own buffer but copies the key and the pan. The key still finds the original,
// and deleting the copy leaves the original playable.
TEST_F(SoundTest, DuplicatePlaysOnItsOwnAndOutlivesNothing) {
    writeGameFile("data\\sound\\pop.wav", waveFile(SineSpec{1, 16, 44100, 1000, 10000, 0, 0.5}));
    Sound* original = createSound("data\\sound\\pop.wav", SOUND_EFFECTS);
    original->setPan(-1.0f);
    Sound* copy = original->duplicate();
    ASSERT_NE(copy->lpDSBuffer, nullptr);
    EXPECT_NE(copy->lpDSBuffer, original->lpDSBuffer);
    EXPECT_EQ(copy->key, original->key);
    EXPECT_EQ(copy->pan, -1.0f);
    EXPECT_EQ(findSound("data\\sound\\pop.wav"), original);
    copy->play(false);
    audio.advance(2);
    EXPECT_EQ(original->isPlaying(), 0);
    EXPECT_EQ(copy->isPlaying(), 1);
    deleteSound(copy);
    original->play(false);
    audio.advance(2);
    EXPECT_EQ(original->isPlaying(), 1);
    // Both played on the left only.
    EXPECT_GT(channelRms(out(), 0, 0, framesSoFar()), 5000);
    // A pan of -1 must give exact silence on the right channel.
    EXPECT_EQ(channelRms(out(), 1, 0, framesSoFar()), 0.0);
}

// Slots follow creation order: original 0, finished 1, running 2, kept 3. finished is flagged and
// done after 0.05 s (two steps), so its slot is cleared. running is flagged but playing, and kept
// is not flagged, so both stay.
TEST_F(SoundTest, SweepDeletesOnlyFinishedOneShotCopies) {
    writeGameFile("data\\sound\\tick.wav", waveFile(SineSpec{1, 16, 44100, 1000, 10000, 0, 0.05}));
    Sound* original = createSound("data\\sound\\tick.wav", SOUND_EFFECTS);
    Sound* finished = original->duplicate();
    Sound* running = original->duplicate();
    Sound* kept = original->duplicate();
    finished->flags |= kSndDeleteWhenFinished;
    running->flags |= kSndDeleteWhenFinished;
    finished->play(false);
    kept->play(false);
    audio.advance(2);
    running->play(true);
    sweepFinishedSounds();
    EXPECT_EQ(soundRegistrySlot(1), nullptr);
    EXPECT_EQ(soundRegistrySlot(2), running);
    EXPECT_EQ(soundRegistrySlot(3), kept);
    EXPECT_EQ(soundRegistrySlot(0), original);
}

// The capacity starts at 200 and grows by half each time it fills: the 201st sound makes it 300
// and the 301st makes it 450. Freed slots are reused lowest first (7, then 150) before the next
// unused slot, 301.
TEST(SoundRegistry, GrowsByHalfAndReusesEmptySlots) {
    deleteAllSounds();
    EXPECT_EQ(soundRegistryCapacity(), 200);
    std::vector<Sound*> sounds;
    for (int i = 0; i < 301; ++i) {
        sounds.push_back(new Sound());
        registerSound(sounds.back());
        if (i == 199) {
            EXPECT_EQ(soundRegistryCapacity(), 200);
        }
        if (i == 200) {
            EXPECT_EQ(soundRegistryCapacity(), 300);
        }
    }
    EXPECT_EQ(soundRegistryCapacity(), 450);
    EXPECT_EQ(soundRegistryCount(), 301);
    deleteSound(sounds[7]);
    deleteSound(sounds[150]);
    auto* a = new Sound();
    auto* b = new Sound();
    auto* c = new Sound();
    registerSound(a);
    registerSound(b);
    registerSound(c);
    EXPECT_EQ(soundRegistrySlot(7), a);
    EXPECT_EQ(soundRegistrySlot(150), b);
    EXPECT_EQ(soundRegistrySlot(301), c);
    deleteAllSounds();
    EXPECT_EQ(soundRegistryCount(), 0);
}

// With no device, starting fails and lpDS stays null. Sounds can still be created, but they have
// no buffer, and play, duplicate and music switching have no effect.
TEST(SilentAudio, FailedStartLeavesEverySoundMute) {
    EXPECT_FALSE(audioInitWithDevice(nullptr, false));
    EXPECT_EQ(lpDS, nullptr);
    writeGameFile("data\\sound\\quiet.wav", waveFile(SineSpec{}));
    Sound* s = createSound("data\\sound\\quiet.wav", SOUND_EFFECTS);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lpDSBuffer, nullptr);
    s->play(false);
    EXPECT_EQ(s->isPlaying(), 0);
    EXPECT_EQ(s->duplicate()->lpDSBuffer, nullptr);
    switchMusic(MUSIC_GAME);
    EXPECT_EQ(currentMusic(), nullptr);
    audioShutdown();
}

} // namespace
