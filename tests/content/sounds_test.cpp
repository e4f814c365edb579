// The generated sounds against what the game needs of them: every effect the code plays has a
// section in the sound list with files that exist; every listed file decodes through the game's
// own readers as 44100 Hz 16-bit PCM, is neither silent nor clipped, starts and ends without a
// click and is short enough for how often it repeats; the music tracks loop without a seam.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "audio/soundsource.h"
#include "board/boardowner.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "platform/audio_device.h"

namespace fs = std::filesystem;

namespace {

const char* const kSoundList = "data\\sound\\sound.ini";
const char* const kMusicList = "DATA\\sound\\music.ini";

std::string contentRoot() {
    const char* env = std::getenv("GIFTFALL_DATA");
    return env && *env ? env : GIFTFALL_CONTENT_ROOT;
}

// Decoded PCM of one file through the game's source factory.
struct Decoded {
    PcmFormat format{};
    int32_t dataLength = 0;
    std::vector<int16_t> samples; // interleaved
    int channels() const { return format.channels; }
    size_t frames() const { return format.channels ? samples.size() / format.channels : 0; }
    double seconds() const { return format.samplesPerSec ? double(frames()) / format.samplesPerSec : 0; }
    int16_t at(size_t frame, int channel) const { return samples[frame * format.channels + channel]; }
};

// Empty string when the file decoded, else what went wrong.
std::string decode(const std::string& gamePath, Decoded& out) {
    std::unique_ptr<SoundSource> source(createSoundSource(gamePath.c_str()));
    if (!source) return "no reader for the file name";
    if (int code = source->openSource(gamePath.c_str()); code != 0)
        return "open failed with " + std::to_string(code);
    out.format = source->format;
    out.dataLength = source->dataLength;
    if (out.dataLength <= 0 || out.dataLength % 2) return "bad data length " + std::to_string(out.dataLength);
    out.samples.assign(out.dataLength / 2, 0);
    int32_t got = source->readPcm(out.samples.data(), out.dataLength, false);
    if (got != out.dataLength)
        return "read " + std::to_string(got) + " of " + std::to_string(out.dataLength) + " bytes";
    return "";
}

// The variant paths of a section in key order, up to the first missing key.
std::vector<std::string> variants(const std::string& section) {
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        std::string value = iniGetString(kSoundList, section.c_str(), ("name" + std::to_string(i)).c_str());
        if (value.empty()) break;
        paths.push_back(value);
    }
    return paths;
}

std::vector<std::string> effectSections() {
    char names[4096];
    iniGetSectionNames(kSoundList, names, sizeof names);
    std::vector<std::string> sections;
    for (const char* p = names; *p; p += std::strlen(p) + 1)
        if (strcasecmp(p, "main") != 0) sections.push_back(p);
    return sections;
}

// A key of a section, falling back to [main] when missing or empty, as the library reads it.
double effectParameter(const std::string& section, const char* key) {
    std::string own = iniGetString(kSoundList, section.c_str(), key);
    return own.empty() ? iniGetFloat(kSoundList, "main", key) : std::atof(own.c_str());
}

int peakOf(const Decoded& d) {
    int peak = 0;
    for (int16_t s : d.samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        gamepath::setRoots(contentRoot(), std::getenv("GIFTFALL_HOME"));
        gamepath::forgetCache();
        iniRelease();
        std::string list;
        ASSERT_TRUE(gamepath::resolveRead(kSoundList, list))
            << "no sound list under " << contentRoot() << ": build the content target first";
    }
    void TearDown() override { iniRelease(); }
};

// Effects played by the screens, widgets, effects and game screen, beside the board's own.
const char* const kScreenEffects[] = {
    "toggle",
    "click",
    "dialog",
    "options",
    "new_episode",
    "level_complete",
    "levcomppop2",
    "scoretick",
    "level_complete_puzzle",
    "intropop2",
    "new_frame_present",
    "diamond_bonus",
    "combo1",
    "combo2",
    "combo3",
    "combo4",
    "timeup",
    "bonuslife",
    "flycell",
    "collectgem",
    "line4",
    "line5",
    "birth",
};

