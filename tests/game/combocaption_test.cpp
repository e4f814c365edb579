// The combo caption: its texts and sounds, the effects it starts, the sparkle's timetable and
// sweep, and how it holds, rises and fades, checked on drawn frames.
#include <cstring>
#include <utility>

#include "fx/particles.h"
#include "game/combocaption.h"
#include "game/present_fixture.h"
#include "render/font.h"

namespace {

constexpr int kGlyphs = 8, kGlyphWidth = 10, kGlyphAdvance = 12, kCell = 20;
// One colour per glyph 'A' ... 'H', so a frame shows which glyph landed where.
constexpr uint16_t kGlyphColour[kGlyphs] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF, 0xFFFF, 0x8410};
constexpr uint32_t kBackground = 0xFF404040;

// Remembers the sounds instead of playing them.
class RecordingCaption : public ComboCaption {
public:
    using ComboCaption::ComboCaption;
    std::vector<std::pair<int, int>> played; // sound index, listener and source point

protected:
    void playSound(int index, int at) override { played.emplace_back(index, at); }
};

class Caption : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        makeComboFont();
        setCaptions("AB", "ABC", "ABCD", "ABCDE", "HH");
    }

    static void setCaptions(const char* combo, const char* super, const char* ultra, const char* unbelievable,
                            const char* gems) {
        writeText("data\\language.ini", std::string("[game]\r\ncombo=") + combo + "\r\nsupercombo=" + super +
                                            "\r\nultracombo=" + ultra + "\r\nunbelievable=" + unbelievable +
                                            "\r\ngembonus=" + gems + "\r\n");
    }

    // Glyphs 'A' ... 'H': 10 pixels of one colour with a blank pixel either side, fully covering.
    static void makeComboFont() {
        auto* f = new Font();
        registerSprite(f);
        f->width = kGlyphs * kGlyphAdvance;
        f->height = kCell;
        f->loadPicture();
        giveAlpha(f, 0);
        std::string metrics = "0 " + std::to_string(kCell) + " " + std::to_string(kGlyphs) + "\n";
        for (int i = 0; i < kGlyphs; ++i) {
            const int left = i * kGlyphAdvance + 1;
            for (int y = 0; y < kCell; ++y)
                for (int x = left; x < left + kGlyphWidth; ++x) {
                    set(f, x, y, kGlyphColour[i]);
                    f->alpha[y * f->width + x] = 255;
                }
            metrics += std::to_string('A' + i) + " " + std::to_string(left) + " 0 1 " +
                       std::to_string(kGlyphWidth) + " 1\n";
        }
        f->applyMetrics(reinterpret_cast<const uint8_t*>(metrics.data()), metrics.size());
        nameSprite(f, "DATA\\fonts\\combo.jpg");
    }

    static void clearFrame(Sprite* frame) { frame->fillRect(0, 0, 800, 600, kBackground); }
    static uint16_t background() { return colorToPixel(kBackground); }

    // Particle positions, oldest first (without pictures a particle sits on its spawn point).
    static std::vector<std::pair<float, float>> positions(const EffectList& list) {
        std::vector<std::pair<float, float>> found;
        for (EffectObject* o = list.head; o; o = o->next) found.insert(found.begin(), {o->x, o->y});
        return found;
    }
    static int count(const EffectList& list) {
        int n = 0;
        for (EffectObject* o = list.head; o; o = o->next) ++n;
        return n;
    }
};

TEST_F(Caption, EachTypeShowsItsTextAndPlaysItsSound) {
    RecordingCaption caption(nullptr);
    EXPECT_STREQ(caption.captions[0], "AB");
    EXPECT_STREQ(caption.captions[4], "HH");
    EXPECT_FALSE(caption.showing());
    struct Case {
        int type;
        const char* text;
        int sound, at; // sound -1: nothing happens
    } cases[] = {{0, "AB", 1, 1},  {1, "ABC", 2, 1}, {2, "ABCD", 3, 1}, {3, "ABCDE", 4, 1},
                 {4, "HH", 0, 10}, {5, "", -1, 0},   {-1, "", -1, 0}};
    for (const Case& c : cases) {
        caption.hideCombo();
        caption.played.clear();
        std::memset(caption.text, 0, sizeof caption.text);
        caption.showCombo(c.type);
        if (c.sound < 0) {
            EXPECT_TRUE(caption.played.empty()) << c.type;
            EXPECT_FALSE(caption.showing()) << c.type;
            continue;
        }
        EXPECT_STREQ(caption.text, c.text) << c.type;
        EXPECT_EQ(caption.played, (std::vector<std::pair<int, int>>{{c.sound, c.at}})) << c.type;
        EXPECT_TRUE(caption.showing()) << c.type;
        // The picture: the text's width plus 16, the font's height.
        EXPECT_EQ(caption.imageWidth(), kGlyphAdvance * static_cast<int>(std::strlen(c.text)) + 16) << c.type;
        EXPECT_EQ(caption.image->height, kCell);
    }
}

TEST_F(Caption, ShowingRingsBothEndsAndBurstsTwiceInTheMiddle) {
    ParticleSystem effects;
    ComboCaption caption(&effects);
    caption.showCombo(0); // "AB": 40 pixels wide
    const auto spots = positions(effects);
    ASSERT_EQ(spots.size(), 10u + 10u + 20u + 20u);
    for (size_t i = 0; i < spots.size(); ++i) {
        const float x = i < 10 ? 396.0f : i < 20 ? 436.0f : 416.0f;
        EXPECT_EQ(spots[i], std::make_pair(x, 250.0f)) << i;
    }
}

