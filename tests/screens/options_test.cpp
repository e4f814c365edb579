// The sliding panel's exact way in and out, the options and in-game menu, and the question that
// leaves a game for the main menu.
#include <algorithm>
#include <functional>

#include "audio/sound.h"
#include "config/language.h"
#include "game/profilefiles.h"
#include "game/savedgame.h"
#include "gui/widgets.h"
#include "screens/help.h"
#include "screens/options.h"
#include "screens/questmap.h"
#include "screens_fixture.h"

namespace {

using Options = ScreensTest;

// Offsets after each 20 ms step and the speed the step moved at, worked out in single precision
// from (offset - 3) x 0.05263158 + 17.
struct SlideStep {
    // The distance the step covered, computed from the offset the step started at.
    float speed;
    // The offset after the step; 0 is the panel in place.
    float offset;
};
// Starts from the closed offset 650: speed(650) = 647 × 0.05263158 + 17 = 51.0526, and 650 −
// 51.0526 = 598.9474; 21 steps bring it to rest.
constexpr SlideStep kSlideIn[] = {
    {51.05263137817383f, 598.9473876953125f},
    {48.36565399169922f, 550.5817260742188f},
    {45.820091247558594f, 504.7616271972656f},
    {43.40850830078125f, 461.3531188964844f},
    {41.12384796142578f, 420.2292785644531f},
    {38.959434509277344f, 381.26983642578125f},
    {36.908939361572266f, 344.36090087890625f},
    {34.96636199951172f, 309.39453125f},
    {33.12602996826172f, 276.26849365234375f},
    {31.382553100585938f, 244.8859405517578f},
    {29.730838775634766f, 215.1551055908203f},
    {28.166057586669922f, 186.98904418945312f},
    {26.68363380432129f, 160.30540466308594f},
    {25.279232025146484f, 135.0261688232422f},
    {23.948745727539062f, 111.07742309570312f},
    {22.68828582763672f, 88.3891372680664f},
    {21.494165420532227f, 66.89497375488281f},
    {20.36289405822754f, 46.532081604003906f},
    {19.291162490844727f, 27.24091911315918f},
    {18.275836944580078f, 8.965082168579102f},
    {17.31395149230957f, 0.0f}, // -8.35 is clamped: in place, at rest
};
// Starts from 0: speed(0) = −3 × 0.05263158 + 17 = 16.8421, so the first step moves exactly that
// far; the 20th step is stopped at 550.
constexpr SlideStep kSlideOut[] = {
    {16.842105865478516f, 16.842105865478516f}, {17.728532791137695f, 34.570640563964844f},
    {18.66161346435547f, 53.23225402832031f},   {19.643802642822266f, 72.87605285644531f},
    {20.67768669128418f, 93.55374145507812f},   {21.765987396240234f, 115.31973266601562f},
    {22.911563873291016f, 138.23129272460938f}, {24.117435455322266f, 162.34872436523438f},
    {25.386775970458984f, 187.73550415039062f}, {26.72292137145996f, 214.4584197998047f},
    {28.129390716552734f, 242.5878143310547f},  {29.609886169433594f, 272.19769287109375f},
    {31.16830062866211f, 303.3659973144531f},   {32.808738708496094f, 336.17474365234375f},
    {34.53551483154297f, 370.71026611328125f},  {36.353172302246094f, 407.0634460449219f},
    {38.26649475097656f, 445.3299560546875f},   {40.28052520751953f, 485.6104736328125f},
    {42.400550842285156f, 528.0110473632812f},  {44.63216018676758f, 550.0f}, // 572.6 is clamped
};

// Each slide(20) moves the panel by speed() of the offset it starts from; the float compares are
// exact, so every step must reproduce the table's single-precision arithmetic bit for bit.
TEST(SlidingPanel, SlidesInAndOutStepByStepInSinglePrecision) {
    SlidingPanel panel;
    panel.slideIn(false);
    for (size_t i = 0; i < std::size(kSlideIn); ++i) {
        ASSERT_EQ(panel.direction, -1) << "step " << i;
        EXPECT_EQ(SlidingPanel::speed(panel.offset), kSlideIn[i].speed) << "step " << i;
        panel.slide(20);
        EXPECT_EQ(panel.offset, kSlideIn[i].offset) << "step " << i;
    }
    // Sliding in ends with direction 0 and closing 0; sliding out raises closing only after its
    // last step, with direction then reading -1.
    EXPECT_EQ(panel.direction, 0);
    EXPECT_EQ(panel.closing, 0);

    panel.slideOut(false);
    for (size_t i = 0; i < std::size(kSlideOut); ++i) {
        ASSERT_EQ(panel.closing, 0) << "step " << i;
        EXPECT_EQ(SlidingPanel::speed(panel.offset), kSlideOut[i].speed) << "step " << i;
        panel.slide(20);
        EXPECT_EQ(panel.offset, kSlideOut[i].offset) << "step " << i;
    }
    EXPECT_EQ(panel.closing, 1);
    EXPECT_EQ(panel.direction, -1);
}

TEST(SlidingPanel, WidgetsAreDrawnAtTheRoundedOffset) {
    SlidingPanel panel;
    // drawOffset rounds to nearest with halves going up: 0.4 gives 0, 0.6 gives 1 and 27.5 gives
    // 28.
    const std::pair<float, int> cases[] = {
        {598.9473876953125f, 599}, {0.4f, 0}, {0.6f, 1}, {27.5f, 28}, {650.0f, 650}};
    for (const auto& [offset, pixels] : cases) {
        panel.offset = offset;
        EXPECT_EQ(panel.drawOffset(), pixels) << offset;
    }
}

// Opened over the menu, the panel starts at 650 and the 21 steps of kSlideIn bring it to 0; after
// Escape it takes the 20 steps of kSlideOut and one more before the menu is current again.
TEST_F(Options, OpensOverTheMenuSlidesInAndEscapeSlidesItOutBackToTheMenu) {
    Dialog* menu = manager->open("mainmenu", 1);
    menu->time = 0;
    currentPlayer() = CurrentPlayer{0, "Holly", 1};
    auto* options = dynamic_cast<OptionsScreen*>(manager->openModal("options"));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->previous, menu);
    EXPECT_EQ(options->offset, 650.0f);
    steps(21);
    EXPECT_EQ(options->offset, 0.0f);
    EXPECT_EQ(options->direction, 0);