TEST_F(Sounds, EveryEffectTheGamePlaysHasExistingFiles) {
    std::vector<std::string> needed(std::begin(kScreenEffects), std::end(kScreenEffects));
    for (int s = 0; s < SND_COUNT; ++s) needed.push_back(boardSoundName(static_cast<BoardSound>(s)));
    for (const std::string& section : needed) {
        SCOPED_TRACE(section);
        std::vector<std::string> paths = variants(section);
        EXPECT_FALSE(paths.empty()) << "no name0";
        for (const std::string& path : paths) {
            std::string real;
            EXPECT_TRUE(gamepath::resolveRead(path.c_str(), real)) << path << " is missing";
            // Longer paths do not fit a library sound's key.
            EXPECT_LT(path.size(), 64u) << path;
        }
    }
}

TEST_F(Sounds, EveryListedEffectDecodesCleanly) {
    std::vector<std::string> sections = effectSections();
    ASSERT_GE(sections.size(), 40u);
    for (const std::string& section : sections) {
        std::vector<std::string> paths = variants(section);
        EXPECT_FALSE(paths.empty()) << section;
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            Decoded d;
            ASSERT_EQ(decode(path, d), "");
            EXPECT_EQ(d.format.formatTag, 1);
            EXPECT_EQ(d.format.samplesPerSec, 44100u);
            EXPECT_EQ(d.format.bitsPerSample, 16);
            EXPECT_TRUE(d.channels() == 1 || d.channels() == 2);
            // Effects are loaded whole (overlapping plays share one buffer), never streamed.
            EXPECT_LE(d.dataLength, 1048576);
            EXPECT_GE(d.seconds(), 0.03);
            int peak = peakOf(d);
            EXPECT_LT(peak, 32767) << "clipped";
            EXPECT_GT(peak, 3000) << "nearly silent";
            for (int c = 0; c < d.channels(); ++c) {
                double mean = 0;
                for (size_t i = 0; i < d.frames(); ++i) mean += d.at(i, c);
                mean /= double(d.frames());
                EXPECT_LT(std::fabs(mean), 100.0) << "DC offset on channel " << c;
                // Both ends near zero: no click when the sound starts or stops.
                EXPECT_LT(std::abs(int(d.at(0, c))), 300);
                EXPECT_LT(std::abs(int(d.at(d.frames() - 1, c))), 300);
            }
        }
    }
}

TEST_F(Sounds, VariantsOfAnEffectDiffer) {
    for (const std::string& section : effectSections()) {
        std::vector<std::string> paths = variants(section);
        std::vector<Decoded> decoded(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) ASSERT_EQ(decode(paths[i], decoded[i]), "") << paths[i];
        for (size_t i = 0; i < paths.size(); ++i)
            for (size_t j = i + 1; j < paths.size(); ++j)
                EXPECT_NE(decoded[i].samples, decoded[j].samples) << paths[i] << " and " << paths[j];
    }
}

// Effects that repeat quickly must be over before they pile up: the warning ticks every
// second, the score ticks every 80 ms, the birth sound restarts itself whenever it has ended
// while gifts grow (300 ms), buttons click in quick succession.
TEST_F(Sounds, RepeatingEffectsAreShort) {
    const std::map<std::string, double> kLongest = {
        {"warning", 0.6}, {"scoretick", 0.2}, {"birth", 0.4},    {"toggle", 0.15},     {"click", 0.25},
        {"fall", 0.5},    {"swap", 0.6},      {"swapback", 0.8}, {"select_gift", 0.8},
    };
    for (const auto& [section, longest] : kLongest) {
        for (const std::string& path : variants(section)) {
            Decoded d;
            ASSERT_EQ(decode(path, d), "") << path;
            EXPECT_LE(d.seconds(), longest) << path;
        }
    }
}

TEST_F(Sounds, EffectLevelsAndRadiiAreAudible) {
    for (const std::string& section : effectSections()) {
        SCOPED_TRACE(section);
        double maxVolume = effectParameter(section, "maxvolume");
        double minVolume = effectParameter(section, "minvolume");
        EXPECT_GT(maxVolume, 0.2);
        EXPECT_LE(maxVolume, 1.0);
        EXPECT_GE(minVolume, 0.0);
        EXPECT_LE(minVolume, maxVolume);
        EXPECT_LE(std::fabs(effectParameter(section, "pan")), 1.0);
        // A radius of 0 would put every play out of earshot.
        EXPECT_GE(effectParameter(section, "r"), 100.0);
    }
    // The selection sound is heard from a listener at x 420 while its source follows the board
    // columns (x 274 .. 898): every column must lie inside the radius.
    double r = effectParameter("select_gift", "r");
    EXPECT_GT(r * r - (898 - 420) * (898 - 420), 0.0);
}

