// The game screen over the shipped content: input reaching the board, the cheat codes typed on
// it, the end-of-level waits, the tutorial popup, the wand box, the help page, the background.
#include <cstring>
#include <map>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "gui/helppages.h"
#include "platform/audio_device.h"
#include "screen_fixture.h"

namespace {

// Every test here works on the shipped content through the fixture's game screen; startQuestAt
// opens the screen, starts a quest at the given level and plays until the board takes input.
class GameScreenTest : public ScreenTest {
protected:
    void startQuestAt(int level) {
        open();
        ASSERT_TRUE(game->startQuest(level));
        playUntilRunning();
    }
};

TEST_F(GameScreenTest, ClicksReachTheBoardOnlyOncePlayHasBegun) {
    open();
    ASSERT_TRUE(game->startQuest(1));
    // This is the first cell whose gift can move, so the second click has something to select.
    int cell = 0;
    while (!game->board.movable(cell)) ++cell;
    const int x = game->board.cells[cell].centreX(), y = game->board.cells[cell].centreY();
    click(x, y);
    EXPECT_EQ(game->board.selectedCell, -1) << "ignored while the level fades in";
    playUntilRunning();
    click(x, y);
    EXPECT_EQ(game->board.selectedCell, cell);
}

// Each case starts a fresh quest at level 3 and types the code after "hello ". The table gives the
// level, lives, score, time left and end flags the code should leave. A timeLeft of -1 means the
// board's time is unchanged, and "q4", only the start of "q48", must change nothing.
TEST_F(GameScreenTest, EachCheatCodeTypedOnTheScreen) {
    const struct {
        const char* typed;
        int level, lives, score, timeLeft;
        bool complete, failed;
    } cases[] = {
        {"zimbrot", 3, 5, 0, -1, true, false},  {"ZIMBROT", 3, 5, 0, -1, true, false},
        {"wuk8", 7, 5, 0, -1, true, false},     {"wuk31", 39, 5, 0, -1, true, false},
        {"wuk2", 5, 5, 0, -1, true, false},     {"wuk67", 21, 5, 0, -1, true, false},
        {"pobx", 3, 5, 0, -1, false, true},     {"flemig", 3, 5, 24990, -1, false, false},
        {"trocandy", 3, 0, 0, -1, false, true}, {"q48", 3, 5, 0, 17000, false, false},
        {"q4", 3, 5, 0, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        startQuestAt(3);
        const int timeLeft = game->board.timeLeft;
        type(std::string("hello ") + c.typed);
        EXPECT_EQ(game->level, c.level);
        EXPECT_EQ(game->lives, c.lives);
        EXPECT_EQ(game->score, c.score);
        EXPECT_EQ(game->board.timeLeft, c.timeLeft < 0 ? timeLeft : c.timeLeft);
        EXPECT_EQ(game->levelCompleteFlag, c.complete);
        EXPECT_EQ(game->failed, c.failed);
        // Only flemig scores; from a fresh 0, its 24990 points must reach the HUD's score text
        // with a thousands separator.
        if (c.score) {
            EXPECT_STREQ(game->find("score")->text, "24,990");
        }
    }
}

// The code fails the level and empties the lives; run(200) lets the board settle before the game
// over screen is expected.
TEST_F(GameScreenTest, TrocandyOpensGameOverOnceTheBoardRests) {
    startQuestAt(1);
    type("trocandy");
    run(200);
    EXPECT_EQ(current(), "gameover");
}

// A step is one call of update(20). With no effects, the level complete screen opens on the first
// step, and a burst holds it for a while. The combo caption holds it for 100 to 200 steps, which
// is 2000 to 4000 ms.
TEST_F(GameScreenTest, TheLevelEndWaitsForEffectsAndTheCaption) {
    const struct {
        const char* what;
        int minSteps, maxSteps; // steps until "levelcomplete" opens
    } cases[] = {{"nothing", 1, 1}, {"a burst", 2, 99}, {"a combo caption", 100, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startQuestAt(1);
        ParticleSystem* effects = currentParticleSystem();
        // Clears what the level start left running, so only the case's own effect can delay the
        // end.
        effects->clear();
        if (std::strcmp(c.what, "a burst") == 0) effects->burst(400, 300);
        if (std::strcmp(c.what, "a combo caption") == 0) game->showCombo(0);
        game->setLevelComplete();
        int steps = 0;
        // The 300-step cap ends the loop if the screen never opens; the check below then fails.
        while (current() == "game" && steps < 300) {
            manager->update(20);
            ++steps;
        }
        EXPECT_EQ(current(), "levelcomplete");
        EXPECT_GE(steps, c.minSteps);
        EXPECT_LE(steps, c.maxSteps);
    }
}

// Marking the type unseen lets offerTutorial show it. The unchanged playTime over run(10) shows
// that play is paused. The first Escape only closes the popup, the second opens the resume menu,
// and that menu is closed again before the next mode.
TEST_F(GameScreenTest, TutorialTextsComeFromTheModesFileAndEscapeOnlyDismissesThem) {
    const struct {
        int mode;
        int type;
        const char* firstLine;
    } cases[] = {{MODE_QUEST, 0, "Swap these two gifts"},
                 {MODE_PUZZLE, 1, "There is no hurry in"},
                 {MODE_CUBE, 3, "Cube mode counts only"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        ASSERT_TRUE(startMode(c.mode));
        playUntilRunning();
        game->tutorialShown[c.type] = false;
        ASSERT_TRUE(game->offerTutorial(300, 300, c.type));
        EXPECT_STREQ(game->tutorial.lines[0], c.firstLine);
        const int playTime = game->board.playTime;
        run(10);
        EXPECT_EQ(game->board.playTime, playTime) << "play pauses under the popup";
        manager->handleMessage(GM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(current(), "game") << "Escape only dismisses the popup";
        run(10);
        EXPECT_FALSE(game->tutorialVisible);
        manager->handleMessage(GM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(current(), "resumemenu");
        manager->current()->closeModal();
    }
}

// With one wand left, using it must leave the box unchecked and disabled and bring back the normal
// pointer, cursorIndex 0. The last click on the box then turns nothing on.
TEST_F(GameScreenTest, TheLastWandLeavesTheMagicBoxUncheckedAndDisabled) {
    startQuestAt(1);
    game->wandCount = 1;
    game->updateHud();
    auto* box = dynamic_cast<GuiCheckBox*>(game->find("magic"));
    ASSERT_TRUE(box);
    click(box->x + box->xs / 2, box->y + box->ys / 2);
    EXPECT_TRUE(game->magic);
    EXPECT_EQ(manager->cursorIndex, 1) << "the wand pointer";
    int cell = 0;
    while (!game->board.movable(cell)) ++cell;
    click(game->board.cells[cell].centreX(), game->board.cells[cell].centreY());
    EXPECT_EQ(game->wandCount, 0);
    EXPECT_FALSE(game->magic);
    EXPECT_EQ(box->checked, 0);
    EXPECT_EQ(box->enabled, 0);
    EXPECT_EQ(manager->cursorIndex, 0);
    click(box->x + box->xs / 2, box->y + box->ys / 2);
    EXPECT_FALSE(game->magic) << "no wand left";
}

// A rules screen that records the pages it is asked for (-1: stay at the first page).
std::vector<int> pagesShown;
// The factory hands a new dialog to the manager each time, so the requested pages go to the
// file-level pagesShown rather than to a member.
class PagedHelp : public Dialog, public HelpPages {
public:
    void showPage(int page) override { pagesShown.push_back(page); }
};

TEST_F(GameScreenTest, HelpOpensTheRulesAtTheModesPage) {
    // Registers PagedHelp under the help screen's name; registering nullptr at the end undoes this
    // so later tests do not get it.
    registerScreen("helpmenu", [] { return static_cast<Dialog*>(new PagedHelp()); });
    const struct {
        int mode;
        std::vector<int> pages;
    } cases[] = {{MODE_QUEST, {-1}}, {MODE_PUZZLE, {3}}, {MODE_ACTION, {4}}, {MODE_CUBE, {2}}};
    for (const auto& c : cases) {
        pagesShown.clear();
        ASSERT_TRUE(startMode(c.mode));
        playUntilRunning();
        game->onCommand(game->find("help"));
        EXPECT_EQ(current(), "helpmenu");
        EXPECT_EQ(pagesShown, c.pages) << c.mode;
        manager->current()->closeModal();
    }
    registerScreen("helpmenu", nullptr);
}

TEST_F(GameScreenTest, EachQuestLevelDrawsItsEpisodesDecorationAndKeepsThePreviousOne) {
    // Level 8 is the third of episode 2: its decoration is gift02, the previous one gift01.
    open();
    ASSERT_TRUE(game->startQuest(7));
    game->level = 8;
    ASSERT_TRUE(game->nextLevel());
    EXPECT_EQ(game->previousDecoration(), loadSprite("data\\BACK\\2\\gift01.jpg"));
    EXPECT_EQ(game->decorationPosition().x, 6);
    EXPECT_EQ(game->decorationPosition().y, 141);
    Sprite* eighth = createSprite(800, 600, "");
    // A copy of level 8's background, so it can be compared with level 9's once nextLevel draws
    // the new one.
    eighth->blit(0, 0, game->find("back")->image, 0, 0);

    game->level = 9;
    ASSERT_TRUE(game->nextLevel());
    EXPECT_EQ(game->previousDecoration(), loadSprite("data\\BACK\\2\\gift02.jpg"));
    Sprite* ninth = game->find("back")->image;
    Sprite* decoration = loadSprite("data\\BACK\\2\\gift02.jpg");
    // The decoration's rectangle starts at its position (6, 141); the strip checked left of the
    // board is 240 wide and ends at the decoration's top.
    const int left = 6, top = 141, right = left + decoration->width, bottom = top + decoration->height;
    EXPECT_GT(differing(eighth, ninth, left, top, right, bottom), 100) << "another decoration";
    EXPECT_EQ(differing(eighth, ninth, 0, 0, 240, top), 0) << "nothing else left of the board changes";
    releaseSprite(eighth);

    // A new game is not loading on from a previous level: no previous decoration.
    ASSERT_TRUE(game->startQuest(9));
    EXPECT_EQ(game->previousDecoration(), nullptr);
}

// The in-game menu or help opened mid-cascade: the gems still in flight score as the menu opens
// (the menu may save and leave), and only once.
TEST_F(GameScreenTest, GemsInFlightScoreOnceWhenTheMenuOrHelpOpens) {
    for (const char* widget : {"menu", "help"}) {
        SCOPED_TRACE(widget);
        startQuestAt(1);
        const int32_t before = game->score;
        // The two gems are worth 1250 together; run(2) is too short for them to arrive, so the
        // score has not moved yet.
        game->collectGem(400, 300, 1);
        game->collectGem(420, 300, 2);
        run(2);
        ASSERT_EQ(game->score, before) << "still in flight";
        game->onCommand(game->find(widget));
        ASSERT_NE(current(), "game");
        EXPECT_EQ(game->score, before + 1250);
        game->saveGame();
        std::vector<uint8_t> bytes;
        ASSERT_EQ(fileLoadWhole("data\\profiles\\anna.sav", bytes), kFileOk);
        // The save holds the score in bytes 17 to 19, high byte first, so the menu's save must
        // already include the gems.
        EXPECT_EQ(bytes[17] << 16 | bytes[18] << 8 | bytes[19], before + 1250) << "in the menu's save";
        manager->current()->closeModal();
        // After the menu closes, the long run shows the gems are not scored a second time.
        run(300);
        EXPECT_EQ(game->score, before + 1250);
    }
}

TEST_F(GameScreenTest, AnUnsavedGameIsSavedWhenTheScreenGoesAway) {
    startQuestAt(2);
    run(5);
    ASSERT_FALSE(game->gameSaved);
    game->score = 777;
    // Destroying the manager takes the game screen down, and that must save the unsaved game.
    manager.reset();
    std::vector<uint8_t> bytes;
    ASSERT_EQ(fileLoadWhole("data\\profiles\\anna.sav", bytes), kFileOk);
    // The save is 46 bytes; byte 16 holds the level and byte 19 the score's low byte, 777 % 256 =
    // 9.
    ASSERT_EQ(bytes.size(), 46u);
    EXPECT_EQ(bytes[16], 2);
    EXPECT_EQ(bytes[19], 777 % 256);
}

TEST_F(GameScreenTest, ResetRestartsThePuzzleAtOnce) {
    open();
    ASSERT_TRUE(game->startPuzzle());
    playUntilRunning();
    const auto before = game->board.giftCount();
    // An empty undo entry, so that clearing the stack can be seen.
    game->board.undoStack.push_back({});
    game->onCommand(game->find("reset"));
    // fadeTime 0 and introShown set mean the restart skips both the fade and the intro, and the
    // gift count matches the count before.
    EXPECT_EQ(game->fadeTime, 0);
    EXPECT_TRUE(game->introShown);
    EXPECT_TRUE(game->board.undoStack.empty());
    EXPECT_EQ(game->board.giftCount(), before);
    run(2);
    EXPECT_EQ(current(), "game") << "no second intro";
}

// The sound library on a capture device before the game screen loads, as at start-up.
class GameScreenWithSound : public GameScreenTest {
protected:
    // Audio starts on a capture device and the sound library is loaded before any screen exists,
    // as at start-up.
    void beforeScreens() override {
        ASSERT_TRUE(audioInitWithDevice(std::make_unique<CaptureDevice>(), false));
        loadSoundLibrary(SOUND_INI);
    }
    void TearDown() override {
        // Audio shuts down only after the fixture's own teardown, the reverse of the set-up order.
        GameScreenTest::TearDown();
        audioShutdown();
    }
};

// Pictures decode and sounds read their samples on first use. A level start readies all of
// play's, so that a first combo or a first new effect does not hold up a frame mid-cascade and
// memory does not grow from level to level as new gifts and effects turn up.
TEST_F(GameScreenWithSound, ALevelStartReadiesThePicturesAndSoundsOfPlay) {
    const char* const pictures[] = {"DATA\\fonts\\combo.jpg",       "data\\fx\\diamond_big3.tga",
                                    "data\\fx\\glow_blue.tga",      "data\\Gifts\\raduga.tga",
                                    "data\\gifts\\HELP\\help8.tga", "data\\cell_wand.tga"};
    const char* const effects[] = {"combo4", "line5", "bonuslife", "timeup", "block"};
    auto decoded = [](const char* path) {
        const Sprite* s = findSprite(path);
        // A picture counts as decoded once it has pixels or a surface; a picture that is never
        // found counts as not decoded.
        return s && (s->pixels || s->lpSurface);
    };
    auto samplesWaiting = [](const char* section) {
        const SoundGroup* group = getSoundGroup(SOUND_INI, section);
        int waiting = 0;
        for (int v = 0; group && v < group->count; ++v)
            if (const Sound* sound = findSound(group->paths[v].c_str())) waiting += sound->samplesWaiting();
        // A missing section gives -1, which fails both the check for waiting samples and the check
        // for none.
        return group ? waiting : -1;
    };
    // Nothing of play is ready before the screen opens, so the later checks show that startQuest
    // itself readied it.
    for (const char* path : pictures) EXPECT_FALSE(decoded(path)) << path << " decoded before play";
    for (const char* section : effects) EXPECT_GT(samplesWaiting(section), 0) << section;

    open();
    ASSERT_TRUE(game->startQuest(1));
    for (const char* path : pictures) EXPECT_TRUE(decoded(path)) << path;
    for (const char* section : effects) EXPECT_EQ(samplesWaiting(section), 0) << section;
}

} // namespace
