// A player's progress record (the ".sav" file): the level, score and level state of each of the
// four modes and the tips switch, 46 bytes with big-endian 16- and 24-bit fields. One reader and
// one writer of those bytes; the game session decides which fields a save replaces.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kSavedGameSize = 46;

// One mode's part of the record. A field the mode does not store stays 0.
struct ModeProgress {
    int32_t level = 1;
    int32_t score = 0;
    int32_t wandCount = 0;    // action, quest
    int32_t seconds = 0;      // quest: time left; action, cube: play time of the level
    int32_t gems = 0;         // of the level
    int32_t levelPoints = 0;  // of the level
    int32_t progress = 0;     // action, cube: the progress bar in whole units
    int32_t lives = 0;        // quest
    int32_t diamonds = 0;     // in the collector
    int32_t highestLevel = 0; // quest: the highest level reached
    // The record held this mode's fields; false means start the mode fresh.
    bool stored = false;
};

// Defaults are what a first save starts from: every level 1, everything else 0.
struct SavedGame {
    ModeProgress puzzle;
    ModeProgress action;
    ModeProgress quest;
    ModeProgress cube;
    bool tipsOff = false;
};

enum class SavedGameRead : uint8_t {
    Whole,   // all 46 bytes were there
    Short,   // cut short: the modes whose fields are whole were read, the others are defaults
    Missing, // no record (or an empty one): defaults
};

// Reads the record from its bytes. Bytes beyond the 46 are ignored. A record cut short never
// yields part of a mode: a mode with a field missing starts fresh (stored false, defaults).
SavedGameRead readSavedGame(const uint8_t* bytes, size_t size, SavedGame& game);
// The 46 bytes. Values too large for their field are stored as the field's largest value
// (a score above 16777215 keeps 16777215 rather than its low 24 bits); negative ones as 0.
std::vector<uint8_t> writeSavedGame(const SavedGame& game);

// The record file at a game path ("data\profiles\anna.sav"); a short record is logged. A mode
// holding a value no game writes (level 0, a quest level past the won quest, more lives than a
// game can earn) is logged and read as no game of that mode (stored false, defaults).
SavedGameRead loadSavedGame(const char* path, SavedGame& game);
// Replaces the file at once (a crash never leaves half a record); false when it was not written.
bool saveSavedGame(const char* path, const SavedGame& game);
