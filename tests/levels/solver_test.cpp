// The puzzle solver: shortest clearings found and proven with the board's own rules, special
// gifts searched, proofs replayed as clicks, boards without a clearing told apart from a search
// that gave up, locked gifts never picked up.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/leveltext.h"
#include "tools/levelc/solver.h"

namespace {

// A puzzle of kinds 0, 1, 4 and 6 that takes three swaps; some first swaps lead nowhere.
const char* const THREE_SWAPS = "..61.\n..144\n..461\n.1161\n";

std::string puzzle(const std::string& gifts, const std::string& locks = "") {
    std::string cells, text = "mode puzzle\nkinds 0 1 2 3 4 5 6 7\ncells\n";
    for (size_t at = 0; at < gifts.size(); at = gifts.find('\n', at) + 1)
        cells += std::string(gifts.find('\n', at) - at, 'o') + "\n";
    text += cells + "\ngifts\n" + gifts;
    if (!locks.empty()) text += "\nlocks\n" + locks;
    return text;
}

void start(Board& board, const std::string& text) {
    LevelDesign d;
    std::string error;
    ASSERT_TRUE(parseLevelText(text, d, error)) << error;
    ASSERT_TRUE(startPuzzleBoard(board, encodeLevel(d)));
}

TEST(PuzzleSolver, FindsTheShortestClearing) {
    struct Case {
        const char* name;
        std::string gifts;
        size_t swaps;
    };
    const Case cases[] = {
        {"one swap makes a run, the fall makes the next", "..0..\n11010\n", 1},
        {"one swap makes two runs at once", "00100\n11011\n", 1},
        {"two boards side by side", "00100.22322\n11011.33233\n", 2},
        {"three swaps with dead ends", THREE_SWAPS, 3},
    };
    for (const Case& c : cases) {
        Board b;
        start(b, puzzle(c.gifts));
        const PuzzleSolution s = solvePuzzle(b);
        ASSERT_TRUE(s.solved) << c.name;
        EXPECT_FALSE(s.gaveUp) << c.name;
        EXPECT_EQ(s.moves.size(), c.swaps) << c.name << ": " << describeMoves(b, s.moves);
        EXPECT_TRUE(replayPuzzle(b, s.moves)) << c.name;
        EXPECT_GT(b.giftCount(), 0) << "the search plays on copies, never on the start board";
    }
}

TEST(PuzzleSolver, ABoardWithoutAClearingIsNotSolved) {
    const std::string boards[] = {
        "..0..\n11011\n", // four gifts of kind 1
        "01\n10\n",       // nothing ever matches
        "00100\n22122\n", // two runs of the right length each leave the 1s apart
    };
    for (const std::string& gifts : boards) {
        Board b;
        start(b, puzzle(gifts));
        const PuzzleSolution s = solvePuzzle(b);
        EXPECT_FALSE(s.solved) << gifts;
        EXPECT_FALSE(s.gaveUp) << gifts;
        EXPECT_TRUE(s.moves.empty()) << gifts;
    }
}

TEST(PuzzleSolver, GivesUpOnlyAtItsLimit) {
    Board b;
    start(b, puzzle(THREE_SWAPS));
    const PuzzleSolution s = solvePuzzle(b, 2);
    EXPECT_FALSE(s.solved);
    EXPECT_TRUE(s.gaveUp);
}

TEST(PuzzleSolver, ReplayRefusesWrongOrIncompleteSwaps) {
    Board b;
    start(b, puzzle(THREE_SWAPS));
    const PuzzleSolution s = solvePuzzle(b);
    ASSERT_TRUE(s.solved);
    std::vector<Move> shortOfOne(s.moves.begin(), s.moves.end() - 1);
    EXPECT_FALSE(replayPuzzle(b, shortOfOne)) << "gifts are left";
    std::vector<Move> swapped = s.moves;
    std::swap(swapped[0], swapped[1]);
    EXPECT_FALSE(replayPuzzle(b, swapped));
    EXPECT_FALSE(replayPuzzle(b, {{0, 1}})) << "a swap of two empty cells matches nothing";
}

// Only a special gift clears these; a search over line swaps alone finds nothing.
// Raduga: "0 0 R 0": the swap with the last 0 leaves the raduga alone; taking either
// neighbour's colour makes a run of four.
const char* const RADUGA_ONLY = "00R0\n";
// Teleport: the left part clears only when its teleport gift (kind 1) changes places with the 0
// at its end, four cells away. The right part is an ordinary swap; played first, it would leave
// the board without a line move, and the game would open the no-moves screen.
const char* const TELEPORT_ONLY = "00b.110.223233\n";
const char* const TELEPORT_PART = "00b.110\n";

TEST(PuzzleSolver, FindsClearingsThatNeedASpecialGift) {
    const std::pair<std::string, size_t> cases[] = {{RADUGA_ONLY, 1}, {TELEPORT_ONLY, 2}};
    for (const auto& [gifts, length] : cases) {
        Board b;
        start(b, puzzle(gifts));
        const PuzzleSolution s = solvePuzzle(b);
        ASSERT_TRUE(s.solved) << gifts;
        EXPECT_EQ(s.moves.size(), length) << gifts << describeMoves(b, s.moves);
        EXPECT_EQ(s.specialMoves, 1) << gifts;
        EXPECT_TRUE(replayPuzzle(b, s.moves)) << gifts;
    }
}

TEST(PuzzleSolver, ABoardWithoutALineMoveIsStuckEvenWithASpecial) {
    // The move search that keeps a puzzle going knows only line swaps: with none left the
    // no-moves screen opens and takes the clicks, so the teleport can no longer be played.
    Board b;
    start(b, puzzle(TELEPORT_PART));
    const PuzzleSolution s = solvePuzzle(b);
    EXPECT_FALSE(s.solved);
    EXPECT_FALSE(s.gaveUp);
    EXPECT_FALSE(replayPuzzle(b, {{2, 6}}));
    Board whole;
    start(whole, puzzle(TELEPORT_ONLY));
    EXPECT_FALSE(replayPuzzle(whole, {{10, 11}, {2, 6}})) << "the swap first leaves the teleport stuck";
}

TEST(PuzzleSolver, ReplayIsThePlayersClicks) {
    Board b;
    start(b, puzzle(TELEPORT_ONLY));
    const std::vector<Move> proof = {{2, 6}, {10, 11}};
    ASSERT_TRUE(replayPuzzle(b, proof));
    EXPECT_EQ(b.giftCount(), 12) << "the replay plays on a copy";
    struct Tampered {
        const char* name;
        std::vector<Move> moves;
    };
    const Tampered tampered[] = {
        {"the teleport's clicks the other way round only select", {{6, 2}, {10, 11}}},
        {"the teleport to the wrong gift", {{2, 5}, {10, 11}}},
        {"a swap that matches nothing", {{2, 6}, {9, 10}, {10, 11}}},
        {"two cells apart: the second click only selects", {{2, 6}, {10, 12}}},
        {"a click on an empty cell", {{3, 4}, {2, 6}, {10, 11}}},
        {"a move after the board is cleared", {{2, 6}, {10, 11}, {0, 1}}},
        {"a move short", {{2, 6}}},
        {"cells off the board", {{2, 6}, {10, 140}}},
    };
    for (const Tampered& t : tampered) EXPECT_FALSE(replayPuzzle(b, t.moves)) << t.name;

    Board raduga;
    start(raduga, puzzle(RADUGA_ONLY));
    EXPECT_TRUE(replayPuzzle(raduga, {{2, 3}}));
    EXPECT_FALSE(replayPuzzle(raduga, {{3, 2}})) << "the 0 clicked first swaps with the raduga instead";
}

TEST(PuzzleSolver, PlayClicksLeavesARefusedBoardAsItWas) {
    Board b;
    PuzzleGame game;
    start(b, puzzle(TELEPORT_ONLY));
    b.setOwner(&game);
    EXPECT_FALSE(playClicks(b, game, {0, 4})) << "not neighbours";
    EXPECT_EQ(b.selectedCell, -1);
    EXPECT_FALSE(playClicks(b, game, {9, 10})) << "swapped back";
    EXPECT_EQ(b.giftCount(), 12);
    EXPECT_TRUE(playClicks(b, game, {10, 11}));
    EXPECT_EQ(b.giftCount(), 6);
}

TEST(PuzzleSolver, LockedGiftsAreNeverPickedUp) {
    Board free, locked;
    start(free, puzzle(THREE_SWAPS));
    start(locked, puzzle(THREE_SWAPS, ".....\n.....\n..1..\n.....\n"));
    const PuzzleSolution s = solvePuzzle(free);
    ASSERT_TRUE(s.solved);
    // The first swap of the free board's clearing moves the gift that is now locked.
    EXPECT_TRUE(s.moves[0].first == 12 || s.moves[0].second == 12);
    EXPECT_FALSE(replayPuzzle(locked, s.moves));
    for (const Move& m : locked.legalMoves()) {
        EXPECT_NE(m.first, 12);
        EXPECT_NE(m.second, 12);
    }
    const PuzzleSolution other = solvePuzzle(locked);
    if (other.solved) {
        EXPECT_TRUE(replayPuzzle(locked, other.moves));
    }
}

} // namespace
