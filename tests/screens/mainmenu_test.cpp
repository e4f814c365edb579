// The main menu: its fades and their darkening, input ignored while fading, the forced name
// entry, the name area, the mode starts and the high scores after a won quest.
#include "config/ini.h"
#include "gui/widgets.h"
#include "screens/mainmenu.h"
#include "screens/profiles.h"
#include "screens_fixture.h"

namespace {

// Each test starts from one saved profile, "Holly", chosen as current and loaded, with the main
// menu freshly opened and its clock at the start of the fade-in.
class MainMenuTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        writeProfiles({"Holly"}, 0);
        loadCurrentPlayer();
        // The cast yields null if "mainmenu" opens any other kind of screen; the ASSERT then stops
        // SetUp, so the test bodies use menu unchecked.
        menu = dynamic_cast<MainMenu*>(manager->open("mainmenu", 1));
        ASSERT_NE(menu, nullptr);
    }
    // Counts the non-null slots of the current particle system's emitter list; the confetti test
    // compares it before and after the menu reopens.
    int confettiEmitters() const {
        int n = 0;
        for (Emitter* e : currentParticleSystem()->emitters) n += e != nullptr;
        return n;
    }

    MainMenu* menu = nullptr;
};

// Time runs from -500 (fading in) up through 0 and, once a mode is chosen, on to 500 (fading out);
// the expected alphas equal |time| × 255 / 500 rounded to nearest, e.g. -250 gives 127.5, so 128,
// and 260 gives 132.6, so 133.
TEST(MainMenuFade, DarkensByTheClockInSinglePrecision) {
    struct Case {
        int32_t time;
        bool chosen;
        int alpha;
    } cases[] = {
        {-500, false, 255}, {-480, false, 245}, {-250, false, 128}, {-20, false, 10},
        {0, false, 0},      {0, true, 0},       {20, true, 10},     {260, true, 133},
        {480, true, 245},   {500, true, 255},   {300, false, 0}, // at rest the clock does not darken
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainMenu::fadeAlpha(c.time, c.chosen), c.alpha) << c.time << " " << c.chosen;
}

// The 25 steps take the clock from -500 to 0, so each step adds 20; the clicks in the loop land at
// -500, -480 and so on up to -20, and every one must leave the menu current.
TEST_F(MainMenuTest, FadesInOverTwentyFiveStepsIgnoringClicks) {
    EXPECT_EQ(menu->time, -500);
    EXPECT_STREQ(menu->find("name")->text, "Holly");
    for (int i = 1; i <= 25; ++i) {
        clickOn("options");
        click(400, 120); // the name area
        ASSERT_EQ(manager->current(), menu) << "step " << i;
        steps(1);
    }
    EXPECT_EQ(menu->time, 0);
    // At 0 the same click goes through.
    clickOn("options");
    EXPECT_EQ(currentName(), "options");
}

// The hits sit one pixel inside each edge of the name area (x 361 and 664, y 81 and 169) and the
// misses on the edges themselves (x 360 and 665, y 80 and 170), with both mouse buttons opening
// the list.
TEST_F(MainMenuTest, EitherButtonOnTheNameOpensThePlayerList) {
    menu->time = 0;
    struct Case {
        int x, y;
        bool right;
        bool opens;
    } cases[] = {
        {400, 120, false, true},  {400, 120, true, true},   {361, 81, false, true},  {664, 169, true, true},
        {360, 120, false, false}, {665, 120, false, false}, {400, 80, false, false}, {400, 170, false, false},
    };
    for (const Case& c : cases) {
        click(c.x, c.y, c.right);
        EXPECT_EQ(currentName() == "profilemenu", c.opens)
            << c.x << "," << c.y << (c.right ? " right" : " left");
        // A case that opened the player list closes it again so the next case starts from the
        // menu; the ASSERT stops the loop if the menu does not come back.
        if (manager->current() != menu) manager->current()->closeModal();
        ASSERT_EQ(manager->current(), menu);
    }
}

TEST_F(MainMenuTest, TheKeysReachTheNamePlateAndTheButtons) {
    key(VK_TAB);
    EXPECT_EQ(menu->focus, nullptr) << "ignored while fading in";
    menu->time = 0;
    key(VK_RETURN);
    ASSERT_NE(menu->focus, nullptr);
    EXPECT_STREQ(menu->focus->name, "quest") << "Enter first shows the first button";
    // This Tab, with its second argument set, takes focus from "quest" to the name plate, and
    // Enter there opens the player list just as a click on the name does.
    key(VK_TAB, true);
    EXPECT_STREQ(menu->focus->name, MainMenu::kNamePlate) << "the name plate takes the keys' focus";
    key(VK_RETURN);
    EXPECT_EQ(currentName(), "profilemenu");
    manager->current()->closeModal();
    // The clock is put back to 0 after the list closes so the Down keys are not dropped as input
    // during a fade.
    menu->time = 0;
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_STREQ(menu->focus->name, "scores") << "down the column under the plate";
    key(VK_RETURN);
    EXPECT_EQ(currentName(), "highscores");
}

