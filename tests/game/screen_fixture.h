// Game screen tests: the generated content (layouts, pictures, shipped levels) on a headless
// display, a screen manager with the game screen registered, the process-wide particle system,
// and a scratch player's folder for the player "anna".
#pragma once
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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
        // A missing content tree is a broken build, never a reason to skip.
        ASSERT_TRUE(haveContent()) << "no generated content under " << GIFTFALL_CONTENT_ROOT
                                   << ": build the content target";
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
    using OwnedPicture = std::unique_ptr<Sprite, void (*)(Sprite*)>;
    // A copy of the frame as drawn now (the back buffer is drawn over by the next frame).
    static OwnedPicture copyOf(Sprite* s) {
        OwnedPicture copy(createSprite(s->width, s->height, ""), releaseSprite);
        copy->blit(0, 0, s, 0, 0);
        return copy;
    }
    // A screen-sized picture of one colour no widget uses.
    static OwnedPicture plainPicture() {
        OwnedPicture plain(createSprite(800, 600, ""), releaseSprite);
        plain->fillRect(0, 0, 800, 600, 0xFFFF00FF);
        return plain;
    }
    static int differingInBox(Sprite* a, Sprite* b, const GuiElement* w) {
        return differing(a, b, std::max(0, w->x), std::max(0, w->y), std::min(800, w->x + w->xs),
                         std::min(600, w->y + w->ys));
    }
    // Pixels of a widget's box that the widget changes in the frame: the frame against one
    // drawn with the widget hidden, nothing stepped in between (so particles and clocks match).
    int inkInFrame(GuiElement* w) {
        auto with = copyOf(frame());
        const int16_t shown = w->visible;
        w->visible = 0;
        redrawStaticLayer();
        const int ink = differingInBox(with.get(), frame(), w);
        w->visible = shown;
        redrawStaticLayer();
        frame(); // the back buffer holds the whole frame again
        return ink;
    }
    // Pixels of a box that a drawing changes on a plain picture: the share of its glyphs (and
    // pictures) in the box.
    static int inkAlone(const std::function<void(Sprite*)>& draw, int left, int top, int right, int bottom) {
        auto plain = plainPicture();
        auto blank = plainPicture();
        draw(plain.get());
        return differing(plain.get(), blank.get(), std::max(0, left), std::max(0, top), std::min(800, right),
                         std::min(600, bottom));
    }
    // The widget is drawn whole in the frame: nearly every pixel it draws on a plain picture
    // shows, but where the widgets drawn after it cover it (a plate over the labels a mode does
    // not use).
    void expectDrawnWhole(GuiElement* w) {
        const auto later = [w](Sprite* s) {
            for (GuiElement* c = w->prev; c; c = c->prev)
                if (c->visible) c->draw(0, 0, s);
        };
        auto withIt = plainPicture();
        w->draw(0, 0, withIt.get());
        auto alone = copyOf(withIt.get());
        later(withIt.get());
        auto without = plainPicture();
        EXPECT_GT(differingInBox(alone.get(), without.get(), w), 0) << w->name << " draws nothing";
        later(without.get());
        const int uncovered = differingInBox(withIt.get(), without.get(), w);
        EXPECT_GE(inkInFrame(w), uncovered * 9 / 10) << w->name << " is drawn in its box";
    }
    // A screen that keeps its static widgets in a layer draws them there again.
    void redrawStaticLayer() {
        if (Dialog* screen = manager->current(); screen && screen->cache) screen->renderStatic(1);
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
