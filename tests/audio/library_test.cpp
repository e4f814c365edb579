// The sound library: sections loaded as library sounds, groups and their variant choice,
// and the distance and pan rules of positioned plays.
#include <cmath>

#include <gtest/gtest.h>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "audio_fixtures.h"
#include "platform/mixer.h"

namespace {

const char* const LIBRARY = "data\\sound\\sound.ini";

// Each test gets a fresh capture-device audio system with effects at full volume. It writes
// thirteen 0.1 s tones and the library file, then loads the library. [main] supplies the values
// that a section leaves out or empty.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audio.ok);
        setSoundVolume(1.0f, SOUND_EFFECTS);
        const auto tone = waveFile(SineSpec{1, 16, 44100, 1000, 10000, 0, 0.1});
        for (int i = 0; i < 10; ++i)
            writeGameFile(("data\\sound\\v" + std::to_string(i) + ".wav").c_str(), tone);
        for (const char* name : {"deaf", "odd", "far"})
            writeGameFile(("data\\sound\\" + std::string(name) + ".wav").c_str(), tone);
        // "three" has a gap before name5, "empty" starts at name1, "odd" uses nan, hex and inf,
        // and "far" has r = 46340.9, whose truncated square 2147395600 is the largest that fits a
        // signed 32-bit int.
        writeGameText(
            LIBRARY,
            "[main]\r\npan=0.8\r\nmaxvolume=0.9\r\nminvolume=0.1\r\nr=500\r\n"
            "[three]\r\nname0=data\\sound\\v0.wav\r\nname1=data\\sound\\v1.wav\r\nname2=data\\sound\\v2."
            "wav\r\n"
            "name5=data\\sound\\v5.wav\r\n"
            "[near]\r\nname0=data\\sound\\v3.wav\r\nr=100\r\nmaxvolume=1\r\nminvolume=0.2\r\npan=0.5\r\n"
            "[ten]\r\nname0=data\\sound\\v0.wav\r\nname1=data\\sound\\v1.wav\r\nname2=data\\sound\\v2.wav\r\n"
            "name3=data\\sound\\v3.wav\r\nname4=data\\sound\\v4.wav\r\nname5=data\\sound\\v5.wav\r\n"
            "name6=data\\sound\\v6.wav\r\nname7=data\\sound\\v7.wav\r\nname8=data\\sound\\v8.wav\r\n"
            "name9=data\\sound\\v9.wav\r\n"
            "[deaf]\r\nname0=data\\sound\\deaf.wav\r\nr=\r\nmaxvolume=0.7\r\n"
            "[empty]\r\nname1=data\\sound\\v1.wav\r\n"
            "[odd]\r\nname0=data\\sound\\odd.wav\r\nr=nan\r\nmaxvolume=0x1\r\npan=inf\r\n"
            "[far]\r\nname0=data\\sound\\far.wav\r\nr=46340.9\r\npan=0.5\r\n");
        loadSoundLibrary(LIBRARY);
    }
    ManualAudio audio;
};

