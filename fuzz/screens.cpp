// The menu screens' own layouts from arbitrary bytes: byte 0 picks a screen, the rest is its
// layout file, which also stands as "profiles.ini" (the player list and the main menu read it).
// The screen opens with its own class, as the menus open it, and is driven: the pointer over
// every widget, clicks, drags, keys, typed text, logic steps and drawing, on whatever screen
// that leads to. The game itself is a stand-in that notes nothing.
#include "screens/screens.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "gui/element.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "platform/video.h"
#include "render/graph.h"
#include "scratch_roots.h"
#include "screens/gamelink.h"

namespace {

struct ScreenFile {
    const char* file;   // the layout's name in "data\menu"
    const char* screen; // the screen that reads it
};
constexpr ScreenFile kScreens[] = {
    {"splash", "splash"},           {"logo", "logo"},
    {"mainmenu", "mainmenu"},       {"profilemenu", "profilemenu"},
    {"editname", "editname"},       {"deletedialog", "deletedialog"},
    {"options", "options"},         {"resumemenu", "resumemenu"},
    {"confirm_dlg", "confirm_dlg"}, {"highscores", "highscores"},
    {"questmap", "questmap"},       {"continue", "continue"},
    {"helpmenu", "helpmenu"},       {"help0", "helpmenu"},
    {"help4", "helpmenu"},          {"tipbad_dlg", "tipbad_dlg"},
    {"tipwand_dlg", "tipwand_dlg"},
};

class StandInGame : public GameLink {
public:
    void startQuest(int) override {}
    void continueQuest() override {}
    void startPuzzle() override {}
    void startPuzzleFromFirst() override {}
    bool everyPuzzleSolved() const override { return false; }
    void startAction() override {}
    void startCube() override {}
    void startOwnLevel(std::vector<uint8_t>, const std::string&) override {}
    bool saveGame() override { return true; }
    int32_t level() const override { return level_; }
    void setLevel(int32_t level) override { level_ = level; }
    int32_t level_ = 7;
};

constexpr int kKeys[] = {VK_LEFT, VK_RIGHT, VK_BACK, VK_DELETE, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN};

platform::HeadlessWindow window;
StandInGame game;
std::string scratch;

void drive(ScreenManager& manager) {
    for (int round = 0; round < 40; ++round) {
        Dialog* screen = manager.current();
        if (!screen) return;
        int n = 0;
        GuiElement* e = screen->firstChild;
        for (; e && n < round; e = e->next) ++n;
        if (!e) e = screen->firstChild;
        const int32_t at = e ? packPoint(e->x + e->xs / 2, e->y + e->ys / 2) : packPoint(400, 300);
        manager.handleMessage(GM_MOUSEMOVE, 0, at);
        manager.handleMessage(round % 5 == 4 ? GM_RBUTTONDOWN : GM_LBUTTONDOWN, MK_LBUTTON, at);
        manager.handleMessage(GM_MOUSEMOVE, MK_LBUTTON, packPoint(400 + round, 300 - round));
        manager.handleMessage(round % 5 == 4 ? GM_RBUTTONUP : GM_LBUTTONUP, 0, at);
        for (int c : {0x41, 0x62, 0xE9, 0x2F, 0x01})
            manager.handleMessage(GM_CHAR, static_cast<uint32_t>(c), 0);
        const int key = kKeys[round % std::size(kKeys)];
        manager.handleMessage(GM_KEYDOWN, static_cast<uint32_t>(key), 0);
        manager.handleMessage(GM_KEYUP, static_cast<uint32_t>(key), 0);
        for (int step = 0; step < 10; ++step)
            if (manager.update(20) == ScreenResult::Quit) return;
        manager.draw(0, 0, BackBuffer);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = fuzzing::useScratchRoots("screens");
    registerMenuScreens();
    setGameLink(&game);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const ScreenFile& chosen = kScreens[data[0] % std::size(kScreens)];
    // A player's folder of its own for every input: the screens write the list and the scores.
    std::filesystem::remove_all(scratch + "/home");
    const std::string layout = std::string("data\\menu\\") + chosen.file + ".ini";
    fileSaveWhole(layout.c_str(), data + 1, size - 1);
    fileSaveWhole("profiles.ini", data + 1, size - 1);
    iniRelease();
    loadCurrentPlayer();
    for (int i = 0; i < kHighscoreCount; ++i) highScores()[i] = HighScore{};
    game.level_ = 7;

    setDisplayMode(800, 600, 16, 0, &window);
    startParticleSystem();
    ScreenManager::keyHistoryReset();
    {
        ScreenManager manager;
        if (manager.open(chosen.screen, 1)) drive(manager);
    }
    stopParticleSystem();
    releaseDisplay();
    return 0;
}
