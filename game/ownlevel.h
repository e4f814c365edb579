// A level of the player's own: text in the level designers' format, read, checked for play and
// compiled into the bytes the game session starts; the "levels" folder of the player's folder
// where a player puts them, and which of them the current player has won. The command line reads
// the file it was given itself.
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

// "levels" in the player's folder (a path on the machine).
std::string ownLevelsFolder();

// A file of that folder, as the list of the player's own levels shows it.
struct OwnLevelEntry {
    std::string file; // its name in the folder ("ring.txt")
    std::string name; // the level's "name" line, else the file name without ".txt"
    int width = 0, height = 0;
    bool won = false;    // the player has won it
    std::string problem; // why it cannot be played ("line 7, column 12: expected ..."); empty if it can
    std::vector<uint8_t> bytes;
};

// A folder of strays is listed this far.
constexpr size_t kMaxOwnLevels = 200;

// Every plain file of the folder whose name ends in ".txt" (any letter case), by file name; a
// link, a folder or a hidden file is passed over, so nothing outside the folder is read.
std::vector<OwnLevelEntry> listOwnLevels(const char* player);
// Whether the player has won the level of that file, and recording that they have (through the
// INI engine into the player's "levels.ini"); nothing without a player.
bool ownLevelWon(const char* player, const std::string& file);
bool markOwnLevelWon(const char* player, const std::string& file);
