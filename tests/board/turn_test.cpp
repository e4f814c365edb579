// Geometry, pointer input, swaps, swap-back, undo and match detection.
#include <algorithm>

#include <gtest/gtest.h>

#include "fixture.h"

namespace {

struct Table : ::testing::Test {
    Board b;
    RecordingGame game;
    void SetUp() override {
        b.setOwner(&game);
        gameRandom().state = 12345;
    }
};

TEST(BoardGeometry, HitTestEdges) {
    Board b; // 14 x 10 at (250, 70)
    struct {
        int x, y, cell;
    } cases[] = {
        {250, 70, 0},            // top-left corner
        {250 + 48 * 14, 70, 13}, // the right edge still belongs to the last column
        {249, 100, -1},
        {250, 69, -1},
        {298, 70, 0}, // a cell's right edge is still that cell
        {299, 70, 1},
        {250, 70 + 48, 14},
        {260, 70 + 48 * 10, -1}, // the bottom edge of the grid lies outside
        {250 + 48 * 14 + 1, 80, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(b.cellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
}

TEST(BoardGeometry, Adjacency) {
    Board b;
    struct {
        int a, b;
        bool adjacent;
    } cases[] = {
        {5, 5, false},   {5, 6, true},      {6, 5, true},
        {5, 19, true},   {19, 5, true},     {5, 20, false}, // diagonal
        {13, 14, false},                                    // ends of neighbouring rows
        {0, -1, false},  {139, 140, false},
    };
    for (const auto& c : cases) EXPECT_EQ(b.areAdjacent(c.a, c.b), c.adjacent) << c.a << "," << c.b;
}

// Which cells a detection pass sends to matchCell, and how many matches it counts.
struct MatchCase {
    const char* name;
    std::vector<std::string> rows;
    int mode;
    int matches;
    std::vector<std::string> after; // dying cells shown as '_'
};

class Matching : public Table, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(Matching, FindsRunsAndSquares) {
    const MatchCase& c = GetParam();
    buildBoard(b, c.rows, c.mode);
    EXPECT_EQ(b.detectMatches(), c.matches);
    EXPECT_EQ(kinds(b), c.after);
    EXPECT_EQ(b.cascadePending, c.matches ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Board, Matching,
    ::testing::Values(MatchCase{"row3", {"1112", "2323"}, MODE_QUEST, 1, {"___2", "2323"}},
                      MatchCase{"column3", {"12", "13", "12"}, MODE_QUEST, 1, {"_2", "_3", "_2"}},
                      MatchCase{"run5", {"111113"}, MODE_QUEST, 1, {"_____3"}},
                      MatchCase{"corner", {"1112", "1323", "1232"}, MODE_QUEST, 2, {"___2", "_323", "_232"}},
                      MatchCase{"inactiveSplits", {"11.11"}, MODE_QUEST, 0, {"11.11"}},
                      MatchCase{"emptySplits", {"11_11"}, MODE_QUEST, 0, {"11_11"}},
                      MatchCase{"badGifts", {"BBB2"}, MODE_QUEST, 1, {"___2"}},
                      MatchCase{"radugaColumn", {"R", "R", "R"}, MODE_QUEST, 1, {"_", "_", "_"}},
                      MatchCase{"cubeLineIsNot", {"111", "232"}, MODE_CUBE, 0, {"111", "232"}},
                      MatchCase{"cubeSquare", {"113", "112"}, MODE_CUBE, 1, {"__3", "__2"}},
                      MatchCase{"cubeOverlap", {"111", "112"}, MODE_CUBE, 1, {"__1", "__2"}},
                      MatchCase{"cubeTwoSquares", {"111", "111"}, MODE_CUBE, 2, {"___", "___"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Table, CornerCellCountsTwice) {
    buildBoard(b, {"1112", "1323", "1232"});
    b.detectMatches();
    EXPECT_EQ(b.kindCount[1], 6); // five cells, the corner twice
    // One score event per cell: the corner's second match pushes nothing.
    EXPECT_EQ(game.keeper.eventCount, 5);
    EXPECT_EQ(b.waveCells, 5);
}

TEST_F(Table, BusyLineIsSkipped) {
    buildBoard(b, {"111", "232"});
    b.cells[1].busy = true; // busy without a change: the row and its column are skipped
    EXPECT_EQ(b.detectMatches(), 0);
    b.cells[1].changed = true;
    EXPECT_EQ(b.detectMatches(), 1);
}

// Drag from cell 5 (row 1, column 1) of a 3 x 3 board; the target the drag swaps with.
struct DragCase {
    int dx, dy, target;
};

TEST_F(Table, DragThresholds) {
    const DragCase cases[] = {
        {21, 0, 5}, {20, 0, -1}, {-21, 0, 3}, {0, 21, 7}, {0, -21, 1}, {30, 30, 5}, {-30, 30, 3},
    };
    for (const auto& c : cases) {
        buildBoard(b, {"123", "456", "712"});
        const int x = cx(b, 4), y = cy(b, 4);
        b.mouseButton(1, x, y);
        ASSERT_EQ(b.selectedCell, 4);
        b.mouseMove(x + c.dx, y + c.dy);
        if (c.target < 0) {
            EXPECT_EQ(b.swapOrigin, -1) << c.dx << "," << c.dy;
            EXPECT_EQ(b.selectedCell, 4);
        } else {
            EXPECT_EQ(b.swapOrigin, 4) << c.dx << "," << c.dy;
            EXPECT_EQ(b.cells[4].swapPartner, c.target);
            EXPECT_EQ(b.selectedCell, -1);
        }
    }
}

TEST_F(Table, DragGoesNowhereOffTheGridOrFromRaduga) {
    buildBoard(b, {"12", "R4"});
    b.mouseButton(1, cx(b, 1), cy(b, 1));
    b.mouseMove(cx(b, 1) + 40, cy(b, 1)); // right of the last column
    EXPECT_EQ(b.swapOrigin, -1);
    b.mouseButton(2, 0, 0);
    b.mouseButton(1, cx(b, 2), cy(b, 2));
    EXPECT_TRUE(b.radugaArmed);
    b.mouseMove(cx(b, 2) + 40, cy(b, 2));
    EXPECT_EQ(b.swapOrigin, -1);
}

TEST_F(Table, ClicksSelectDeselectAndDisarm) {
    buildBoard(b, {"1T3", "456"});
    b.mouseButton(1, cx(b, 0), cy(b, 0));
    EXPECT_EQ(b.selectedCell, 0);
    EXPECT_TRUE(b.selectionShown);
    EXPECT_EQ(game.with("sound"), std::vector<std::string>{"sound select_gift"});
    b.mouseButton(1, cx(b, 0), cy(b, 0)); // the same gift again
    EXPECT_EQ(b.selectedCell, -1);
    EXPECT_FALSE(b.selectionShown);
    b.mouseButton(1, cx(b, 1), cy(b, 1));
    EXPECT_TRUE(b.teleportArmed);
    b.mouseButton(2, 0, 0);
    EXPECT_EQ(b.selectedCell, -1);
    EXPECT_FALSE(b.teleportArmed);
    b.mouseButton(1, cx(b, 0), cy(b, 0));
    b.mouseButton(1, cx(b, 5), cy(b, 5)); // not adjacent: the new cell is selected
    EXPECT_EQ(b.selectedCell, 5);
    EXPECT_FALSE(b.cells[0].selected);
    EXPECT_EQ(b.swapOrigin, -1);
}

TEST_F(Table, LockedOrBusyCellsIgnoreClicks) {
    buildBoard(b, {"123"});
    setLocks(b, {"010"});
    b.mouseButton(1, cx(b, 1), cy(b, 1));
    EXPECT_EQ(b.selectedCell, -1);
    b.buttonReleased();
    b.busy = true;
    b.mouseButton(1, cx(b, 0), cy(b, 0));
    EXPECT_EQ(b.selectedCell, -1);
    EXPECT_EQ(b.buttonDown, 0);
}

TEST_F(Table, SwapWithoutMatchGoesBackAndDropsItsSnapshot) {
    buildBoard(b, {"123", "456"}, MODE_PUZZLE);
    b.mouseButton(1, cx(b, 0), cy(b, 0));
    b.mouseButton(1, cx(b, 1), cy(b, 1));
    EXPECT_EQ(b.undoStack.size(), 1u);
    ASSERT_TRUE(runUntilRest(b, game));
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"123", "456"}));
    EXPECT_TRUE(b.undoStack.empty());
    const auto sounds = game.with("sound");
    const auto swapAt = std::find(sounds.begin(), sounds.end(), "sound swap");
    const auto backAt = std::find(sounds.begin(), sounds.end(), "sound swapback");
    ASSERT_NE(swapAt, sounds.end());
    ASSERT_NE(backAt, sounds.end());
    EXPECT_LT(swapAt - sounds.begin(), backAt - sounds.begin());
    // The gifts came back to their own centres.
    EXPECT_EQ(b.cells[0].gift->x, cx(b, 0));
    EXPECT_EQ(b.cells[1].gift->x, cx(b, 1));
}

TEST_F(Table, FullUndoStackRecordsNothingAndSwapBackDropsNothing) {
    buildBoard(b, {"123", "456"}, MODE_PUZZLE);
    b.undoStack.resize(Board::kMaxUndo);
    b.startSwap(0, 1);
    ASSERT_TRUE(runUntilRest(b, game));
    EXPECT_EQ(b.undoStack.size(), static_cast<size_t>(Board::kMaxUndo));
}

TEST_F(Table, SwapOntoLockedGiftMovesNothingAndSwapsBack) {
    buildBoard(b, {"123"});
    setLocks(b, {"010"});
    b.startSwap(0, 1);
    EXPECT_EQ(b.cells[0].gift->state, GIFT_IDLE);
    ASSERT_TRUE(runUntilRest(b, game));
    EXPECT_EQ(game.with("sound swap"), std::vector<std::string>{"sound swapback"});
}

TEST_F(Table, UndoBringsBackMatchedGiftsAndLocks) {
    buildBoard(b, {"_35", "121", "314"}, MODE_PUZZLE);
    setLocks(b, {"002", "000", "000"});
    b.startSwap(4, 7); // the 1 below goes up: 1 1 1 in the middle row
    ASSERT_TRUE(runUntilRest(b, game));
    // No new gifts in puzzle mode; the locked 5 stays hanging.
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"__5", "_3_", "324"}));
    ASSERT_EQ(b.undoStack.size(), 1u);
    b.undo();
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"_35", "121", "314"}));
    EXPECT_EQ(b.cells[2].gift->lock, 2);
    EXPECT_EQ(b.cells[0].gift, nullptr);
    EXPECT_TRUE(b.undoStack.empty());
    EXPECT_EQ(b.giftCount(), 8);
}

