// What the long whole-program runs share: a first player whose tips are off (so that no tip stops
// the computer player), the way out of a game through the in-game menu, and the figures a long
// run takes from the environment.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "game/savedgame.h"
#include "program_fixture.h"

// Out of a game through the in-game menu, which saves, back to the main menu at rest.
constexpr const char* kLeaveGame = R"(key ESCAPE
waitscreen resumemenu 2000
wait 700
press mainmenu
waitscreen confirm_dlg 2000
press ok
waitscreen mainmenu 3000
wait 600
)";

// The script with every {leave} made kLeaveGame.
inline std::string withLeave(std::string script) {
    for (size_t at; (at = script.find("{leave}")) != std::string::npos;) script.replace(at, 7, kLeaveGame);
    return script;
}

// "profiles.ini" and "anna.sav" of the player anna, tips off, as written into a player's folder.
struct PlayerFile {
    const char* path;
    std::string bytes;
};
inline std::vector<PlayerFile> tiplessPlayer() {
    SavedGame record;
    record.tipsOff = true;
    const std::vector<uint8_t> bytes = writeSavedGame(record);
    return {{"profiles.ini", "[main]\r\ncurrent=0\r\n[users]\r\n0=anna\r\n"},
            {"data/profiles/anna.sav", std::string(bytes.begin(), bytes.end())}};
}

// From the logo to the main menu at rest, as anna.
constexpr const char* kToMainMenu =
    "waitscreen logo 10000\nplayer anna\npress start 20000\nwaitscreen mainmenu 3000\nwait 600\n";

// The number in the environment variable `name`, or `fallback` when it is unset or empty.
inline int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}
