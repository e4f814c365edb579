// Music: switching between the menu and the game track with a cross-fade, stopping, missing
// tracks; and the whole system under its real service thread with a device pulling sound.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "audio/soundsource.h"
#include "audio_fixtures.h"
#include "platform/mixer.h"

namespace {

constexpr int kStepFrames = 2205;

// Zero crossings per second of the left channel over `frames` frames from `from`.
double frequencyOf(const std::vector<int16_t>& stereo, size_t from, size_t frames) {
    int n = 0;
    for (size_t i = from + 1; i < from + frames; ++i) n += (stereo[2 * i - 2] < 0) != (stereo[2 * i] < 0);
    return n / 2.0 * 44100.0 / static_cast<double>(frames);
}

std::vector<std::string> messages;
void recordMessage(const char* text, const char*) { messages.push_back(text); }

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeGameFile("data\\sound\\menu.ogg", oggFile(SineSpec{2, 16, 44100, 300, 16000, 0, 2.0}));
        writeGameFile("data\\sound\\game.ogg", oggFile(SineSpec{2, 16, 44100, 1200, 16000, 0, 2.0}));
        writeGameText("DATA\\sound\\music.ini",
                      "[main]\r\ngame=data\\sound\\game.ogg\r\nmenu=data\\sound\\menu.ogg\r\n");
        messages.clear();
        setSoundMessageHook(recordMessage);
        audio = std::make_unique<ManualAudio>();
        ASSERT_TRUE(audio->ok);
        setSoundVolume(1.0f, SOUND_MUSIC);
    }
    void TearDown() override {
        audio.reset();
        setSoundMessageHook(nullptr);
    }
    size_t frames() const { return audio->capture->samples().size() / 2; }
    const std::vector<int16_t>& out() const { return audio->capture->samples(); }
    std::unique_ptr<ManualAudio> audio;
};

TEST_F(MusicTest, SameTrackTwiceChangesNothing) {
    switchMusic(MUSIC_MENU);
    Sound* menu = currentMusic();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->key, "data\\sound\\menu.ogg");
    audio->advance(5);
    const int32_t fadeLeft = menu->fadeCounter;
    switchMusic(MUSIC_MENU);
    EXPECT_EQ(currentMusic(), menu);
    EXPECT_EQ(pendingMusic(), nullptr);
    EXPECT_EQ(menu->fadeKind(), FADE_IN);
    EXPECT_EQ(menu->fadeCounter, fadeLeft);
    EXPECT_EQ(menu->isPlaying(), 1);
}

TEST_F(MusicTest, CrossFadeFromMenuToGameAndBack) {
    switchMusic(MUSIC_MENU);
    Sound* menu = currentMusic();
    audio->advance(25);
    const size_t switchAt = frames();
    switchMusic(MUSIC_GAME);
    Sound* game = pendingMusic();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->key, "data\\sound\\game.ogg");
    EXPECT_EQ(currentMusic(), menu);
    EXPECT_EQ(menu->fadeKind(), FADE_OUT);
    audio->advance(19);
    EXPECT_EQ(currentMusic(), menu);
    EXPECT_EQ(game->isPlaying(), 0);
    audio->advance(1);
    EXPECT_EQ(currentMusic(), game);
    EXPECT_EQ(pendingMusic(), nullptr);
    EXPECT_EQ(menu->isPlaying(), 0);
    EXPECT_EQ(game->isPlaying(), 1);
    EXPECT_EQ(game->fadeKind(), FADE_IN);
    audio->advance(30);
    // Heard: the menu tune, fading, then the game tune.
    EXPECT_NEAR(frequencyOf(out(), switchAt - 8 * kStepFrames, 8 * kStepFrames), 300, 10);
    const double earlyFade = channelRms(out(), 0, switchAt + 2 * kStepFrames, kStepFrames);
    const double lateFade = channelRms(out(), 0, switchAt + 17 * kStepFrames, kStepFrames);
    EXPECT_GT(earlyFade, 2 * lateFade);
    EXPECT_NEAR(frequencyOf(out(), switchAt + 41 * kStepFrames, 8 * kStepFrames), 1200, 20);
    EXPECT_NEAR(channelRms(out(), 0, switchAt + 41 * kStepFrames, 8 * kStepFrames), 16000 / std::sqrt(2.0),
                300);

    // Back to the menu: it starts again from its beginning, the game track waits rewound.
    switchMusic(MUSIC_MENU);
    EXPECT_EQ(pendingMusic(), menu);
    audio->advance(20);
    EXPECT_EQ(currentMusic(), menu);
    uint32_t cursor = 0;
    menu->lpDSBuffer->getCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 0u);
    EXPECT_EQ(game->isPlaying(), 0);
    EXPECT_EQ(game->fsnd->position, kSoundRingBytes);
    EXPECT_EQ(findSound("data\\sound\\menu.ogg"), menu); // not loaded a second time
}

