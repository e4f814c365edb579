// Falls and refill, new gifts and their chances, the move search, the move guarantee and board
// preparation.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

struct Fill : ::testing::Test {
    Board b;
    RecordingGame game;
    void SetUp() override {
        b.setOwner(&game);
        gameRandom().state = 777;
    }
    // Takes cell i's gift away as a match would have.
    void hole(int i) {
        b.removeGift(b.cells[i].gift);
        b.cells[i].gift = nullptr;
    }
};

TEST_F(Fill, FallSpeedsByDistanceAndBirthDelays) {
    buildBoard(b, {"1", "2", "_", "3", "_"});
    b.fallVelocity = 0.25f;
    Gift* g1 = b.cells[0].gift;
    Gift* g2 = b.cells[1].gift;
    Gift* g3 = b.cells[3].gift;
    b.refillColumn(0);
    // Bottom up: 3 falls one row, then 2 and 1 fall two rows each.
    EXPECT_EQ(b.cells[4].gift, g3);
    EXPECT_FLOAT_EQ(g3->vy, 0.25f);
    EXPECT_EQ(b.cells[3].gift, g2);
    EXPECT_FLOAT_EQ(g2->vy, 0.5f);
    EXPECT_EQ(b.cells[2].gift, g1);
    EXPECT_FLOAT_EQ(g1->vy, 0.5f);
    EXPECT_EQ(g3->state, GIFT_FALLING);
    EXPECT_FLOAT_EQ(g3->target, static_cast<float>(cy(b, 4)));
    // Two new gifts are born in the top cells, the upper one first.
    for (int i : {0, 1}) {
        ASSERT_NE(b.cells[i].gift, nullptr);
        EXPECT_EQ(b.cells[i].gift->state, GIFT_BORN);
        EXPECT_EQ(b.cells[i].gift->w, 0);
        EXPECT_TRUE(b.cells[i].busy);
    }
    EXPECT_EQ(b.cells[0].gift->timer, 5 * (4 * (0 - 0) - 0 - 10));
    EXPECT_EQ(b.cells[1].gift->timer, 5 * (4 * (1 - 0) - 1 - 10));
}

TEST_F(Fill, BirthWaveOnAFullSizeBoard) {
    buildBoard(b, std::vector<std::string>(10, std::string(14, '_')));
    b.refillAll();
    // 50 ms per row and 25 ms per column, from the top-left corner.
    for (int i : {0, 13, 14, 139})
        EXPECT_EQ(b.cells[i].gift->timer, -(50 * b.row(i) + 25 * b.column(i) + 50)) << i;
}

TEST_F(Fill, LockedGiftAndInactiveCellStopTheSearch) {
    buildBoard(b, {"11", "2.", "3_", "_4", "_5"});
    setLocks(b, {"00", "00", "10", "00", "00"});
    Gift* top = b.cells[0].gift;
    b.refillColumn(0);
    // Below the locked 3 new gifts are born; the gifts above it keep hanging.
    EXPECT_EQ(b.cells[0].gift, top);
    EXPECT_EQ(b.cells[6].gift->state, GIFT_BORN);
    EXPECT_EQ(b.cells[8].gift->state, GIFT_BORN);
    b.refillColumn(1);
    // The inactive cell stops the search: cell 5 gets a new gift, the 1 stays on top.
    EXPECT_EQ(b.cells[5].gift->state, GIFT_BORN);
    EXPECT_EQ(b.cells[1].gift->kind, 1);
}

TEST_F(Fill, MovingGiftIsPassedOverAndKeepsItsSpeed) {
    buildBoard(b, {"1", "2", "_", "_"});
    Gift* moving = b.cells[1].gift;
    moving->state = GIFT_FALLING;
    moving->vy = 0.33f;
    b.refillColumn(0);
    // The falling 2 is passed over; the idle 1 above it falls into the bottom hole.
    EXPECT_EQ(b.cells[3].gift->kind, 1);
    EXPECT_FLOAT_EQ(b.cells[3].gift->vy, 3 * b.fallVelocity);
    EXPECT_EQ(b.cells[1].gift, moving);
    EXPECT_FLOAT_EQ(moving->vy, 0.33f);
}

