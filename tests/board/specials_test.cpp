// What a matched cell does (locks, layers, bonus cells, bad gifts), the wand, the raduga gift and
// the teleport gift.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

// Each test's board reports to a RecordingGame, and the game generator is seeded so that refills
// repeat from run to run.
struct Specials : ::testing::Test {
    Board b;
    RecordingGame game;
    void SetUp() override {
        b.setOwner(&game);
        gameRandom().state = 99;
    }
    // The score events pushed so far and not yet awarded.
    std::vector<int> events() const {
        return std::vector<int>(game.keeper.scoreEvents, game.keeper.scoreEvents + game.keeper.eventCount);
    }
};

// matchCell on the middle cell (index 4, centre (322, 142)) of a 3 x 3 board.
struct CellCase {
    const char* name;
    char gift;
    int layer, lock, waveIndex, mode;
    std::vector<int> events;
    int layerAfter, remainingAfter, lockAfter;
    bool dies;
    std::vector<std::string> log; // sounds and effects, in order
};

class MatchCellBranches : public Specials, public ::testing::WithParamInterface<CellCase> {};

TEST_P(MatchCellBranches, EventsLayersAndEffects) {
    const CellCase& c = GetParam();
    std::string middle = "3_5";
    // Only the middle cell varies; its neighbours 3 and 5 differ from the row above and below, so
    // the board holds no run.
    middle[1] = c.gift;
    buildBoard(b, {"123", middle, "674"}, c.mode);
    b.cells[4].layer = c.layer;
    // remainingLayers starts as the middle cell's layer alone, so remainingAfter shows exactly
    // what matchCell took off.
    b.remainingLayers = c.layer;
    b.cells[4].gift->lock = c.lock;
    b.waveIndex = c.waveIndex;
    // Mode 0 is a normal match; RemoveModeFreesAtOnce passes 1.
    b.matchCell(4, 0);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(b.cells[4].layer, c.layerAfter);
    EXPECT_EQ(b.remainingLayers, c.remainingAfter);
    EXPECT_EQ(b.cells[4].gift->lock, c.lockAfter);
    EXPECT_EQ(b.cells[4].gift->state == GIFT_DYING, c.dies);
    EXPECT_EQ(game.log, c.log);
    EXPECT_EQ(b.waveCells, 1);
    EXPECT_TRUE(b.cells[4].changed && b.cells[4].busy);
}

