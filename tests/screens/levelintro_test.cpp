// The level intro over the game screen: the "go" curve, the decoration's fade, the time bar's
// refill, clicks that skip, the title and the tip that follows.
#include <cstring>

#include "game/screen_fixture.h"
#include "screens/levelintro.h"

namespace {

class LevelIntroTest : public ScreenTest {
protected:
    // A fatal failure in the base setup stops setup here. Otherwise the intro is registered under
    // "readyintro", and teardown unregisters it so later tests do not open it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        registerLevelIntro();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        registerScreen("readyintro", nullptr);
    }
    // Steps the game until its intro opens; the intro.
    LevelIntro* untilIntro() {
        // Runs at most 100 updates of 20 ms, that is 2 seconds. The result is null if the intro
        // never opens or is not a LevelIntro.
        for (int n = 0; n < 100 && current() != "readyintro"; ++n) manager->update(20);
        return dynamic_cast<LevelIntro*>(manager->current());
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) manager->update(20);
    }
    // A full press and release at the screen's centre, (400,300).
    void leftClick() {
        manager->handleMessage(GM_LBUTTONDOWN, MK_LBUTTON, packPoint(400, 300));
        manager->handleMessage(GM_LBUTTONUP, 0, packPoint(400, 300));
    }
    // The bar value the intro shows this frame.
    float drawnBar(LevelIntro* intro) {
        // Draws a frame first because the bar's value is updated while drawing. Returns -1 when no
        // bar is attached.
        frame();
        return intro->refillBar ? intro->refillBar->value : -1;
    }
};

// The scale grows linearly by 0.00359375 per ms, giving 0.71875 at 200 and 1.15 at 320. It then
// falls back to 1.0 at 400 and stays there. Times of 0 or less give 0.
TEST(LevelIntroCurves, GoGrowsPastItsSizeAndSettles) {
    const struct {
        int time;
        float scale;
    } cases[] = {{-20, 0},     {0, 0},        {20, 0.071875f}, {200, 0.71875f},
                 {320, 1.15f}, {360, 1.075f}, {400, 1.0f},     {1000, 1.0f}};
    for (const auto& c : cases) EXPECT_NEAR(LevelIntro::goScale(c.time), c.scale, 1e-5) << c.time;
}

// Opacity holds at 255 through 300, fades to 0 at 1350 (128 at 825), then returns. At 2250 it
// reaches 297, which is drawn opaque, before falling again to 0 at 2699.
TEST(LevelIntroCurves, TheDecorationFadesOutInAndOut) {
    const struct {
        int time, opacity; // above 255: drawn opaque
    } cases[] = {{0, 255},    {299, 255},  {300, 255},  {825, 128},  {1349, 1}, {1350, 0},
                 {1832, 127}, {2249, 237}, {2250, 297}, {2314, 255}, {2699, 0}};
    for (const auto& c : cases) EXPECT_EQ(LevelIntro::decorationOpacity(c.time), c.opacity) << c.time;
}

// Quest levels are titled as episode and level, so 24 reads "4-7" and 33 reads "6-1". Other modes
// show the plain number. Only levels 1 and 33 here carry a tip.
TEST(LevelIntroCurves, TitlesAndTips) {
    const struct {
        bool quest;
        int level;
        const char* title;
        const char* tip;
    } cases[] = {{true, 1, "Level 1-1", "tiptile_dlg"},
                 {true, 24, "Level 4-7", nullptr},
                 {true, 33, "Level 6-1", "tipbad_dlg"},
                 {false, 7, "Level 7", nullptr}};
    for (const auto& c : cases) {
        char title[64];
        LevelIntro::titleOf(title, sizeof title, "Level", c.quest, c.level);
        EXPECT_STREQ(title, c.title);
        const char* tip = LevelIntro::tipOfLevel(c.level);
        EXPECT_STREQ(tip ? tip : "", c.tip ? c.tip : "");
    }
}

// The bar rises by 0.04 per 20 ms step, reaching 0.2 after 5 steps and full after 25. The title
// waits only from the step after that.
TEST_F(LevelIntroTest, TheTimeBarRefillsAtDoubleSpeedBeforeTheTitle) {
    open();
    ASSERT_TRUE(game->startQuest(2));
    LevelIntro* intro = untilIntro();
    ASSERT_TRUE(intro);
    ASSERT_EQ(intro->refillBar, game->timeBarWidget());
    EXPECT_FALSE(game->levelLoading) << "the intro takes the loading level";
    const struct {
        int steps; // since the intro opened
        float bar; // -1: no longer drawn
    } cases[] = {{0, 0}, {5, 0.2f}, {12, 0.48f}, {25, 1.0f}};
    int done = 0;
    for (const auto& c : cases) {
        // Only the difference is stepped, so each case counts from the moment the intro opened.
        step(c.steps - done);
        done = c.steps;
        EXPECT_NEAR(drawnBar(intro), c.bar, 1e-4) << c.steps;
        EXPECT_FALSE(intro->waiting) << c.steps;
    }
    step(1);
    EXPECT_TRUE(intro->waiting) << "the refill is over; the title pops in";
}