TEST_F(Fill, PuzzleModeCreatesNothing) {
    buildBoard(b, {"1", "_", "2", "_"}, MODE_PUZZLE);
    b.refillColumn(0);
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"_", "_", "1", "2"}));
    EXPECT_EQ(b.giftCount(), 2);
}

TEST_F(Fill, FallingGiftLandsAndTheNextStepPlaysFallOnce) {
    buildBoard(b, {"1", "2", "_", "_"});
    b.cascadePending = true;
    for (int step = 0; step < 200 && game.with("sound fall").empty(); ++step) game.step(b, 20);
    EXPECT_EQ(game.with("sound fall").size(), 1u);
    EXPECT_EQ(b.cells[3].gift->kind, 2);
    EXPECT_EQ(b.cells[3].gift->y, cy(b, 3));
}

TEST_F(Fill, SpawnChancesDuringPlayAndBeforePlay) {
    buildBoard(b, {"_"});
    b.bonusChance[1] = 50;  // raduga, per mille
    b.bonusChance[0] = 100; // teleport
    b.giftEnabled[8] = b.badGiftsAllowed = 1;
    gameRandom().state = 2024;
    const int draws = 40000;
    int raduga = 0, teleport = 0, bad = 0, badTeleport = 0;
    for (int n = 0; n < draws; ++n) {
        Gift* g = b.spawnGift(SPAWN_PLAY);
        raduga += g->special == SPECIAL_RADUGA;
        teleport += g->special == SPECIAL_TELEPORT;
        bad += g->kind == kKindBad;
        badTeleport += g->kind == kKindBad && g->special != SPECIAL_NONE;
        b.removeGift(g);
    }
    EXPECT_NEAR(raduga / double(draws), 0.05 * (1 - bad / double(draws)), 0.006);
    // Teleports come from the gifts that did not draw a raduga.
    EXPECT_NEAR(teleport / double(draws), 0.95 * 0.1 * (1 - bad / double(draws)), 0.008);
    // A bad gift is kind 8 of 9 draws taken once in five, plus the later re-draws.
    EXPECT_GT(bad, draws / 60);
    EXPECT_LT(bad, draws / 20);
    EXPECT_EQ(badTeleport, 0);
    int special = 0, badInitial = 0;
    for (int n = 0; n < 5000; ++n) {
        Gift* g = b.spawnGift(SPAWN_INITIAL);
        special += g->special != SPECIAL_NONE;
        badInitial += g->kind == kKindBad;
        b.removeGift(g);
    }
    EXPECT_EQ(special, 0);
    EXPECT_EQ(badInitial, 0);
}

TEST_F(Fill, SpawnTakesOnlyEnabledKindsAndDrawsInOrder) {
    buildBoard(b, {"_"});
    for (int& e : b.giftEnabled) e = 0;
    b.giftEnabled[3] = b.giftEnabled[6] = 1;
    for (int n = 0; n < 2000; ++n) {
        Gift* g = b.spawnGift(SPAWN_PLAY);
        ASSERT_TRUE(g->kind == 3 || g->kind == 6);
        b.removeGift(g);
    }
    // With every kind enabled and no bonus chances a new gift costs one draw: its kind.
    for (int& e : b.giftEnabled) e = 1;
    b.giftEnabled[8] = b.badGiftsAllowed = 0;
    GameRandom copy = gameRandom();
    Gift* g = b.spawnGift(SPAWN_PLAY);
    EXPECT_EQ(g->kind, copy.below(8));
    EXPECT_EQ(gameRandom().state, copy.state);
    // A raduga chance adds one draw below 1000; a missed raduga then draws for the teleport.
    b.bonusChance[1] = 1;
    b.bonusChance[0] = 1;
    copy = gameRandom();
    g = b.spawnGift(SPAWN_PLAY);
    const int kind = copy.below(8);
    const bool isRaduga = copy.below(1000) < 1;
    if (!isRaduga) copy.below(1000);
    EXPECT_EQ(g->kind, isRaduga ? kKindRaduga : kind);
    EXPECT_EQ(gameRandom().state, copy.state);
}

TEST_F(Fill, SettleAndLocks) {
    buildBoard(b, {"1", "2", "_", ".", "3", "_"});
    b.cells[0].fileLock = 2;
    b.cells[2].fileLock = 1;
    b.applyLocks();
    EXPECT_EQ(b.cells[0].gift->lock, 2);
    b.settleInstantly();
    // Locks do not stop the settling; the inactive cell does.
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"_", "1", "2", ".", "_", "3"}));
    EXPECT_EQ(b.cells[2].gift->y, cy(b, 2));
}