TEST_F(LibraryTest, LoadsEveryVariantWithItsParameters) {
    // three: 3 (name5 is past the gap), near: 1, ten: 10 (its own objects), deaf, odd, far: 1.
    int loaded = 0;
    // Counts occupied slots, so gaps in the registry do not change the total.
    for (int i = 0; i < soundRegistryCount(); ++i) loaded += soundRegistrySlot(i) != nullptr;
    EXPECT_EQ(loaded, 17);
    // An upper-case path finds the lower-case file, so lookup ignores case; [main]'s r = 500 is
    // stored squared as 250000.
    auto* first = dynamic_cast<LibrarySound*>(findSound("DATA\\SOUND\\V0.WAV"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->radiusSquared, 250000);
    EXPECT_FLOAT_EQ(first->panFactor, 0.8f);
    // Volume matches the 0.9 of [main]'s maxvolume.
    EXPECT_FLOAT_EQ(first->Volume, 0.9f);
    auto* near = dynamic_cast<LibrarySound*>(findSound("data\\sound\\v3.wav"));
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->radiusSquared, 10000);
    EXPECT_FLOAT_EQ(near->minVolume, 0.2f);
    EXPECT_FLOAT_EQ(near->maxVolume, 1.0f);
    EXPECT_FLOAT_EQ(near->panFactor, 0.5f);
    // An empty own value falls back to [main] too.
    auto* deaf = dynamic_cast<LibrarySound*>(findSound("data\\sound\\deaf.wav"));
    ASSERT_NE(deaf, nullptr);
    EXPECT_EQ(deaf->radiusSquared, 250000);
    EXPECT_FLOAT_EQ(deaf->maxVolume, 0.7f);
    // Own values are plain decimals like every number of the file: no "nan", "inf" or hex.
    auto* odd = dynamic_cast<LibrarySound*>(findSound("data\\sound\\odd.wav"));
    ASSERT_NE(odd, nullptr);
    // Values that do not parse read as 0 and do not fall back to [main]; minvolume, which is left
    // out, still comes from [main].
    EXPECT_EQ(odd->radiusSquared, 0);
    EXPECT_EQ(odd->maxVolume, 0.0f);
    EXPECT_EQ(odd->panFactor, 0.0f);
    EXPECT_FLOAT_EQ(odd->minVolume, 0.1f);
    auto* far = dynamic_cast<LibrarySound*>(findSound("data\\sound\\far.wav"));
    ASSERT_NE(far, nullptr);
    // 46340.9 is truncated before squaring, giving 2147395600.
    EXPECT_EQ(far->radiusSquared, 46340 * 46340);
}

TEST_F(LibraryTest, GroupsHoldTheVariantsUpToTheFirstGap) {
    SoundGroup* three = getSoundGroup(LIBRARY, "THREE");
    ASSERT_NE(three, nullptr);
    // name3 is missing, so name5 is never reached and the group holds three paths.
    EXPECT_EQ(three->count, 3);
    EXPECT_EQ(three->paths[2], "data\\sound\\v2.wav");
    SoundGroup* again = getSoundGroup(LIBRARY, "three");
    // Each call builds a new group in front of the previous one, with the same paths.
    EXPECT_NE(again, three);
    EXPECT_EQ(again->next, three); // newest first
    EXPECT_EQ(again->count, three->count);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(again->paths[i], three->paths[i]);
    // A section without name0 gives no group, as does an absent section; a null group plays
    // nothing.
    EXPECT_EQ(getSoundGroup(LIBRARY, "empty"), nullptr);
    EXPECT_EQ(getSoundGroup(LIBRARY, "missing"), nullptr);
    EXPECT_EQ(playSoundGroup(nullptr, 1, 1, 1, 1), nullptr);
}

TEST_F(LibraryTest, GroupsNameTheSoundsTheLibraryLoadedWithoutReadingItsFileAgain) {
    // Widgets ask for their groups while their own layout is the INI engine's file: the
    // library's file is not read again for them, so even a file changed since the library was
    // loaded gives the loaded variants. Another file is read as it stands.
    writeGameText(LIBRARY, "[three]\r\nname0=data\\sound\\v9.wav\r\n");
    writeGameText("data\\menu\\layout.ini", "[click]\r\nname0=data\\sound\\v7.wav\r\n");
    // Cases cover another file read as it now stands, the library by its own name, and the library
    // with file and section in other letter cases.
    struct Case {
        const char* file;
        const char* section;
        int count;
        const char* first;
    } cases[] = {{"data\\menu\\layout.ini", "click", 1, "data\\sound\\v7.wav"},
                 {LIBRARY, "three", 3, "data\\sound\\v0.wav"},
                 {"DATA\\SOUND\\SOUND.INI", "Near", 1, "data\\sound\\v3.wav"}};
    for (const Case& c : cases) {
        SoundGroup* group = getSoundGroup(c.file, c.section);
        ASSERT_NE(group, nullptr) << c.section;
        EXPECT_EQ(group->count, c.count) << c.section;
        EXPECT_EQ(group->paths[0], c.first) << c.section;
    }
}