// With no profiles and no current one (-1), the menu must ask for a name before anything else.
TEST_F(MainMenuTest, WithoutAPlayerTheNameEntryOpensWithoutCancel) {
    writeProfiles({}, -1);
    loadCurrentPlayer();
    // Starting at -20, one step ends the fade-in yet the menu stays current; the name entry opens
    // only on the step after.
    menu->time = -20;
    steps(1);
    EXPECT_EQ(manager->current(), menu) << "not while fading in";
    steps(1);
    EXPECT_EQ(currentName(), "editname");
    GuiElement* cancel = manager->current()->find("cancel");
    EXPECT_EQ(cancel->visible, 0);
    EXPECT_EQ(cancel->enabled, 0);
    // Alone, "ok" stands in the middle of the place the pair takes.
    const GuiElement* entry = manager->current();
    const GuiElement* ok = entry->find("ok");
    // okHome is where editname.ini places "ok", taken relative to the entry's x; the two checks
    // put "ok" right of that spot and exactly halfway between it and the hidden cancel, e.g. home
    // 100 and cancel 300 give ok at 200.
    const int okHome = entry->x + iniGetInt("data\\menu\\editname.ini", "ok", "x");
    EXPECT_GT(ok->x, okHome);
    EXPECT_EQ(ok->x - okHome, cancel->x - ok->x);
    // While the entry is still open, the player index and the profiles file's main/current key
    // already read 0.
    EXPECT_EQ(currentPlayer().index, 0);
    EXPECT_EQ(profilesKey("main", "current"), "0");

    // Enter stores the typed name as users/0, shows it on the name plate and returns to the menu;
    // the further step proves the entry does not reopen.
    type("Ivy");
    key(VK_RETURN);
    EXPECT_EQ(manager->current(), menu);
    EXPECT_STREQ(menu->find("name")->text, "Ivy");
    EXPECT_EQ(profilesKey("users", "0"), "Ivy");
    steps(1);
    EXPECT_EQ(manager->current(), menu) << "a player now exists";
}

TEST_F(MainMenuTest, ActionFadesOutThenStartsTheGameAndConfettiGreetsTheReturn) {
    // The 25 steps end the fade-in; clearing the particle system makes any emitter counted below
    // come from the menu's return.
    steps(25);
    currentParticleSystem()->clear();
    // Choosing a mode restarts the clock at 0, and it then counts up to 500 as the screen darkens.
    clickOn("action");
    EXPECT_EQ(menu->actionChosen, 1);
    EXPECT_EQ(menu->time, 0);
    for (int i = 1; i <= 25; ++i) {
        steps(1);
        ASSERT_EQ(manager->current(), menu) << "step " << i;
        clickOn("cube");
        EXPECT_EQ(menu->cubeChosen, 0) << "input is ignored while fading out";
    }
    EXPECT_EQ(menu->time, 500);
    // modeChosen() passed as the flag selects the fading-out branch, so 500 gives full black.
    EXPECT_EQ(MainMenu::fadeAlpha(menu->time, menu->modeChosen()), 255);
    EXPECT_TRUE(game.calls.empty());
    // The game starts only on the step after the fade-out ends, and that step also sets the clock
    // back to -500 and raises confetti for the menu's next showing.
    steps(1);
    EXPECT_EQ(currentName(), "game");
    EXPECT_EQ(game.calls, std::vector<std::string>{"startAction"});
    EXPECT_EQ(menu->time, -500);
    EXPECT_EQ(menu->confetti, 1);

    EXPECT_EQ(confettiEmitters(), 0);
    // Reopening the menu with confetti raised launches 10 emitters and clears the chosen mode.
    manager->open("mainmenu", 1);
    EXPECT_EQ(confettiEmitters(), 10);
    EXPECT_EQ(menu->actionChosen, 0);
    EXPECT_EQ(menu->time, -500) << "it fades in again";
}

TEST_F(MainMenuTest, EachModeButtonStartsItsMode) {
    const std::pair<const char*, const char*> cases[] = {
        {"action", "startAction"}, {"cube", "startCube"}, {"puzzle", "startPuzzle"}};
    // Each case reopens the menu at clock 0, skipping the fade-in, and steps 26 times: 25 to fade
    // out and one to start the mode.
    for (const auto& [button, call] : cases) {
        game.calls.clear();
        manager->open("mainmenu", 1);
        menu->time = 0;
        clickOn(button);
        steps(26);
        EXPECT_EQ(game.calls, std::vector<std::string>{call}) << button;
    }
}

