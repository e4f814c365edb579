// What `levelc check` says of a level written as text, a player's or a designer's: refused with
// the place and the reason, or accepted with how hard it is. A quest level is played by the
// computer player at a human pace; a puzzle must be proven clearable through clicks.
#pragma once
#include <string>

#include "tools/levelc/levelcheck.h"
#include "tools/levelc/solver.h"

struct DesignVerdict {
    bool accepted = false;
    // One line: "line 5, column 2: expected ..." for a refused level; for an accepted one its
    // mode, size and how hard it is.
    std::string said;
    QuestStats quest;      // a quest level's games
    PuzzleSolution puzzle; // a puzzle's clearing
};

// Reads, checks playable and measures the design: `runs` seeded quest games, or the solver's
// search for a puzzle.
DesignVerdict checkDesign(const std::string& text, int runs);