TEST_F(Caption, HeldThenRisingAndFading) {
    struct Case {
        int time;
        int rise;
        int opacity; // 255: drawn as it is; 0: nothing drawn
    } cases[] = {{20, 0, 255},    {500, 0, 255},  {980, 0, 255}, {1000, 0, 255}, {1100, 1, 230},
                 {1500, 25, 128}, {1800, 64, 51}, {1980, 96, 0}, {2000, 0, 0}};
    ComboCaption caption(nullptr);
    Sprite* frame = BackBuffer;
    Sprite* expected = createSprite(800, 600, "");
    caption.showCombo(0); // 40 x 20 centred on (416, 250): top-left (396, 240)
    int time = 0;
    for (const Case& c : cases) {
        for (; time < c.time; time += 20) caption.updateCombo(20);
        clearFrame(frame);
        caption.drawCombo(frame);
        clearFrame(expected);
        if (c.opacity > 0) expected->blitFaded(396, 240 - c.rise, caption.image.get(), c.opacity, 0);
        for (int y = 0; y < 600; ++y)
            for (int x = 380; x < 450; ++x)
                ASSERT_EQ(at(frame, x, y), at(expected, x, y)) << "at " << c.time << " ms, " << x << "," << y;
        // The caption's own pixels: the A's colour while it is held, a blend while it fades.
        const uint16_t a = at(frame, 410, 245 - c.rise);
        if (c.opacity == 255)
            EXPECT_EQ(a, kGlyphColour[0]) << c.time;
        else if (c.opacity > 0)
            EXPECT_TRUE(a != kGlyphColour[0] && a != background()) << c.time;
        else
            EXPECT_EQ(countPixels(frame, 0, 0, 800, 600, background()), 800 * 600) << c.time;
    }
    EXPECT_FALSE(caption.showing());
}

TEST_F(Caption, SparkleSweepsAcrossOnItsTimetable) {
    // Ten A's: a picture 136 pixels wide.
    setCaptions("AAAAAAAAAA", "", "", "", "");
    ParticleSystem effects;
    ComboCaption caption(&effects);
    caption.showCombo(0);
    ASSERT_EQ(caption.imageWidth(), 136);
    struct Case {
        int time;
        bool emits;
        int x; // the sweep's point (0: not checked)
        int rise;
    } cases[] = {
        // Held: in the first half of every 100 ms.
        {20, true, 483, 0},
        {40, true, 0, 0},
        {60, false, 0, 0},
        {80, false, 0, 0},
        {100, true, 0, 0},
        {300, true, 349, 0},
        {980, false, 0, 0},
        // Rising: in the first 20 ms of every 100 ms, following the caption up.
        {1000, true, 0, 0},
        {1020, true, 0, 0},
        {1040, false, 0, 0},
        {1500, true, 365, 25},
        {1980, false, 0, 0},
        {2000, true, 445, 100},
    };
    int time = 0;
    for (const Case& c : cases) {
        for (; time + 20 < c.time; time += 20) caption.updateCombo(20);
        const int before = count(effects);
        const uint32_t state = gameRandom().state;
        caption.updateCombo(20);
        time += 20;
        ASSERT_EQ(count(effects) - before, c.emits ? 1 : 0) << c.time;
        if (!c.emits) continue;
        GameRandom draw{state};
        const float y = static_cast<float>(255 + draw.below(30) - c.rise);
        EXPECT_EQ(effects.head->y, y) << c.time;
        if (c.x) {
            EXPECT_EQ(effects.head->x, static_cast<float>(c.x)) << c.time;
        }
    }
    // Over: no more sparkles.
    const int after = count(effects);
    for (int i = 0; i < 10; ++i) caption.updateCombo(20);
    EXPECT_EQ(count(effects), after);
}

TEST_F(Caption, HidingStopsTheSparklesAndTheDrawing) {
    ParticleSystem effects;
    ComboCaption caption(&effects);
    caption.showCombo(1);
    caption.hideCombo();
    const int before = count(effects);
    for (int i = 0; i < 50; ++i) caption.updateCombo(20);
    EXPECT_EQ(count(effects), before);
    clearFrame(BackBuffer);
    caption.drawCombo(BackBuffer);
    EXPECT_EQ(countPixels(BackBuffer, 0, 0, 800, 600, background()), 800 * 600);
}

TEST_F(Caption, ACaptionOf31CharactersIsShownWhole) {
    // 30 A's and an H at the end; a longer text is cut to its first 31 characters.
    const std::string whole = std::string(30, 'A') + "H";
    setCaptions(whole.c_str(), (whole + "BBBB").c_str(), "", "", "");
    ComboCaption caption(nullptr);
    for (int type : {0, 1}) {
        caption.showCombo(type);
        EXPECT_EQ(caption.text, whole) << type;
        // 31 x 12 + 16 = 388 pixels, from x 222; the H is the 31st glyph, at 222 + 10 + 30 x 12.
        ASSERT_EQ(caption.imageWidth(), 388);
        clearFrame(BackBuffer);
        caption.drawCombo(BackBuffer);
        EXPECT_EQ(countPixels(BackBuffer, 592, 240, 602, 260, kGlyphColour[7]), 10 * 20) << type;
        EXPECT_EQ(countPixels(BackBuffer, 232, 240, 592, 260, kGlyphColour[0]), 30 * 10 * 20) << type;
        EXPECT_EQ(at(BackBuffer, 602, 250), background());
        EXPECT_EQ(at(BackBuffer, 231, 250), background());
    }
}

} // namespace
