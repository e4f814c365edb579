/*
 * Turns a level written as text into a one-line verdict. Parsing or the playable check failing
 * puts their reason in `said` and leaves the level refused. Otherwise `said` starts with mode and
 * size. Quest levels are then judged by seeded computer games, puzzles by the solver's search, and
 * other modes are accepted as they are.
 */
#include "tools/levelc/designcheck.h"

#include <cstdio>

#include "board/levelplayable.h"
#include "board/leveltext.h"

namespace {

// Any mode not matched here, MODE_QUEST included, is named "quest".
const char* modeName(int mode) {
    switch (mode) {
    case MODE_PUZZLE: return "puzzle";
    case MODE_ACTION: return "action";
    case MODE_CUBE: return "cube";
    default: return "quest";
    }
}

void measureQuest(const LevelDesign& design, int runs, DesignVerdict& v) {
    v.quest = questStats(encodeLevel(design), runs);
    // Acceptance needs every seeded game to start; how many were won does not matter.
    v.accepted = v.quest.allPrepared;
    char line[160];
    // A medianShare of 0.5 prints as "50%".
    std::snprintf(line, sizeof line, ", %d s: won %d of %d games, median %.0f%% of the time limit",
                  design.timeLimit, v.quest.wins, v.quest.runs, 100 * v.quest.medianShare);
    v.said += line;
    if (!v.accepted) v.said += " (some games could not start)";
}

void provePuzzle(const LevelDesign& design, DesignVerdict& v) {
    Board board;
    // A refused board leaves `accepted` false.
    if (!startPuzzleBoard(board, encodeLevel(design))) {
        v.said += ": the game refuses this level";
        return;
    }
    v.puzzle = solvePuzzle(board);
    // A found solution counts only if its moves also replay on the board to a clearing.
    v.accepted = v.puzzle.solved && replayPuzzle(board, v.puzzle.moves);
    char line[160];
    if (v.accepted)
        std::snprintf(line, sizeof line, ": cleared in %zu moves (%d with specials): %s",
                      v.puzzle.moves.size(), v.puzzle.specialMoves,
                      describeMoves(board, v.puzzle.moves).c_str());
    else
        std::snprintf(line, sizeof line, ": no clearing through clicks%s (%d boards seen)",
                      v.puzzle.gaveUp ? " found before the search gave up" : " exists", v.puzzle.boardsSeen);
    v.said += line;
}

} // namespace

DesignVerdict checkDesign(const std::string& text, int runs) {
    DesignVerdict v;
    LevelDesign design;
    LevelTextError why;
    // A parse failure skips the playable check, and either failure leaves its reason in `why`.
    if (!parseLevelText(text, design, why) || !checkPlayable(design, why)) {
        v.said = why.text();
        return v;
    }
    v.said = std::string(modeName(design.mode)) + " " + std::to_string(design.width) + " x " +
             std::to_string(design.height);
    if (design.mode == MODE_QUEST)
        measureQuest(design, runs, v);
    else if (design.mode == MODE_PUZZLE)
        provePuzzle(design, v);
    else
        v.accepted = true;
    return v;
}
