// The game screen without a mouse: the board's keys (arrows, Enter, Space, Escape with a gift
// picked, W for the wand), Tab over to the HUD's buttons and back, and the pointer taking over.
#include "board/autoplay.h"
#include "screen_fixture.h"

namespace {

class GameKeys : public ScreenTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        open();
        // Level 2: a swap back shows no tutorial note there.
        ASSERT_TRUE(game->startQuest(2));
    }
    void key(int code, int32_t flags = 0) {
        manager->handleMessage(GM_KEYDOWN, static_cast<uint32_t>(code), 1 | flags);
        manager->handleMessage(GM_KEYUP, static_cast<uint32_t>(code), 1 | flags | kKeyWasDown | kKeyGoingUp);
    }
    Board& board() { return game->board; }
};

TEST_F(GameKeys, TheArrowsEnterAndEscapePlayTheBoard) {
    key(VK_RIGHT);
    EXPECT_FALSE(board().cursorShown) << "ignored while the level fades in";
    playUntilRunning();
    for (bool& shown : game->tutorialShown) shown = true; // no note pauses the play
    key(VK_RIGHT);
    ASSERT_TRUE(board().cursorShown);
    const int shown = board().cursorCell;
    // Walk to a gift that can move and has a neighbour to the right that can too.
    int target = 0;
    while (!(board().movable(target) && board().column(target) + 1 < board().width &&
             board().movable(target + 1)))
        ++target;
    std::vector<CursorKey> walk;
    ASSERT_TRUE(cursorPath(board(), shown, target, walk));
    for (CursorKey step : walk) key(VK_LEFT + static_cast<int>(step)); // Left, Up, Right, Down in order
    EXPECT_EQ(board().cursorCell, target);
    key(VK_SPACE);
    EXPECT_EQ(board().selectedCell, target);
    key(VK_ESCAPE);
    EXPECT_EQ(board().selectedCell, -1) << "Escape lets the gift go first";
    EXPECT_EQ(current(), "game");
    key(VK_RETURN);
    EXPECT_EQ(board().selectedCell, target);
    key(VK_RIGHT);
    EXPECT_EQ(board().selectedCell, -1);
    EXPECT_TRUE(board().busy) << "the swap started";
    EXPECT_EQ(board().cursorCell, target + 1);
    run(100);
    key(VK_ESCAPE);
    EXPECT_EQ(current(), "resumemenu");
}

TEST_F(GameKeys, WPressesTheMagicBoxAndEnterUsesTheWand) {
    playUntilRunning();
    const int wands = game->wandCount;
    ASSERT_GT(wands, 0);
    key('W');
    EXPECT_TRUE(game->magic);
    EXPECT_EQ(manager->cursorIndex, 1) << "the wand pointer, as a click on the box gives";
    key('W');
    EXPECT_FALSE(game->magic);
    key('W');
    key(VK_DOWN);
    int cell = board().cursorCell;
    ASSERT_TRUE(board().movable(cell));
    key(VK_RETURN);
    EXPECT_EQ(game->wandCount, wands - 1);
    EXPECT_FALSE(game->magic);
    EXPECT_EQ(board().cells[cell].gift->state, GIFT_DYING);
}

TEST_F(GameKeys, TabTakesTheKeysToTheButtonsAndAnArrowBringsThemBack) {
    playUntilRunning();
    key(VK_LEFT);
    ASSERT_TRUE(board().cursorShown);
    key(VK_TAB);
    ASSERT_TRUE(game->keyboardFocus());
    EXPECT_FALSE(board().cursorShown) << "one place shows where the keys are";
    // Round the HUD to "menu" and press it.
    for (int n = 0; n < 10 && std::string(game->focus->name) != "menu"; ++n) key(VK_TAB);
    ASSERT_STREQ(game->focus->name, "menu");
    key(VK_RETURN);
    EXPECT_EQ(current(), "resumemenu");
    EXPECT_EQ(board().selectedCell, -1) << "the press went to the button, not the board";
    manager->current()->closeModal();
    EXPECT_FALSE(game->keyboardFocus()) << "back in the game the keys are on the board";
    key(VK_RIGHT);
    EXPECT_TRUE(board().cursorShown);
}

TEST_F(GameKeys, TheCursorShowsInTheFrameUntilThePointerMoves) {
    playUntilRunning();
    key(VK_LEFT);
    run(1);
    const Cell& c = board().cells[board().cursorCell];
    EXPECT_EQ(pixel(frame(), c.x + 1, c.centreY()), colorToPixel(0xFFFFFF));
    manager->handleMessage(GM_MOUSEMOVE, 0, packPoint(c.centreX() + 100, c.centreY()));
    EXPECT_FALSE(board().cursorShown);
    run(1);
    EXPECT_NE(pixel(frame(), c.x + 1, c.centreY()), colorToPixel(0xFFFFFF));
}

} // namespace
