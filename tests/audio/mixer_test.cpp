// The software mixer heard through the capture device: levels and pan on the volume curve,
// format conversion and resampling, click-free starts and stops, shared sample memory, the fast
// loops against the frame-by-frame loop, and time kept without mixing.
#include <cmath>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "platform/mixer.h"

namespace {

PcmFormat pcmFormat(int channels, int bits, int rate) {
    PcmFormat f;
    f.formatTag = 1;
    f.channels = static_cast<uint16_t>(channels);
    f.samplesPerSec = static_cast<uint32_t>(rate);
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    f.bitsPerSample = static_cast<uint16_t>(bits);
    return f;
}

MixBuffer* loadedBuffer(Mixer& mixer, const SineSpec& spec) {
    const std::vector<uint8_t> pcm = sinePcm(spec);
    MixBuffer* b = mixer.createBuffer(pcmFormat(spec.channels, spec.bits, spec.rate),
                                      static_cast<uint32_t>(pcm.size()), kMixBufferStatic);
    if (!b) return nullptr;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (b->lock(0, b->size(), &p1, &n1, &p2, &n2) != kMixOk) return nullptr;
    std::memcpy(p1, pcm.data(), n1);
    b->unlock(p1, n1, p2, n2);
    return b;
}

int zeroCrossings(const std::vector<int16_t>& stereo, int channel, size_t from) {
    int n = 0;
    for (size_t i = 2 * from + 2 + channel; i < stereo.size(); i += 2)
        n += (stereo[i - 2] < 0) != (stereo[i] < 0);
    return n;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { capture.start(mixer); }
    Mixer mixer;
    CaptureDevice capture;
};

TEST_F(MixerTest, LevelAndPanFollowTheCurve) {
    struct Case {
        int32_t volume, pan;
        double left, right; // expected gain per side
    } cases[] = {
        {0, 0, 1.0, 1.0},      {-2000, 0, 0.1, 0.1},        {-512, 0, 0.5546, 0.5546}, {0, 2000, 0.1, 1.0},
        {0, -4000, 1.0, 0.01}, {-1000, 10000, 0.0, 0.3162}, {0, -10000, 1.0, 0.0},     {-10000, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        capture.clear();
        MixBuffer* b = loadedBuffer(mixer, SineSpec{1, 16, 44100, 1000, 20000, 0, 0.5});
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->setVolume(c.volume), kMixOk);
        ASSERT_EQ(b->setPan(c.pan), kMixOk);
        b->play(true);
        capture.render(8820);
        const double full = 20000 / std::sqrt(2.0);
        EXPECT_NEAR(channelRms(capture.samples(), 0, 441, 4410), full * c.left, 60)
            << c.volume << " " << c.pan;
        EXPECT_NEAR(channelRms(capture.samples(), 1, 441, 4410), full * c.right, 60)
            << c.volume << " " << c.pan;
        mixer.releaseBuffer(b);
    }
}

TEST_F(MixerTest, ConvertsAndResamplesEveryLayout) {
    const SineSpec layouts[] = {
        {1, 16, 22050, 500, 16000, 0, 1.0},
        {2, 16, 48000, 500, 16000, 0, 1.0},
        {1, 8, 11025, 500, 16000, 0, 1.0},
        {2, 8, 44100, 500, 16000, 0, 1.0},
    };
    for (const SineSpec& spec : layouts) {
        capture.clear();
        MixBuffer* b = loadedBuffer(mixer, spec);
        ASSERT_NE(b, nullptr);
        b->play(true);
        capture.render(44100);
        // One second of a 500 Hz sine crosses zero about 1000 times at the output rate.
        EXPECT_NEAR(zeroCrossings(capture.samples(), 0, 0), 1000, 4) << spec.rate;
        EXPECT_NEAR(zeroCrossings(capture.samples(), 1, 0), 1000, 4) << spec.rate;
        EXPECT_NEAR(channelRms(capture.samples(), 0, 100, 40000), 16000 / std::sqrt(2.0), 16000 * 0.02)
            << spec.rate;
        mixer.releaseBuffer(b);
    }
}

TEST_F(MixerTest, StartsAndStopsWithoutClicks) {
    // A cosine begins at full amplitude: a hard start or stop would jump by 20000.
    const SineSpec spec{2, 16, 44100, 1000, 20000, M_PI / 2, 0.5};
    const int sineStep = static_cast<int>(std::ceil(20000 * 2 * M_PI * 1000 / 44100));
    MixBuffer* b = loadedBuffer(mixer, spec);
    ASSERT_NE(b, nullptr);
    capture.render(100);
    b->play(false);
    capture.render(1000 + 11); // stop mid-wave
    b->stop();
    capture.render(500);
    b->setCurrentPosition(4410 * 4 + 44);
    b->play(false);
    capture.render(500);
    b->setCurrentPosition(8 * 4); // jump while playing
    capture.render(300);
    mixer.releaseBuffer(b); // released while playing
    capture.render(300);
    for (int channel : {0, 1}) EXPECT_LE(largestStep(capture.samples(), channel), sineStep);
    // And the sound really played between the ramps.
    EXPECT_GT(channelRms(capture.samples(), 0, 300, 700), 12000);
    EXPECT_EQ(channelRms(capture.samples(), 0, 2700, 300), 0.0);
}

TEST_F(MixerTest, OneShotEndsByItselfAndRewinds) {
    MixBuffer* b = loadedBuffer(mixer, SineSpec{1, 16, 22050, 1000, 20000, M_PI / 2, 0.05});
    ASSERT_NE(b, nullptr);
    b->play(false);
    uint32_t status = 0;
    capture.render(1000);
    b->getStatus(&status);
    EXPECT_EQ(status, kMixStatusPlaying);
    capture.render(2000); // 0.05 s at 22050 Hz lasts 2205 output frames
    b->getStatus(&status);
    EXPECT_EQ(status, 0u);
    uint32_t play = 1, write = 1;
    b->getCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(channelRms(capture.samples(), 0, 2300, 700), 0.0);
    // It ends at the top of a wave; the last frames fade instead of dropping to zero.
    EXPECT_LE(largestStep(capture.samples(), 0),
              static_cast<int>(std::ceil(20000 * 2 * M_PI * 1000 / 44100)));
}

TEST_F(MixerTest, PlayCursorAlwaysNamesAByteInsideTheBuffer) {
    // A looping ring of 1000 frames read at the output rate: after exactly one and two rounds
    // the cursor is back at 0, never at the buffer's size.
    MixBuffer* b = mixer.createBuffer(pcmFormat(2, 16, 44100), 4000, kMixBufferStreaming);
    ASSERT_NE(b, nullptr);
    b->play(true);
    for (const auto& [frames, expected] : {std::pair{1000, 0u}, std::pair{250, 1000u}, std::pair{750, 0u}}) {
        capture.render(frames);
        uint32_t play = 1, write = 1;
        ASSERT_EQ(b->getCurrentPosition(&play, &write), kMixOk);
        EXPECT_EQ(play, expected) << frames;
        EXPECT_EQ(write, expected) << frames;
    }
    mixer.releaseBuffer(b);
}

TEST_F(MixerTest, DuplicatesShareSamplesButPlayOnTheirOwn) {
    MixBuffer* original = loadedBuffer(mixer, SineSpec{1, 16, 44100, 1000, 10000, 0, 0.2});
    ASSERT_NE(original, nullptr);
    original->setVolume(-2000);
    MixBuffer* copy = mixer.duplicateBuffer(original);
    ASSERT_NE(copy, nullptr);
    int32_t volume = 0;
    copy->getVolume(&volume);
    EXPECT_EQ(volume, -2000);
    // Writing through one buffer changes what the other plays.
    void* p1 = nullptr;
    uint32_t n1 = 0;
    ASSERT_EQ(copy->lock(0, copy->size(), &p1, &n1, nullptr, nullptr), kMixOk);
    std::memset(p1, 0, n1);
    copy->unlock(p1, n1, nullptr, 0);
    original->play(true);
    capture.render(2000);
    EXPECT_EQ(channelRms(capture.samples(), 0, 0, 2000), 0.0);
    uint32_t status = 0;
    copy->getStatus(&status);
    EXPECT_EQ(status, 0u);
    mixer.releaseBuffer(original);
    EXPECT_EQ(copy->setVolume(0), kMixOk);
    EXPECT_EQ(copy->play(false), kMixOk);
    mixer.releaseBuffer(copy);
    EXPECT_EQ(mixer.bufferCount(), 0);
}

TEST_F(MixerTest, LockWrapsAroundTheRing) {
    MixBuffer* b = mixer.createBuffer(pcmFormat(2, 16, 44100), 1000, kMixBufferStreaming);
    ASSERT_NE(b, nullptr);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_EQ(b->lock(900, 300, &p1, &n1, &p2, &n2), kMixOk);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 200u);
    ASSERT_NE(p2, nullptr);
    EXPECT_NE(b->lock(0, 4, &p1, &n1, &p2, &n2), kMixOk); // one lock at a time
    EXPECT_EQ(b->unlock(p1, n1, p2, n2), kMixOk);
    EXPECT_NE(b->lock(1000, 4, &p1, &n1, &p2, &n2), kMixOk);
    EXPECT_NE(b->lock(0, 1001, &p1, &n1, &p2, &n2), kMixOk);
    EXPECT_NE(b->unlock(p1, n1, p2, n2), kMixOk);
    EXPECT_NE(b->setVolume(1), kMixOk);
    EXPECT_NE(b->setPan(10001), kMixOk);
    EXPECT_NE(b->setCurrentPosition(1000), kMixOk);
    mixer.releaseBuffer(b);
}

