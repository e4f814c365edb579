// The quest map: episodes unlocked by the highest level reached (read from the player's saved
// game), the prompts, the "continue" question, the chosen game after the fade, and the
// new-episode animation's phases.
#include "game/profilefiles.h"
#include "game/savedgame.h"
#include "gui/widgets.h"
#include "screens/questmap.h"
#include "screens_fixture.h"

namespace {

// Fixture for the quest map. The current player is Holly, and the helpers write her saved game and
// quest board at her profile paths before the map is opened.
class QuestMapTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        currentPlayer() = CurrentPlayer{0, "Holly", 1};
    }
    void saveQuest(int level, int highest) {
        SavedGame record;
        record.quest.level = level;
        record.quest.highestLevel = highest;
        // The saved game goes to Holly's progress file. ASSERT_TRUE here returns only from this
        // helper.
        ASSERT_TRUE(saveSavedGame(profileFilePath("Holly", ProfileFile::Progress).c_str(), record));
    }
    // The board's presence changes the episode prompts, as the cases below show.
    void giveQuestBoard() { writeHomeFile("data/profiles/Hollyquest.map", "board"); }
    QuestMap* openMap() { return dynamic_cast<QuestMap*>(manager->open("questmap", 1)); }
    // The visible episode buttons, "1" ... "6" and "1_f" ... "6_f".
    static std::string shown(QuestMap* map) {
        // The result reads, for example, "1 1_f 2" when episode 1 is finished and episode 2 is
        // open.
        std::string out;
        for (int e = 1; e <= 6; ++e)
            for (const char* suffix : {"", "_f"}) {
                const GuiElement* b = map->find(("episode" + std::to_string(e) + suffix).c_str());
                // A button missing from the layout is skipped, just like a hidden one.
                if (b && b->visible) out += (out.empty() ? "" : " ") + std::to_string(e) + suffix;
            }
        return out;
    }
    static std::string prompt(QuestMap* map, int episode) {
        auto* b = dynamic_cast<GuiButton*>(map->find(("episode" + std::to_string(episode)).c_str()));
        // "?" is returned when there is no button or no prompt, so such a case fails the
        // comparison.
        return b && b->prompt ? b->prompt->text : "?";
    }
};

TEST_F(QuestMapTest, UnlocksEpisodesByTheHighestLevelReached) {
    struct Case {
        int level, highest; // -1: no saved game
        bool questBoard;
        const char* shown;
        int unlocked;
        int startEpisode; // the one button whose prompt says "Start!", 0 none
    } cases[] = {
        {-1, -1, false, "1", 1, 1},
        {1, 0, false, "1", 1, 1},
        {5, 5, false, "1", 1, 0},
        {6, 6, false, "1 1_f 2", 2, 2},
        {6, 6, true, "1 1_f 2", 2, 0}, // a level in progress: "Play again"
        {14, 12, false, "1 1_f 2 2_f 3", 3, 3},
        {17, 17, false, "1 1_f 2 2_f 3", 3, 0},
        {18, 18, false, "1 1_f 2 2_f 3 3_f 4", 4, 4},
        {30, 25, false, "1 1_f 2 2_f 3 3_f 4 4_f 5", 5, 5},
        {33, 33, true, "1 1_f 2 2_f 3 3_f 4 4_f 5 5_f 6", 6, 0},
        {40, 40, false, "1 1_f 2 2_f 3 3_f 4 4_f 5 5_f 6", 6, 0},
        {41, 41, false, "1 1_f 2 2_f 3 3_f 4 4_f 5 5_f 6 6_f", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", highest " + std::to_string(c.highest));
        // All saved data is removed and gamepath's cache is forgotten, so nothing from the case
        // before is seen.
        fs::remove_all(home / "data");
        gamepath::forgetCache();
        if (c.highest >= 0) saveQuest(c.level, c.highest);
        if (c.questBoard) giveQuestBoard();
        // The cache is forgotten again after writing, so the map reads the files just written.
        gamepath::forgetCache();
        QuestMap* map = openMap();
        ASSERT_NE(map, nullptr);
        // Episodes begin at levels 1, 6, 12, 18, 25 and 33. A highest level of 12 unlocks episode
        // 3 and marks episodes 1 and 2 finished, giving "1 1_f 2 2_f 3". Episode 6 shows as
        // finished only at 41.
        EXPECT_EQ(shown(map), c.shown);
        EXPECT_EQ(map->unlocked, c.unlocked);
        // "Start!" appears only when the highest level is the newest episode's first level, and
        // there is no quest board. For example, highest 18 gives episode 4, while highest 17 or a
        // board gives none.
        for (int e = 1; e <= 6; ++e)
            EXPECT_EQ(prompt(map, e), e == c.startEpisode ? "Start!" : "Play again") << "episode " << e;
        // noProgress is set only for a saved game whose highest level is 0.
        EXPECT_EQ(map->noProgress, c.highest == 0 ? 1 : 0);
        if (c.level > 0) {
            // With a saved game, the game is set to its current level.
            EXPECT_EQ(game.level(), c.level);
        }
    }
}

