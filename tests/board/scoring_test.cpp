// Wave awards: the multiplier along a cascade, flat bonuses, gems, diamonds, the collector and
// the combo captions.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

struct Award : ::testing::Test {
    Board b;
    RecordingGame game;
    ScoreKeeper& k = game.keeper;
    void SetUp() override {
        b.setOwner(&game);
        buildBoard(b, std::vector<std::string>(10, std::string(14, '1')));
    }
    // Pushes n plain events on cells 0.. n-1 and awards them.
    void wave(int n, int code = 0) {
        for (int i = 0; i < n; ++i) k.pushScoreEvent(i + 1000 * code);
        k.awardWave(b, game);
    }
};

TEST_F(Award, FirstWaveTotals) {
    struct {
        int events, chain, total;
    } cases[] = {
        {3, 0, 30}, {4, 0, 80}, {5, 0, 150}, {6, 0, 240}, {20, 0, 2000}, // the multiplier stops at 10
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        k = ScoreKeeper{};
        k.chain = c.chain;
        wave(c.events);
        EXPECT_EQ(k.score, c.total) << c.events;
        EXPECT_EQ(k.levelPoints, c.total);
        EXPECT_EQ(k.eventCount, 0);
    }
}

TEST_F(Award, CascadeRaisesTheMultiplierWaveByWave) {
    // Runs of three along a cascade score 10, 20, 30 ... per cell; each refill adds one to the
    // chain and the award leaves it at mult - 1.
    std::vector<int> perCell;
    for (int w = 0; w < 12; ++w) {
        const int before = k.score;
        b.waveIndex = w;
        wave(3);
        perCell.push_back((k.score - before) / 3);
        k.chain += 1; // the refill
    }
    EXPECT_EQ(perCell, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}));
}

TEST_F(Award, FlatBonusesAndTheLayerBonus) {
    k.chain = 2;                // mult = 3 + 2 - 2 = 3
    k.pushScoreEvent(5);        // plain: 30
    k.pushScoreEvent(1000 + 6); // layer: 30 + 50
    k.pushScoreEvent(2000 + 7); // bonus cell: 500
    k.pushScoreEvent(3000 + 8); // bad gift in a cascade: 100
    // Four events: mult 4 -> 40, 90, 500, 100, awarded last pushed first.
    k.awardWave(b, game);
    EXPECT_EQ(game.with("score"), (std::vector<std::string>{"score 658 94 100", "score 610 94 500",
                                                            "score 562 94 90", "score 514 94 40"}));
    EXPECT_EQ(k.score, 730);
    EXPECT_EQ(k.chain, 3);
}

TEST_F(Award, MultiplierNeverDropsBelowOne) {
    // A wave that only broke locks (no events, chain raised by each lock) or grew layers.
    b.waveIndex = 0;
    wave(0);
    EXPECT_EQ(k.chain, 0);
    wave(3);
    EXPECT_EQ(k.score, 30);
}

TEST_F(Award, WaveSoundsAndComboCaptions) {
    std::vector<std::string> expected;
    for (int w = 0; w < 10; ++w) {
        b.waveIndex = w;
        wave(3);
    }
    EXPECT_EQ(game.with("sound"), (std::vector<std::string>{
                                      "sound row", "sound row3", "sound row4", "sound row5", "sound row5",
                                      "sound row5", "sound row5", "sound row5", "sound row5", "sound row5"}));
    EXPECT_EQ(game.with("combo"), (std::vector<std::string>{"combo 0", "combo 1", "combo 2", "combo 3"}));
    game.log.clear();
    b.mode = MODE_PUZZLE;
    b.waveIndex = 2;
    wave(3);
    EXPECT_TRUE(game.with("combo").empty());
}