// Past the last puzzle, "puzzle" says that every puzzle is solved and asks before starting
// them again from the first; "No" stays in the menu.
TEST_F(MainMenuTest, AfterTheLastPuzzlePuzzleOffersThemAllAgain) {
    game.puzzlesSolved = true;
    steps(25);
    // The question opens at once over the menu and puzzleChosen stays 0, so no fade-out runs while
    // it asks.
    clickOn("puzzle");
    ASSERT_EQ(currentName(), MainMenu::kPuzzlesSolved);
    Dialog* question = manager->current();
    EXPECT_EQ(question->previous, menu);
    EXPECT_EQ(menu->puzzleChosen, 0);
    EXPECT_STREQ(question->find("line0")->text, "All puzzles solved!");

    clickOn("cancel");
    EXPECT_EQ(manager->current(), menu);
    steps(30);
    EXPECT_EQ(manager->current(), menu);
    EXPECT_TRUE(game.calls.empty());

    clickOn("puzzle");
    ASSERT_EQ(manager->current(), question);
    // After "ok" the fade-out runs beneath the question: it stays current for 24 steps and the
    // 25th starts the first puzzle.
    clickOn("ok");
    for (int i = 1; i < 25; ++i) {
        steps(1);
        ASSERT_EQ(manager->current(), question) << i;
    }
    steps(1);
    EXPECT_EQ(currentName(), "game");
    EXPECT_EQ(game.calls, std::vector<std::string>{"startPuzzleFromFirst"});
    EXPECT_EQ(menu->time, -500) << "the menu fades in when it is next shown";
    EXPECT_EQ(menu->confetti, 1);
}

TEST_F(MainMenuTest, ButtonsOpenTheirScreens) {
    struct Case {
        const char* button;
        const char* screen;
        bool modal;
    } cases[] = {{"options", "options", true},
                 {"scores", "highscores", true},
                 {"rules", "helpmenu", true},
                 {"quest", "questmap", false}};
    // Each case reopens the menu at clock 0; the clock staying 0 shows these screens open with no
    // fade-out, and only the modal ones are closed again, with the quest case last.
    for (const Case& c : cases) {
        manager->open("mainmenu", 1);
        menu->time = 0;
        clickOn(c.button);
        EXPECT_EQ(currentName(), c.screen) << c.button;
        EXPECT_EQ(manager->current()->previous == menu, c.modal) << c.button;
        EXPECT_EQ(menu->time, 0) << c.button;
        if (c.modal) manager->current()->closeModal();
    }
    EXPECT_EQ(menu->confetti, 1) << "the quest map's return brings confetti";
    manager->open("mainmenu", 1);
    menu->time = 0;
    // Exit needs no fade either: the very next update reports Quit.
    clickOn("exit");
    EXPECT_EQ(manager->update(20), ScreenResult::Quit);
}

// From -500, 24 steps reach -20 and the menu stays; the 25th, ending the fade-in, opens the high
// scores and clears showHighScores, so the step after closing them leaves the menu in place.
TEST_F(MainMenuTest, AfterAWonQuestTheHighScoresOpenOnceFadedIn) {
    menu->showHighScores = 1;
    steps(24);
    EXPECT_EQ(manager->current(), menu);
    steps(1);
    EXPECT_EQ(currentName(), "highscores");
    EXPECT_EQ(menu->showHighScores, 0);
    manager->current()->closeModal();
    steps(1);
    EXPECT_EQ(manager->current(), menu);
}

TEST_F(MainMenuTest, DrawsTheFadeOverTheMenu) {
    // The point (400, 20) of this 800×600 frame must be lit at rest, black at -500 and a third,
    // non-black colour halfway through the fade at -250.
    Sprite* frame = createSprite(800, 600, "");
    menu->time = 0;
    menu->draw(0, 0, frame);
    const uint16_t lit = pixelAt(frame, 400, 20);
    ASSERT_NE(lit, 0) << "the menu picture is not black";
    menu->time = -500;
    menu->draw(0, 0, frame);
    EXPECT_EQ(pixelAt(frame, 400, 20), 0) << "black at the start of the fade";
    menu->time = -250;
    menu->draw(0, 0, frame);
    EXPECT_NE(pixelAt(frame, 400, 20), 0);
    EXPECT_NE(pixelAt(frame, 400, 20), lit);
    releaseSprite(frame);
}

} // namespace
