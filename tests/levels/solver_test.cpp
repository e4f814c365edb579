// The puzzle solver: shortest clearings found and proven with the board's own rules, boards
// without a clearing told apart from a search that gave up, locked gifts never picked up.
#include <string>

#include <gtest/gtest.h>

#include "tools/levelc/leveltext.h"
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
