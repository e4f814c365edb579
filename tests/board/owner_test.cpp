// The owner seam: every rule the board applies reaches its owner (score, gems, progress, level
// end, game state), and a board without an owner keeps those rules in its own RulesOnlyOwner.
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"

namespace {

// The last number of a recorded line ("score 274 94 10" -> 10).
int lastNumber(const std::string& line) { return std::stoi(line.substr(line.rfind(' ') + 1)); }

// Swapping cells 2 and 6 makes a run of four 1s in the top row: a gem.
const std::vector<std::string> kGemBoard = {"1121", "3414", "5656"};

TEST(OwnerRules, EveryPointTheBoardAwardsReachesTheScore) {
    Board b;
    RecordingGame game;
    b.setOwner(&game);
    gameRandom().state = 77;
    buildBoard(b, kGemBoard, MODE_ACTION);
    game.target = 1e9f; // no win while the cascade plays out
    ASSERT_TRUE(game.playSwap(b, 2, 6));
    ASSERT_TRUE(game.settle(b));

    int wavePoints = 0, gemPoints = 0;
    for (const std::string& s : game.with("score ")) wavePoints += lastNumber(s);
    for (const std::string& g : game.with("gem ")) gemPoints += ScoreKeeper::gemPoints(lastNumber(g));
    ASSERT_GE(wavePoints, 4 * 20) << "four cells at multiplier 2";
    ASSERT_GE(gemPoints, 250);
    EXPECT_EQ(game.keeper.score, wavePoints + gemPoints);
    EXPECT_EQ(game.keeper.levelPoints, wavePoints) << "gem points count into the score only";
}

TEST(OwnerRules, GemPointsRunTheBonusLifeRuleInQuestOnly) {
    for (int mode : {MODE_QUEST, MODE_ACTION}) {
        Board b;
        RulesOnlyOwner owner;
        b.mode = mode;
        b.kindCount[0] = 5; // a diamond
        owner.keeper.score = ScoreKeeper::kBonusLifePoints - 1000;
        owner.awardWave(b);
        EXPECT_EQ(owner.keeper.score, ScoreKeeper::kBonusLifePoints) << mode;
        EXPECT_EQ(owner.keeper.lives, mode == MODE_QUEST ? 6 : 5) << mode;
    }
}

TEST(OwnerRules, ProgressAboveTheTargetEndsAnActionLevel) {
    Board b;
    HeadlessGame game;
    b.setOwner(&game);
    buildBoard(b, {"1211", "3434"}, MODE_ACTION); // at rest, with a move
    game.keeper.progress = game.target;
    game.step(b, 20);
    EXPECT_EQ(game.levelCompleteFlag, 0) << "at the target is not above it";
    game.keeper.progress = game.target + 1;
    game.step(b, 20);
    EXPECT_EQ(game.levelCompleteFlag, 1);
}

TEST(OwnerRules, PointerInputWaitsForAnActiveUnfinishedGame) {
    struct Paused : HeadlessGame {
        bool active = true;
        bool isActive() override { return active; }
    };
    Board b;
    Paused game;
    b.setOwner(&game);
    for (const bool active : {false, true}) {
        buildBoard(b, {"123", "456"});
        game.active = active;
        b.mouseButton(1, cx(b, 0), cy(b, 0));
        b.mouseMove(cx(b, 0) + 30, cy(b, 0));
        EXPECT_EQ(b.swapOrigin, active ? 0 : -1) << "a drag swaps only while the game is active";
    }
    buildBoard(b, {"123", "456"});
    game.levelCompleteFlag = 1;
    b.mouseButton(1, cx(b, 0), cy(b, 0));
    EXPECT_EQ(b.selectedCell, -1) << "a finished level takes no clicks";
}

TEST(OwnOwner, BoardWithoutAnOwnerKeepsTheRulesItself) {
    // A solver plays copies of a board that never get an owner: their score and level end
    // must not be dropped.
    Board b;
    auto* own = dynamic_cast<RulesOnlyOwner*>(b.gameScreen);
    ASSERT_NE(own, nullptr);
    HeadlessGame driver;
    gameRandom().state = 77;
    buildBoard(b, kGemBoard, MODE_ACTION);
    own->target = 1e9f;
    ASSERT_TRUE(driver.playSwap(b, 2, 6));
    EXPECT_GE(own->keeper.score, 4 * 20 + 250);
    EXPECT_GE(own->keeper.gems, 1);
    EXPECT_EQ(driver.keeper.score, 0) << "the rules go to the board's owner, not to the driver";

    // A cleared puzzle completes the level.
    buildBoard(b, {"121", "212"}, MODE_PUZZLE);
    ASSERT_TRUE(driver.playSwap(b, 1, 4));
    driver.settle(b);
    EXPECT_EQ(b.giftCount(), 0);
    EXPECT_EQ(own->levelCompleteFlag, 1);

    // An owner set and taken away again leaves the board with its own.
    b.setOwner(&driver);
    EXPECT_EQ(b.gameScreen, &driver);
    b.setOwner(nullptr);
    EXPECT_EQ(b.gameScreen, own);
}

} // namespace
