// The two records every screen shares about the people playing: the current player (index,
// name, tips flag) and the ten-entry high-score table, loaded from and saved to the settings
// and player-list files. Process-wide, main thread only.
#pragma once
#include <cstdint>

constexpr int kPlayerNameSize = 64;
constexpr int kHighscoreNameSize = 16;
constexpr int kHighscoreCount = 10;

struct CurrentPlayer {
    int32_t index = -1; // "profiles.ini" users slot, -1 for none
    char name[kPlayerNameSize] = {};
    int32_t tipsEnabled = 1;
};

struct HighScore {
    char name[kHighscoreNameSize] = {};
    int32_t score = 0;
};

CurrentPlayer& currentPlayer();
// Best first.
HighScore* highScores();

// "profiles.ini" [main] "current", and that user's name from [users]; longer names are cut.
void loadCurrentPlayer();
// "game.ini" [highscores] "name0".."name9" and "score0".."score9", in table order whatever
// order the file had them in.
void loadHighScores();
// A table as the game keeps it: scores of at least 0, best first (a stable sort: of equal
// scores the earlier entry stays first).
void keepHighScoreOrder(HighScore* table);
// The whole table in one rewrite of the file (at exit, and whenever an entry is added so that a
// crash loses no new entry): 0 when written, -1 when not.
int saveHighScores();
