// The player's settings files from arbitrary bytes, the same text standing as "game.ini" and as
// "profiles.ini": the current player and the high-score table read as at start-up, the table
// written back as at exit and read again unchanged, the player's file names kept inside the
// players' folder, and the player chosen again as a script (and the player list) does.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "core/playerdata.h"
#include "game/profilefiles.h"
#include "scratch_roots.h"
#include "shell/gamecommands.h"

namespace {

std::string scratch;

bool terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

// A player's file is a plain name inside "data\profiles".
void checkProfilePath(const char* player) {
    constexpr char kFolder[] = "data\\profiles\\";
    const std::string path = profileFilePath(player, ProfileFile::Progress);
    if (!*player) {
        if (!path.empty()) abort();
        return;
    }
    if (path.rfind(kFolder, 0) != 0) abort();
    const std::string file = path.substr(sizeof kFolder - 1);
    if (file.find_first_of("\\/") != std::string::npos || file == ".." || file.empty()) abort();
}

// A write may be refused only where the section's header line runs on into another "[", which
// leaves the section no room for any key.
bool takesNewKeys(const char* file, const char* section) {
    return iniSetString(file, section, "fuzzprobe", "1") == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = fuzzing::useScratchRoots("settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fileSaveWhole("game.ini", data, size);
    fileSaveWhole("profiles.ini", data, size);
    iniRelease();

    loadCurrentPlayer();
    const CurrentPlayer player = currentPlayer();
    if (!terminated(player.name, sizeof player.name)) abort();
    if (player.index == -1 && player.name[0]) abort();
    checkProfilePath(player.name);

    loadHighScores();
    HighScore table[kHighscoreCount];
    for (int i = 0; i < kHighscoreCount; ++i) {
        table[i] = highScores()[i];
        if (!terminated(table[i].name, sizeof table[i].name)) abort();
    }
    if (saveHighScores() == 0) {
        iniRelease();
        loadHighScores();
        for (int i = 0; i < kHighscoreCount; ++i)
            if (std::strcmp(table[i].name, highScores()[i].name) != 0 ||
                table[i].score != highScores()[i].score)
                abort();
    } else if (takesNewKeys("game.ini", "highscores")) {
        abort();
    }

    // Chosen again by name: the entry it names in the list is that player.
    const std::string name = player.name[0] ? player.name : "fuzz";
    if (!scriptSelectPlayer(name)) {
        if (takesNewKeys("profiles.ini", "main") && takesNewKeys("profiles.ini", "users")) abort();
        return 0;
    }
    const CurrentPlayer& chosen = currentPlayer();
    iniRelease();
    const std::string listed = iniGetString("profiles.ini", "users", std::to_string(chosen.index).c_str());
    if (chosen.index < 0 || !samePlayerName(listed.c_str(), name.c_str())) abort();
    if (iniGetInt("profiles.ini", "main", "current") != chosen.index) abort();
    return 0;
}