TEST_F(Award, GemsDiamondsAndTheCollector) {
    k.setCollectorCapacity(3);
    b.kindCount[2] = 4;
    b.kindCentre[2] = 300 + 1000 * 200;
    b.kindCount[5] = 6; // an L of five cells counts its corner twice
    b.kindCentre[5] = 400 + 1000 * 150;
    wave(0);
    EXPECT_EQ(game.with("gem"), (std::vector<std::string>{"gem 300 200 1", "gem 400 150 2"}));
    EXPECT_EQ(k.gems, 2);
    EXPECT_EQ(k.collectorFilled, 1);
    EXPECT_EQ(b.kindCount[5], 0);
    EXPECT_EQ(b.kindCentre[5], 0);

    for (int d = 0; d < 3; ++d) {
        b.kindCount[0] = 5;
        wave(0);
    }
    // The third diamond fills the collector: gem bonus caption and 10000 outside levelPoints.
    // The owner scores every gem (250) and diamond (1000) as well, also outside levelPoints.
    EXPECT_EQ(game.with("combo"), std::vector<std::string>{"combo 4"});
    EXPECT_EQ(k.score, 10000 + 250 + 4 * 1000);
    EXPECT_EQ(k.levelPoints, 0);
    EXPECT_EQ(k.collectorFilled, 3);
    EXPECT_EQ(k.gems, 5);
}

TEST_F(Award, CubeThresholdIsEight) {
    b.mode = MODE_CUBE;
    b.kindCount[1] = 4; // one square: nothing
    b.kindCount[2] = 8; // two overlapping squares: a gem
    b.kindCount[3] = 9;
    wave(0);
    EXPECT_EQ(game.with("gem"), (std::vector<std::string>{"gem 0 0 1", "gem 0 0 2"}));
}

TEST_F(Award, PuzzleCountsGemsButFillsNoCollector) {
    b.mode = MODE_PUZZLE;
    b.kindCount[1] = 5;
    wave(0);
    EXPECT_EQ(k.gems, 1);
    EXPECT_EQ(k.collectorFilled, 0);
}

TEST_F(Award, ProgressModesFillThePendingBar) {
    b.mode = MODE_ACTION;
    wave(3); // 3 events, 30 points
    EXPECT_FLOAT_EQ(k.pendingProgress, 3 + 0.1f * 30);
}

TEST_F(Award, BonusLifeInQuestOnly) {
    k.score = 249990;
    wave(3);
    EXPECT_EQ(k.lives, 6);
    EXPECT_EQ(k.bonusLivesGiven, 1);
    wave(3);
    EXPECT_EQ(k.lives, 6);
}

// The size by level is the game's rule (levelrules): the keeper takes the size it is given.
TEST(Collector, ANewSizeEmptiesItAndARestoreStaysInside) {
    ScoreKeeper k;
    k.collectorFilled = 2;
    k.setCollectorCapacity(8);
    EXPECT_EQ(k.collectorCapacity, 8);
    EXPECT_EQ(k.collectorFilled, 0);
    k.setCollectorFilled(99);
    EXPECT_EQ(k.collectorFilled, 8);
    k.setCollectorFilled(-1);
    EXPECT_EQ(k.collectorFilled, 0);
    RulesOnlyOwner quiet;
    for (int d = 0; d < 7; ++d) EXPECT_FALSE(k.addDiamond(quiet));
    EXPECT_TRUE(k.addDiamond(quiet));
    EXPECT_FALSE(k.addDiamond(quiet));
    EXPECT_EQ(k.collectorFilled, 8);
}

// Whole moves through the board: a swap, its wave, its score and sound.
TEST(AwardFlow, OneRunOfThreeInQuest) {
    Board b;
    RecordingGame game;
    b.setOwner(&game);
    gameRandom().state = 4242;
    buildBoard(b, {"1213", "4166", "2345", "6721"});
    b.startSwap(1, 5);
    for (int step = 0; step < 300 && game.with("sound row").empty(); ++step) game.step(b, 20);
    EXPECT_EQ(game.with("score"),
              (std::vector<std::string>{"score 370 94 10", "score 322 94 10", "score 274 94 10"}));
    EXPECT_EQ(game.keeper.score, 30);
    EXPECT_EQ(game.with("sound row"), std::vector<std::string>{"sound row"});
    EXPECT_TRUE(game.with("combo").empty());
}

TEST(AwardFlow, LockedRunNeedsThreeMatchesToClear) {
    // The middle gift with lock 2: the first run breaks a lock and removes the other two.
    Board b;
    RecordingGame game;
    b.setOwner(&game);
    buildBoard(b, {"111"}, MODE_PUZZLE);
    setLocks(b, {"020"});
    b.detectMatches();
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"_1_"}));
    EXPECT_EQ(b.cells[1].gift->lock, 1);
}

} // namespace
