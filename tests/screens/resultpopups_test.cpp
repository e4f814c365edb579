// The result pop-ups over the game screen: the panel's slide, the counted time bonus with its
// ticks and the draining time bar, the flying number, the choices and what they call; time up and
// game over with their phases and the high-score entry; the puzzle's "press any key"; the won
// quest. Played on the shipped content with the sounds counted on a capture device.
#include <cmath>
#include <cstring>
#include <vector>

#include "popup_fixture.h"

namespace {

// ---------------------------------------------------------------- the arithmetic

TEST(ResultPopupMotion, ThePanelSlides35PixelsAStepThenSlowsOverItsLast200) {
    float y = popups::kPanelStart;
    std::vector<float> path;
    while (y < 0 && path.size() < 200) path.push_back(y = popups::slidePanel(y, 20));
    // Far away: the speed is capped at 35 pixels a step.
    for (int i = 0; i < 23; ++i) EXPECT_FLOAT_EQ(path[i], -1000.0f + 35.0f * (i + 1)) << i;
    // Then each step covers a sixth of what is left to y = 3, so it crosses 0 a little above it.
    EXPECT_FLOAT_EQ(path[23], -195.0f + (3.0f + 195.0f) / 6.0f);
    EXPECT_EQ(path.size(), 46u);
    EXPECT_GT(path.back(), 0.0f);
    EXPECT_LT(path.back(), 1.0f);
    EXPECT_LT(path[path.size() - 2], 0.0f);
    // Close to y = 3 the speed is at least 0.01.
    EXPECT_FLOAT_EQ(popups::slidePanel(2.9999f, 20), 2.9999f + 0.01f);
}

TEST(ResultPopupMotion, TheFadeDarkensToBlackOver500Ms) {
    const struct { int timer, amount; } cases[] = {{0, 0}, {20, 10}, {250, 127}, {480, 244}, {500, 255}};
    for (const auto& c : cases) EXPECT_EQ(popups::fadeAmount(c.timer), c.amount) << c.timer;
}

TEST(LevelCompleteCount, ThirtySecondsLeftCountFrom500To2000InSixSteps) {
    // Ticks sound on the steps whose clock mod 80 is below 20: every fourth step of 20 ms.
    const struct {
        int32_t clock, counted;
        bool tick;
    } steps[] = {{3000, 750, false},  {3020, 1000, false}, {3040, 1250, true},
                 {3060, 1500, false}, {3080, 1750, false}, {3100, 2000, false}};
    int32_t counted = LevelComplete::kCountStart;
    for (const auto& s : steps) {
        const LevelComplete::Count next = LevelComplete::countStep(counted, 2000, s.clock);
        EXPECT_EQ(next.counted, s.counted) << s.clock;
        EXPECT_EQ(next.tick, s.tick) << s.clock;
        counted = next.counted;
    }
    // A bonus off the 250 grid stops exactly on it.
    EXPECT_EQ(LevelComplete::countStep(2250, 2325, 0).counted, 2325);
}

TEST(LevelCompleteCount, PlayTimeAndDigits) {
    const struct {
        int32_t seconds;
        const char* text;
    } times[] = {{0, "0 : 00"},  {9, "0 : 09"},   {10, "0 : 10"},
                 {69, "1 : 09"}, {125, "2 : 05"}, {600, "10 : 00"}};
    for (const auto& t : times) {
        char text[32];
        LevelComplete::formatTime(t.seconds, text, sizeof text);
        EXPECT_STREQ(text, t.text) << t.seconds;
    }
    // The last digit ends at 540, each digit 40 pixels left of the next.
    EXPECT_EQ(LevelComplete::digitsLeft(500), 420);
    EXPECT_EQ(LevelComplete::digitsLeft(2000), 380);
    EXPECT_EQ(LevelComplete::digitsLeft(12345), 340);
}

// ---------------------------------------------------------------- over the game

TEST_F(PopupTest, AQuestLevelWithThirtySecondsLeftCountsItsBonus) {
    questLevelEndedBy(2, "zimbrot");
    game->board.timeLeft = 30000;
    const int32_t scoreBefore = game->score, points = game->levelPoints, gems = game->gems;
    const int32_t limit = game->timeLimit();
    ASSERT_TRUE(until("levelcomplete"));
    auto* lc = dynamic_cast<LevelComplete*>(manager->current());
    ASSERT_TRUE(lc);

    // At once: the bonus in the score, the level raised and saved, the stored board gone.
    EXPECT_EQ(lc->bonus, 2000);
    EXPECT_EQ(game->score, scoreBefore + 2000);
    EXPECT_EQ(game->level, 3);
    EXPECT_EQ(record().quest.level, 3);
    EXPECT_EQ(record().quest.score, scoreBefore + 2000);
    EXPECT_FALSE(questBoardStored());
    EXPECT_EQ(text(lc, "levelscore"), std::to_string(points + 2000));
    EXPECT_EQ(text(lc, "gifts"), std::to_string(gems));
    EXPECT_EQ(text(lc, "name"), "anna");
    EXPECT_TRUE(lc->find("mainmenu")->visible);
    EXPECT_EQ(lc->timeBar, game->timeBarWidget());

    // The title pops in and shrinks away; the "bonus" word grows with the clock standing still.
    ASSERT_TRUE(stepUntil(
        "the bonus to count", [&] { return lc->counting; }, 500));
    const int32_t titleTime = lc->time;
    EXPECT_NEAR(titleTime, 3000, 60) << "hold 1500 ms, then 1500 ms more until the letters are gone";
    const int growSteps = static_cast<int>(std::ceil(lc->bonusWord->width / 32.0f));
    step(growSteps);
    EXPECT_EQ(lc->time, titleTime);
    EXPECT_EQ(lc->counted, 500);

    // Six steps from 500 to 2000; the tick on the steps whose clock mod 80 is below 20; the bar
    // drains to empty.
    int ticks = 0;
    for (int32_t expected = 750; expected <= 2000; expected += 250) {
        const int32_t clock = lc->time;
        const int before = plays("scoretick");
        step();
        EXPECT_EQ(lc->counted, expected);
        EXPECT_EQ(plays("scoretick") - before, clock % 80 < 20 ? 1 : 0) << clock;
        ticks += plays("scoretick") - before;
        // (The bar shows nothing below 0.01.)
        const float left = static_cast<float>(2000 - expected) / (static_cast<float>(limit) * 50.0f);
        EXPECT_FLOAT_EQ(lc->timeBar->value, left < 0.01f ? 0.0f : left);
    }
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 2);
    EXPECT_EQ(lc->timeBar->value, 0.0f);