TEST_F(QuestMapTest, ANewPlayerIsNotAskedAndEpisodeOneStartsAtLevelOne) {
    // There is no saved game, so the map asks nothing and counts as arrived after one step.
    QuestMap* map = openMap();
    steps(1);
    EXPECT_EQ(manager->current(), map);
    EXPECT_EQ(map->arrived, 1);
    clickOn("episode1");
    EXPECT_EQ(map->chosen, 1);
    // The fade runs for 24 steps on the map. At that point fadeAlpha is 244, and the 25th step
    // opens the game.
    for (int i = 1; i < 25; ++i) {
        steps(1);
        ASSERT_EQ(manager->current(), map) << i;
    }
    EXPECT_EQ(QuestMap::fadeAlpha(map->time), 244);
    steps(1);
    EXPECT_EQ(currentName(), "game");
    // Episode 1 starts at its first level, 1.
    EXPECT_EQ(game.calls, std::vector<std::string>{"startQuest 1"});
}

TEST_F(QuestMapTest, EachEpisodeAndItsFinishedLookStartAtTheEpisodesFirstLevel) {
    saveQuest(41, 41);
    // The first level of each episode, in order.
    const int firstLevels[] = {1, 6, 12, 18, 25, 33};
    for (int e = 1; e <= 6; ++e)
        for (const char* suffix : {"", "_f"}) {
            game.calls.clear();
            QuestMap* map = openMap();
            // An episode's button and its finished look start the same level.
            map->onCommand(map->find(("episode" + std::to_string(e) + suffix).c_str()));
            steps(25);
            EXPECT_EQ(game.calls,
                      std::vector<std::string>{"startQuest " + std::to_string(firstLevels[e - 1])})
                << e << suffix;
        }
}

TEST_F(QuestMapTest, AQuestInProgressAsksWhetherToContinue) {
    // Level 14 of a quest not yet won: after one step, the "continue" question opens over the map.
    saveQuest(14, 14);
    QuestMap* map = openMap();
    steps(1);
    ASSERT_EQ(currentName(), "continue");
    Dialog* question = manager->current();
    EXPECT_EQ(question->previous, map);

    // "cancel" returns to the map and marks it arrived, so it does not ask again.
    clickOn("cancel");
    EXPECT_EQ(manager->current(), map);
    EXPECT_EQ(map->arrived, 1);
    steps(5);
    EXPECT_EQ(manager->current(), map) << "not asked again";

    // Coming back to the map asks again; "ok" fades into the saved game.
    openMap();
    steps(1);
    ASSERT_EQ(manager->current(), question);
    clickOn("ok");
    // The fade runs behind the question, and the game opens on the 25th step.
    steps(24);
    EXPECT_EQ(manager->current(), question);
    steps(1);
    EXPECT_EQ(currentName(), "game");
    EXPECT_EQ(game.calls, std::vector<std::string>{"continueQuest"});
}

