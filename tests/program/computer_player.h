// What the long whole-program runs share: a first player whose tips are off (so that no tip stops
// the computer player), the way out of a game through the in-game menu, a second player made and
// deleted, and the figures a long run takes from the environment.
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

// From the main menu, a second player made in the player list ("+ New player", the name, then a
// second click on the highlighted entry) and made the player, back at the main menu at rest.
// After a kill the player may be listed already: the same clicks then select it.
constexpr const char* kSecondPlayerMade = R"(click 500 120
waitscreen profilemenu 2000
wait 700
click 509 202
waitscreen editname 2000
type Ivy
press ok
waitscreen profilemenu 2000
click 509 252
waitscreen mainmenu 2000
wait 600
)";

// From the main menu, the second player deleted and the first one made the player again, back
// at the main menu at rest.
constexpr const char* kSecondPlayerDeleted = R"(click 500 120
waitscreen profilemenu 2000
wait 700
press delete
waitscreen deletedialog 2000
press yes
waitscreen profilemenu 2000
click 509 227
click 509 227
waitscreen mainmenu 2000
wait 600
)";

// The script with its shared parts filled in: {leave} made kLeaveGame, {newplayer}
// kSecondPlayerMade and {dropplayer} kSecondPlayerDeleted.
inline std::string withParts(std::string script) {
    const struct {
        std::string token;
        const char* text;
    } parts[] = {
        {"{leave}", kLeaveGame}, {"{newplayer}", kSecondPlayerMade}, {"{dropplayer}", kSecondPlayerDeleted}};
    for (const auto& part : parts)
        for (size_t at; (at = script.find(part.token)) != std::string::npos;)
            script.replace(at, part.token.size(), part.text);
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