    key(VK_ESCAPE);
    steps(20);
    EXPECT_EQ(manager->current(), options) << "still on its way out";
    EXPECT_EQ(options->closing, 1);
    steps(1);
    EXPECT_EQ(manager->current(), menu);
    EXPECT_EQ(menu->time, 0) << "no fade back into the menu";
}

TEST_F(Options, ShowsTheSettingsAndChangesThemAsTheWidgetsMove) {
    // Values set before the panel opens, so its widgets show them; the custom box shows checked
    // while notCustomSetting is 0.
    setSoundVolume(0.25f, SOUND_EFFECTS);
    setSoundVolume(0.75f, SOUND_MUSIC);
    fullScreenSetting = 0;
    notCustomSetting = 0;
    manager->open("mainmenu", 1);
    Dialog* options = manager->openModal("options");
    auto* sound = dynamic_cast<GuiProgress*>(options->find("sound"));
    auto* music = dynamic_cast<GuiProgress*>(options->find("music"));
    auto* full = dynamic_cast<GuiCheckBox*>(options->find("fullscreen"));
    auto* custom = dynamic_cast<GuiCheckBox*>(options->find("custom"));
    ASSERT_TRUE(sound && music && full && custom);
    EXPECT_EQ(sound->value, 0.25f);
    EXPECT_EQ(music->value, 0.75f);
    EXPECT_EQ(full->checked, 0);
    EXPECT_EQ(custom->checked, 1);
    steps(21);

    // Dragging the music knob to the track's left end silences the music at once.
    const int knobX = music->trackX + static_cast<int>(music->trackWidth * music->value);
    const int knobY = music->y + music->ys / 2;
    manager->handleMessage(GM_LBUTTONDOWN, MK_LBUTTON, packPoint(knobX, knobY));
    // Half the track gives 0.5 already during the drag, before the button is released.
    manager->handleMessage(GM_MOUSEMOVE, MK_LBUTTON, packPoint(music->trackX + music->trackWidth / 2, knobY));
    EXPECT_FLOAT_EQ(getSoundVolume(SOUND_MUSIC), 0.5f);
    manager->handleMessage(GM_MOUSEMOVE, MK_LBUTTON, packPoint(music->trackX - 30, knobY));
    EXPECT_EQ(getSoundVolume(SOUND_MUSIC), 0.0f);
    manager->handleMessage(GM_LBUTTONUP, 0, packPoint(music->trackX - 30, knobY));
    EXPECT_EQ(getSoundVolume(SOUND_EFFECTS), 0.25f) << "the other slider is left alone";

    // A click at the track's right end sets the volume to 1 without any drag.
    click(sound->trackX + sound->trackWidth, sound->y + sound->ys / 2);
    EXPECT_EQ(getSoundVolume(SOUND_EFFECTS), 1.0f);

    clickOn("custom");
    EXPECT_EQ(notCustomSetting, 1) << "an unchecked box shows the system pointer";
    clickOn("custom");
    EXPECT_EQ(notCustomSetting, 0);

    clickOn("fullscreen");
    EXPECT_EQ(fullScreenSetting, 1);
    EXPECT_EQ(displayFullScreen(), 1);
    // The box and the display agree already (Alt+Enter switched back): nothing happens.
    fullScreenSetting = 0;
    // Puts the display back in a window, so displayFullScreen() reads 0 like fullScreenSetting.
    setDisplayMode(800, 600, 16, 0, &window);
    full->checked = 1; // the press below toggles it to 0, the display's state
    clickOn("fullscreen");
    EXPECT_EQ(fullScreenSetting, 0);
    EXPECT_EQ(displayFullScreen(), 0);
}

