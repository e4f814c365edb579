// The replays kept in the player's folder: "replays\<n>.gfr", numbered as they were played, the
// last 20 of them, and "replays\highscore-<n>.gfr" for each game that made a high-score entry,
// which stay. Every file goes through the crash-safe writer.
#pragma once
#include <string>

#include "game/replayfile.h"

constexpr int kReplaysKept = 20;

// The game path the next replay will be written to ("replays\12.gfr").
std::string nextReplayPath();
// Writes the replay to that path and removes the plain replays past the last 20. False when it
// could not be written.
bool saveReplay(const Replay& replay, const std::string& gamePath);
// A copy of the replay at that game path stays for good (its game made a high-score entry); the
// copy's game path, or empty when it could not be made.
std::string keepReplay(const std::string& gamePath);
