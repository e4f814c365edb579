// A level of the player's own: text in the level designers' format, read, checked for play and
// compiled into the bytes the game session starts. No file access here: the command line reads
// the file it was given, the level list reads the player's folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/leveltext.h"

// Longer than any level could be written (a grid of 140 cells three times, comments around it):
// a larger file is not read.
constexpr size_t kOwnLevelMaxBytes = 64 * 1024;

struct OwnLevel {
    LevelDesign design;
    std::vector<uint8_t> bytes; // the level file the session plays
};

// The text read, checked playable by the quest's rules (the rules a level of the player's own is
// played by) and compiled. False with the place and the reason when it is no such level.
bool ownLevelFromText(const std::string& text, OwnLevel& out, LevelTextError& why);
// The message a refused level gives: "mine.txt: line 7, column 12: expected ...".
std::string ownLevelProblem(const std::string& fileName, const LevelTextError& why);
