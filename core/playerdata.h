// The two records every screen shares about the people playing: the current player (index,
// name, tips flag) and the ten-entry high-score table, loaded from and saved to the settings
// and player-list files, and the player list as the game takes it from "profiles.ini".
// Process-wide, main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FileChange;

constexpr int kPlayerNameSize = 64;
// The name entry's limit: a player name is 1 ... 9 bytes of codes 32 ... 255 (Latin-1).
constexpr int kPlayerNameChars = 9;
constexpr int kHighscoreNameSize = 16;
constexpr int kHighscoreCount = 10;

struct CurrentPlayer {
    int32_t index = -1; // place in the player list, -1 for none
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

// A name the name entry could have made; a player's files are named after it, so anything else
// (a name cut to fit, a control byte) could land on another player's files.
bool validPlayerName(const char* name);
// Player names compare without regard to letter case, for ASCII and Latin-1 letters alike.
bool samePlayerName(const char* a, const char* b);
// A name byte as that comparison sees it: ASCII and Latin-1 letters in lower case (ß and ÿ have
// no capital in Latin-1).
uint8_t foldPlayerNameByte(uint8_t c);

// "profiles.ini": [users] "0", "1", ... up to the first empty value, and [main] "current".
struct PlayerList {
    // A [users] key the list leaves out: a name that is not valid, or a name listed before in
    // other letter case (the two would share one player's files). Edited files only: the game
    // never writes either.
    struct LeftOut {
        int key;
        bool duplicate;
    };
    std::vector<std::string> names;
    // The place in `names` of the player "current" names (the first of a name listed twice); -1
    // for none, and when it names a player left out.
    int32_t current = -1;
    std::vector<LeftOut> leftOut;
};
PlayerList readPlayerList();
// Rewrites "profiles.ini" whole: "current", then the names under "0", "1", ... in order, in one
// save together with the `also` changes (a deleted player's files). 0 when written, -1 when not.
int writePlayerList(const std::vector<std::string>& names, int32_t current, const FileChange* also = nullptr,
                    size_t alsoCount = 0);

// The current player of the list, each player it leaves out logged.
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
