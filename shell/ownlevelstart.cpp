/*
 * Reads and checks a level file named on the command line and keeps its bytes. After the first
 * frame that shows the "logo" screen, it opens the game screen and starts that level there, once.
 * tellOwnLevelRefused tells the player when the file was refused.
 */
#include "shell/ownlevelstart.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "config/ini.h"
#include "game/gamescreen.h"
#include "game/ownlevel.h"
#include "gui/screenmanager.h"
#include "platform/video.h"

namespace {

// Said when a language file older than the message lacks it.
constexpr const char* kRefusedTitleFallback = "This level cannot be played";

} // namespace

bool OwnLevelStart::read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        // One byte more than a level may hold is enough to refuse a larger file.
        text.resize(kOwnLevelMaxBytes + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // gcount is the number of bytes actually read, so a short file shrinks the text to its
        // real length. Reading short sets eof as well as fail, and the test below lets that
        // through.
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in && !in.eof()) {
        error = path + ": cannot be read";
        return false;
    }
    OwnLevel level;
    LevelTextError why;
    if (!ownLevelFromText(text, level, why)) {
        error = ownLevelProblem(path, why);
        return false;
    }
    // Only a fully checked level replaces the kept bytes; on any refusal they stay as they were.
    bytes_ = std::move(level.bytes);
    return true;
}

void OwnLevelStart::afterFrame(const std::string& currentScreen) {
    if (bytes_.empty() || currentScreen != "logo") return;
    ScreenManager* manager = screenManager();
    GameScreen* game = gameScreen();
    if (!manager || !game) return;
    manager->open("game", 1);
    game->startOwnLevel(std::move(bytes_));
    // A moved-from vector is valid but unspecified, so clearing it makes bytes_ empty and the test
    // at the top keeps the level from starting a second time.
    bytes_.clear();
}

void tellOwnLevelRefused(const std::string& problem, bool desktop) {
    std::string title = iniGetString("data\\language.ini", "game", "levelrefused");
    if (title.empty()) title = kRefusedTitleFallback;
    std::fprintf(stderr, "giftfall: %s\n", problem.c_str());
    if (desktop) platform::desktopMessageBox(problem.c_str(), title.c_str());
}