// Advancing from level 8 of quest 7 first presents decoration 2's picture. The burst ends on step
// 116, just after 2300 ms (115 steps). Presenting ends at step 135, that is 2700 ms, and only then
// does the refill start.
TEST_F(LevelIntroTest, TheNextLevelOfAnEpisodePresentsThePreviousDecorationFirst) {
    open();
    ASSERT_TRUE(game->startQuest(7));
    game->level = 8;
    ASSERT_TRUE(game->nextLevel());
    LevelIntro* intro = untilIntro();
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->presenting);
    EXPECT_EQ(intro->decoration, loadSprite("data\\BACK\\2\\gift01.jpg"));
    leftClick();
    EXPECT_TRUE(intro->presenting) << "a click while presenting does nothing";
    EXPECT_FALSE(intro->goPhase);
    const int sparkles = 2300 / 20;
    step(sparkles);
    EXPECT_FALSE(intro->burstDone);
    step(1);
    EXPECT_TRUE(intro->burstDone);
    step(2700 / 20 - sparkles);
    EXPECT_FALSE(intro->presenting);
    EXPECT_NEAR(drawnBar(intro), 0.02f, 1e-4) << "the refill starts after the presentation";
}

// The first click skips the title to "go", keys are ignored meanwhile, and the second click
// returns to the game with a full bar. Play runs on the next update.
TEST_F(LevelIntroTest, AClickSkipsToGoAndASecondStartsPlay) {
    open();
    ASSERT_TRUE(game->startQuest(2));
    LevelIntro* intro = untilIntro();
    ASSERT_TRUE(intro);
    step(30); // past the refill, into the title
    ASSERT_TRUE(intro->waiting);
    ASSERT_FALSE(intro->goPhase);
    leftClick();
    EXPECT_TRUE(intro->goPhase) << "the title is skipped";
    manager->handleMessage(GM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(current(), "readyintro") << "keys are swallowed";
    leftClick();
    EXPECT_EQ(current(), "game");
    EXPECT_FLOAT_EQ(game->timeBarWidget()->value, 1.0f);
    step(1);
    EXPECT_TRUE(game->boardRunning());
}

TEST_F(LevelIntroTest, EnterAndSpaceMoveTheIntroOnAsClicksDo) {
    open();
    ASSERT_TRUE(game->startQuest(2));
    LevelIntro* intro = untilIntro();
    ASSERT_TRUE(intro);
    step(30);
    ASSERT_TRUE(intro->waiting);
    // The kKeyWasDown flag marks an auto-repeat, which counts as nothing. After the key is
    // released, Space acts as the second press.
    manager->handleMessage(GM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(intro->goPhase);
    manager->handleMessage(GM_KEYDOWN, VK_RETURN, 1 | kKeyWasDown);
    EXPECT_EQ(current(), "readyintro") << "a held key is one press";
    manager->handleMessage(GM_KEYUP, VK_RETURN, 1 | kKeyWasDown | kKeyGoingUp);
    manager->handleMessage(GM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(current(), "game");
    step(1);
    EXPECT_TRUE(game->boardRunning());
}

// Tips are switched on or off after the intro has opened, and only level 33 with tips on leads to
// its tip. The loop is capped at 1000 steps so a "go" phase that never comes fails the test
// instead of hanging. The intro must still be open after "go" and the pause, and closes two steps
// later.
TEST_F(LevelIntroTest, UntouchedTheIntroRunsTitleGoAndPauseThenTheTip) {
    const struct {
        int level;
        bool tipsOn;
        const char* after; // the screen once the intro has closed
    } cases[] = {{33, true, "tipbad_dlg"}, {33, false, "game"}, {2, true, "game"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        open();
        ASSERT_TRUE(game->startQuest(c.level));
        LevelIntro* intro = untilIntro();
        ASSERT_TRUE(intro);
        currentPlayer().tipsEnabled = c.tipsOn ? 1 : 0;
        int steps = 0;
        while (!intro->goPhase && steps < 1000) {
            step(1);
            ++steps;
        }
        ASSERT_TRUE(intro->goPhase);
        // "go" grows for 400 ms and the pause follows: the intro closes after both.
        for (int t = 20; t <= LevelIntro::kGoMs; t += 20) {
            step(1);
            EXPECT_NEAR(intro->goWidth, intro->goWord->width * LevelIntro::goScale(t), 1e-3) << t;
        }
        step(intro->timeRelax / 20);
        EXPECT_EQ(current(), "readyintro");
        step(2);
        EXPECT_EQ(current(), c.after);
    }
}

} // namespace