TEST_F(MixerTest, PauseHoldsEveryVoiceInSilenceAndPlaysOnWhereItStopped) {
    const SineSpec spec{2, 16, 44100, 1000, 20000, M_PI / 2, 0.5};
    const int sineStep = static_cast<int>(std::ceil(20000 * 2 * M_PI * 1000 / 44100));
    MixBuffer* b = loadedBuffer(mixer, spec);
    ASSERT_NE(b, nullptr);
    b->play(true);
    capture.render(1000 + 11);
    mixer.setPaused(true);
    EXPECT_TRUE(mixer.paused());
    capture.render(Mixer::kRampFrames);
    uint32_t heldAt = 0, after = 0;
    b->getCurrentPosition(&heldAt, nullptr);
    const size_t silentFrom = capture.samples().size() / 2;
    capture.render(4410);
    b->getCurrentPosition(&after, nullptr);
    EXPECT_EQ(after, heldAt) << "a paused voice keeps its place";
    uint32_t status = 0;
    b->getStatus(&status);
    EXPECT_EQ(status, kMixStatusPlaying | kMixStatusLooping);
    mixer.setPaused(false);
    capture.render(2000);
    b->getCurrentPosition(&after, nullptr);
    EXPECT_EQ(after, heldAt + 2000 * 4) << "and plays on from there";

    EXPECT_EQ(channelRms(capture.samples(), 0, silentFrom, 4410), 0.0) << "nothing at all while paused";
    EXPECT_GT(channelRms(capture.samples(), 0, silentFrom + 4410 + 200, 1500), 12000) << "the sound is back";
    for (int channel : {0, 1}) EXPECT_LE(largestStep(capture.samples(), channel), sineStep) << "no clicks";
    mixer.releaseBuffer(b);
}

