// The resting board: hints, tutorial offers, the countdown, the win signal, the no-moves screen;
// and the computer player, including whole games replayed from one seed.
#include <algorithm>

#include <gtest/gtest.h>

#include "board/autoplay.h"
#include "fixture.h"

namespace {

// Action mode unless said: a quest board without layers would count as won at once.
struct Idle : ::testing::Test {
    Board b;
    RecordingGame game;
    void SetUp() override {
        b.setOwner(&game);
        gameRandom().state = 5;
        b.timeLeft = b.timeTotal = 1000000;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) game.step(b, 20);
    }
};

TEST_F(Idle, HintAfterTenIdleSecondsThenEveryTen) {
    buildBoard(b, {"1211", "3434"}, MODE_ACTION); // the move (1, 0)
    b.timeLeft = b.timeTotal = 1000000;
    steps(500); // 10000 ms: not yet above
    EXPECT_TRUE(game.with("sound help").empty());
    steps(1);
    EXPECT_EQ(game.with("sound help").size(), 1u);
    EXPECT_EQ(b.cells[1].gift->hintPhase, 1);
    EXPECT_EQ(b.cells[0].gift->hintPhase, 0);
    EXPECT_NE(b.cells[1].gift->hintState, 0);
    steps(501);
    EXPECT_EQ(game.with("sound help").size(), 2u);
    // The hint animation ends by itself: 750 ms of the help loop.
    steps(60);
    EXPECT_EQ(b.cells[0].gift->hintState, 0);
    EXPECT_EQ(b.cells[1].gift->hintState, 0);
}

TEST_F(Idle, NoHintWhileAMoveCellIsSelected) {
    buildBoard(b, {"1211", "3434"}, MODE_ACTION);
    b.mouseButton(1, cx(b, 1), cy(b, 1));
    b.buttonReleased();
    steps(1200);
    EXPECT_TRUE(game.with("sound help").empty());
}

TEST_F(Idle, FirstMoveTutorialStopsTheStep) {
    buildBoard(b, {"1211", "3434"}, MODE_ACTION);
    game.acceptTutorial = true;
    steps(1);
    // Placed at the smaller cell of the move, corner + (20, 20).
    EXPECT_EQ(game.with("tutorial"), std::vector<std::string>{"tutorial 270 90 0"});
    EXPECT_EQ(b.idleTime, 0);
}

TEST_F(Idle, CountdownWarningsAndQuestFailure) {
    buildBoard(b, {"1211", "3434"}, MODE_ACTION);
    b.timeLeft = 14040;
    steps(3); // 14020, 14000, 13980
    EXPECT_EQ(game.with("sound warning").size(), 1u);
    b.timeLeft = 15040;
    game.log.clear();
    steps(3); // 15000 offers the time tutorial but is no warning yet
    EXPECT_TRUE(game.with("sound warning").empty());
    EXPECT_EQ(game.with("tutorial 274"), std::vector<std::string>{"tutorial 274 550 1"});
    b.mode = MODE_QUEST;
    b.remainingLayers = 1;
    b.timeLeft = 20;
    steps(1);
    EXPECT_EQ(game.failedFlag, 1);
    // Action mode counts down too but never fails on it.
    game.failedFlag = 0;
    b.mode = MODE_ACTION;
    b.timeLeft = 20;
    steps(2);
    EXPECT_EQ(game.failedFlag, 0);
}

TEST_F(Idle, QuestWinSignalsOnceAndCompletesAtRest) {
    buildBoard(b, {"1213", "4166", "2345"});
    setLayers(b, {"0100", "0000", "0000"});
    b.startSwap(1, 5);
    ASSERT_TRUE(runUntilRest(b, game) || game.levelCompleteFlag);
    EXPECT_EQ(b.remainingLayers, 0);
    EXPECT_EQ(game.with("sound done").size(), 1u);
    EXPECT_EQ(game.levelCompleteFlag, 1);
}