TEST_F(LibraryTest, VariantChoiceFollowsThePrivateGenerator) {
    SoundGroup* ten = getSoundGroup(LIBRARY, "ten");
    ASSERT_NE(ten, nullptr);
    uint32_t state = 987654321u;
    soundLibraryRandom().state = state;
    bool sawTenth = false;
    for (int play = 0; play < 60; ++play) {
        // The test mirrors the library's generator. Each play steps state·214013 + 2531011, takes
        // bits 16–30 as a 15-bit value r, and picks (10·r) >> 15; r = 32767 gives index 9.
        state = state * 214013u + 2531011u;
        const int expected = static_cast<int>((10 * ((state >> 16) & 32767u)) >> 15);
        Sound* copy = playSoundGroup(ten, 10, 10, 10, 10);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->key, ten->paths[expected]);
        sawTenth |= expected == 9;
    }
    // Sixty plays from this seed reach the last variant at least once.
    EXPECT_TRUE(sawTenth);
    // A single-variant group never advances the generator.
    SoundGroup* one = getSoundGroup(LIBRARY, "near");
    // A one-variant group plays its only path without drawing a number, so the state stays put.
    const uint32_t before = soundLibraryRandom().state;
    playSoundGroup(one, 10, 10, 10, 10);
    EXPECT_EQ(soundLibraryRandom().state, before);
}

TEST_F(LibraryTest, DistanceSetsLevelAndSideSetsPan) {
    // "far" has the largest radius whose square fits 32 bits: its distance is taken exactly,
    // 10000 short of r squared = 2147395600 (which a float cannot hold).
    const double farShort = 10000.0 / 2147395600.0;
    // Level is minvolume + (maxvolume − minvolume)·(1 − d²/r²), and pan is panFactor·dx·|dx|/r².
    // For near with dx = −60: 1 − 3600/10000 = 0.64, and pan is 0.5·(−0.36). A source at d² ≥ r²
    // is not played.
    struct Case {
        const char* effect;
        int listenerX, listenerY, sourceX, sourceY;
        bool heard;
        double level, pan;
    } cases[] = {
        {"near", 400, 100, 400, 100, true, 1.0, 0.0},
        {"near", 100, 50, 40, 50, true, 0.2 + 0.8 * 0.64, 0.5 * -0.36}, // source 60 to the left
        {"near", 100, 50, 160, 50, true, 0.2 + 0.8 * 0.64, 0.5 * 0.36}, // source 60 to the right
        {"near", 100, 50, 100, 110, true, 0.2 + 0.8 * 0.64, 0.0},       // straight below
        {"near", 0, 0, 60, 80, false, 0, 0},                            // exactly on the radius
        {"near", 0, 0, 1000, 0, false, 0, 0},
        {"far", 0, 0, 100, 0, true, 0.1 + 0.8 * (1 - farShort), 0.5 * farShort},
    };
    for (const Case& c : cases) {
        Sound* copy =
            playSoundGroup(getSoundGroup(LIBRARY, c.effect), c.listenerX, c.listenerY, c.sourceX, c.sourceY);
        ASSERT_EQ(copy != nullptr, c.heard) << c.effect << " " << c.sourceX << "," << c.sourceY;
        if (!copy) continue;
        EXPECT_NEAR(copy->Volume, c.level, 1e-6);
        EXPECT_FLOAT_EQ(copy->pan, c.pan);
        EXPECT_TRUE(copy->flags & kSndDeleteWhenFinished);
        EXPECT_EQ(copy->isPlaying(), 1);
        int32_t volume = 0, pan = 0;
        copy->lpDSBuffer->getVolume(&volume);
        copy->lpDSBuffer->getPan(&pan);
        // The buffer holds the float level and pan converted through ToDirectVolume and
        // ToDirectPan.
        EXPECT_EQ(volume, ToDirectVolume(static_cast<float>(c.level)));
        EXPECT_EQ(pan, ToDirectPan(static_cast<float>(c.pan)));
    }
}