TEST_F(QuestMapTest, ContinueAfterTheWonQuestStartsANewOne) {
    // A highest level of 41 means the quest is won, so "continue" reads "New quest" and nothing is
    // asked.
    saveQuest(41, 41);
    QuestMap* map = openMap();
    EXPECT_STREQ(map->find("continue")->text, "New quest");
    steps(1);
    EXPECT_EQ(manager->current(), map) << "nothing to ask";
    clickOn("continue");
    EXPECT_EQ(map->chosen, QuestMap::kContinueChoice);
    steps(25);
    EXPECT_EQ(game.calls, std::vector<std::string>{"startQuest 1"});

    // Without progress "continue" starts at level 1 too; with it, the saved game goes on.
    const std::pair<std::pair<int, int>, const char*> cases[] = {{{1, 0}, "startQuest 1"},
                                                                 {{20, 20}, "continueQuest"}};
    for (const auto& [record, call] : cases) {
        saveQuest(record.first, record.second);
        game.calls.clear();
        map = openMap();
        // arrived is set so that no question opens over the map for this saved game.
        map->arrived = 1;
        EXPECT_STREQ(map->find("continue")->text, "Continue");
        map->onCommand(map->find("continue"));
        steps(25);
        EXPECT_EQ(game.calls, std::vector<std::string>{call});
    }
}

TEST_F(QuestMapTest, BackReturnsToTheMainMenu) {
    openMap();
    steps(1);
    clickOn("back");
    EXPECT_EQ(currentName(), "mainmenu");
    EXPECT_TRUE(game.calls.empty());
}

TEST(QuestMapAnimation, FadesByTheClock) {
    // previousLookOpacity stays at 255 until 600 and reaches 0 at 1400, passing 128 at 1000.
    const std::pair<int, int> look[] = {{0, 255},  {600, 255}, {620, 249}, {1000, 128},
                                        {1380, 7}, {1400, 0},  {1800, 0}};
    for (const auto& [t, opacity] : look) EXPECT_EQ(QuestMap::previousLookOpacity(t), opacity) << t;
    // coverOpacity falls from 255 at 0 to 0 at 800.
    const std::pair<int, int> cover[] = {{0, 255}, {20, 249}, {400, 128}, {780, 7}, {800, 0}};
    for (const auto& [t, opacity] : cover) EXPECT_EQ(QuestMap::coverOpacity(t), opacity) << t;
    // fadeAlpha rises to 255 at 500 and then stays there.
    const std::pair<int, int> fade[] = {{20, 10}, {260, 132}, {500, 255}, {520, 255}};
    for (const auto& [t, alpha] : fade) EXPECT_EQ(QuestMap::fadeAlpha(t), alpha) << t;
}