TEST_F(Idle, PuzzleWithoutMovesOpensTheScreenOnceAndIgnoresClicks) {
    buildBoard(b, {"12", "34"}, MODE_PUZZLE);
    steps(3);
    EXPECT_EQ(game.with("nomoves").size(), 1u);
    EXPECT_EQ(b.noMovesScreen, 1);
    b.mouseButton(1, cx(b, 0), cy(b, 0));
    EXPECT_EQ(b.selectedCell, -1);
    // An empty puzzle board is solved instead.
    buildBoard(b, {"__", "__"}, MODE_PUZZLE);
    b.noMovesScreen = false;
    steps(1);
    EXPECT_EQ(game.levelCompleteFlag, 1);
}

TEST_F(Idle, HoveredGiftWobblesAndComesToRest) {
    buildBoard(b, {"1211", "3434"}, MODE_ACTION);
    b.mouseMove(cx(b, 5), cy(b, 5));
    steps(20);
    Gift* g = b.cells[5].gift;
    EXPECT_GT(g->wobble, 10);
    EXPECT_EQ(g->animated, 1);
    EXPECT_GT(g->animTime, 0);
    b.mouseMove(0, 0);
    steps(60);
    EXPECT_EQ(g->wobble, 0);
    EXPECT_EQ(g->animated, 0);
}

TEST_F(Idle, GiftHoveredAsItStartsMovingLandsWithoutWobble) {
    // The pointer rests on the 2; it is swapped down while the 1 completes the top row.
    buildBoard(b, {"211", "134"}, MODE_PUZZLE);
    Gift* moved = b.cells[0].gift;
    b.mouseMove(cx(b, 0), cy(b, 0));
    steps(1);
    ASSERT_EQ(moved->hovered, 1);
    b.startSwap(0, 3);
    float most = 0;
    for (int i = 0; i < 100; ++i) {
        game.step(b, 20);
        most = std::max(most, moved->wobble);
    }
    EXPECT_EQ(b.cells[3].gift, moved);
    EXPECT_EQ(most, 0);
    EXPECT_EQ(moved->animated, 0);
}

TEST_F(Idle, CubeHintNamingAnInactiveCellBlinksTheGiftThatIsThere) {
    // The four 1s of the window want cell 3, which is inactive: the move (3, 1).
    buildBoard(b, {"21", "1.", "11"}, MODE_CUBE);
    ASSERT_EQ(b.findMove().first, 3);
    steps(501);
    EXPECT_EQ(game.with("sound help").size(), 1u);
    EXPECT_EQ(b.cells[1].gift->hintState, 1);
    EXPECT_EQ(b.cells[1].gift->hintPhase, 0);
}

TEST_F(Idle, ComputerPlayerTakesTheBiggestClear) {
    // Dropping the 1 of the middle row into the top row clears five; nothing else clears more.
    buildBoard(b, {"11311", "24142", "35353"});
    AutoPlayer player(b);
    const Move m = player.chooseMove();
    EXPECT_EQ(m.first, 2);
    EXPECT_EQ(m.second, 7);
    EXPECT_EQ(player.moveGain({2, 7}), 5);
    EXPECT_EQ(player.moveGain({0, 1}), 0);
    // Played through the pointer after the pause.
    for (int t = 0; t < 480; t += 20) player.update(20);
    EXPECT_EQ(player.movesMade, 0);
    player.update(20);
    EXPECT_EQ(player.movesMade, 1);
    EXPECT_EQ(b.swapOrigin, 7);
    EXPECT_EQ(b.cells[7].swapPartner, 2);
}

