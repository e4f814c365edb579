// The keyboard's cursor on the board: where it shows, how the arrows move it (edges, inactive
// cells), picks, swaps, specials and the wand played through the pointer's rules, the pointer
// taking over, the walk the computer player plans, and the frame drawn on the cell.
#include <gtest/gtest.h>

#include "board/autoplay.h"
#include "board/boardview.h"
#include "fixture.h"
#include "render/graph.h"
#include "render/sprite.h"

namespace {

using K = CursorKey;

struct Cursor : ::testing::Test {
    Board b;
    RecordingGame game;
    void SetUp() override {
        b.setOwner(&game);
        gameRandom().state = 12345;
    }
    // The cursor shown on a cell, as a first key would leave it there.
    void showAt(int cell) {
        b.cursorCell = cell;
        b.cursorShown = true;
    }
    void keys(std::initializer_list<CursorKey> list) {
        for (CursorKey k : list) b.cursorKey(k);
    }
};

// Five columns, four rows: a hole in the middle row, an island of inactive cells at the bottom.
const std::vector<std::string> kHoles = {"01234", "1.3.1", "20102", "3..40"};

// cursorTarget is a pure lookup on kHoles, where cell = row * 5 + column. For example, from cell
// 15 (row 3, column 0) a Right passes cells 16 and 17, which are both '.', and lands on 18. From
// cell 11, Down meets only the inactive 16 and then the edge, so it returns 11.
TEST_F(Cursor, ArrowsStopAtEdgesAndPassOverInactiveCells) {
    buildBoard(b, kHoles);
    const struct {
        const char* what;
        int from;
        CursorKey key;
        int to;
    } cases[] = {
        {"a step right", 0, K::Right, 1},
        {"the right edge", 4, K::Right, 4},
        {"the left edge", 5, K::Left, 5},
        {"the top edge", 2, K::Up, 2},
        {"the bottom edge", 15, K::Down, 15},
        {"over a hole in the row", 5, K::Right, 7},
        {"over a hole in the column", 1, K::Down, 11},
        {"over two inactive cells", 15, K::Right, 18},
        {"only inactive cells down to the edge: it stays", 11, K::Down, 11},
        {"Pick and Drop move nothing", 7, K::Pick, 7},
    };
    // The case's label goes into the failure message, so a broken row is named rather than
    // numbered.
    for (const auto& c : cases) EXPECT_EQ(b.cursorTarget(c.from, c.key), c.to) << c.what;
}

// The cases rank where the cursor appears: the picked gift first, then the cell under the pointer,
// then the cell it was last on, and otherwise the grid's middle. In each case the key is taken
// (true) but moves nothing.
TEST_F(Cursor, TheFirstKeyOnlyShowsTheCursor) {
    const struct {
        const char* what;
        int selected, pointerCell, before; // -1: none
        int shownAt;
    } cases[] = {
        {"near the middle of the grid", -1, -1, -1, 7},
        {"where it was", -1, -1, 3, 3},
        {"under the pointer", -1, 8, 3, 8},
        {"on the picked gift", 2, 8, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The board is rebuilt for every case, so a gift picked in one case does not carry into
        // the next.
        buildBoard(b, {"01234", "12301", "20102"}); // its middle is cell 7
        if (c.selected >= 0) b.mouseButton(1, cx(b, c.selected), cy(b, c.selected));
        // With no pointer cell, the pointer is put at 0,0, and the first case expects that spot to
        // give no cell.
        b.mouseX = c.pointerCell >= 0 ? cx(b, c.pointerCell) : 0;
        b.mouseY = c.pointerCell >= 0 ? cy(b, c.pointerCell) : 0;
        // -1 means the cursor has never been placed.
        b.cursorCell = c.before;
        EXPECT_TRUE(b.cursorKey(K::Right));
        EXPECT_TRUE(b.cursorShown);
        EXPECT_EQ(b.cursorCell, c.shownAt);
        EXPECT_EQ(b.selectedCell, c.selected) << "showing the cursor swaps and picks nothing";
    }
}

TEST_F(Cursor, ThePointerMovingHidesItAndTheNextArrowShowsItThere) {
    buildBoard(b, {"0123", "1230"});
    showAt(0);
    // A move message with unchanged coordinates must not count as the pointer taking over.
    b.mouseMove(b.mouseX, b.mouseY);
    EXPECT_TRUE(b.cursorShown) << "a pointer message that does not move";
    b.mouseMove(cx(b, 6), cy(b, 6));
    EXPECT_FALSE(b.cursorShown);
    // The first Up only shows the cursor on the pointer's cell 6. The second moves it one row up,
    // four cells back, to 2.
    b.cursorKey(K::Up);
    EXPECT_TRUE(b.cursorShown);
    EXPECT_EQ(b.cursorCell, 6);
    b.cursorKey(K::Up);
    EXPECT_EQ(b.cursorCell, 2);
}

TEST_F(Cursor, TheGiftUnderTheCursorIsTheHoveredOne) {
    buildBoard(b, {"0123", "1230"});
    b.mouseMove(cx(b, 0), cy(b, 0));
    showAt(5);
    // Hover is worked out in update, so each check runs a step first. While the cursor is shown
    // its cell wins over the pointer's cell 0, until the pointer moves again.
    b.update(20);
    EXPECT_EQ(b.hoverCell, 5);
    b.mouseMove(cx(b, 1), cy(b, 1));
    b.update(20);
    EXPECT_EQ(b.hoverCell, 1);
}

// The same moves made with the keys and with clicks leave the same board, score and requests.
TEST_F(Cursor, KeysPlayTheSameTurnAsClicks) {
    // Cells 2 and 3 swapped make a row of three.
    const std::vector<std::string> rows = {"1101", "2342", "3423"};
    // A second board with its own game, played with clicks, is the reference. Both boards are
    // seeded 777 just before they are built, so their refills draw the same kinds.
    Board clicked;
    RecordingGame clickGame;
    clicked.setOwner(&clickGame);
    gameRandom().state = 777;
    buildBoard(clicked, rows);
    clicked.mouseButton(1, cx(clicked, 2), cy(clicked, 2));
    clicked.buttonReleased();
    clicked.mouseButton(1, cx(clicked, 3), cy(clicked, 3));
    clicked.buttonReleased();
    ASSERT_TRUE(runUntilRest(clicked, clickGame));

    gameRandom().state = 777;
    buildBoard(b, rows);
    // Right moves 1 to 2 and Pick picks 2. The next Right is a click on 3 and starts the swap.
    showAt(1);
    keys({K::Right, K::Pick});
    EXPECT_EQ(b.selectedCell, 2);
    keys({K::Right});
    EXPECT_EQ(b.selectedCell, -1);
    EXPECT_EQ(b.cursorCell, 3) << "the cursor follows the gift it swapped";
    ASSERT_TRUE(runUntilRest(b, game));

    // Kinds, score and the game's request log must all match; the score is also checked to be
    // above zero.
    EXPECT_EQ(kinds(b), kinds(clicked));
    EXPECT_EQ(game.keeper.score, clickGame.keeper.score);
    EXPECT_GT(game.keeper.score, 0);
    EXPECT_EQ(game.log, clickGame.log);
}

TEST_F(Cursor, WithAGiftPickedAnArrowIsTheSecondClickOnItsNeighbour) {
    const struct {
        const char* what;
        std::vector<std::string> rows;
        int picked;
        CursorKey arrow;
        bool swaps;
        int cursorAfter;
    } cases[] = {
        {"a neighbour: the swap", {"1201", "3412"}, 2, K::Right, true, 3},
        {"a locked neighbour: the gift stays picked", {"1201", "3412"}, 2, K::Down, false, 2},
        {"an inactive neighbour, even with a gift beyond", {"12.1", "3412"}, 1, K::Right, false, 1},
        {"the edge", {"1201", "3412"}, 3, K::Right, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildBoard(b, c.rows);
        // Only cell 6 is locked, which is the cell below cell 2.
        setLocks(b, {"0000", "0010"});
        showAt(c.picked);
        b.cursorKey(K::Pick);
        ASSERT_EQ(b.selectedCell, c.picked);
        b.cursorKey(c.arrow);
        EXPECT_EQ(b.selectedCell, c.swaps ? -1 : c.picked);
        // busy becomes 1 only when the swap has started.
        EXPECT_EQ(b.busy, c.swaps ? 1 : 0);
        EXPECT_EQ(b.cursorCell, c.cursorAfter);
    }
}

TEST_F(Cursor, PickTwiceAndDropLetTheGiftGo) {
    buildBoard(b, {"1201", "3412"});
    // Drop returns false when nothing is picked, so the key goes on to the screen.
    EXPECT_FALSE(b.cursorKey(K::Drop)) << "nothing picked: Escape is the screen's";
    showAt(1);
    b.cursorKey(K::Pick);
    b.cursorKey(K::Pick);
    EXPECT_EQ(b.selectedCell, -1) << "a second click on the picked gift";
    b.cursorKey(K::Pick);
    EXPECT_TRUE(b.cursorKey(K::Drop));
    EXPECT_EQ(b.selectedCell, -1);
    EXPECT_EQ(b.cells[1].gift->selected, 0);
    EXPECT_FALSE(b.cursorKey(K::Drop));
    // A gift the mouse picked stays: Escape is the menu for a player with the mouse in hand.
    b.mouseMove(cx(b, 2), cy(b, 2));
    b.mouseButton(1, cx(b, 2), cy(b, 2));
    ASSERT_EQ(b.selectedCell, 2);
    EXPECT_FALSE(b.cursorKey(K::Drop));
    EXPECT_EQ(b.selectedCell, 2);
}

TEST_F(Cursor, AnArmedTeleportLeavesTheArrowsFree) {
    buildBoard(b, {"T123", "4567", "1234"});
    showAt(0);
    b.cursorKey(K::Pick);
    ASSERT_TRUE(b.teleportArmed);
    // 0 -> 4 -> 8 -> 9 -> 10 -> 11: the far corner of the 4 by 3 grid.
    keys({K::Down, K::Down, K::Right, K::Right, K::Right});
    EXPECT_EQ(b.cursorCell, 11);
    EXPECT_EQ(b.selectedCell, 0) << "moving picks nothing";
    b.cursorKey(K::Pick);
    EXPECT_FALSE(b.teleportArmed);
    EXPECT_EQ(b.cells[11].gift->state, GIFT_TELEPORTING);
    EXPECT_EQ(b.cells[0].gift->kind, 4) << "the far corner's gift changed places with it";
}

TEST_F(Cursor, TheWandTakesTheGiftUnderTheCursor) {
    buildBoard(b, {"123", "456"});
    game.magic = 1;
    // With magic at 1, Pick uses the wand on the cursor's cell instead of picking, and magic drops
    // to 0.
    showAt(0);
    keys({K::Down, K::Right});
    EXPECT_EQ(b.cursorCell, 4) << "the wand in hand leaves the arrows free";
    b.cursorKey(K::Pick);
    EXPECT_EQ(b.cells[4].gift->state, GIFT_DYING);
    EXPECT_EQ(game.wandCount, 4);
    EXPECT_EQ(game.magic, 0);
}

TEST_F(Cursor, ANewGridHidesTheCursor) {
    buildBoard(b, {"123", "456"});
    showAt(5);
    buildBoard(b, {"..", ".1"});
    EXPECT_FALSE(b.cursorShown);
    // The stale cursorCell 5 lies outside the new four-cell grid; the first key shows the cursor
    // on cell 3.
    b.cursorKey(K::Left);
    EXPECT_EQ(b.cursorCell, 3) << "the only active cell";
}

TEST_F(Cursor, TheComputerPlayersWalkIsTheShortest) {
    buildBoard(b, kHoles);
    std::vector<CursorKey> path;
    // The shortest walk is Down three times (0 -> 5 -> 10 -> 15), then one Right over cells 16 and
    // 17.
    ASSERT_TRUE(cursorPath(b, 0, 18, path));
    ASSERT_EQ(path.size(), 4u) << "down the first column, then right over the two holes";
    int at = 0;
    // Replaying the path through cursorTarget proves every step can be walked.
    for (CursorKey k : path) at = b.cursorTarget(at, k);
    EXPECT_EQ(at, 18);
    EXPECT_TRUE(cursorPath(b, 7, 7, path));
    EXPECT_TRUE(path.empty());
    buildBoard(b, {"1.", ".2"});
    // Cells 0 and 3 share no row or column, and cursorTarget never moves diagonally.
    EXPECT_FALSE(cursorPath(b, 0, 3, path)) << "no row or column leads there";
}

TEST_F(Cursor, TheFrameReadsOnTheCellAndShowsOnlyWhileShown) {
    // The pixel format is set first, so colorToPixel and the new sprite use the same 16-bit
    // encoding.
    currentPixelFormat = pixelFormats[0];
    buildBoard(b, {"12", "34"});
    BoardView view;
    b.view = &view;
    Sprite* target = createSprite(800, 600, "");
    auto at = [&](int x, int y) {
        target->lock();
        // pitch is in bytes and pixels are 16-bit, so a row holds pitch / 2 pixels.
        return target->pixels[static_cast<size_t>(y) * (target->pitch / 2) + x];
    };
    const Cell& c = b.cells[3];
    const uint16_t grey = colorToPixel(0x808080);
    // The grey background shows wherever nothing was drawn.
    target->fillRect(0, 0, 800, 600, 0xFF808080);
    b.drawDynamic(target);
    EXPECT_EQ(at(c.x + 1, c.centreY()), grey) << "hidden";
    showAt(3);
    b.drawDynamic(target);
    EXPECT_EQ(at(c.x - 1, c.centreY()), colorToPixel(0x101010)) << "a dark line outside";
    EXPECT_EQ(at(c.x + 1, c.centreY()), colorToPixel(0xFFFFFF)) << "white along the edge";
    EXPECT_EQ(at(c.centreX(), c.y + 3), colorToPixel(0x101010)) << "a dark line inside";
    EXPECT_EQ(at(c.centreX(), c.centreY()), grey) << "the gift stays visible";
    // b must not keep a pointer to view, which is destroyed before b at the end of the test.
    b.view = nullptr;
    releaseSprite(target);
}

} // namespace