TEST_F(Sounds, MusicTracksLoopWithoutASeam) {
    for (const char* kind : {"menu", "game"}) {
        SCOPED_TRACE(kind);
        std::string path = iniGetString(kMusicList, "main", kind);
        ASSERT_FALSE(path.empty());
        Decoded d;
        ASSERT_EQ(decode(path, d), "");
        EXPECT_EQ(d.format.samplesPerSec, 44100u);
        EXPECT_EQ(d.format.bitsPerSample, 16);
        EXPECT_GE(d.seconds(), 60.0);
        EXPECT_LE(d.seconds(), 120.0);
        int peak = peakOf(d);
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_GT(peak, 16000);

        // The step from the last sample back to the first must look like any step inside the
        // music, and the level must carry on across the joint.
        auto rms = [&](size_t from, size_t count) {
            double sum = 0;
            for (size_t i = from; i < from + count; ++i)
                for (int c = 0; c < d.channels(); ++c) sum += double(d.at(i, c)) * d.at(i, c);
            return std::sqrt(sum / double(count * d.channels()));
        };
        const size_t half = 22050;
        double before = rms(d.frames() - half, half), after = rms(0, half);
        EXPECT_GT(before, 100.0);
        EXPECT_GT(after, 100.0);
        EXPECT_LT(std::max(before, after) / std::min(before, after), 4.0);
        for (int c = 0; c < d.channels(); ++c) {
            std::vector<int> steps;
            steps.reserve(d.frames());
            for (size_t i = 1; i < d.frames(); ++i) steps.push_back(std::abs(d.at(i, c) - d.at(i - 1, c)));
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
            int typical = steps[steps.size() * 999 / 1000];
            EXPECT_LE(std::abs(d.at(0, c) - d.at(d.frames() - 1, c)), typical) << "channel " << c;
        }
    }
}

std::vector<std::string> complaints;
void recordComplaint(const char* text, const char* caption) {
    complaints.push_back(std::string(caption) + ": " + text);
}

int capturedPeak(const CaptureDevice& capture) {
    int peak = 0;
    for (int16_t s : capture.samples()) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// The whole chain as the game runs it: the library loads every listed file without a
// complaint, every effect plays through the mixer audibly and unclipped at full volume, and
// the menu music fades in.
TEST_F(Sounds, TheGameLoadsAndPlaysEverything) {
    auto device = std::make_unique<CaptureDevice>();
    CaptureDevice* capture = device.get();
    ASSERT_TRUE(audioInitWithDevice(std::move(device), false));
    complaints.clear();
    setSoundMessageHook(recordComplaint);
    loadSoundLibrary("DATA\\SOUND\\sound.ini");
    setSoundVolume(1.0f, SOUND_EFFECTS);
    setSoundVolume(1.0f, SOUND_MUSIC);

    for (const std::string& section : effectSections()) {
        SCOPED_TRACE(section);
        SoundGroup* group = getSoundGroup(kSoundList, section.c_str());
        ASSERT_NE(group, nullptr);
        Sound* copy = playSoundGroup(group, 10, 10, 10, 10);
        ASSERT_NE(copy, nullptr);
        capture->clear();
        capture->render(44100 / 4);
        int peak = capturedPeak(*capture);
        EXPECT_GT(peak, 1000);
        EXPECT_LT(peak, 32767);
        copy->stopAndRewind();
    }

    switchMusic(MUSIC_MENU);
    ASSERT_NE(currentMusic(), nullptr);
    capture->clear();
    for (int pass = 0; pass < 30; ++pass) {
        capture->render(44100 * kSoundServicePeriod / 1000);
        audioServicePass();
    }
    EXPECT_GT(capturedPeak(*capture), 4000);

    audioShutdown();
    setSoundMessageHook(nullptr);
    EXPECT_TRUE(complaints.empty()) << complaints.front();
}

TEST_F(Sounds, SoundDataStaysSmall) {
    std::string folder;
    ASSERT_TRUE(gamepath::resolveRead("data\\sound", folder));
    uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) bytes += entry.file_size();
    EXPECT_LT(bytes, 16u * 1024 * 1024);
}

} // namespace
