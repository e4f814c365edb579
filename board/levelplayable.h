// Whether a level that reads is one a player can play: what a level of the player's own must pass
// before the game starts it, and what levelc checks of a design. Uses the board's own level start,
// so what it accepts is what a level start accepts.
#pragma once
#include "board/leveltext.h"

// True when the design can be played by the rules of its mode. Otherwise false, with the reason
// at the place in the design's text that it concerns:
//   - every mode: at least one active cell, and a possible first move once the board's own level
//     start has filled it and re-rolled it as it does in play (a puzzle is not re-rolled);
//   - quest: a time limit of a second or more (a level file's 0 would keep whatever limit the
//     level before had), something to clear (a layered, score or wand cell), and every such cell
//     in a row or column of three active cells, so that a match can reach it;
//   - puzzle: gifts to clear.
// The game's random generator is left as it was found.
bool checkPlayable(const LevelDesign& design, LevelTextError& why);