TEST_F(MixerTest, RefusesFormatsItCannotPlay) {
    const PcmFormat bad[] = {
        pcmFormat(3, 16, 44100),
        pcmFormat(1, 24, 44100),
        pcmFormat(1, 16, 500),
        pcmFormat(0, 16, 44100),
    };
    for (const PcmFormat& f : bad) EXPECT_EQ(mixer.createBuffer(f, 4096, kMixBufferStatic), nullptr);
    PcmFormat wrongAlign = pcmFormat(2, 16, 44100);
    wrongAlign.blockAlign = 3;
    EXPECT_EQ(mixer.createBuffer(wrongAlign, 4096, kMixBufferStatic), nullptr);
    EXPECT_EQ(mixer.createBuffer(pcmFormat(2, 16, 44100), 3, kMixBufferStatic), nullptr);
}

// Full-scale noise, so two voices together clip and every sample differs from its neighbour.
MixBuffer* noiseBuffer(Mixer& mixer, const PcmFormat& format, uint32_t bytes, uint32_t seed) {
    MixBuffer* b = mixer.createBuffer(format, bytes, kMixBufferStreaming);
    if (!b) return nullptr;
    void* p = nullptr;
    uint32_t n = 0;
    b->lock(0, bytes, &p, &n, nullptr, nullptr);
    for (uint32_t i = 0; i < n; ++i) {
        seed = seed * 214013 + 2531011;
        static_cast<uint8_t*>(p)[i] = static_cast<uint8_t>(seed >> 16);
    }
    b->unlock(p, n, nullptr, 0);
    return b;
}