// One Right press raises the effects volume by 0.05, from 0.25 to 0.3; twenty Lefts from 0.75 need
// only fifteen to reach 0, the rest stopping there.
TEST_F(Options, TheKeysReachEveryWidgetOfThePanel) {
    setSoundVolume(0.25f, SOUND_EFFECTS);
    setSoundVolume(0.75f, SOUND_MUSIC);
    fullScreenSetting = 0;
    manager->open("mainmenu", 1)->time = 0;
    auto* options = dynamic_cast<OptionsScreen*>(manager->openModal("options"));
    ASSERT_NE(options, nullptr);
    steps(21);
    key(VK_DOWN);
    ASSERT_STREQ(options->focus->name, "sound");
    key(VK_RIGHT);
    EXPECT_FLOAT_EQ(getSoundVolume(SOUND_EFFECTS), 0.3f) << "a step, set as the knob moves";
    key(VK_DOWN);
    ASSERT_STREQ(options->focus->name, "music");
    for (int i = 0; i < 20; ++i) key(VK_LEFT);
    EXPECT_EQ(getSoundVolume(SOUND_MUSIC), 0.0f);
    key(VK_DOWN);
    ASSERT_STREQ(options->focus->name, "fullscreen");
    // Space and Enter both toggle the fullscreen box.
    key(VK_SPACE);
    EXPECT_EQ(fullScreenSetting, 1);
    key(VK_RETURN);
    EXPECT_EQ(fullScreenSetting, 0);
    // Two Downs pass one widget between the fullscreen box and the language row.
    key(VK_DOWN);
    key(VK_DOWN);
    ASSERT_STREQ(options->focus->name, "language");
    key(VK_RETURN);
    EXPECT_EQ(currentLanguage(), Language::German);
    // After German, three more presses come round to English, so the row cycles four languages.
    key(VK_SPACE);
    key(VK_SPACE);
    key(VK_SPACE);
    EXPECT_EQ(currentLanguage(), Language::English) << "round the four and back";
    key(VK_DOWN);
    ASSERT_STREQ(options->focus->name, "ok");
    key(VK_RETURN);
    EXPECT_EQ(options->direction, 1) << "ok slides the panel out";
}

// The caption a translation gives a widget of a layout, read from the translation's own file.
std::string translated(const char* code, const char* layout, const char* widget) {
    const std::string file = std::string("data\\lang\\") + code + "\\menu\\" + layout + ".ini";
    return iniGetString(file.c_str(), widget, "name");
}

