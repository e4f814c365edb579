/*
 * Drives the typed cheat codes against a fake game. Each character goes into the screen manager's
 * key history, and applyTypedCheats is asked after it, as a key message would do. The fake counts
 * every change a code makes, so the tests check both what a code sets and that text around or
 * inside a code sets nothing. The key history is shared, so it is cleared before each test and
 * each case.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/cheats.h"
#include "gui/screenmanager.h"

namespace {

// The game state a code may change, with every change counted.
struct FakeGame : CheatTarget {
    int32_t levelNumber = 3;
    int32_t levelComplete = 0, failed = 0;
    int32_t lives = 4;
    int32_t score = 100;
    int32_t timeLeft = 60000;
    // Every setter bumps this, so a test can prove that no setter was called at all.
    int changes = 0;

    int32_t currentLevel() const override { return levelNumber; }
    void setLevel(int32_t n) override { levelNumber = n, ++changes; }
    void setLevelComplete() override { ++levelComplete, ++changes; }
    void setFailed() override { ++failed, ++changes; }
    void setLives(int32_t n) override { lives = n, ++changes; }
    void addScore(int32_t points) override { score += points, ++changes; }
    void setTimeLeft(int32_t ms) override { timeLeft = ms, ++changes; }
};

// Types the text as character messages would: into the history, the codes tested after each.
int type(FakeGame& game, const std::string& text) {
    // Sums what applyTypedCheats reports after each character; with one whole code in the text it
    // should come to 1.
    int applied = 0;
    for (char c : text) {
        ScreenManager::keyHistoryPush(static_cast<uint8_t>(c));
        applied += applyTypedCheats(game);
    }
    return applied;
}

class CheatCodes : public ::testing::Test {
protected:
    void SetUp() override { ScreenManager::keyHistoryReset(); }
};

TEST_F(CheatCodes, EachCodeActsOnceWhenItsLastLetterIsTyped) {
    const struct {
        const char* typed;
        int32_t level, levelComplete, failed, lives, score, timeLeft;
    } cases[] = {
        {"zimbrot", 3, 1, 0, 4, 100, 60000},  {"ZIMBROT", 3, 1, 0, 4, 100, 60000},
        {"wuk8", 7, 1, 0, 4, 100, 60000}, // the level complete screen adds the eighth
        {"Wuk31", 39, 1, 0, 4, 100, 60000},   {"wuk2", 5, 1, 0, 4, 100, 60000},
        {"wUK67", 21, 1, 0, 4, 100, 60000},   {"pobx", 3, 0, 1, 4, 100, 60000},
        {"FLEMIG", 3, 0, 0, 4, 25090, 60000}, {"trocandy", 3, 0, 1, 0, 100, 60000},
        {"q48", 3, 0, 0, 4, 100, 17000},
    };
    for (const auto& c : cases) {
        // Without this, the previous case's letters would still be in the history.
        ScreenManager::keyHistoryReset();
        FakeGame game;
        // The "xy " before and the "abc" after show that a code is found amid other typing and
        // does not act again as more keys follow.
        EXPECT_EQ(type(game, std::string("xy ") + c.typed + "abc"), 1) << c.typed;
        EXPECT_EQ(game.levelNumber, c.level) << c.typed;
        EXPECT_EQ(game.levelComplete, c.levelComplete) << c.typed;
        EXPECT_EQ(game.failed, c.failed) << c.typed;
        EXPECT_EQ(game.lives, c.lives) << c.typed;
        EXPECT_EQ(game.score, c.score) << c.typed;
        EXPECT_EQ(game.timeLeft, c.timeLeft) << c.typed;
    }
}

TEST_F(CheatCodes, EveryCodeOfTheTableIsTypeable) {
    for (const CheatCode& code : kCheatCodes) {
        ScreenManager::keyHistoryReset();
        FakeGame game;
        EXPECT_EQ(type(game, code.word), 1) << code.word;
        EXPECT_GT(game.changes, 0) << code.word;
    }
}

TEST_F(CheatCodes, PartsAndNeighboursOfCodesDoNothing) {
    FakeGame game;
    EXPECT_EQ(type(game, "zimbro wuk wuk3 wuk6 q4 flemi trocand pob"), 0);
    // The same game is kept from the line above, so two changes in all also prove that the parts
    // typed there changed nothing.
    EXPECT_EQ(type(game, "zimbrotzimbrot"), 2) << "typed twice, it acts twice";
    EXPECT_EQ(game.levelComplete, 2);
    EXPECT_EQ(game.changes, 2);
}

} // namespace
