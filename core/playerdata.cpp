/*
 * Keeps the current player and the high-score table as file-level records and moves them through
 * the INI engine. readPlayerList scans the [users] keys of profiles.ini, dropping invalid names
 * and case-folded duplicates. loadCurrentPlayer logs what was dropped and copies the current name.
 * The high scores are read key by key from game.ini, clamped and sorted, and written back in one
 * iniSetStrings call.
 */
#include "core/playerdata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/ini.h"
#include "core/log.h"

namespace {

constexpr const char* SETTINGS_FILE = "game.ini";
constexpr const char* PROFILES_FILE = "profiles.ini";

CurrentPlayer thePlayer;
HighScore theTable[kHighscoreCount];

static_assert(kPlayerNameChars < kPlayerNameSize, "a valid name fits the current player's name");

void copyCut(char* destination, size_t size, const char* source) {
    // snprintf with "%s" cuts to size - 1 bytes and always terminates when size > 0; a null source
    // gives "".
    std::snprintf(destination, size, "%s", source ? source : "");
}

// Latin-1 letters: 0xC0 ... 0xFF but the multiplication and division signs.
bool latin1Letter(uint8_t c) { return c >= 0xC0 && c != 0xD7 && c != 0xF7; }

int findName(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (samePlayerName(names[i].c_str(), name.c_str())) return static_cast<int>(i);
    return -1;
}

// The key number and why, never the name itself: it may hold control bytes.
void logLeftOut(const PlayerList::LeftOut& player) {
    const char* why =
        player.duplicate
            ? "profiles.ini [users] name not listed before in other letter case, else left out"
            : "profiles.ini [users] name valid (1 ... 9 characters, no control byte), else left out";
    // The condition is true, so each call writes a record, with the [users] key number as its
    // value.
    GF_LOG_CHECK(true, player.key, why);
}

} // namespace

CurrentPlayer& currentPlayer() { return thePlayer; }
HighScore* highScores() { return theTable; }

bool validPlayerName(const char* name) {
    if (!name) return false;
    size_t length = 0;
    // The check runs on each byte before it is counted, so a tenth byte fails: "ABCDEFGHIJ"
    // returns false at index 9, while the empty name ends the loop at once and fails length > 0.
    for (; name[length]; ++length)
        if (length >= static_cast<size_t>(kPlayerNameChars) || static_cast<uint8_t>(name[length]) < 32)
            return false;
    return length > 0;
}

uint8_t foldPlayerNameByte(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 0x20);
    // 0xC0 ... 0xDE map to 0xE0 ... 0xFE (0xD7 excluded); 0xDF and 0xFF are letters but stay as
    // they are.
    if (latin1Letter(c) && c <= 0xDE) return static_cast<uint8_t>(c + 0x20);
    return c;
}

bool samePlayerName(const char* a, const char* b) {
    const char* p = a ? a : "";
    const char* q = b ? b : "";
    for (; *p && *q; ++p, ++q)
        if (foldPlayerNameByte(static_cast<uint8_t>(*p)) != foldPlayerNameByte(static_cast<uint8_t>(*q)))
            return false;
    // Equal only when both names end together: "Ann" and "ANNA" differ.
    return *p == *q;
}

PlayerList readPlayerList() {
    PlayerList list;
    const int32_t stored = iniGetInt(PROFILES_FILE, "main", "current");
    // Stops at the first empty value, so keys after a gap are never read. A left-out key shifts
    // later names down: with "Ann", "ANN", "Bob" under 0, 1, 2, names is {Ann, Bob}, and a stored
    // current of 2 gives 1, while one of 1 gives 0.
    for (int key = 0;; ++key) {
        // Copied at once: the engine's text lives only until its next call.
        const std::string name = iniGetString(PROFILES_FILE, "users", std::to_string(key).c_str());
        if (name.empty()) break;
        const int listed = findName(list.names, name);
        if (!validPlayerName(name.c_str()) || listed >= 0) {
            list.leftOut.push_back({key, listed >= 0});
            // An invalid name has listed -1, so current becomes -1; a duplicate points at its
            // first listing.
            if (key == stored) list.current = listed;
            continue;
        }
        if (key == stored) list.current = static_cast<int32_t>(list.names.size());
        list.names.push_back(name);
    }
    return list;
}

int writePlayerList(const std::vector<std::string>& names, int32_t current, const FileChange* also,
                    size_t alsoCount) {
    // Starts from empty bytes: whatever else profiles.ini held is not carried into the rewrite.
    IniDocument file;
    file.set("main", "current", std::to_string(current).c_str());
    // A new key goes in at the top of its section: set from the last one up, the file reads
    // "0", "1", ... in order.
    for (size_t i = names.size(); i-- > 0;) file.set("users", std::to_string(i).c_str(), names[i].c_str());
    return iniWriteFile(PROFILES_FILE, file, also, alsoCount);
}

void loadCurrentPlayer() {
    const PlayerList list = readPlayerList();
    for (const PlayerList::LeftOut& player : list.leftOut) logLeftOut(player);
    thePlayer.index = list.current;
    thePlayer.name[0] = '\0';
    if (list.current >= 0)
        copyCut(thePlayer.name, sizeof thePlayer.name, list.names[static_cast<size_t>(list.current)].c_str());
}

void loadHighScores() {
    for (int i = 0; i < kHighscoreCount; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "name%d", i);
        // The engine's text is copied at once, cut to 15 bytes plus the terminator.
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
