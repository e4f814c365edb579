/*
 * Tests the splash and logo start screens with their generated layouts on a headless 800 x 600,
 * 16-bit display. Each test gets fresh path roots, a fresh settings cache and a new screen manager
 * from the fixture. The tests cover the splash's darkening over its last fifty steps, its
 * hand-over to the logo screen one update after it has counted to 151, a load that builds every
 * later screen behind the start screen, and that the logo screen reacts only to its start button.
 */
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "audio/sound.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "frame_check.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "platform/video.h"
#include "render/graph.h"
#include "render/sprite.h"
#include "screens/startscreens.h"

namespace {

// Counts the activations of the screens it stands in for.
std::map<std::string, int> activations;

// Adds one to the shared activations map under its own name, then runs the dialog's own
// activation; TearDown clears the map so counts never carry from one test to the next.
class CountingScreen : public Dialog {
public:
    void onActivate() override {
        ++activations[name];
        Dialog::onActivate();
    }
};

// The real layouts of the generated content, on a headless display.
class StartScreens : public ::testing::Test {
protected:
    // Settings are released after the roots change, so the next read comes from the new home; an
    // unset or empty GIFTFALL_HOME falls back to a folder under the build directory.
    void SetUp() override {
        const char* home = std::getenv("GIFTFALL_HOME");
        gamepath::setRoots(GIFTFALL_CONTENT_ROOT,
                           home && *home ? home : GIFTFALL_BUILD_DIR "/test-home/screens");
        gamepath::forgetCache();
        iniRelease();
        setDisplayMode(800, 600, 16, 0, &window);
        registerStartScreens();
        manager = std::make_unique<ScreenManager>();
    }
    void TearDown() override {
        manager.reset();
        // Registers nullptr under each counted name so that the CountingScreen factories one test
        // installs are not left in place for the next.
        for (const char* name : kCounted) registerScreen(name, nullptr);
        activations.clear();
        releaseDisplay();
        iniRelease();
    }

    static constexpr const char* kCounted[] = {"game",    "timeup",      "levelcomplete", "editname",
                                               "options", "profilemenu", "readyintro",    "mainmenu"};
    platform::HeadlessWindow window;
    std::unique_ptr<ScreenManager> manager;
};

// The expected amounts follow (steps - 100) * 255 / 50, truncated: step 101 gives 5, 125 gives
// 127.5 and so 127, and from 150 on the amount stays at 255; up to step 100 nothing is darkened.
TEST_F(StartScreens, SplashDarkensOverItsLastFiftySteps) {
    struct Case {
        int steps;
        int amount; // -1: not darkened
    } cases[] = {{0, -1}, {100, -1}, {101, 5}, {125, 127}, {149, 249}, {150, 255}, {151, 255}, {400, 255}};
    SplashScreen splash;
    Sprite* target = createSprite(800, 600, "");
    Sprite* expected = createSprite(800, 600, "");
    ASSERT_TRUE(target && expected);
    for (const Case& c : cases) {
        target->fillRect(0, 0, 800, 600, 0xFFC08040);
        expected->fillRect(0, 0, 800, 600, 0xFFC08040);
        if (c.amount >= 0) expected->darkenRect(0, 0, 800, 600, c.amount);
        splash.steps = c.steps;
        splash.draw(0, 0, target);
        target->lock();
        expected->lock();
        // The pixels are 16-bit, so the pitch in bytes is halved to step over a row in pixels.
        for (int y : {0, 299, 599})
            for (int x : {0, 400, 799})
                ASSERT_EQ(target->pixels[y * target->pitch / 2 + x],
                          expected->pixels[y * expected->pitch / 2 + x])
                    << "steps " << c.steps << " at " << x << "," << y;
    }
    // The target still holds the last case, fully darkened, so this fails if darkenRect changed
    // neither sprite.
    EXPECT_NE(target->pixels[0], colorToPixel(0xFFC08040)) << "the fade really darkens";
    releaseSprite(target);
    releaseSprite(expected);
}

// The splash stays current for 151 updates of 20 ms; the 152nd update switches to logo, and steps
// stays at 151.
TEST_F(StartScreens, SplashCountsThenBuildsTheScreensOnTheNextStep) {
    manager->open("splash", 1);
    auto* splash = dynamic_cast<SplashScreen*>(manager->current());
    ASSERT_NE(splash, nullptr);
    for (int i = 1; i <= 151; ++i) {
        EXPECT_EQ(manager->update(20), ScreenResult::Continue);
        ASSERT_EQ(manager->current(), splash) << "step " << i;
    }
    EXPECT_EQ(splash->steps, 151);
    EXPECT_EQ(manager->update(20), ScreenResult::Continue);
    ASSERT_NE(manager->current(), nullptr);
    EXPECT_STREQ(manager->current()->name, "logo");
    EXPECT_EQ(splash->steps, 151) << "the building step does not count";
}

TEST_F(StartScreens, LoadingBuildsEveryScreenBehindTheStartScreen) {
    for (const char* name : kCounted)
        registerScreen(name, [] { return static_cast<Dialog*>(new CountingScreen()); });
    // The volume is set to zero before loading; the checks at the end expect it back at game.ini's
    // sound value and above zero.
    setSoundVolume(0.0f, 0);
    const int presentedBefore = window.framesPresented();

    loadScreens();

    Dialog* logo = manager->current();
    ASSERT_NE(logo, nullptr);
    EXPECT_STREQ(logo->name, "logo");
    for (const char* name : kCounted) EXPECT_NE(manager->find(name), nullptr) << name;
    // Only these pass through one activation while loading.
    const std::map<std::string, int> wanted = {{"editname", 1}, {"profilemenu", 1}, {"mainmenu", 1}};
    EXPECT_EQ(activations, wanted);

    GuiElement* start = logo->find("start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->visible, 1);
    auto* bar = dynamic_cast<GuiProgress*>(logo->find("loading"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->value, 0.8f);
    EXPECT_EQ(window.framesPresented() - presentedBefore, 5) << "one picture per loading stage";
    // The last picture shown is the finished start screen, its button there to press.
    std::filesystem::create_directories(gamepath::homeRoot());
    const std::string shown = gamepath::homeRoot() + "/loaded.png";
    ASSERT_TRUE(window.writeLastFramePng(shown));
    frame_check::expectStartScreen(shown);
    EXPECT_FLOAT_EQ(getSoundVolume(0), static_cast<float>(iniGetFloat("game.ini", "main", "sound")));
    EXPECT_GT(getSoundVolume(0), 0.0f);
}

TEST_F(StartScreens, OnlyTheStartButtonOpensTheMainMenu) {
    Dialog* logo = manager->open("logo", 1);
    ASSERT_NE(logo, nullptr);
    GuiElement* start = logo->find("start");
    GuiElement* other = logo->find("loading");
    ASSERT_TRUE(start && other);

    // onCommand returns 0 for every element, null included; only the start button changes the
    // current screen.
    EXPECT_EQ(logo->onCommand(other), 0);
    EXPECT_EQ(manager->current(), logo);
    EXPECT_EQ(logo->onCommand(nullptr), 0);
    EXPECT_EQ(manager->current(), logo);
    EXPECT_EQ(logo->onCommand(start), 0);
    ASSERT_NE(manager->current(), nullptr);
    EXPECT_STREQ(manager->current()->name, "mainmenu");
}

} // namespace
