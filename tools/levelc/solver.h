// Proves puzzle boards solvable: a breadth-first search over the swaps a player can make, each
// swap played out with the board's own rules (puzzle mode: no new gifts, cleared board wins).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

struct PuzzleSolution {
    bool solved = false;
    // The swaps in the order to play them; the shortest sequence when solved.
    std::vector<Move> moves;
    // Distinct boards the search reached; the search gives up after its limit.
    int boardsSeen = 0;
    bool gaveUp = false;
};

// Loads a level file into the board as puzzle mode starts it (locks applied); false when the
// file is refused.
bool startPuzzleBoard(Board& board, const std::vector<uint8_t>& mapBytes);

// Searches from a board at rest. The shortest solution is found unless the search gives up.
PuzzleSolution solvePuzzle(const Board& start, int maxBoards = 200000);

// Plays the swaps one after another on a copy of the board, as a player would; true when every
// swap matched and the board ends with no gift left.
bool replayPuzzle(const Board& start, const std::vector<Move>& moves);

// The swaps that match something on a board at rest (both gifts movable, and not both special:
// a player can only swap a special gift by picking its partner first).
std::vector<Move> matchingSwaps(const Board& board);

// "r1c2-r1c3 ..." (rows and columns from 1), for reports.
std::string describeMoves(const Board& board, const std::vector<Move>& moves);