    // 750 ms counted down (38 steps to below zero), then the number flies.
    step(38);
    EXPECT_FALSE(lc->numberFlying);
    step();
    ASSERT_TRUE(lc->numberFlying);
    ASSERT_TRUE(lc->bonusNumber);
    EXPECT_FLOAT_EQ(lc->numberX, 380 + lc->bonusNumber->width / 2.0f);
    EXPECT_FLOAT_EQ(lc->numberY, 310);
    // It falls 10.8 pixels a step and gives way to the panel once below 590.
    step(26);
    EXPECT_FALSE(lc->panelActive);
    step();
    EXPECT_TRUE(lc->panelActive);
    EXPECT_FLOAT_EQ(lc->panelY, -1000);
    step(45);
    EXPECT_LT(lc->panelY, 0.0f);
    step();
    EXPECT_EQ(lc->panelY, 0.0f) << "stops exactly at rest";
}

TEST_F(PopupTest, ThePanelTakesNoPointerBeforeItRestsAndNextGoesOnAfterTheFade) {
    questLevelEndedBy(3, "zimbrot");
    ASSERT_TRUE(until("levelcomplete"));
    auto* lc = dynamic_cast<LevelComplete*>(manager->current());
    ASSERT_TRUE(lc);
    ASSERT_TRUE(stepUntil("the panel to slide", [&] { return lc->panelActive; }));
    clickWidget("next");
    EXPECT_FALSE(lc->nextChosen) << "the panel is still sliding";
    step(46);
    clickWidget("next");
    EXPECT_TRUE(lc->nextChosen);
    step(24);
    EXPECT_EQ(current(), "levelcomplete");
    step();
    EXPECT_EQ(current(), "game") << "after 500 ms of fading";
    EXPECT_EQ(game->level, 4);
    EXPECT_EQ(game->fadeTime, -GameSession::kFadeInMs) << "the next level fades in";
    EXPECT_EQ(game->levelPoints, 0);
}

