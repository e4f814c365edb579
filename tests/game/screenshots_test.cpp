// Whole game frames over the shipped content, written to the build folder for a look
// (game_quest.png, game_puzzle.png, game_action.png, game_cube.png, game_combo.png,
// game_collector.png) and checked by their pixels: the board drawn where it lies, each shown HUD
// widget drawn in its layout box and nothing of the HUD or the collector over the board.
#include <algorithm>

#include "screen_fixture.h"

namespace {

struct Box {
    int left, top, right, bottom;
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

class Screenshots : public ScreenTest {
protected:
    // The mode at its first level (quest at a given level), played until the board rests, with
    // every tutorial note already seen.
    void startResting(int mode, int questLevel = 1) {
        open();
        ASSERT_TRUE(mode == MODE_QUEST ? game->startQuest(questLevel) : startMode(mode));
        for (bool& shown : game->tutorialShown) shown = true;
        playUntilRunning();
        run(60);
        currentParticleSystem()->clear();
    }
    Box boardBox() const {
        const Board& b = game->board;
        return {b.originX, b.originY, b.originX + kCellSize * b.width, b.originY + kCellSize * b.height};
    }
    // The frame against the level's background picture.
    int changedIn(Sprite* shot, const Box& box) {
        return differing(shot, game->find("back")->image, box.left, box.top, box.right, box.bottom);
    }
    static int area(const Box& b) { return (b.right - b.left) * (b.bottom - b.top); }

    // What every frame of play shows: the board over most of its box, the shown HUD widgets in
    // their boxes, the hidden ones nowhere, and the left of the screen untouched.
    void checkPlayFrame(Sprite* shot) {
        const Box board = boardBox();
        EXPECT_GT(changedIn(shot, board), area(board) / 3) << "the board is drawn";
        for (GuiElement* w = game->firstChild; w; w = w->next) {
            const Box box{w->x, w->y, w->x + w->xs, w->y + w->ys};
            if (std::string(w->name) == "back" || !w->visible || w->xs == 0) continue;
            EXPECT_FALSE(box.overlaps(board)) << w->name << " lies over the board";
            if (*w->text || w->image) expectDrawnWhole(w);
        }
        EXPECT_EQ(changedIn(shot, {0, 300, std::min(board.left, 200), 520}), 0)
            << "nothing left of the board";
    }
};

TEST_F(Screenshots, EveryModeInPlay) {
    const struct {
        int mode;
        int questLevel;
        const char* file;
    } cases[] = {{MODE_QUEST, 8, "game_quest.png"},
                 {MODE_PUZZLE, 1, "game_puzzle.png"},
                 {MODE_ACTION, 1, "game_action.png"},
                 {MODE_CUBE, 1, "game_cube.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        startResting(c.mode, c.questLevel);
        Sprite* shot = frame();
        writePng(shot, c.file);
        checkPlayFrame(shot);
        // The HUD the mode shows, by its texts.
        EXPECT_STREQ(game->find("level")->text, c.mode == MODE_QUEST ? "2-3" : "1");
        EXPECT_EQ(game->find("lifes")->visible != 0, c.mode == MODE_QUEST);
        EXPECT_EQ(game->find("undo")->visible != 0, c.mode == MODE_PUZZLE);
    }
}

TEST_F(Screenshots, QuestDecorationStandsOnTheBackgroundWhereItsEpisodePutsIt) {
    startResting(MODE_QUEST, 8);
    Sprite* decoration = loadSprite("data\\BACK\\2\\gift02.jpg");
    ASSERT_TRUE(decoration && decoration->width > 0);
    const Box box{6, 141, 6 + decoration->width, 141 + decoration->height};
    Sprite* plain = createSprite(800, 600, "");
    plain->blit(15, 15, loadSprite("data\\BACK\\back2.jpg"), OP_ALPHA, 0);
    Sprite* shot = frame();
    EXPECT_GT(differing(shot, plain, box.left, box.top, box.right, box.bottom), area(box) / 4);
    releaseSprite(plain);
}

TEST_F(Screenshots, ComboCaptionAndAFullCollectorOverPlay) {
    startResting(MODE_QUEST, 8);
    Sprite* before = createSprite(800, 600, "");
    before->blit(0, 0, frame(), 0, 0);

    // The caption held in the middle of the board.
    game->showCombo(1);
    for (int n = 0; n < 25; ++n) game->combo.updateCombo(20);
    Sprite* shot = frame();
    writePng(shot, "game_combo.png");
    const int w = game->combo.imageWidth(), h = game->combo.image->height;
    ASSERT_GT(w, 100);
    const Box caption{416 - w / 2, 250 - h / 2, 416 + w / 2, 250 + h / 2};
    EXPECT_GT(differing(shot, before, caption.left, caption.top, caption.right, caption.bottom),
              area(caption) / 4);

    // A full collector: a diamond in every slot, all above the board.
    game->combo.hideCombo();
    currentParticleSystem()->clear();
    game->keeper.setCollectorFilled(game->keeper.collectorCapacity);
    shot = frame();
    writePng(shot, "game_collector.png");
    const Box board = boardBox();
    for (int i = 0; i < game->keeper.collectorCapacity; ++i) {
        const int left = game->collector.slotLeft(i, true);
        const Box diamond{left + 18, 23, left + 30, 35};
        EXPECT_GT(differing(shot, before, diamond.left, diamond.top, diamond.right, diamond.bottom),
                  12 * 12 / 2)
            << "slot " << i;
        EXPECT_FALSE((Box{left, 10, left + 48, 58}).overlaps(board)) << "slot " << i;
    }
    releaseSprite(before);
}

} // namespace
