// Shared set-up of the menu screen tests: the generated content on a headless display, a
// player's folder of each test's own, the particle system, every menu screen registered with a
// fresh screen manager, and a stand-in for the game screen that records what it was asked.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "config/ini.h"
#include "config/language.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "platform/video.h"
#include "render/graph.h"
#include "render/sprite.h"
#include "screens/gamelink.h"
#include "screens/screens.h"

namespace fs = std::filesystem;

// The game screen as the menus see it: every call is written down.
class RecordingGame : public GameLink {
public:
    void startQuest(int level) override { calls.push_back("startQuest " + std::to_string(level)); }
    void continueQuest() override { calls.push_back("continueQuest"); }
    void startPuzzle() override { calls.push_back("startPuzzle"); }
    void startPuzzleFromFirst() override { calls.push_back("startPuzzleFromFirst"); }
    bool everyPuzzleSolved() const override { return puzzlesSolved; }
    void startAction() override { calls.push_back("startAction"); }
    void startCube() override { calls.push_back("startCube"); }
    void startOwnLevel(std::vector<uint8_t> bytes, const std::string& file) override {
        calls.push_back("startOwnLevel " + file + " (" + std::to_string(bytes.size()) + " bytes)");
    }
    bool saveGame() override {
        calls.push_back("saveGame");
        return saves;
    }
    int32_t level() const override { return level_; }
    void setLevel(int32_t level) override { level_ = level; }

    std::vector<std::string> calls;
    int32_t level_ = 1;
    bool puzzlesSolved = false;
    bool saves = true; // what saveGame answers: the disk took the save
};

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home = fs::temp_directory_path() / ("giftfall-screens-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
        fs::remove_all(home);
        fs::create_directories(home);
        useContent(GIFTFALL_CONTENT_ROOT);
        setDisplayMode(800, 600, 16, 0, &window);
        currentPlayer() = CurrentPlayer{};
        for (int i = 0; i < kHighscoreCount; ++i) highScores()[i] = HighScore{};
        ScreenManager::keyHistoryReset();
        registerMenuScreens();
        startParticleSystem();
        manager = std::make_unique<ScreenManager>();
        setGameLink(&game);
    }
    void TearDown() override {
        manager.reset();
        setLanguage(Language::English);
        setGameLink(nullptr);
        stopParticleSystem();
        releaseDisplay();
        iniRelease();
        fs::remove_all(home);
    }

    // Reads from a content tree (the generated one unless a test makes its own) and this test's
    // player folder.
    void useContent(const fs::path& contentRoot) {
        gamepath::setRoots(contentRoot.string(), home.string());
        gamepath::forgetCache();
        iniRelease();
    }

    // Logic steps of 20 ms through the manager.
    void steps(int n) {
        for (int i = 0; i < n; ++i) manager->update(20);
    }
    // A press and release of a mouse button at a point, as the window delivers them.
    void click(int x, int y, bool right = false) {
        manager->handleMessage(right ? GM_RBUTTONDOWN : GM_LBUTTONDOWN, 0, packPoint(x, y));
        manager->handleMessage(right ? GM_RBUTTONUP : GM_LBUTTONUP, 0, packPoint(x, y));
    }
    // A click on the middle of a widget of the current screen.
    void clickOn(const char* widgetName) {
        Dialog* screen = manager->current();
        ASSERT_NE(screen, nullptr);
        GuiElement* w = screen->find(widgetName);
        ASSERT_NE(w, nullptr) << widgetName << " on " << screen->name;
        click(w->x + w->xs / 2, w->y + w->ys / 2);
    }
    void key(int code, bool shift = false) {
        const int32_t held = shift ? kKeyShiftHeld : 0;
        manager->handleMessage(GM_KEYDOWN, static_cast<uint32_t>(code), 1 | held);
        manager->handleMessage(GM_KEYUP, static_cast<uint32_t>(code), kKeyWasDown | kKeyGoingUp | 1 | held);
    }
    void type(const std::string& text) {
        for (char c : text) manager->handleMessage(GM_CHAR, static_cast<uint8_t>(c), 1);
    }
    std::string currentName() const {
        Dialog* screen = manager->current();
        return screen ? screen->name : "";
    }

    // "profiles.ini" in the player's folder.
    void writeProfiles(const std::vector<std::string>& names, int current) {
        std::ofstream out(home / "profiles.ini", std::ios::binary);
        out << "[main]\r\ncurrent=" << current << "\r\n[users]\r\n";
        for (size_t i = 0; i < names.size(); ++i) out << i << "=" << names[i] << "\r\n";
        out.close();
        gamepath::forgetCache();
        iniRelease();
    }
    std::string profilesKey(const char* section, const std::string& key) {
        iniRelease();
        return iniGetString("profiles.ini", section, key.c_str());
    }

    // A file of the player's folder, written whole.
    void writeHomeFile(const fs::path& relative, const std::string& bytes) {
        fs::create_directories((home / relative).parent_path());
        std::ofstream(home / relative, std::ios::binary) << bytes;
        gamepath::forgetCache();
    }
    std::string readHomeFile(const fs::path& relative) const {
        std::ifstream in(home / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static uint16_t pixelAt(Sprite* s, int x, int y) {
        s->lock();
        return s->pixels[static_cast<size_t>(y) * (s->pitch / 2) + x];
    }

    fs::path home;
    platform::HeadlessWindow window;
    std::unique_ptr<ScreenManager> manager;
    RecordingGame game;
};