TEST_F(LibraryTest, PositionedPlayIsHeardOnItsSide) {
    SoundGroup* near = getSoundGroup(LIBRARY, "near");
    Sound* copy = playSoundGroup(near, 100, 50, 190, 50); // far to the right
    ASSERT_NE(copy, nullptr);
    audio.advance(1);
    const auto& out = audio.capture->samples();
    const double left = channelRms(out, 0, 100, 2000), right = channelRms(out, 1, 100, 2000);
    // Right RMS is the sine's 10000/√2 scaled by the level, read as hundredths of a decibel:
    // 10^(v/2000).
    EXPECT_NEAR(right, 10000 / std::sqrt(2.0) * std::pow(10.0, ToDirectVolume(copy->Volume) / 2000.0), 30);
    // The left-to-right ratio follows the same curve from the pan value, negated.
    EXPECT_NEAR(left / right, std::pow(10.0, -ToDirectPan(copy->pan) / 2000.0), 0.01);
    EXPECT_LT(left, 0.7 * right);
}

TEST_F(LibraryTest, NothingPlaysWithEffectsOffOrOutOfRange) {
    SoundGroup* three = getSoundGroup(LIBRARY, "three");
    const int before = soundRegistryCount();
    setSoundVolume(0.0f, SOUND_EFFECTS);
    // With effects muted, a group plays nothing and takes no registry slot.
    EXPECT_EQ(playSoundGroup(three, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(soundRegistryCount(), before);
    setSoundVolume(1.0f, SOUND_EFFECTS);
    // playSoundAt gives null for level 0, an unknown path or an empty path.
    EXPECT_EQ(playSoundAt(1, 1, "data\\sound\\v0.wav", 1, 1, 0.0f), nullptr);
    EXPECT_EQ(playSoundAt(1, 1, "data\\sound\\unknown.wav", 1, 1, 1.0f), nullptr);
    EXPECT_EQ(playSoundAt(1, 1, "", 1, 1, 1.0f), nullptr);
    Sound* soft = playSoundAt(1, 1, "data\\sound\\v0.wav", 1, 1, 0.5f);
    ASSERT_NE(soft, nullptr);
    // At 0.5 the level is [main]'s min plus half its range: 0.1 + 0.8·0.5.
    EXPECT_FLOAT_EQ(soft->Volume, 0.1f + 0.8f * 0.5f);
}

TEST_F(LibraryTest, FinishedCopiesAreSweptAtTheNextPlay) {
    SoundGroup* near = getSoundGroup(LIBRARY, "near");
    Sound* first = playSoundGroup(near, 1, 1, 1, 1);
    ASSERT_NE(first, nullptr);
    // Scans the registry for the slot that holds the first copy.
    const int slot = [&] {
        for (int i = 0; i < soundRegistryCount(); ++i)
            if (soundRegistrySlot(i) == first) return i;
        return -1;
    }();
    audio.advance(4); // 0.1 s of sound has ended
    // The finished copy is swept inside this play, before the new copy takes a slot.
    Sound* second = playSoundGroup(near, 1, 1, 1, 1);
    EXPECT_EQ(soundRegistrySlot(slot), second); // the finished copy's slot was freed and reused
}

// Runs without the fixture, using its own ManualAudio that is destroyed at the block's end.
TEST(LibraryAfterShutdown, GroupsAreGone) {
    {
        ManualAudio audio;
        ASSERT_TRUE(audio.ok);
        // No library is loaded here, so getSoundGroup reads this file directly.
        writeGameText(LIBRARY, "[solo]\r\nname0=data\\sound\\v0.wav\r\nr=10\r\n");
        EXPECT_NE(getSoundGroup(LIBRARY, "solo"), nullptr);
    }
    // After audioShutdown, groups and plays return null even though the file is unchanged.
    EXPECT_EQ(getSoundGroup(LIBRARY, "solo"), nullptr);
    EXPECT_EQ(playSoundAt(1, 1, "data\\sound\\v0.wav", 1, 1, 1.0f), nullptr);
}

} // namespace