// findMove on small boards: the expected (first, second) or none.
struct MoveCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> locks; // empty: none
    int mode;
    int first, second;
};

class MoveSearch : public Fill, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveSearch, FindsTheFirstMoveInOrder) {
    const MoveCase& c = GetParam();
    buildBoard(b, c.rows, c.mode);
    if (!c.locks.empty()) setLocks(b, c.locks);
    const Move m = b.findMove();
    EXPECT_EQ(m.first, c.first);
    EXPECT_EQ(m.second, c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Board, MoveSearch,
    ::testing::Values(MoveCase{"rowGapXYXX", {"1211"}, {}, MODE_QUEST, 1, 0},
                      MoveCase{"rowGapXYXXFirstLocked", {"1211"}, {"1000"}, MODE_QUEST, -1, -1},
                      MoveCase{"rowGapXXYX", {"1121"}, {}, MODE_QUEST, 2, 3},
                      MoveCase{"rowGapXXYXLastLocked", {"1121"}, {"0001"}, MODE_QUEST, -1, -1},
                      MoveCase{"columnGap", {"1", "2", "1", "1"}, {}, MODE_QUEST, 1, 0},
                      MoveCase{"columnGapLow", {"1", "1", "2", "1"}, {}, MODE_QUEST, 2, 3},
                      // Family 3: X at a and g, X in m: swap h and m.
                      MoveCase{"verticalHM", {"12", "13", "21"}, {}, MODE_QUEST, 4, 5},
                      MoveCase{"verticalBA", {"12", "31", "31"}, {}, MODE_ACTION, 1, 0},
                      MoveCase{"verticalRunIsNoMove", {"21", "31", "41"}, {}, MODE_QUEST, -1, -1},
                      MoveCase{"verticalGL", {"12", "31", "14"}, {}, MODE_QUEST, 2, 3},
                      MoveCase{"verticalYLH", {"21", "31", "12"}, {}, MODE_QUEST, 5, 4},
                      MoveCase{"verticalLocked", {"12", "13", "21"}, {"00", "00", "01"}, MODE_QUEST, -1, -1},
                      // Family 4: X at a and l, X in t: swap o and t.
                      MoveCase{"horizontalOT", {"112", "341"}, {}, MODE_QUEST, 2, 5},
                      MoveCase{"horizontalDA", {"123", "411"}, {}, MODE_QUEST, 3, 0},
                      MoveCase{"horizontalYAD", {"211", "134"}, {}, MODE_QUEST, 0, 3},
                      MoveCase{"horizontalLM", {"131", "414"}, {}, MODE_QUEST, 1, 4},
                      MoveCase{"horizontalLocked", {"112", "341"}, {"001", "000"}, MODE_QUEST, -1, -1},
                      MoveCase{"noneOnStripes", {"1212", "3434", "1212"}, {}, MODE_QUEST, -1, -1},
                      MoveCase{"badGiftsAreAKind", {"BRBB"}, {}, MODE_QUEST, 1, 0},
                      // Cube: A B / B A / A A gives (cell 2, cell 0).
                      MoveCase{"cubeTall", {"12", "21", "11"}, {}, MODE_CUBE, 2, 0},
                      MoveCase{
                          "cubeTallIgnoresLocks", {"12", "21", "11"}, {"11", "11", "11"}, MODE_CUBE, 2, 0},
                      MoveCase{"cubeTallFirstPattern", {"31", "13", "11"}, {}, MODE_CUBE, 3, 1},
                      MoveCase{"cubeWide", {"121", "112"}, {}, MODE_CUBE, 2, 1},
                      MoveCase{"cubeWideFourth", {"211", "121"}, {}, MODE_CUBE, 4, 3},
                      MoveCase{"cubeNone", {"12", "21", "12"}, {}, MODE_CUBE, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fill, SearchedMovesReallyMatch) {
    // Every move the search reports, played on a copy, makes a match (rows and squares). Boards
    // that already hold a match are passed over (most quest boards of four kinds do); of the
    // rest, most have a move found (here every quest board and 3 in 4 cube boards).
    for (int mode : {MODE_QUEST, MODE_CUBE}) {
        int matchFree = 0, checked = 0;
        for (int seed = 1; seed <= 1000; ++seed) {
            gameRandom().state = seed;
            buildBoard(b, std::vector<std::string>(6, std::string(6, '_')), mode);
            for (int& e : b.giftEnabled) e = 0;
            for (int k = 0; k < 4; ++k) b.giftEnabled[k] = 1;
            b.fillEmpty();
            if (b.matchPresent()) continue;
            ++matchFree;
            const Move m = b.findMove();
            if (!m.found()) continue;
            ++checked;
            ASSERT_TRUE(b.areAdjacent(m.first, m.second));
            std::swap(b.cells[m.first].gift, b.cells[m.second].gift);
            EXPECT_TRUE(b.matchPresent()) << "seed " << seed << " mode " << mode;
        }
        EXPECT_GE(checked, 50) << "mode " << mode << ": moves checked on " << checked << " boards";
        EXPECT_GE(checked, matchFree * 2 / 3) << "mode " << mode << ": moves found on " << checked << " of "
                                              << matchFree << " boards without a match";
    }
}

TEST_F(Fill, MatchPresent) {
    struct {
        std::vector<std::string> rows;
        int mode;
        bool present;
    } cases[] = {
        {{"1121", "2212"}, MODE_QUEST, false}, {{"1112"}, MODE_QUEST, true},
        {{"1", "1", "1"}, MODE_PUZZLE, true},  {{"11.1"}, MODE_QUEST, false},
        {{"111", "222"}, MODE_CUBE, false},    {{"311", "211"}, MODE_CUBE, true},
    };
    for (const auto& c : cases) {
        buildBoard(b, c.rows, c.mode);
        EXPECT_EQ(b.matchPresent(), c.present) << c.rows[0];
    }
}

TEST_F(Fill, RerollGivesNewbornsEnabledKindsOnly) {
    buildBoard(b, {"1R2", "345"});
    for (int& e : b.giftEnabled) e = 0;
    b.giftEnabled[5] = 1;
    for (int i : {0, 1, 2}) b.cells[i].gift->state = GIFT_BORN;
    b.rerollNewborns();
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"5R5", "345"}));
}