// One voice of the table below, with a second one beside it: played, re-levelled and panned
// in mid-pass, jumped, stopped, paused and resumed, in passes of uneven length.
struct VoiceCase {
    int channels, bits, rate;
    uint32_t bytes;
    bool looping;
    int32_t volume, pan;
};

std::string describe(const VoiceCase& c) {
    return std::to_string(c.channels) + " ch, " + std::to_string(c.bits) + " bit, " + std::to_string(c.rate) +
           " Hz, " + (c.looping ? "looping" : "once");
}

// Runs the scene on `mixer`: `pass` moves it on by a number of frames (mixing or not), and
// `check` looks at both voices after every pass.
void playScene(Mixer& mixer, const VoiceCase& c, const std::function<void(int)>& pass,
               const std::function<void(MixBuffer*, MixBuffer*)>& check) {
    MixBuffer* voice = noiseBuffer(mixer, pcmFormat(c.channels, c.bits, c.rate), c.bytes, 7);
    MixBuffer* other = noiseBuffer(mixer, pcmFormat(2, 16, 44100), 40000, 11);
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(other, nullptr);
    const uint32_t align = static_cast<uint32_t>(c.channels * c.bits / 8);
    voice->setVolume(c.volume);
    voice->setPan(c.pan);
    other->play(true);
    const std::function<void()> steps[] = {
        [&] { voice->play(c.looping); }, [&] { voice->setVolume(c.volume / 2); },
        [&] { voice->setPan(-c.pan); },  [&] { voice->setCurrentPosition(c.bytes / 3 / align * align); },
        [&] { mixer.setPaused(true); },  [&] { mixer.setPaused(false); },
        [&] { voice->stop(); },          [&] { voice->play(c.looping); },
        [&] { other->stop(); },          [] {},
    };
    const int passes[] = {1000, 37, 4410, 1, 2048, 64, 30000, 129, 777, 9000};
    for (size_t k = 0; k < std::size(steps); ++k) {
        steps[k]();
        pass(passes[k]);
        check(voice, other);
    }
    mixer.releaseBuffer(voice);
    pass(500);
    mixer.releaseBuffer(other);
    pass(500);
}

const VoiceCase kVoiceCases[] = {
    {2, 16, 44100, 131072, true, 0, 0},       // the music's ring
    {2, 16, 44100, 60000, false, -300, 2500}, // an effect at the output rate
    {1, 16, 44100, 30002, true, -1200, -700}, {2, 8, 44100, 20000, false, 0, 10000},
    {1, 8, 44100, 9001, true, -40, 0},        {1, 16, 22050, 40000, false, -512, 300}, // resampled
    {2, 16, 48000, 50000, true, -10, -10000}, {1, 8, 11025, 5000, true, -2000, 1500},
    {2, 8, 96000, 70000, false, 0, -50},      {2, 16, 1000, 400, true, 0, 0}, // a ring shorter than one pass
};

