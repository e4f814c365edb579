// What a level holds once the session has started it, in each mode and by each way a level
// starts (a new game, the next level, a continued game with or without its stored board): the
// progress target, the gift kinds, the special-gift chances, the clock and the diamond
// collector's size. The rules themselves are tested as pure functions; this holds the session to
// using them for the level it starts.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "session_fixture.h"

namespace {

enum class Start { New, Next, Continued, Resumed };

struct LevelStartCase {
    const char* name;
    int mode;
    Start start;
    int level;
    float target; // action and cube; -1: not a progress level
    std::set<int> kinds;
    int teleport, raduga; // bonusChance[0] and [1]
    int32_t timeLeftMs;   // quest: the level file's whole time; -1: a mode without a time limit
    int collector;
};

// The base boards' own special chances: action keeps them, cube replaces them.
constexpr int kFileTeleport = 7, kFileRaduga = 9;

class LevelStart : public SessionTest {
protected:
    // Base boards with every kind and their own special chances.
    void writeBases() {
        for (const char* base : {"data\\levels\\baseaction.map", "data\\levels\\basecube.map"}) {
            Board b;
            buildBoard(b, std::vector<std::string>(8, "________"));
            for (int k = 0; k < 8; ++k) b.giftEnabled[k] = 1;
            b.bonusChance[0] = kFileTeleport;
            b.bonusChance[1] = kFileRaduga;
            std::vector<uint8_t> bytes;
            b.saveLevelBytes(bytes);
            writeContent(base, std::string(bytes.begin(), bytes.end()));
        }
    }

    bool startMode(RecordingSession& game, int mode, int level) {
        switch (mode) {
        case MODE_QUEST: return game.startQuest(level);
        case MODE_PUZZLE: return game.startPuzzle();
        case MODE_ACTION: return game.startAction();
        default: return game.startCube();
        }
    }

    // The level started as the case says, in `game`.
    void start(RecordingSession& game, const LevelStartCase& c) {
        switch (c.start) {
        case Start::New: ASSERT_TRUE(startMode(game, c.mode, c.level)); break;
        case Start::Next:
            ASSERT_TRUE(startMode(game, c.mode, 1));
            game.level = c.level;
            ASSERT_TRUE(game.nextLevel());
            break;
        case Start::Continued:
        case Start::Resumed: {
            RecordingSession first;
            ASSERT_TRUE(startMode(first, c.mode, 1));
            first.level = c.level;
            if (c.start == Start::Resumed) {
                ASSERT_TRUE(first.nextLevel());
                first.stepIntoPlay(); // saved with its board at the intro
            } else {
                first.saveGame(GameSession::StoredBoard::Remove);
            }
            ASSERT_TRUE(startMode(game, c.mode, 1));
            EXPECT_EQ(game.resumed, c.start == Start::Resumed);
            break;
        }
        }
    }
};

std::set<int> enabledKinds(const Board& b) {
    std::set<int> kinds;
    for (int k = 0; k < kOrdinaryKinds; ++k)
        if (b.giftEnabled[k]) kinds.insert(k);
    return kinds;
}

TEST_F(LevelStart, EachModeStartsItsLevelWithThatLevelsRules) {
    writeBases();
    const std::vector<std::string> board(6, "______"),
        layers = {"111111", "000000", "000000", "000000", "000000", "000000"};
    writeLevel("data\\LEVELS\\QUEST\\level1.map", board, layers, 60, 4);
    writeLevel("data\\LEVELS\\QUEST\\level13.map", board, layers, 75, 6);
    writeLevel("data\\LEVELS\\PUZZLE\\puzzle1.map", {"0120", "1201"}, {}, 0, 3);
    const std::set<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
    const LevelStartCase cases[] = {
        // Quest and puzzle levels keep their file's kinds, chances and clock.
        {"quest 1", MODE_QUEST, Start::New, 1, -1, {0, 1, 2, 3}, 0, 0, 60000, 3},
        {"quest 13", MODE_QUEST, Start::New, 13, -1, {0, 1, 2, 3, 4, 5}, 0, 0, 75000, 5},
        {"puzzle 1", MODE_PUZZLE, Start::New, 1, -1, {0, 1, 2}, 0, 0, -1, 3},
        // Action: 60 per level over 840; five kinds of row (level - 1) mod 5, one more every
        // five levels; the base board's chances (7 and 9).
        {"action 1", MODE_ACTION, Start::New, 1, 900, {2, 4, 3, 0, 1}, 7, 9, -1, 3},
        {"action 2", MODE_ACTION, Start::Next, 2, 960, {1, 2, 4, 7, 3}, 7, 9, -1, 3},
        {"action 6", MODE_ACTION, Start::Next, 6, 1200, {2, 4, 3, 0, 1, 6}, 7, 9, -1, 4},
        {"action 9 continued", MODE_ACTION, Start::Continued, 9, 1380, {5, 3, 0, 1, 6, 2}, 7, 9, -1, 4},
        {"action 16", MODE_ACTION, Start::Next, 16, 1800, all, 7, 9, -1, 5},
        {"action 40", MODE_ACTION, Start::Next, 40, 3240, all, 7, 9, -1, 8},
        // Cube: two kinds, then three from level 3, four from 10; raduga from level 6, teleport
        // from 13.
        {"cube 1", MODE_CUBE, Start::New, 1, 900, {2, 4}, 0, 0, -1, 3},
        {"cube 5", MODE_CUBE, Start::Next, 5, 1140, {4, 3, 1}, 0, 0, -1, 3},
        {"cube 6", MODE_CUBE, Start::Next, 6, 1200, {2, 4, 3}, 0, 50, -1, 4},
        {"cube 12 continued", MODE_CUBE, Start::Continued, 12, 1560, {1, 2, 4, 7}, 0, 50, -1, 5},
        {"cube 13 resumed", MODE_CUBE, Start::Resumed, 13, 1620, {6, 3, 2, 4}, 30, 50, -1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(profiles());
        gamepath::forgetCache();
        RecordingSession game;
        start(game, c);
        if (HasFatalFailure()) return;
        EXPECT_EQ(game.level, c.level);
        if (c.target >= 0) {
            EXPECT_EQ(game.target, c.target);
            EXPECT_EQ(game.keeper.pendingProgress, 0.0f);
        }
        if (c.start != Start::Resumed) {
            EXPECT_EQ(game.keeper.progress, 0.0f);
        }
        EXPECT_EQ(enabledKinds(game.board), c.kinds);
        EXPECT_EQ(game.board.bonusChance[0], c.teleport);
        EXPECT_EQ(game.board.bonusChance[1], c.raduga);
        if (c.timeLeftMs >= 0) {
            EXPECT_EQ(game.board.timeLeft, c.timeLeftMs);
            EXPECT_EQ(game.board.timeTotal, c.timeLeftMs);
        }
        EXPECT_EQ(game.keeper.collectorCapacity, c.collector);
    }
}

} // namespace