TEST_F(Fill, MoveGuaranteeWinsAfterAThousandRerolls) {
    // One column of two cells never has a move.
    buildBoard(b, {"1", "2"}, MODE_ACTION);
    b.cells[0].gift->state = GIFT_BORN;
    const uint32_t before = gameRandom().state;
    b.moveGuarantee();
    EXPECT_EQ(game.levelCompleteFlag, 1);
    EXPECT_FLOAT_EQ(game.keeper.progress, game.target);
    // Exactly 1000 re-rolls of the one newborn, one draw each (all kinds enabled).
    GameRandom r{before};
    for (int n = 0; n < Board::kMaxRerolls; ++n) r.below(8);
    EXPECT_EQ(gameRandom().state, r.state);
}

TEST_F(Fill, MoveGuaranteeStopsAtAMatchOrAMove) {
    buildBoard(b, {"111"}, MODE_QUEST);
    const uint32_t before = gameRandom().state;
    b.moveGuarantee();
    EXPECT_EQ(gameRandom().state, before);
    EXPECT_EQ(game.levelCompleteFlag, 0);
    // Re-rolling the newborns until a move appears.
    buildBoard(b, {"1223"}, MODE_QUEST);
    for (int& e : b.giftEnabled) e = 0;
    b.giftEnabled[1] = b.giftEnabled[2] = 1;
    b.cells[3].gift->state = GIFT_BORN;
    b.moveGuarantee();
    EXPECT_TRUE(b.findMove().found() || b.matchPresent());
    EXPECT_EQ(game.levelCompleteFlag, 0);
}

