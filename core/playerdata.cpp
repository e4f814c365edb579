#include "core/playerdata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/ini.h"

namespace {

constexpr const char* SETTINGS_FILE = "game.ini";
constexpr const char* PROFILES_FILE = "profiles.ini";

CurrentPlayer thePlayer;
HighScore theTable[kHighscoreCount];

void copyCut(char* destination, size_t size, const char* source) {
    std::snprintf(destination, size, "%s", source ? source : "");
}

} // namespace

CurrentPlayer& currentPlayer() { return thePlayer; }
HighScore* highScores() { return theTable; }

void loadCurrentPlayer() {
    thePlayer.index = iniGetInt(PROFILES_FILE, "main", "current");
    thePlayer.name[0] = '\0';
    if (thePlayer.index != -1) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", thePlayer.index);
        copyCut(thePlayer.name, sizeof thePlayer.name, iniGetString(PROFILES_FILE, "users", key));
    }
}

void loadHighScores() {
    for (int i = 0; i < kHighscoreCount; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "name%d", i);
        copyCut(theTable[i].name, sizeof theTable[i].name, iniGetString(SETTINGS_FILE, "highscores", key));
        std::snprintf(key, sizeof key, "score%d", i);
        theTable[i].score = iniGetInt(SETTINGS_FILE, "highscores", key);
    }
    keepHighScoreOrder(theTable);
}

void keepHighScoreOrder(HighScore* table) {
    // No game scores below 0; entries of equal score keep the order they came in.
    for (int i = 0; i < kHighscoreCount; ++i) table[i].score = std::max(table[i].score, 0);
    std::stable_sort(table, table + kHighscoreCount,
                     [](const HighScore& a, const HighScore& b) { return a.score > b.score; });
}

int saveHighScores() {
    // One rewrite for the whole table: a crash never leaves it half old, half new.
    char keys[2 * kHighscoreCount][16];
    char scores[kHighscoreCount][16];
    IniValue values[2 * kHighscoreCount];
    for (int i = 0; i < kHighscoreCount; ++i) {
        std::snprintf(keys[2 * i], sizeof keys[0], "name%d", i);
        std::snprintf(keys[2 * i + 1], sizeof keys[0], "score%d", i);
        std::snprintf(scores[i], sizeof scores[0], "%d", theTable[i].score);
        values[2 * i] = {keys[2 * i], theTable[i].name};
        values[2 * i + 1] = {keys[2 * i + 1], scores[i]};
    }
    return iniSetStrings(SETTINGS_FILE, "highscores", values, 2 * kHighscoreCount);
}