TEST_F(MusicTest, SwitchBackDuringTheFadeKeepsThePendingTrack) {
    switchMusic(MUSIC_MENU);
    Sound* menu = currentMusic();
    audio->advance(25);
    switchMusic(MUSIC_GAME);
    Sound* game = pendingMusic();
    audio->advance(10);
    switchMusic(MUSIC_MENU); // the menu track is still playing under its own key
    EXPECT_EQ(currentMusic(), menu);
    EXPECT_EQ(pendingMusic(), game);
    EXPECT_EQ(menu->fadeKind(), FADE_OUT);
    EXPECT_EQ(menu->fadeCounter, 500);
    audio->advance(10);
    EXPECT_EQ(currentMusic(), game);
    EXPECT_EQ(game->isPlaying(), 1);
}

TEST_F(MusicTest, PausedTheMusicFallsSilentAndComesBackWhereItWas) {
    switchMusic(MUSIC_MENU);
    Sound* menu = currentMusic();
    audio->advance(25); // faded in
    audioPause(true);
    audio->advance(1);
    uint32_t heldAt = 0, after = 0;
    menu->lpDSBuffer->getCurrentPosition(&heldAt, nullptr);
    const size_t silentFrom = frames();
    audio->advance(40); // two seconds in the background: the ring is not refilled over itself
    menu->lpDSBuffer->getCurrentPosition(&after, nullptr);
    EXPECT_EQ(after, heldAt);
    EXPECT_EQ(channelRms(out(), 0, silentFrom, 40 * kStepFrames), 0.0);
    audioPause(false);
    audio->advance(10);
    EXPECT_NEAR(frequencyOf(out(), silentFrom + 41 * kStepFrames, 8 * kStepFrames), 300, 10);
    EXPECT_NEAR(channelRms(out(), 0, silentFrom + 41 * kStepFrames, 8 * kStepFrames), 16000 / std::sqrt(2.0),
                300);
    EXPECT_EQ(menu->isPlaying(), 1);
}

TEST_F(MusicTest, StopThenSwitchToTheSameTrackEndsInSilence) {
    switchMusic(MUSIC_MENU);
    Sound* menu = currentMusic();
    audio->advance(25);
    stopMusic();
    switchMusic(MUSIC_MENU);
    EXPECT_EQ(pendingMusic(), nullptr);
    audio->advance(20);
    EXPECT_EQ(menu->isPlaying(), 0);
    EXPECT_EQ(currentMusic(), menu);
    audio->advance(1); // the stop's own short fade
    const size_t after = frames();
    audio->advance(10);
    EXPECT_EQ(channelRms(out(), 0, after, frames() - after), 0.0);
    // A later switch starts it again, fading in.
    switchMusic(MUSIC_MENU);
    EXPECT_EQ(menu->isPlaying(), 1);
}