TEST_F(QuestMapTest, ANewEpisodeOpensInTwoPhasesWithThePointerIgnored) {
    // A highest level of 12 unlocks episode 3, the episode whose opening is played here.
    saveQuest(12, 12);
    QuestMap* map = openMap();
    map->arrived = 1;
    // The call records the new button's x and the previous button's y. It builds a cover as wide
    // as the new button and a previous look 50 px shorter than the previous button.
    map->playEpisodeAnimation(3);
    GuiElement* newButton = map->find("episode3");
    GuiElement* previousButton = map->find("episode2");
    EXPECT_EQ(map->newX, newButton->x);
    EXPECT_EQ(map->previousY, previousButton->y);
    ASSERT_NE(map->cover, nullptr);
    EXPECT_EQ(map->cover->width, newButton->xs);
    ASSERT_NE(map->previousLook, nullptr);
    EXPECT_EQ(map->previousLook->height, previousButton->ys - 50);

    // The cover hides the new episode: the map shows there what it showed while the episode
    // was locked.
    Sprite* frame = createSprite(800, 600, "");
    Sprite* bare = createSprite(800, 600, "");
    // A point inside the new episode's button.
    const int cx = newButton->x + 86, cy = newButton->y + 60;
    map->draw(0, 0, frame);
    // bare holds only the background and episode 3's locked look, to compare the covered frame
    // against.
    for (const char* name : {"background", "locked3"}) map->find(name)->draw(0, 0, bare);
    EXPECT_EQ(pixelAt(frame, cx, cy), pixelAt(bare, cx, cy));
    EXPECT_EQ(pixelAt(frame, newButton->x + 20, newButton->y + 140),
              pixelAt(bare, newButton->x + 20, newButton->y + 140));

    click(cx, cy);
    EXPECT_EQ(map->chosen, 0) << "the pointer is ignored while the episode opens";
    key(VK_TAB);
    key(VK_RETURN);
    key(VK_RETURN);
    EXPECT_EQ(map->chosen, 0) << "and so are the keys";
    EXPECT_FALSE(map->keyboardFocus());
    // Each step is 20 ms here. Ninety steps reach animTime 1800, the end of the trail, and the
    // 91st ends the first phase.
    for (int i = 1; i <= 90; ++i) {
        steps(1);
        ASSERT_EQ(map->previousEpisode, 2) << i;
    }
    EXPECT_NE(currentParticleSystem()->head, nullptr) << "the trail of sparks";
    EXPECT_EQ(map->animTime, 1800);
    steps(1);
    EXPECT_EQ(map->previousEpisode, 0);
    EXPECT_EQ(map->animTime, 0);
    // The second phase lasts 40 steps, or 800 ms, when the cover's opacity reaches 0. The 41st
    // step clears newEpisode.
    for (int i = 1; i <= 40; ++i) {
        steps(1);
        ASSERT_EQ(map->newEpisode, 3) << i;
    }
    steps(1);
    EXPECT_EQ(map->newEpisode, 0);

    map->draw(0, 0, frame);
    // Once revealed, the button's pixels differ from the locked look.
    EXPECT_NE(pixelAt(frame, cx, cy), pixelAt(bare, cx, cy)) << "the new episode's button shows";
    click(cx, cy);
    EXPECT_EQ(map->chosen, 3);
    releaseSprite(frame);
    releaseSprite(bare);
}

// The player started episode 1 from the map, so its button kept the map's focus; the next visit
// celebrates episode 2. A click while it opens starts nothing, wherever it lands.
TEST_F(QuestMapTest, AClickWhileAnEpisodeOpensStartsNothing) {
    QuestMap* map = openMap();
    steps(1);
    // Starting episode 1 from the map leaves that button with the map's focus.
    clickOn("episode1");
    steps(25);
    ASSERT_EQ(game.calls, std::vector<std::string>{"startQuest 1"});
    game.calls.clear();

    // A highest level of 6 unlocks episode 2, whose opening is played next.
    saveQuest(6, 6);
    map = openMap();
    map->arrived = 1;
    map->playEpisodeAnimation(2);
    GuiElement* first = map->find("episode1");
    // One point off the buttons and one at the centre of episode 1, taken in turn every ten steps.
    const std::pair<int, int> points[] = {{5, 5}, {first->x + first->xs / 2, first->y + first->ys / 2}};
    // 1800 ms of trail and 800 ms of reveal: 132 steps; a click every tenth, here or there.
    for (int i = 0; i < 200 && map->newEpisode; ++i) {
        const auto [x, y] = points[(i / 10) % 2];
        if (i % 10 == 0) click(x, y);
        steps(1);
    }
    EXPECT_EQ(map->newEpisode, 0) << "the animation has ended";
    EXPECT_EQ(map->chosen, 0);
    // Thirty more steps outlast the 25-step fade, so any choice made would have started a game by
    // now.
    steps(30);
    EXPECT_EQ(manager->current(), map);
    EXPECT_TRUE(game.calls.empty());

    // Once it has ended the map answers the pointer as usual.
    clickOn("episode2");
    EXPECT_EQ(map->chosen, 2);
}

TEST_F(QuestMapTest, TheFirstEpisodeOnlyBursts) {
    QuestMap* map = openMap();
    map->arrived = 1;
    currentParticleSystem()->clear();
    // Episode 1 has no previous episode, so there is no trail phase. The call gives a burst of
    // particles, then the 40-step reveal.
    map->playEpisodeAnimation(1);
    EXPECT_EQ(map->previousEpisode, 0);
    EXPECT_NE(currentParticleSystem()->head, nullptr) << "the burst";
    steps(40);
    EXPECT_EQ(map->newEpisode, 1);
    steps(1);
    EXPECT_EQ(map->newEpisode, 0);
}

} // namespace
