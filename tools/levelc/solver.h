// Proves puzzle boards solvable: a breadth-first search over every move the board offers a
// player (swaps, raduga and teleport moves), each played as clicks with the board's own rules
// (puzzle mode: no new gifts, a board without a move is stuck, a cleared board wins).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/scoring.h"

struct PuzzleSolution {
    bool solved = false;
    // The moves in the order to play them, each as (first click, second click); the shortest
    // sequence when solved.
    std::vector<Move> moves;
    // How many of those moves click a raduga or teleport gift.
    int specialMoves = 0;
    // Distinct boards the search reached; the search gives up after its limit.
    int boardsSeen = 0;
    bool gaveUp = false;
};

// The game screen as far as a puzzle goes: a board left with gifts and no move opens the
// no-moves screen, which then takes every click until undo.
class PuzzleGame : public HeadlessGame {
public:
    bool openNoMovesScreen() override { return true; }
};

// Loads a level file into the board as puzzle mode starts it (locks applied); false when the
// file is refused.
bool startPuzzleBoard(Board& board, const std::vector<uint8_t>& mapBytes);

// Plays one move on a board at rest as a player does: a click at the centre of each of its
// cells, then 20 ms steps until the board rests again (the board is then played by `game`).
// True when the board took the move and rests changed; false when a cell is off the board, the
// clicks were refused, the swap was swapped back or the board never came to rest.
bool playClicks(Board& board, PuzzleGame& game, const Move& move);

// Searches from a board at rest. The shortest solution is found unless the search gives up.
PuzzleSolution solvePuzzle(const Board& start, int maxBoards = 200000);

// Plays the moves as clicks on a copy of the board, letting it rest before each; true when
// every move changed the board and it ends cleared, the level complete.
bool replayPuzzle(const Board& start, const std::vector<Move>& moves);

// "r1c2-r1c3 ..." (rows and columns from 1, first click first), for reports.
std::string describeMoves(const Board& board, const std::vector<Move>& moves);
