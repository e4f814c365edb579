// Makes puzzle designs by playing a clearing backwards: starting from an empty board it puts
// back one run of three at a time and undoes the swap that made it. The search in solver.h
// then proves each design with the game's rules and measures how easy it is to go astray.
#pragma once
#include <cstdint>

#include "board/leveltext.h"

struct PuzzleRecipe {
    int width = 6, height = 6;
    int kinds = 3;
    int runs = 3; // runs of three put back
    uint32_t seed = 1;
};

// False when the recipe cannot be built (too many runs for the board).
bool makePuzzle(const PuzzleRecipe& recipe, LevelDesign& out);

// Share (0..1) of random games, each move picked at random among those that change the board,
// that end stuck with gifts left: how easy the puzzle is to lose.
double trapRate(const Board& start, int games, uint32_t seed);