// Event codes are 1000 times a type plus the cell: 4 plain, 1004 a layer, 2004 a bonus cell, 3004
// a bad gift in a cascade. Locks push nothing and lose one, keeping the gift and its layer. A bad
// gift matched in the player's own wave (waveIndex 0) grows a layer from 0 to 1, while in a
// cascade it pushes 3004 and leaves the layer. Puzzle mode still breaks the layer but pushes no
// event.
INSTANTIATE_TEST_SUITE_P(
    Board, MatchCellBranches,
    ::testing::Values(
        CellCase{"plain", '2', 0, 0, 0, MODE_QUEST, {4}, 0, 0, 0, true, {"splash 322 142 2"}},
        CellCase{"singleLayer",
                 '2',
                 1,
                 0,
                 0,
                 MODE_QUEST,
                 {1004},
                 0,
                 0,
                 0,
                 true,
                 {"flyCell 322 142 0", "splash 322 142 2"}},
        CellCase{"doubleLayer",
                 '2',
                 2,
                 0,
                 0,
                 MODE_QUEST,
                 {1004},
                 1,
                 1,
                 0,
                 true,
                 {"flyCell 322 142 1", "splash 322 142 2"}},
        CellCase{"scoreCell",
                 '2',
                 3,
                 0,
                 0,
                 MODE_QUEST,
                 {2004},
                 0,
                 0,
                 0,
                 true,
                 {"flyCell 322 142 2", "sound bonus_score", "burst 322 142", "glow 322 142 0",
                  "splash 322 142 2"}},
        CellCase{"wandCell",
                 '2',
                 4,
                 0,
                 0,
                 MODE_QUEST,
                 {2004},
                 0,
                 0,
                 0,
                 true,
                 {"flyCell 322 142 3", "sound bonus_wand", "glow 322 142 1", "splash 322 142 2"}},
        CellCase{"lock2",
                 '2',
                 1,
                 2,
                 0,
                 MODE_QUEST,
                 {},
                 1,
                 1,
                 1,
                 false,
                 {"sound block", "chunks 322 142 1", "splash 322 142 7"}},
        CellCase{"lock1",
                 '2',
                 0,
                 1,
                 0,
                 MODE_QUEST,
                 {},
                 0,
                 0,
                 0,
                 false,
                 {"sound block", "chunks 322 142 0", "splash 322 142 7"}},
        CellCase{"badByPlayerGrowsLayer",
                 'B',
                 0,
                 0,
                 0,
                 MODE_QUEST,
                 {},
                 1,
                 1,
                 0,
                 true,
                 {"sound bad", "splash 322 142 8"}},
        CellCase{"badByPlayerOnDoubleLayer",
                 'B',
                 2,
                 0,
                 0,
                 MODE_QUEST,
                 {4},
                 2,
                 2,
                 0,
                 true,
                 {"sound bad", "splash 322 142 8"}},
        CellCase{"badInCascade",
                 'B',
                 1,
                 0,
                 1,
                 MODE_QUEST,
                 {3004},
                 1,
                 1,
                 0,
                 true,
                 {"sound badremove", "splash 322 142 8"}},
        CellCase{"puzzlePushesNothing",
                 '2',
                 1,
                 0,
                 0,
                 MODE_PUZZLE,
                 {},
                 0,
                 0,
                 0,
                 true,
                 {"flyCell 322 142 0", "splash 322 142 2"}},
        CellCase{"raduga", 'R', 0, 0, 0, MODE_QUEST, {4}, 0, 0, 0, true, {"splash 322 142 10"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A wand cell raises the owner's wand count but is not counted in layersBroken; a double layer is.
TEST_F(Specials, WandCellAndLayersBookkeeping) {
    buildBoard(b, {"123", "456"});
    b.cells[4].layer = LAYER_WAND;
    b.remainingLayers = 4;
    b.matchCell(4, 0);
    EXPECT_EQ(game.wandCount, 6);
    EXPECT_EQ(b.layersBroken, 0);
    b.cells[5].layer = LAYER_DOUBLE;
    b.matchCell(5, 0);
    EXPECT_EQ(b.layersBroken, 1);
    // A cell matched a second time in the wave counts its kind again but pushes nothing.
    b.matchCell(5, 0);
    EXPECT_EQ(b.kindCount[6], 2);
    // One event from the wand cell and one from cell 5's first match; the repeat adds none.
    EXPECT_EQ(game.keeper.eventCount, 2);
    EXPECT_EQ(b.cells[5].layer, LAYER_SINGLE);
}

TEST_F(Specials, KindCentreIsTheRunningMean) {
    buildBoard(b, {"1111"});
    for (int i = 0; i < 4; ++i) b.matchCell(i, 0);
    // Centres x 274, 322, 370, 418 at y 94; the integer running mean lands on 346.
    EXPECT_EQ(b.kindCount[1], 4);
    // Centres are packed as x + 1000 * y. The running mean goes 274, 298, 322, 346, adding (x -
    // mean) / count each time.
    EXPECT_EQ(b.kindCentre[1], 346 + 1000 * 94);
}

// Remove mode frees the gift at once, with no effects logged and no wave cell counted, leaving two
// gifts on the board.
TEST_F(Specials, RemoveModeFreesAtOnce) {
    buildBoard(b, {"123"});
    b.matchCell(1, 1);
    EXPECT_EQ(b.cells[1].gift, nullptr);
    EXPECT_EQ(b.giftCount(), 2);
    EXPECT_TRUE(game.log.empty());
    EXPECT_EQ(b.waveCells, 0);
}

// The run 111 fills cells 6 to 8 with a lock of 2 on cell 7: the lock drops to 1 and that gift
// stays idle while its neighbours die; only the two unlocked cells push events.
TEST_F(Specials, LockedGiftNeedsAMatchPerLock) {
    buildBoard(b, {"123", "456", "111", "432"});
    setLocks(b, {"000", "000", "020", "000"});
    b.detectMatches();
    EXPECT_EQ(b.cells[7].gift->lock, 1);
    EXPECT_EQ(b.cells[7].gift->state, GIFT_IDLE);
    EXPECT_EQ(b.cells[6].gift->state, GIFT_DYING);
    EXPECT_EQ(game.keeper.chain, 1);
    EXPECT_EQ(game.keeper.eventCount, 2); // the locked cell scores nothing
}

// The wand kills the gift and strips the wand layer, returning the used wand so the count stays at
// 5; unlike a matched wand cell it pushes no event and leaves chain at -1.
TEST_F(Specials, WandOnAWandCellKeepsTheCount) {
    buildBoard(b, {"123", "456"});
    b.cells[1].layer = LAYER_WAND;
    b.remainingLayers = 4;
    game.magic = 1;
    b.mouseButton(1, cx(b, 1), cy(b, 1));
    EXPECT_EQ(b.cells[1].gift->state, GIFT_DYING);
    EXPECT_EQ(game.wandCount, 5); // -1 for the use, +1 for the cell
    EXPECT_EQ(game.magic, 0);
    EXPECT_EQ(b.remainingLayers, 0);
    EXPECT_EQ(game.keeper.eventCount, 0);
    EXPECT_EQ(game.keeper.chain, -1);
    EXPECT_TRUE(b.busy && b.cascadePending);
    EXPECT_EQ(b.kindCount[2], 0);
    EXPECT_EQ(game.with("sound"), (std::vector<std::string>{"sound magic", "sound bonus_wand"}));
    for (int step = 0; step < 200; ++step) game.step(b, 20);
    // A wand alone scores nothing.
    EXPECT_EQ(game.keeper.score, 0);
}

// The first click arms the raduga gift, and clicking its neighbour copies that neighbour's kind,
// here the bad gift, restarting the raduga at width 0 in the born state.
TEST_F(Specials, RadugaTakesTheNeighboursColourEvenBad) {
    buildBoard(b, {"RB1", "234"});
    b.mouseButton(1, cx(b, 0), cy(b, 0));
    ASSERT_TRUE(b.radugaArmed);
    b.mouseButton(1, cx(b, 1), cy(b, 1));
    EXPECT_FALSE(b.radugaArmed);
    Gift* g = b.cells[0].gift;
    EXPECT_EQ(g->kind, kKindBad);
    EXPECT_EQ(g->special, SPECIAL_NONE);
    EXPECT_EQ(g->state, GIFT_BORN);
    EXPECT_EQ(g->w, 0);
    EXPECT_TRUE(b.busy);
    EXPECT_EQ(game.with("sound raduga").size(), 1u);
}

// Cell 2 is not next to cell 0, so the second click only disarms, leaving the raduga gift and an
// idle board.
TEST_F(Specials, RadugaFarAwayDoesNothingAndDisarms) {
    buildBoard(b, {"R12", "345"});
    b.mouseButton(1, cx(b, 0), cy(b, 0));
    b.mouseButton(1, cx(b, 2), cy(b, 2));
    EXPECT_FALSE(b.radugaArmed);
    EXPECT_EQ(b.selectedCell, -1);
    EXPECT_EQ(b.cells[0].gift->special, SPECIAL_RADUGA);
    EXPECT_EQ(b.busy, 0);
}

// The teleport gift and the far corner's gift change cells at once; the gift then shrinks,
// reappears born at the new centres, and grows back to full size.
TEST_F(Specials, TeleportChangesPlacesWithTheFarCorner) {
    buildBoard(b, {"T12", "345", "676"});
    Gift* tele = b.cells[0].gift;
    Gift* other = b.cells[8].gift;
    b.mouseButton(1, cx(b, 0), cy(b, 0));
    ASSERT_TRUE(b.teleportArmed);
    b.mouseButton(1, cx(b, 8), cy(b, 8));
    EXPECT_EQ(b.cells[0].gift, other);
    EXPECT_EQ(b.cells[8].gift, tele);
    EXPECT_EQ(tele->state, GIFT_TELEPORTING);
    bool shrank = false, jumped = false;
    for (int step = 0; step < 100 && tele->state != GIFT_IDLE; ++step) {
        game.step(b, 20);
        shrank = shrank || (tele->state == GIFT_TELEPORTING && tele->w < kCellSize);
        jumped = jumped || (tele->state == GIFT_BORN && tele->x == cx(b, 8) && other->x == cx(b, 0));
    }
    EXPECT_TRUE(shrank);
    EXPECT_TRUE(jumped);
    for (int step = 0; step < 100; ++step) game.step(b, 20);
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"612", "345", "670"}));
    EXPECT_EQ(tele->w, kCellSize);
}

// The target cell holds a locked gift, so the teleport gift keeps its special and the board stays
// idle.
TEST_F(Specials, TeleportOntoALockedGiftDoesNothing) {
    buildBoard(b, {"T12"});
    setLocks(b, {"001"});
    b.teleport(0, 2);
    EXPECT_EQ(b.cells[0].gift->special, SPECIAL_TELEPORT);
    EXPECT_EQ(b.busy, 0);
}

} // namespace