TEST_F(PopupTest, WhereEachChoiceLeads) {
    const struct {
        int level;
        const char* code;
        const char* choice;
        const char* after; // current screen once the fade is over
        int level2;        // the game's level then
        bool mainMenuShown;
        int episode; // the map celebrates it
    } cases[] = {
        {3, "zimbrot", "mainmenu", "mainmenu", 4, true, 0},
        // The first level of an episode: the new episode's map instead of the level.
        {5, "zimbrot", "next", "questmap", 6, true, 2},
        {2, "wuk2", "next", "questmap", 6, true, 2},
        {11, "zimbrot", "next", "questmap", 12, true, 3},
        {17, "zimbrot", "next", "questmap", 18, true, 4},
        {24, "zimbrot", "next", "questmap", 25, true, 5},
        {32, "zimbrot", "next", "questmap", 33, true, 6},
        {6, "zimbrot", "next", "game", 7, true, 0},
        // The last level: no way to the menu, and "next" wins the quest.
        {40, "zimbrot", "next", "winquest", 41, false, 0},
        // Straight to level 40, which is played like any other.
        {2, "wuk31", "next", "game", 40, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(c.level));
        questLevelEndedBy(c.level, c.code);
        ASSERT_TRUE(until("levelcomplete"));
        auto* lc = dynamic_cast<LevelComplete*>(manager->current());
        ASSERT_TRUE(lc);
        EXPECT_EQ(lc->find("mainmenu")->visible != 0, c.mainMenuShown);
        for (int n = 0; n < 1000 && (!lc->panelActive || lc->panelY != 0); ++n) step();
        clickWidget(c.choice);
        step(25);
        EXPECT_EQ(current(), c.after);
        EXPECT_EQ(game->level, c.level2);
        if (auto* map = dynamic_cast<QuestMap*>(manager->current())) {
            EXPECT_EQ(map->newEpisode, c.episode);
            EXPECT_EQ(map->arrived, 1) << "no continue question over the animation";
            step(10);
            EXPECT_EQ(current(), "questmap");
        }
    }
}

TEST_F(PopupTest, AnActionLevelHasNoBonusThePanelFollowsTheTitle) {
    open();
    ASSERT_TRUE(game->startAction());
    playUntilRunning();
    const int32_t score = game->score;
    type("zimbrot");
    ASSERT_TRUE(until("levelcomplete"));
    auto* lc = dynamic_cast<LevelComplete*>(manager->current());
    ASSERT_TRUE(lc);
    EXPECT_EQ(lc->bonus, 0);
    EXPECT_EQ(game->score, score);
    EXPECT_EQ(lc->timeBar, nullptr);
    EXPECT_TRUE(lc->notQuest);
    for (int n = 0; n < 500 && !lc->panelActive; ++n) {
        step();
        EXPECT_FALSE(lc->counting);
    }
    EXPECT_TRUE(lc->panelActive);
    EXPECT_EQ(record().action.level, 2);
}

// ---------------------------------------------------------------- time up and game over

TEST_F(PopupTest, TimeUpGrowsTheWordHoldsThenAsks) {
    questLevelEndedBy(4, "pobx");
    ASSERT_TRUE(until("timeup"));
    auto* tu = dynamic_cast<TimeUpPopup*>(manager->current());
    ASSERT_TRUE(tu);
    ASSERT_TRUE(tu->word);
    // A life taken and saved; the stored board gone.
    EXPECT_EQ(game->lives, 4);
    EXPECT_EQ(record().quest.lives, 4);
    EXPECT_FALSE(questBoardStored());

    const float width = static_cast<float>(tu->word->width);
    const int grow = static_cast<int>(std::ceil(width / 32.0f));
    const struct {
        int steps; // since it opened
        float wordWidth;
        bool asking;
    } phases[] = {{1, 32.0f, false},
                  {grow - 1, 32.0f * (grow - 1), false},
                  {grow, width, false},
                  {grow + 115, width, false},
                  {grow + 116, width, true}};
    int done = 0;
    for (const auto& p : phases) {
        step(p.steps - done);
        done = p.steps;
        EXPECT_FLOAT_EQ(tu->wordWidth, p.wordWidth) << p.steps;
        EXPECT_EQ(tu->asking, p.asking) << p.steps;
    }
    EXPECT_EQ(tu->panelY, -1000.0f);
    clickWidget("yes");
    EXPECT_EQ(tu->choice, 0) << "the panel has not come down";
    step(46);
    EXPECT_GT(tu->panelY, 0.0f) << "stops at the first place at or below its rest";
    EXPECT_LT(tu->panelY, 1.0f);
    clickWidget("yes");
    EXPECT_EQ(tu->choice, 1);
    step(25);
    EXPECT_EQ(current(), "timeup") << "the fade ends above 500 ms";
    step();
    EXPECT_EQ(current(), "game");
    EXPECT_EQ(game->level, 4);
    EXPECT_EQ(game->fadeTime, -GameSession::kFadeInMs) << "the level restarts";
    EXPECT_EQ(game->lives, 4);
}

