// The widgets' noises: the hover sound when a widget takes the pointer, the click of a button
// press, and the silent kinds, counted as plays on a capture device.
#include <cmath>
#include <memory>

#include "audio/gsound.h"
#include "audio/sound.h"
#include "audio/soundlibrary.h"
#include "gui_fixture.h"
#include "platform/audio_device.h"

namespace {

// A tenth of a second of a quiet 440 Hz tone, 16-bit mono.
std::vector<uint8_t> toneWave() {
    // 4410 frames at 44100 Hz is a tenth of a second, with 2 bytes a frame. The RIFF size is
    // therefore 36 + 8820.
    const int frames = 4410;
    std::vector<uint8_t> bytes;
    auto put32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&bytes](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v)), bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&bytes](const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF"), put32(36 + frames * 2), tag("WAVE");
    // PCM format 1, one channel, 44100 Hz, 88200 bytes a second (44100 x 2), 2-byte blocks, 16
    // bits a sample.
    tag("fmt "), put32(16), put16(1), put16(1), put32(44100), put32(88200), put16(2), put16(16);
    tag("data"), put32(frames * 2);
    for (int i = 0; i < frames; ++i)
        put16(static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 2 * M_PI * 440 / 44100))));
    return bytes;
}

class SoundTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        const std::vector<uint8_t> tone = toneWave();
        // Both sounds use the same tone. The test tells them apart by registry key, not by their
        // content.
        for (const char* path : {"data\\sound\\toggle.wav", "data\\sound\\click.wav"})
            ASSERT_EQ(fileSaveWhole(path, tone.data(), tone.size()), 0);
        writeFile("data\\sound\\sound.ini",
                  "[main]\nr=1000\nmaxvolume=1\nminvolume=0\npan=0\n"
                  "[toggle]\nname0=data\\sound\\toggle.wav\n[click]\nname0=data\\sound\\click.wav\n");
        // The capture device takes the mixer's output, so plays can be counted without sound
        // hardware.
        ASSERT_TRUE(audioInitWithDevice(std::make_unique<CaptureDevice>(), false));
        setSoundVolume(1.0f, 0);
        loadSoundLibrary(SOUND_INI);
        // The layout holds two buttons, a check box, an entry field and a static that takes the
        // pointer through btabstop=1, so one test covers each kind's noise.
        d.reset(loadDialog("data\\menu\\noisy.ini",
                           "[main]\n0=a\n1=b\n2=box\n3=field\n4=label\n"
                           "[a]\ntype=button\nx=0\ny=0\nxs=100\nys=50\n"
                           "[b]\ntype=button\nx=200\ny=0\nxs=100\nys=50\n"
                           "[box]\ntype=checkbox\nx=400\ny=0\nxs=50\nys=50\n"
                           "[field]\ntype=edit\nx=0\ny=100\nxs=100\nys=20\n"
                           "[label]\ntype=static\nbtabstop=1\nx=200\ny=100\nxs=100\nys=20\n"));
    }
    void TearDown() override {
        d.reset();
        audioShutdown();
        GuiTest::TearDown();
    }
    // Plays of a library sound so far: every play registers one more copy of it.
    static int copiesOf(const char* path) {
        // Loading the library registers one copy of each sound, and starting at -1 leaves that
        // copy out. Every slot is scanned and each one whose key equals the path is counted.
        int n = -1; // the library's own sound
        for (int i = 0; i < soundRegistryCapacity(); ++i)
            if (Sound* s = soundRegistrySlot(i); s && s->key == path) ++n;
        return n;
    }
    std::unique_ptr<RecordingDialog> d;
};

TEST_F(SoundTest, HoverAndClickSounds) {
    const struct {
        const char* what;
        int x, y;
        bool press;
        int toggles, clicks; // plays added by this step
    } steps[] = {
        {"onto a", 50, 25, false, 1, 0},
        {"within a", 60, 30, false, 0, 0},
        {"press a", 60, 30, true, 0, 1},
        {"onto b", 250, 25, false, 1, 0},
        {"off everything", 150, 25, false, 0, 0},
        {"back onto b", 250, 25, false, 1, 0},
        {"onto the check box", 425, 25, false, 1, 0},
        {"press the check box", 425, 25, true, 0, 0},
        {"onto the entry field", 50, 110, false, 0, 0},
        {"onto a static that takes the pointer", 250, 110, false, 1, 0},
    };
    ASSERT_EQ(copiesOf("data\\sound\\toggle.wav"), 0);
    // Each step's expected numbers are differences from the counts just before it. A sound played
    // twice, or one missed, shows in that step alone.
    for (const auto& s : steps) {
        const int toggles = copiesOf("data\\sound\\toggle.wav");
        const int clicks = copiesOf("data\\sound\\click.wav");
        // The hover sound plays only on entering a widget: moving within it, or onto empty space,
        // plays nothing, and returning to b plays again. A button press clicks. The check box
        // press, and hovering over the entry field, stay silent.
        if (s.press)
            press(d.get(), s.x, s.y);
        else
            moveTo(d.get(), s.x, s.y);
        EXPECT_EQ(copiesOf("data\\sound\\toggle.wav") - toggles, s.toggles) << s.what;
        EXPECT_EQ(copiesOf("data\\sound\\click.wav") - clicks, s.clicks) << s.what;
    }
}

} // namespace