TEST_F(Fill, PreparedBoardsHaveNoMatchAndAMove) {
    for (int mode : {MODE_QUEST, MODE_ACTION, MODE_CUBE}) {
        for (int seed = 1; seed <= 40; ++seed) {
            gameRandom().state = seed * 7919;
            buildBoard(b, {"..____..", "________", "________", "________", "___..___", "________"}, mode);
            for (int& e : b.giftEnabled) e = 0;
            for (int k = 0; k < (mode == MODE_CUBE ? 3 : 5); ++k) b.giftEnabled[k] = 1;
            b.cells[9].fileLock = 2;
            b.fillEmpty();
            ASSERT_TRUE(b.prepareBoard()) << mode << " " << seed;
            EXPECT_FALSE(b.matchPresent());
            EXPECT_TRUE(b.findMove().found());
            EXPECT_EQ(b.cells[9].gift->lock, 2);
            for (int i = 0; i < b.cellCount; ++i)
                EXPECT_EQ(b.cells[i].gift != nullptr, b.cells[i].active != 0);
        }
    }
}

TEST_F(Fill, UnpreparableBoardIsReported) {
    buildBoard(b, {"_", "_", "_"}, MODE_QUEST);
    b.fillEmpty();
    EXPECT_FALSE(b.prepareBoard());
    // Every gift locked: nothing can be re-rolled.
    buildBoard(b, {"12", "21"}, MODE_QUEST);
    setLocks(b, {"11", "11"});
    for (int i = 0; i < 4; ++i) b.cells[i].fileLock = 1;
    EXPECT_FALSE(b.prepareBoard());
    // One kind only: every refill of the removed run makes the run again.
    buildBoard(b, {"___"}, MODE_ACTION);
    for (int& e : b.giftEnabled) e = 0;
    b.giftEnabled[4] = 1;
    b.fillEmpty();
    EXPECT_FALSE(b.prepareBoard());
    EXPECT_EQ(kinds(b), std::vector<std::string>{"444"});
}

TEST_F(Fill, NewGiftGrowsOvershootsAndSettles) {
    buildBoard(b, {"1"}, MODE_ACTION);
    b.giftImageW[1] = 40;
    b.giftImageH[1] = 50;
    Gift* g = b.cells[0].gift;
    g->state = GIFT_BORN;
    g->timer = -40;
    g->w = g->h = 0;
    struct {
        int time;
        float factor;
        int state;
    } cases[] = {
        {-20, 0, GIFT_BORN},
        {0, 0, GIFT_BORN}, // waiting out the delay
        {20, 1.4375f * 20 / 300, GIFT_BORN},
        {240, 1.15f, GIFT_BORN}, // the overshoot
        {300, 1.0f, GIFT_BORN},
        {320, 1.0f, GIFT_IDLE},
    };
    int now = -40;
    for (const auto& c : cases) {
        while (now < c.time) {
            game.step(b, 20);
            now += 20;
        }
        EXPECT_NEAR(g->w, c.factor * 40, 1e-3) << c.time;
        EXPECT_NEAR(g->h, c.factor * 50, 1e-3) << c.time;
        EXPECT_EQ(g->state, c.state) << c.time;
    }
    EXPECT_EQ(g->scaling, 0);
}

TEST_F(Fill, DyingGiftShrinksThenTheCellFreesIt) {
    buildBoard(b, {"123"}, MODE_ACTION);
    b.matchCell(1, 0);
    b.busy = true;
    Gift* g = b.cells[1].gift;
    int steps = 0;
    while (b.cells[1].gift == g && steps < 100) {
        EXPECT_GT(g->w, 9.99f);
        game.step(b, 20);
        ++steps;
    }
    // 48 -> 10 in 19 steps of 2 pixels, dead on the 20th, freed by the cell in the same step.
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(b.giftCount(), 2);
}

TEST_F(Fill, SwapMotionStopsExactlyOnTheTarget) {
    buildBoard(b, {"12"}, MODE_ACTION);
    b.giftVelocity = 0.35f; // 48 pixels are not a whole number of steps
    Gift* p = b.cells[0].gift;
    b.startSwap(0, 1);
    EXPECT_EQ(p->moveDir, DIR_RIGHT);
    EXPECT_FLOAT_EQ(p->vx, 0.35f);
    int steps = 0;
    while (p->state == GIFT_SWAPPING && steps < 100) {
        game.step(b, 20);
        ++steps;
    }
    EXPECT_EQ(steps, 7); // 7 x 7 pixels pass the 48
    EXPECT_EQ(p->x, cx(b, 1));
    EXPECT_EQ(p->vx, 0);
    EXPECT_EQ(b.cells[1].gift, p);
}

} // namespace