// The session's game-over rule (the reset, the table written at once) is the session tests'; here
// the pop-up's part: the entry goes above an equal score, and No leaves for the menu.
TEST_F(PopupTest, GameOverEntersTheScoreAboveAnEqualOneAndNoLeavesForTheMenu) {
    questLevelEndedBy(2, "flemig");
    const int32_t score = game->score;
    ASSERT_GT(score, 0);
    std::snprintf(highScores()[0].name, sizeof highScores()[0].name, "best");
    highScores()[0].score = score + 1;
    std::snprintf(highScores()[1].name, sizeof highScores()[1].name, "equal");
    highScores()[1].score = score;
    type("trocandy");
    ASSERT_TRUE(until("gameover"));
    EXPECT_STREQ(highScores()[1].name, "anna");
    EXPECT_EQ(highScores()[1].score, score);
    EXPECT_STREQ(highScores()[2].name, "equal");

    auto* go = dynamic_cast<TimeUpPopup*>(manager->current());
    ASSERT_TRUE(go);
    for (int n = 0; n < 500 && (!go->asking || go->panelY < 0); ++n) step();
    clickWidget("no");
    EXPECT_EQ(go->choice, -1);
    step(26);
    EXPECT_EQ(current(), "mainmenu");
}

// ---------------------------------------------------------------- puzzle

TEST_F(PopupTest, PuzzleSolvedWaitsThenAnyKeyGoesToTheNextPuzzle) {
    PuzzleSolved* ps = puzzleSolvedAt(1);
    ASSERT_TRUE(ps);
    EXPECT_EQ(game->level, 2);
    EXPECT_EQ(record().puzzle.level, 2);
    EXPECT_GE(plays("level_complete_puzzle"), 1);
    // "press any key" from 1500 ms on: keys before it do nothing.
    step(75);
    manager->handleMessage(GM_KEYDOWN, VK_SPACE, 0);
    EXPECT_FALSE(ps->pressAnyKey);
    EXPECT_FALSE(ps->nextChosen);
    step(2);
    EXPECT_TRUE(ps->pressAnyKey);
    click(100, 100);
    EXPECT_TRUE(ps->nextChosen);
    step(24);
    EXPECT_EQ(current(), "puzzlesolved");
    step();
    EXPECT_EQ(current(), "game");
    EXPECT_EQ(game->level, 2);
    EXPECT_NE(std::string(game->board.levelPath).find("puzzle2"), std::string::npos) << game->board.levelPath;
}

TEST_F(PopupTest, TheLastPuzzleSolvedLeavesForTheMenuWithoutTheHighScores) {
    ASSERT_TRUE(puzzleSolvedAt(30));
    step(77);
    manager->handleMessage(GM_KEYDOWN, VK_SPACE, 0);
    step(25);
    ASSERT_EQ(current(), "winpuzzle");
    EXPECT_EQ(record().puzzle.level, 31);
    auto* menu = dynamic_cast<MainMenu*>(manager->open("mainmenu", 0));
    ASSERT_TRUE(menu);
    menu->time = 0;
    click(400, 300);
    EXPECT_EQ(current(), "mainmenu");
    EXPECT_EQ(menu->time, -500);
    EXPECT_EQ(menu->showHighScores, 0);
}

// ---------------------------------------------------------------- the end

TEST_F(PopupTest, TheWonQuestThrowsConfettiAndAnyKeyLeavesForTheMenu) {
    questLevelEndedBy(40, "zimbrot");
    ASSERT_TRUE(until("levelcomplete"));
    auto* lc = dynamic_cast<LevelComplete*>(manager->current());
    for (int n = 0; n < 1000 && (!lc->panelActive || lc->panelY != 0); ++n) step();
    clickWidget("next");
    step(25);
    ASSERT_EQ(current(), "winquest");
    EXPECT_STREQ(highScores()[0].name, "anna") << "the won quest's score is in the table";
    EXPECT_EQ(record().quest.level, 41);
    step(10);
    EXPECT_TRUE(currentParticleSystem()->head) << "confetti falls";
    auto* menu = dynamic_cast<MainMenu*>(manager->open("mainmenu", 0));
    ASSERT_TRUE(menu);
    menu->time = 0;
    manager->handleMessage(GM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(current(), "mainmenu");
    EXPECT_EQ(menu->time, -500) << "the menu fades in";
    step(24);
    EXPECT_EQ(current(), "mainmenu");
    step();
    EXPECT_EQ(current(), "highscores") << "faded in after 500 ms, it shows the high scores";
}

} // namespace