// The menu, the quest map and the panel are all made before the switch and the help screen after
// it, so one press must reach screens old and new as well as the panel's frozen picture of the
// menu.
TEST_F(Options, TheLanguageRowSwitchesEveryScreenAtOnce) {
    currentPlayer() = CurrentPlayer{0, "Holly", 1};
    Dialog* menu = manager->open("mainmenu", 1);
    menu->time = 0;
    Dialog* map = manager->open("questmap", 0);
    auto* options = dynamic_cast<OptionsScreen*>(manager->openModal("options"));
    ASSERT_TRUE(menu && map && options && options->background);
    steps(21);
    const std::string englishQuest = menu->find("quest")->text;
    const std::string german = translated("de", "mainmenu", "quest");
    ASSERT_FALSE(german.empty()) << "no German main menu";
    ASSERT_NE(german, englishQuest);
    // Copies the frozen background as pitch / 2 16-bit pixels per row over 600 rows, pitch
    // counting bytes.
    const std::vector<uint16_t> frozenEnglish(options->background->pixels,
                                              options->background->pixels +
                                                  static_cast<size_t>(options->background->pitch / 2) * 600);

    clickOn("language");
    EXPECT_EQ(currentLanguage(), Language::German);
    // The panel itself, the menu beneath it and its frozen picture, a screen made before.
    EXPECT_EQ(options->find("label_sound")->text, translated("de", "options", "label_sound"));
    EXPECT_EQ(options->find("language_name")->text, translated("de", "options", "language_name"));
    EXPECT_EQ(menu->find("quest")->text, german);
    EXPECT_EQ(menu->find("switch")->text, translated("de", "mainmenu", "switch"));
    EXPECT_STREQ(menu->find("name")->text, "Holly") << "a text the code wrote stays";
    EXPECT_EQ(map->find("back")->text, translated("de", "questmap", "back"));
    // The quest map's continueText, a text it holds outside its widgets, also takes the German
    // language file's game/continue string.
    EXPECT_EQ(std::string(dynamic_cast<QuestMap*>(map)->continueText),
              iniGetString("data\\lang\\de\\language.ini", "game", "continue"));
    options->background->lock();
    EXPECT_FALSE(std::equal(frozenEnglish.begin(), frozenEnglish.end(), options->background->pixels))
        << "the menu beneath shows its new captions";
    // A screen made after the change.
    Dialog* help = manager->open("helpmenu", 0);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(dynamic_cast<HelpMenu*>(help)->pages[0]->find("heading")->text,
              translated("de", "help0", "heading"));

    // From German the row goes to French, Spanish and back to English, and the screens made before
    // and after the switch return to their English texts.
    for (Language next : {Language::French, Language::Spanish, Language::English}) {
        clickOn("language");
        EXPECT_EQ(currentLanguage(), next);
    }
    EXPECT_EQ(menu->find("quest")->text, englishQuest);
    EXPECT_EQ(options->find("language_name")->text, std::string("English"));
    EXPECT_EQ(dynamic_cast<HelpMenu*>(help)->pages[0]->find("heading")->text, std::string("How to play"));
}

// The in-game menu slides in over 21 steps like the options panel; its main-menu button saves the
// game before asking, and the question's previous screen is the in-game menu.
TEST_F(Options, InGameMainMenuSavesAsksAndFadesIntoTheMainMenu) {
    Dialog* gameScreen = manager->open("game", 1);
    auto* resume = dynamic_cast<OptionsScreen*>(manager->openModal("resumemenu"));
    ASSERT_NE(resume, nullptr);
    steps(21);
    clickOn("mainmenu");
    EXPECT_EQ(game.calls, std::vector<std::string>{"saveGame"}) << "saved before the question";
    Dialog* confirm = manager->current();
    EXPECT_EQ(currentName(), "confirm_dlg");
    EXPECT_EQ(confirm->previous, resume);

    // "cancel": back to the in-game menu, standing in place.
    clickOn("cancel");
    EXPECT_EQ(manager->current(), resume);
    EXPECT_EQ(resume->offset, 0.0f);
    // After cancel the panel neither slides out nor in again: one step leaves direction 0.
    steps(1);
    EXPECT_EQ(resume->direction, 0);

    clickOn("mainmenu");
    clickOn("ok");
    // After "ok" the question stays current for 24 steps and the 25th shows the main menu, not the
    // game screen, starting its own fade-in at -500.
    for (int i = 1; i <= 24; ++i) {
        steps(1);
        ASSERT_EQ(manager->current(), confirm) << i;
    }
    steps(1);
    EXPECT_EQ(currentName(), "mainmenu");
    EXPECT_EQ(manager->current()->time, -500) << "the main menu fades in";
    EXPECT_NE(manager->current(), gameScreen);
}

