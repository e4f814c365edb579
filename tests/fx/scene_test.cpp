// Every effect drawn with the game's own pictures into an 800 x 600 frame: each lands where it
// was spawned and leaves the rest of the frame alone. The frame is written to fx_scene.png in
// the build folder for a look. Needs the generated content tree.
#include "config/fileio.h"
#include "fx/effects.h"
#include "platform/pngwriter.h"
#include "render/font.h"
#include "render/render_fixture.h"

namespace {

struct Spot {
    const char* name;
    int x, y;
};

} // namespace

using EffectScene = RenderTest;

TEST_F(EffectScene, EffectsLandWhereTheyAreSpawned) {
    ASSERT_TRUE(fileExists("data\\fx\\spark0.tga") && fileExists("DATA\\fonts\\font_dark.tga"))
        << "no generated content under " << gamepath::contentRoot() << ": build the content target";
    loadFont("DATA\\fonts\\font_dark.tga");
    gameRandom().state = 2024;
    ParticleSystem effects;
    const Spot spots[] = {
        {"burst", 120, 120}, {"splash", 280, 120},     {"chunks light", 440, 120}, {"chunks dark", 600, 120},
        {"ring", 720, 120},  {"glow green", 120, 300}, {"glow blue", 280, 300},    {"score", 440, 300},
        {"cell", 600, 300},  {"gem", 720, 300},        {"sparkle", 120, 450},
    };
    effects.burst(spots[0].x, spots[0].y);
    effects.splash(spots[1].x, spots[1].y, 2);
    effects.chunks(spots[2].x, spots[2].y, 1);
    effects.chunks(spots[3].x, spots[3].y, 0);
    effects.sparkRing(spots[4].x, spots[4].y);
    effects.glow(spots[5].x, spots[5].y, 0);
    effects.glow(spots[6].x, spots[6].y, 1);
    effects.addScoreText(spots[7].x, spots[7].y, 250);
    effects.flyCell(spots[8].x, spots[8].y, 2, 500, 100);
    effects.collectGem(spots[9].x, spots[9].y, 2);
    for (int i = 0; i < 5; ++i) effects.sparkle(spots[10].x, spots[10].y);
    effects.flashTimeBar();
    effects.confetti();

    for (int step = 0; step < 6; ++step) effects.update(20);
    Sprite* frame = BackBuffer;
    frame->fillRect(0, 0, 800, 600, 0xFF212121); // dark grey: both blending modes show
    const uint16_t background = at(frame, 0, 0);
    effects.drawAll(frame);
    platform::writePngRgb565(GIFTFALL_BUILD_DIR "/fx_scene.png", frame->pixels, frame->width, frame->height,
                             frame->pitch);

    // Something drawn within 40 pixels of every spawn point.
    for (const Spot& s : spots) {
        int changed = 0;
        for (int y = s.y - 40; y <= s.y + 40; ++y)
            for (int x = s.x - 40; x <= s.x + 40; ++x) changed += at(frame, x, y) != background;
        EXPECT_GT(changed, 20) << s.name;
    }
    // The lit time bar from its corner at (268, 535), 360 x 20 (its ends are rounded off).
    EXPECT_NE(at(frame, 448, 545), background);
    EXPECT_NE(at(frame, 280, 545), background);
    EXPECT_EQ(at(frame, 448, 530), background);
    // Far from every effect the frame is untouched (the confetti is still above the screen).
    for (int y = 380; y < 400; ++y)
        for (int x = 350; x < 800; ++x) ASSERT_EQ(at(frame, x, y), background) << x << "," << y;
}
