// The combo caption and a full diamond collector over a quest screen, drawn with the game's own
// pictures in the game's order (collector, effects, caption). The frames are written to
// present_scene.png (held) and present_scene_fading.png (rising) in the build folder for a look.
// Needs the generated content tree; skipped without it.
#include "board/scoring.h"
#include "fx/particles.h"
#include "game/combocaption.h"
#include "game/diamondcollector.h"
#include "game/levelrules.h"
#include "game/present_fixture.h"
#include "platform/pngwriter.h"

namespace {

class Scene : public PresentTest {
protected:
    // The quest screen's background: the frame, the episode's picture, the right-hand panel, and
    // the board's cells.
    static void drawBackground(Sprite* frame) {
        frame->blit(0, 0, loadSprite("data\\menu\\gfx\\gameback.jpg"), 0, 0);
        frame->blit(15, 15, loadSprite("data\\BACK\\back1.jpg"), OP_ALPHA, 0);
        frame->blit(635, 15, loadSprite("DATA\\BACK\\adventure_right.jpg"), OP_ALPHA, 0);
        Sprite* cells[2] = {loadSprite("data\\cell0.tga"), loadSprite("data\\cell1.tga")};
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 10; ++col) {
                const int x = 130 + 48 * col, y = 100 + 48 * row;
                frame->blit(x, y, cells[(row + col) % 2], OP_ALPHA, 0);
                char gift[40];
                std::snprintf(gift, sizeof gift, "data\\gifts\\NONE\\active%d.tga", (row * 3 + col * 5) % 7);
                frame->blitPart(x, y, 48, 48, loadSprite(gift), 0, 0, OP_ALPHA, 0);
            }
    }
    static void write(Sprite* frame, const char* name) {
        platform::writePngRgb565((std::string(GIFTFALL_BUILD_DIR "/") + name).c_str(), frame->pixels,
                                 frame->width, frame->height, frame->pitch);
    }
    static int changed(Sprite* frame, Sprite* bare, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += at(frame, x, y) != at(bare, x, y);
        return n;
    }
};

TEST_F(Scene, ComboCaptionOverAFullCollector) {
    ASSERT_TRUE(useGeneratedContent())
        << "no generated content under " << GIFTFALL_CONTENT_ROOT << ": build the content target";
    Sprite* frame = BackBuffer;
    Sprite* bare = createSprite(800, 600, "");
    drawBackground(bare);

    ParticleSystem effects;
    ScoreKeeper keeper;
    keeper.setCollectorCapacity(collectorCapacity(15)); // episode 3: five slots
    RulesOnlyOwner quiet;
    for (int d = 0; d < 5; ++d) keeper.addDiamond(quiet);
    ASSERT_EQ(keeper.collectorFilled, 5);
    DiamondCollectorView collector(keeper);
    ComboCaption caption(&effects);
    caption.showCombo(1);
    ASSERT_STREQ(caption.text, "Super combo!");
    const int w = caption.imageWidth(), h = caption.image->height;
    ASSERT_GT(w, 100);

    auto drawFrame = [&] {
        frame->blit(0, 0, bare, 0, 0);
        collector.drawCollector(frame, true);
        effects.drawAll(frame);
        caption.drawCombo(frame);
    };
    for (int step = 0; step < 25; ++step) {
        caption.updateCombo(20);
        effects.update(20);
    }
    drawFrame();
    write(frame, "present_scene.png");

    // Every slot drawn, a diamond in each: the diamond's middle differs from an empty slot's.
    for (int i = 0; i < 5; ++i) {
        const int left = collector.slotLeft(i, true);
        EXPECT_GT(changed(frame, bare, left, 10, left + 48, 58), 48 * 48 / 2) << "slot " << i;
    }
    keeper.setCollectorFilled(0);
    Sprite* empty = createSprite(800, 600, "");
    empty->blit(0, 0, bare, 0, 0);
    collector.drawCollector(empty, true);
    for (int i = 0; i < 5; ++i) {
        const int left = collector.slotLeft(i, true);
        EXPECT_GT(changed(frame, empty, left + 18, 23, left + 30, 35), 12 * 12 / 2) << "diamond " << i;
    }
    keeper.setCollectorFilled(5);
    // The caption covers its box around (416, 250); the bottom left of the screen is untouched.
    EXPECT_GT(changed(frame, bare, 416 - w / 2, 250 - h / 2, 416 + w / 2, 250 + h / 2), w * h / 4);
    EXPECT_EQ(changed(frame, bare, 0, 420, 300, 600), 0);

    // A second later it has risen 25 pixels and is half faded.
    for (int step = 0; step < 50; ++step) {
        caption.updateCombo(20);
        effects.update(20);
    }
    drawFrame();
    write(frame, "present_scene_fading.png");
    EXPECT_GT(changed(frame, bare, 416 - w / 2, 225 - h / 2, 416 + w / 2, 225 + h / 2), w * h / 4);
}

} // namespace
