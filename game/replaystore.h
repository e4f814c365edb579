// The replays kept in the player's folder: "replays\<n>.gfr", numbered as they were played, the
// last 20 of them, and "replays\highscore-<n>.gfr" for each game that made a high-score entry,
// which stay. Every file goes through the crash-safe writer.
#pragma once
#include <cstdint>
#include <string>

#include "game/replayfile.h"

constexpr int kReplaysKept = 20;

// The game path the next replay will be written to ("replays\12.gfr").
std::string nextReplayPath();
// Writes the replay to that path and removes the plain replays past the last 20. False when it
// could not be written.
bool saveReplay(const Replay& replay, const std::string& gamePath);
// A copy of the replay at that game path stays while the high-score entry its game made (that
// name, that score) is in the table ("replays\highscore-<score>-<name in hex>.gfr"); the copies
// of entries the table no longer holds go in the same save. False when it could not be kept.
bool keepReplayForHighScore(const std::string& gamePath, const char* name, int32_t score);
// The game path of the replay kept for a high-score entry, whether or not there is one.
std::string highScoreReplayPath(const char* name, int32_t score);