TEST(MixerPaths, FastLoopsGiveTheSamplesOfTheFrameByFrameLoop) {
    for (const VoiceCase& c : kVoiceCases) {
        std::vector<int16_t> heard[2];
        const MixPath paths[2] = {MixPath::Fast, MixPath::PerFrame};
        for (int i = 0; i < 2; ++i) {
            Mixer mixer(paths[i]);
            CaptureDevice capture;
            capture.start(mixer);
            playScene(
                mixer, c, [&](int frames) { capture.render(frames); }, [](MixBuffer*, MixBuffer*) {});
            heard[i] = capture.samples();
        }
        ASSERT_EQ(heard[0].size(), heard[1].size());
        size_t same = 0;
        while (same < heard[0].size() && heard[0][same] == heard[1][same]) ++same;
        EXPECT_EQ(same, heard[0].size()) << describe(c) << ": the paths part at this sample";
        EXPECT_GT(channelRms(heard[0], 0, 0, heard[0].size() / 2), 1000) << describe(c);
    }
}

// A mixer that only keeps time ends every pass where a mixing one does: the same cursors and
// states after each pass, and the same samples once both mix again (levels and ramps alike).
TEST(MixerPaths, AdvancingKeepsTheStateMixingWould) {
    for (const VoiceCase& c : kVoiceCases) {
        Mixer mixing, advancing;
        CaptureDevice heard;
        heard.start(mixing);
        std::vector<std::pair<uint32_t, uint32_t>> states[2];
        auto record = [&states](int i) {
            return [&states, i](MixBuffer* voice, MixBuffer* other) {
                uint32_t play = 0, status = 0, otherStatus = 0;
                voice->getCurrentPosition(&play, nullptr);
                voice->getStatus(&status);
                other->getStatus(&otherStatus);
                states[i].push_back({play, status | otherStatus << 8});
            };
        };
        playScene(
            mixing, c, [&](int frames) { heard.render(frames); }, record(0));
        playScene(
            advancing, c, [&](int frames) { advancing.advance(frames); }, record(1));
        EXPECT_EQ(states[0], states[1]) << describe(c);

        // Then a voice kept going for 100 s (advanced in one call), and heard in mid-ramp.
        constexpr int64_t kLong = int64_t{100} * 44100 + 17;
        std::vector<int16_t> after[2];
        Mixer* mixers[2] = {&mixing, &advancing};
        for (int i = 0; i < 2; ++i) {
            MixBuffer* voice = noiseBuffer(*mixers[i], pcmFormat(c.channels, c.bits, c.rate), c.bytes, 3);
            voice->play(c.looping);
            voice->setVolume(-700);
            if (i == 1) advancing.advance(kLong);
            for (int64_t left = kLong; i == 0 && left > 0; left -= 44100) {
                heard.clear();
                heard.render(static_cast<int>(std::min<int64_t>(left, 44100)));
            }
            voice->setVolume(-100); // heard from the middle of this ramp
            if (i == 1) advancing.advance(20);
            if (i == 0) heard.render(20);
            CaptureDevice capture;
            capture.start(*mixers[i]);
            capture.render(3000);
            after[i] = capture.samples();
        }
        EXPECT_EQ(after[0], after[1]) << describe(c);
    }
}

// The null device's arrangement: the mixer moves itself on to its clock at every call.
TEST(MixerPaths, FollowsItsClockAtEveryCall) {
    struct TestClock : MixClock {
        int64_t due = 500;
        int64_t framesDue() override { return due; }
    } clock;
    Mixer mixer;
    mixer.followClock(&clock);
    MixBuffer* ring = noiseBuffer(mixer, pcmFormat(2, 16, 44100), 40000, 5);
    MixBuffer* once = noiseBuffer(mixer, pcmFormat(1, 16, 22050), 2000, 5); // 1000 frames: 2000 out
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(once, nullptr);
    ring->play(true);
    once->play(false);
    clock.due += 1500;
    uint32_t play = 0, status = 0;
    ring->getCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 1500u * 4);
    once->getStatus(&status);
    EXPECT_EQ(status, kMixStatusPlaying);
    clock.due += 600;
    once->getStatus(&status);
    EXPECT_EQ(status, 0u) << "ended on time";
    ring->getCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 2100u * 4);
    clock.due += 10000; // wraps the 10000-frame ring
    ring->getCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 2100u * 4);
    mixer.followClock(nullptr);
    clock.due += 1000;
    ring->getCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 2100u * 4) << "detached, the clock is not read again";
}

} // namespace
