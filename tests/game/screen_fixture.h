// Game screen tests: the generated content (layouts, pictures, shipped levels) on a headless
// display, a screen manager with the game screen registered, the process-wide particle system,
// and a scratch player's folder for the player "anna".
#pragma once
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "audio/sound.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "core/gamerandom.h"
#include "core/log.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "game/gamescreen.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "platform/pngwriter.h"
#include "platform/video.h"
#include "render/graph.h"
#include "render/sprite.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home = std::filesystem::temp_directory_path() / ("giftfall-screen-" + std::to_string(::getpid()) +
                                                         "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        gamepath::setRoots(GIFTFALL_CONTENT_ROOT, home.string());
        gamepath::forgetCache();
        iniRelease();
        logClose();
        initTrigTables();
        currentPixelFormat = pixelFormats[0];
        setDisplayMode(800, 600, 16, 0, &window);
        ScreenManager::keyHistoryReset();
        gameRandom().state = 5;
        currentPlayer() = CurrentPlayer{};
        currentPlayer().index = 0;
        std::snprintf(currentPlayer().name, sizeof currentPlayer().name, "anna");
        beforeScreens();
        manager = std::make_unique<ScreenManager>();
        startParticleSystem();
        registerGameScreen();
        game = gameScreen();
        ASSERT_TRUE(game);
    }
    void TearDown() override {
        manager.reset();
        stopParticleSystem();
        // The sounds the screens made (the board's birth sound) go with them, as at shutdown.
        deleteAllSounds();
        releaseDisplay();
        iniRelease();
        logClose();
        std::filesystem::remove_all(home);
    }

    // What a fixture needs in place before the screens and the effects load (the sound library).
    virtual void beforeScreens() {}

    bool haveContent() const {
        return fileExists("data\\menu\\game.ini") && fileExists("data\\LEVELS\\QUEST\\level1.map");
    }

    std::string current() const {
        Dialog* screen = manager->current();
        return screen ? screen->name : "";
    }
    // The game screen current, then a mode start as the menus do it.
    void open() { manager->open("game", 1); }
    bool startMode(int mode) {
        open();
        switch (mode) {
        case MODE_PUZZLE: return game->startPuzzle();
        case MODE_ACTION: return game->startAction();
        case MODE_CUBE: return game->startCube();
        default: return game->startQuest(1);
        }
    }
    // Steps the screen manager; the intro (a plain dialog here) is closed as soon as it opens.
    void run(int steps) {
        for (int n = 0; n < steps; ++n) {
            manager->update(20);
            if (current() == "readyintro") manager->current()->closeModal();
        }
    }
    // Through the fade-in and the intro until the board plays.
    void playUntilRunning() {
        for (int n = 0; n < 200 && !game->boardRunning(); ++n) run(1);
        ASSERT_TRUE(game->boardRunning());
    }
    void type(const std::string& text) {
        for (char c : text) manager->handleMessage(GM_CHAR, static_cast<uint8_t>(c), 0);
    }
    void click(int x, int y) {
        manager->handleMessage(GM_LBUTTONDOWN, MK_LBUTTON, packPoint(x, y));
        manager->handleMessage(GM_LBUTTONUP, 0, packPoint(x, y));
    }
    // The whole screen as drawn this frame.
    Sprite* frame() {
        BackBuffer->fillRect(0, 0, 800, 600, 0xFF000000);
        manager->draw(0, 0, BackBuffer);
        return BackBuffer;
    }
    static uint16_t pixel(Sprite* s, int x, int y) {
        s->lock();
        return s->pixels[static_cast<size_t>(y) * (s->pitch / 2) + x];
    }
    static int differing(Sprite* a, Sprite* b, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += pixel(a, x, y) != pixel(b, x, y);
        return n;
    }
    static void writePng(Sprite* s, const std::string& name) {
        s->lock();
        platform::writePngRgb565(GIFTFALL_BUILD_DIR "/" + name, s->pixels, s->width, s->height, s->pitch);
    }

    std::filesystem::path home;
    platform::HeadlessWindow window;
    std::unique_ptr<ScreenManager> manager;
    GameScreen* game = nullptr;
};