TEST_F(Table, MatchedSwapScoresAndRefillsOutsidePuzzle) {
    buildBoard(b, {"1213", "4166"});
    b.startSwap(1, 5); // the 1 below goes up: 1 1 1 3
    ASSERT_TRUE(runUntilRest(b, game));
    EXPECT_TRUE(game.with("sound swapback").empty());
    // The first wave: three cells of 10 from the last pushed (cell 2) to the first.
    const auto scores = game.with("score");
    ASSERT_GE(scores.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(scores.begin(), scores.begin() + 3),
              (std::vector<std::string>{"score 370 94 10", "score 322 94 10", "score 274 94 10"}));
    for (int i = 0; i < b.cellCount; ++i) ASSERT_NE(b.cells[i].gift, nullptr) << i;
    EXPECT_EQ(b.giftCount(), 8);
}

TEST_F(Table, CopiedBoardPlaysSwapsWithoutTouchingTheOriginal) {
    buildBoard(b, {"_35", "121", "314"}, MODE_PUZZLE);
    setLocks(b, {"002", "000", "000"});
    HeadlessGame quiet;
    Board copy;
    copy.setOwner(&quiet);
    copy.copyRulesFrom(b);
    EXPECT_EQ(copy.gameScreen, &quiet);
    EXPECT_FALSE(quiet.playSwap(copy, 0, 1)); // onto an empty cell: swapped back
    EXPECT_TRUE(quiet.playSwap(copy, 4, 7));
    EXPECT_EQ(kinds(copy), (std::vector<std::string>{"__5", "_3_", "324"}));
    EXPECT_EQ(copy.cells[2].gift->lock, 2);
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"_35", "121", "314"}));
    // The same swap on the original ends the same way, gift by gift.
    EXPECT_TRUE(game.playSwap(b, 4, 7));
    EXPECT_EQ(kinds(b), kinds(copy));
    for (int i = 0; i < b.cellCount; ++i) {
        if (!b.cells[i].gift) continue;
        EXPECT_EQ(b.cells[i].gift->x, copy.cells[i].gift->x);
        EXPECT_EQ(b.cells[i].gift->y, copy.cells[i].gift->y);
    }
    EXPECT_EQ(b.giftCount(), copy.giftCount());
    EXPECT_EQ(b.undoStack.size(), copy.undoStack.size());
}

TEST_F(Table, UndoKeepsARadugaGiftApartFromAnEmptyCell) {
    buildBoard(b, {"R_5", "121", "314"}, MODE_PUZZLE);
    b.startSwap(4, 7);
    ASSERT_TRUE(runUntilRest(b, game));
    // The raduga gift fell into the middle row; undo puts it back on top as a raduga gift.
    ASSERT_EQ(b.cells[3].gift->special, SPECIAL_RADUGA);
    b.undo();
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"R_5", "121", "314"}));
    EXPECT_EQ(b.cells[0].gift->kind, kKindRaduga);
    EXPECT_EQ(b.cells[3].gift->special, SPECIAL_NONE);
}

} // namespace