// Both questions show the screen beneath them frozen and dimmed: the picture as the screen
// beneath draws itself, with black of opacity 100 over it.
TEST_F(Options, BothQuestionsDimTheScreenBeneath) {
    struct Case {
        const char* question;
        std::function<void()> open;
    } cases[] = {
        {"confirm_dlg",
         [this] {
             manager->open("game", 1);
             manager->openModal("resumemenu");
             steps(21);
             clickOn("mainmenu");
         }},
        {"continue",
         [this] {
             // The continue question: a saved quest at level 14 for "Holly" makes the quest map
             // ask one step after it opens.
             currentPlayer() = CurrentPlayer{0, "Holly", 1};
             SavedGame record;
             record.quest.level = record.quest.highestLevel = 14;
             ASSERT_TRUE(saveSavedGame(profileFilePath("Holly", ProfileFile::Progress).c_str(), record));
             manager->open("questmap", 1);
             steps(1);
         }},
    };
    // Each case opens its question from scratch; a failed ASSERT inside a lambda leaves only the
    // lambda, and the name check below then stops the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        c.open();
        Dialog* question = manager->current();
        ASSERT_EQ(currentName(), c.question);
        ASSERT_NE(question->previous, nullptr);
        ASSERT_NE(question->background, nullptr);
        // expected starts black, gets the screen beneath drawn over it and is copied to undimmed
        // before the 0x64 black goes on, so the two differ by the dimming alone.
        Sprite* expected = createSprite(800, 600, "");
        expected->fillRect(0, 0, 800, 600, 0xFF000000);
        question->previous->draw(0, 0, expected);
        Sprite* undimmed = createSprite(800, 600, "");
        undimmed->blit(0, 0, expected, 0, 0);
        expected->fillRect(0, 0, 800, 600, 0x64000000);
        // Sampled every 10 pixels; an animated widget beneath may have moved on since the freeze.
        int samples = 0, asDimmed = 0, asUndimmed = 0;
        for (int y = 0; y < 600; y += 10)
            for (int x = 0; x < 800; x += 10) {
                const uint16_t frozen = pixelAt(question->background, x, y);
                if (pixelAt(expected, x, y) == pixelAt(undimmed, x, y)) continue; // black stays black
                ++samples;
                asDimmed += frozen == pixelAt(expected, x, y);
                asUndimmed += frozen == pixelAt(undimmed, x, y);
            }
        // The 10-pixel grid gives 80 × 60 = 4800 points; over half must change under dimming, over
        // 95% of those must match the dimmed picture and under 5% the undimmed one.
        EXPECT_GT(samples, 80 * 60 / 2) << "most of the screen beneath is drawn";
        EXPECT_GT(asDimmed, samples * 95 / 100);
        EXPECT_LT(asUndimmed, samples * 5 / 100);
        releaseSprite(expected);
        releaseSprite(undimmed);
    }
}

// "Your gifts are saved" only when they were: a save the disk refused turns the question's lines
// into the warning that leaving loses the game, and the next good save brings them back.
TEST_F(Options, TheLeaveQuestionSaysWhetherTheGameWasSaved) {
    // game.saves decides whether the save made by the main-menu button succeeds; the failing case
    // comes first so the good one shows the lines return.
    manager->open("game", 1);
    ASSERT_NE(manager->openModal("resumemenu"), nullptr);
    steps(21);
    const std::string savedLine = iniGetString("data\\menu\\confirm_dlg.ini", "line1", "name");
    ASSERT_FALSE(savedLine.empty());
    // The good lines come from the question's own layout file, the warnings from the game's
    // language file.
    const struct {
        bool saves;
        std::string line1, line2;
    } cases[] = {
        {false, iniGetString("data\\language.ini", "game", "notsaved1"),
         iniGetString("data\\language.ini", "game", "notsaved2")},
        {true, savedLine, iniGetString("data\\menu\\confirm_dlg.ini", "line2", "name")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saves ? "saved" : "not saved");
        game.saves = c.saves;
        clickOn("mainmenu");
        ASSERT_EQ(currentName(), "confirm_dlg");
        Dialog* confirm = manager->current();
        EXPECT_EQ(confirm->find("line1")->text, c.line1);
        EXPECT_EQ(confirm->find("line2")->text, c.line2);
        if (!c.saves) {
            EXPECT_NE(confirm->find("line1")->text, savedLine);
        }
        // Cancel returns to the in-game menu so the next case can press its main-menu button
        // again.
        clickOn("cancel");
    }
}

TEST_F(Options, TheQuestionDarkensOverHalfASecond) {
    // fadeAmount drops fractions where the main menu's fadeAlpha rounds: 260 × 255 / 500 = 132.6
    // gives 132 here but 133 there, and 480 gives 244 against 245.
    const std::pair<int, int> cases[] = {{0, 0}, {20, 10}, {260, 132}, {480, 244}, {500, 255}};
    for (const auto& [time, amount] : cases) EXPECT_EQ(FadingQuestion::fadeAmount(time), amount) << time;
}

} // namespace