TEST(MusicSetup, MissingTrackIsDroppedQuietly) {
    writeGameText("DATA\\sound\\music.ini", "[main]\r\ngame=data\\sound\\nothere.ogg\r\nmenu=\r\n");
    messages.clear();
    setSoundMessageHook(recordMessage);
    {
        ManualAudio audio;
        ASSERT_TRUE(audio.ok);
        ASSERT_NE(audioMusic(), nullptr);
        EXPECT_EQ(audioMusic()->gameTrack, "");
        EXPECT_EQ(audioMusic()->menuTrack, "");
        switchMusic(MUSIC_GAME);
        switchMusic(MUSIC_MENU);
        switchMusic(7);
        EXPECT_EQ(currentMusic(), nullptr);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(audioMusic(), nullptr);
    setSoundMessageHook(nullptr);
}

// The audio system on its own service thread. Whatever a test leaves behind on failure, the
// system is shut down and GIFTFALL_HEADLESS is as it was before.
class ThreadedAudio : public ::testing::Test {
protected:
    void SetUp() override {
        const char* headless = std::getenv("GIFTFALL_HEADLESS");
        savedHeadless_ = headless ? std::optional<std::string>(headless) : std::nullopt;
    }
    void TearDown() override {
        audioShutdown();
        if (savedHeadless_)
            setenv("GIFTFALL_HEADLESS", savedHeadless_->c_str(), 1);
        else
            unsetenv("GIFTFALL_HEADLESS");
    }

private:
    std::optional<std::string> savedHeadless_;
};

// The real arrangement: the service thread every 50 ms, a device pulling sound on its own
// thread, and the main thread playing, switching, re-levelling and sweeping all the while.
TEST_F(ThreadedAudio, MainServiceAndDeviceThreadsShareEverySound) {
    writeGameFile("data\\sound\\menu.ogg", oggFile(SineSpec{2, 16, 44100, 300, 16000, 0, 2.0}));
    writeGameFile("data\\sound\\game.ogg", oggFile(SineSpec{1, 16, 22050, 1200, 16000, 0, 2.0}));
    writeGameFile("data\\sound\\hit.wav", waveFile(SineSpec{1, 16, 22050, 800, 9000, 0, 0.08}));
    writeGameText("DATA\\sound\\music.ini",
                  "[main]\r\ngame=data\\sound\\game.ogg\r\nmenu=data\\sound\\menu.ogg\r\n");
    writeGameText("data\\sound\\sound.ini",
                  "[main]\r\nr=1000\r\nmaxvolume=1\r\n[hit]\r\nname0=data\\sound\\hit.wav\r\n");
    auto device = std::make_unique<CaptureDevice>();
    CaptureDevice* capture = device.get();
    ASSERT_TRUE(audioInitWithDevice(std::move(device), true));
    setSoundVolume(1.0f, SOUND_EFFECTS);
    setSoundVolume(1.0f, SOUND_MUSIC);
    loadSoundLibrary("data\\sound\\sound.ini");
    SoundGroup* hit = getSoundGroup("data\\sound\\sound.ini", "hit");
    ASSERT_NE(hit, nullptr);
    std::atomic<bool> running{true};
    std::thread pull([&] {
        while (running) {
            capture->render(441);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    switchMusic(MUSIC_MENU);
    for (int i = 0; i < 120; ++i) {
        playSoundGroup(hit, 400, 300, 100 + i * 5, 300);
        if (i % 30 == 10) switchMusic(MUSIC_GAME);
        if (i % 30 == 25) switchMusic(MUSIC_MENU);
        if (i == 100) stopMusic();
        setSoundVolume(0.5f + (i % 5) * 0.1f, SOUND_MUSIC);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    running = false;
    pull.join();
    const std::vector<int16_t> heard = capture->samples(); // the device goes with the shutdown
    audioShutdown();                                       // stops the service thread before any sound goes
    EXPECT_EQ(lpDS, nullptr);
    EXPECT_EQ(soundRegistryCount(), 0);
    EXPECT_GT(channelRms(heard, 0, 0, heard.size() / 2), 1000);
}

// The null device mixes on its own thread against the real clock: the wait is bounded, not timed.
TEST_F(ThreadedAudio, HeadlessRunKeepsTimeWithoutASoundCard) {
    writeGameFile("data\\sound\\blip.wav", waveFile(SineSpec{1, 16, 44100, 800, 9000, 0, 0.05}));
    setenv("GIFTFALL_HEADLESS", "1", 1);
    audioInit(nullptr);
    ASSERT_NE(lpDS, nullptr);
    setSoundVolume(1.0f, SOUND_EFFECTS);
    Sound* blip = createSound("data\\sound\\blip.wav", SOUND_EFFECTS);
    blip->play(false);
    EXPECT_EQ(blip->isPlaying(), 1);
    // The sound ends by itself as the null device mixes in real time.
    for (int i = 0; i < 200 && blip->isPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(blip->isPlaying(), 0);
}

} // namespace