TEST_F(Idle, ComputerPlayerUsesSpecialGiftsOnlyWhenNoSwapClears) {
    // T and t are teleport gifts of kinds 0 and 1; R a raduga gift.
    struct Case {
        const char* name;
        std::vector<std::string> gifts;
        int mode;
        Move expected;
        int gain;
    };
    const Case cases[] = {
        {"two teleports side by side: the only cube move", {"11", "T1", "t2"}, MODE_CUBE, {2, 4}, 4},
        {"a raduga takes its neighbour's kind", {"11R", "234"}, MODE_ACTION, {2, 1}, 3},
        {"a teleport reaches across the board", {"112", "345", "60t"}, MODE_ACTION, {8, 2}, 3},
        {"a plain swap goes before a teleport", {"110", "231", "t45"}, MODE_ACTION, {2, 5}, 3},
        {"even one that clears less", {"1101", "2324", "5t67"}, MODE_ACTION, {2, 3}, 3},
    };
    for (const Case& c : cases) {
        buildBoard(b, c.gifts, c.mode);
        AutoPlayer player(b);
        const Move m = player.chooseMove();
        EXPECT_EQ(m.first, c.expected.first) << c.name;
        EXPECT_EQ(m.second, c.expected.second) << c.name;
        EXPECT_EQ(player.moveGain(m), c.gain) << c.name;
        // Its two clicks are a move the board takes.
        clickCell(b, m.first);
        clickCell(b, m.second);
        EXPECT_TRUE(b.busy) << c.name;
    }
}

struct GameSnapshot {
    std::vector<std::string> kinds;
    int32_t score;
    uint32_t randomState;
    int moves;
    int levels;
    bool operator==(const GameSnapshot&) const = default;
};

// Plays action mode on a full board for `ms` of game time, restarting the level each time the
// progress bar fills.
GameSnapshot playAction(uint32_t seed, int ms) {
    gameRandom().state = seed;
    Board b;
    HeadlessGame game;
    b.setOwner(&game);
    buildBoard(b, std::vector<std::string>(10, std::string(14, '_')), MODE_ACTION);
    for (int& e : b.giftEnabled) e = 0;
    for (int k = 0; k < 6; ++k) b.giftEnabled[k] = 1;
    b.bonusChance[0] = 20;
    b.bonusChance[1] = 20;
    game.target = 2000;
    game.startLevel(b);
    AutoPlayer player(b, 300);
    int levels = 0;
    for (int t = 0; t < ms; t += 20) {
        if (game.levelCompleteFlag) {
            ++levels;
            game.startLevel(b);
        }
        player.update(20);
        game.step(b, 20);
    }
    return {kinds(b), game.keeper.score, gameRandom().state, player.movesMade, levels};
}

TEST(Replay, SameSeedSameGameAfterTenMinutes) {
    const GameSnapshot a = playAction(31337, 10 * 60 * 1000);
    const GameSnapshot b = playAction(31337, 10 * 60 * 1000);
    EXPECT_EQ(a, b);
    EXPECT_GT(a.moves, 100);
    EXPECT_GT(a.levels, 0);
    EXPECT_GT(a.score, 0);
    const GameSnapshot c = playAction(31338, 10 * 60 * 1000);
    EXPECT_NE(a.randomState, c.randomState);
}

TEST(Replay, ComputerClearsAQuestLevel) {
    gameRandom().state = 8;
    Board b;
    HeadlessGame game;
    b.setOwner(&game);
    buildBoard(b, std::vector<std::string>(8, std::string(8, '_')), MODE_QUEST);
    for (int& e : b.giftEnabled) e = 0;
    for (int k = 0; k < 5; ++k) b.giftEnabled[k] = 1;
    setLayers(
        b, {"00000000", "00000000", "00000000", "00000000", "00000000", "00000000", "11111111", "22233222"});
    b.timeTotal = 600000;
    ASSERT_TRUE(game.startLevel(b));
    AutoPlayer player(b, 200);
    for (int t = 0; t < 600000 && !game.levelCompleteFlag; t += 20) {
        player.update(20);
        game.step(b, 20);
    }
    EXPECT_EQ(game.levelCompleteFlag, 1);
    EXPECT_EQ(b.remainingLayers, 0);
    EXPECT_EQ(game.failedFlag, 0);
}

} // namespace
