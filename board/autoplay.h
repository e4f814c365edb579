// A computer player that plays a board through its own pointer input (mouseMove, mouseButton),
// choosing the move that clears the most right away; for soak runs, benchmarks and demos.
#pragma once
#include <vector>

#include "board/board.h"

// One left click at the centre of a cell, as the game screen passes it on: the pointer moves
// there, the button goes down and comes up.
void clickCell(Board& board, int cell);

// The arrows that walk the board's keyboard cursor from one cell to another, fewest first
// (through Board::cursorTarget); false when the cursor cannot get there.
bool cursorPath(const Board& board, int from, int to, std::vector<CursorKey>& out);

class AutoPlayer {
public:
    // pauseMs: game time the board must rest before the next move.
    explicit AutoPlayer(Board& board, int pauseMs = 500) : board_(board), pauseMs_(pauseMs) {}

    // Call once per step before the board's step.
    void update(int dt);
    // The move it would play on the board as it lies, or none: the swap that clears the most,
    // or when no swap clears anything, the best use of a raduga or teleport gift.
    Move chooseMove() const;
    // What move m (first click, second click) would clear at once (cells, with layers counting
    // extra); 0 when it makes no match.
    int moveGain(const Move& m) const;

    int movesMade = 0;

private:
    Board& board_;
    int pauseMs_;
    int restTime_ = 0;
};
