// Plays shipped levels with the computer player at a human pace and sums up how they went:
// whether quest levels are won within their time limit, and how much of it they take.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct QuestRun {
    bool prepared = false; // the level started (file accepted, board prepared)
    bool won = false;
    int timeUsedMs = 0; // the whole limit for a lost run
    int limitMs = 0;
    int score = 0;
    int moves = 0;
};

struct QuestStats {
    int runs = 0, wins = 0;
    double medianShare = 0; // of the time limit, a lost run counting as the whole limit
    int medianTimeMs = 0;   // over all runs, likewise
    int medianScore = 0;
    bool allPrepared = true;
};

// Game time the computer player waits on a resting board before each move: a human's pace.
constexpr int kHumanPauseMs = 2000;

// One quest game of the level from a fresh board, the game's random generator seeded first.
// The computer player makes the moves; it spends its magic wands on bad gifts lying on layers.
QuestRun playQuestLevel(const std::vector<uint8_t>& mapBytes, uint32_t seed, int pauseMs = kHumanPauseMs);

// Runs with the seeds 1 .. runs.
QuestStats questStats(const std::vector<uint8_t>& mapBytes, int runs, int pauseMs = kHumanPauseMs);

// The median of a list of numbers (the lower middle one for an even count); 0 for none.
double medianOf(std::vector<double> values);

// One row of the table the check prints: level, win rate, median time used, median score.
std::string statsRow(const std::string& level, const QuestStats& s);
std::string statsHeader();
