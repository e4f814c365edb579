// The screen manager: opening by name, pop-ups stacking and returning, message routing, the
// pointer, the quit request and the typed-key history; and the event translation.
#include <memory>

#include "gui_fixture.h"

namespace {

// Every screen opened in these tests: it records what happens to it in one shared log.
std::vector<std::string> screenLog;

class LoggingScreen : public Dialog {
public:
    // Records the load before Dialog::load reads the layout. Each screen is loaded once, so the
    // log shows one "load" per name however often it is opened.
    void load(const char* file, const char* section) override {
        screenLog.push_back(std::string("load ") + name);
        Dialog::load(file, section);
    }
    // Records the activation, then lets Dialog::onActivate run. The log therefore shows every
    // activation, including one repeated on a screen that is already current.
    void onActivate() override {
        screenLog.push_back(std::string("activate ") + name);
        Dialog::onActivate();
    }
    // Only records the deactivation. The order of "deactivate" and "activate" entries is what
    // shows the manager switching screens.
    void onDeactivate() override { screenLog.push_back(std::string("deactivate ") + name); }
    // Ignores the elapsed time. Returning Quit when quitAfterUpdate is set lets a test check that
    // the manager hands the screen's result back.
    ScreenResult update(int) override {
        screenLog.push_back(std::string("update ") + name);
        return quitAfterUpdate ? ScreenResult::Quit : ScreenResult::Continue;
    }
    // Keys, typed characters and pointer moves all go through input, so each becomes one log entry
    // and returns 5.
    int keyDown(int code, int32_t lParam) override { return input("keydown", code, lParam); }
    int keyUp(int code, int32_t lParam) override { return input("keyup", code, lParam); }
    int onChar(int code, int32_t lParam) override { return input("char", code, lParam); }
    // The code -1 leaves the number out of the entry, giving for example "move mainmenu @10,20".
    int mouseMove(uint32_t, int32_t lParam) override { return input("move", -1, lParam); }
    // Paints its own colour over the whole frame so that pictures of it can be recognised.
    void draw(int ox, int oy, Sprite* target) override {
        // The dialog is drawn first and the colour on top. A colour of 0 skips the fill, so the
        // screen then shows only what Dialog draws.
        Dialog::draw(ox, oy, target);
        if (colour) target->fillRect(0, 300, 800, 600, colour);
    }

    // Set by a test to make the next update return Quit.
    bool quitAfterUpdate = false;
    // A colour of 0 means no fill.
    uint32_t colour = 0;

private:
    // Builds "what name code @x,y", with the point unpacked from lParam by pointX and pointY. For
    // example GM_KEYDOWN with VK_RETURN and lParam 1 gives "keydown mainmenu 13 @1,0". The
    // constant 5 lets a test tell the screen's answer from the 0 the manager gives when there is
    // no screen.
    int input(const char* what, int code, int32_t lParam) {
        std::string entry = std::string(what) + " " + name;
        if (code >= 0) entry += " " + std::to_string(code);
        entry += " @" + std::to_string(pointX(lParam)) + "," + std::to_string(pointY(lParam));
        screenLog.push_back(entry);
        return 5;
    }
};

Dialog* makeLogging() { return new LoggingScreen(); }

// Only these names are built as LoggingScreen. Any other name gives a plain Dialog.
const char* const kLoggedScreens[] = {"mainmenu", "options", "game", "resumemenu", "confirm_dlg"};

class ManagerTest : public GuiTest {
protected:
    // The logging factories are registered and the log is cleared before the manager exists, so no
    // entry survives from an earlier test. notCustomSetting 0 means the game draws its own
    // pointer, as the pointer test's first cases show.
    void SetUp() override {
        GuiTest::SetUp();
        for (const char* name : kLoggedScreens) registerScreen(name, makeLogging);
        screenLog.clear();
        notCustomSetting = 0;
        manager = std::make_unique<ScreenManager>();
    }
    // The manager goes first, while the factories and the setting still hold. Then the names are
    // unregistered and the setting is set back to 1, so other suites get plain dialogs and the
    // system pointer.
    void TearDown() override {
        manager.reset();
        for (const char* name : kLoggedScreens) registerScreen(name, nullptr);
        notCustomSetting = 1;
        GuiTest::TearDown();
    }
    // Gives null for a name not yet created and for a plain Dialog.
    LoggingScreen* logged(const char* name) { return dynamic_cast<LoggingScreen*>(manager->find(name)); }

    std::unique_ptr<ScreenManager> manager;
};

// A second manager made while one exists does not replace the process-wide one, and destroying it
// leaves the first in place. Only destroying the first clears screenManager().
TEST_F(ManagerTest, OneProcessWideInstance) {
    EXPECT_EQ(screenManager(), manager.get());
    {
        ScreenManager second;
        EXPECT_EQ(screenManager(), manager.get());
    }
    manager.reset();
    EXPECT_EQ(screenManager(), nullptr);
}

// An empty or null name opens nothing. open with 0 creates and loads the screen without making it
// current, and the screen's parent is the manager. Names match case-insensitively. Every open with
// 1 deactivates the current screen and activates the target, even when they are the same screen:
// "options" opened three times gives three deactivate/activate pairs, yet only one "load options".
TEST_F(ManagerTest, OpenCreatesOnceAndActivatesOnRequest) {
    writeFile("data\\menu\\mainmenu.ini", "[main]\n0=quest\n[quest]\ntype=button\n");
    EXPECT_EQ(manager->open("", 1), nullptr);
    EXPECT_EQ(manager->open(nullptr, 1), nullptr);

    Dialog* menu = manager->open("mainmenu", 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(manager->current(), nullptr);
    EXPECT_NE(menu->find("quest"), nullptr);
    EXPECT_EQ(menu->parent, manager.get());

    Dialog* options = manager->open("options", 1);
    EXPECT_EQ(manager->find("options"), options);
    EXPECT_EQ(manager->open("options", 1), options);
    EXPECT_EQ(manager->open("OPTIONS", 1), options);
    EXPECT_EQ(manager->open("MainMenu", 1), menu);
    EXPECT_EQ(manager->current(), menu);
    const std::vector<std::string> expected = {
        "load mainmenu",      "load options",       "activate options",
        "deactivate options", "activate options",   "deactivate options",
        "activate options",   "deactivate options", "activate mainmenu",
    };
    EXPECT_EQ(screenLog, expected);
}

// The plain dialog keeps the spelling asked for, "HighScores", while its layout is still found in
// highscores.ini.
TEST_F(ManagerTest, NamesWithoutAClassGivePlainDialogsNamedAsAsked) {
    writeFile("data\\menu\\highscores.ini", "[main]\n0=ok\n[ok]\ntype=button\n");
    Dialog* scores = manager->open("HighScores", 1);
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(dynamic_cast<LoggingScreen*>(scores), nullptr);
    EXPECT_STREQ(scores->name, "HighScores");
    EXPECT_NE(scores->find("ok"), nullptr);
    // A name with neither a class nor a layout still gives an empty dialog, and that dialog
    // becomes current.
    Dialog* nothing = manager->open("nosuchscreen", 1);
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(manager->current(), nothing);
    EXPECT_EQ(nothing->firstChild, nullptr);
    EXPECT_EQ(manager->find("nosuchscreen"), nothing);
    EXPECT_EQ(manager->find("credits"), nullptr) << "find never creates";
}

TEST_F(ManagerTest, PopUpsStackAndReturn) {
    manager->open("game", 1);
    logged("game")->colour = 0xFF30A050;
    // This update runs before the pop-up opens.
    manager->update(20);
    // openModal links the pop-up to the screen beneath through previous and keeps a picture of it
    // as background.
    Dialog* resume = manager->openModal("resumemenu");
    // With no fill of its own, resumemenu adds nothing over the game's green. The confirm's
    // picture, sampled at (400, 450), can then only show the game through it.
    logged("resumemenu")->colour = 0;
    ASSERT_NE(resume->background, nullptr);
    EXPECT_EQ(resume->previous, manager->find("game"));
    EXPECT_EQ(pixelAt(resume->background, 400, 450), colorToPixel(0x30A050)) << "the game as it was";

    Dialog* confirm = manager->openModal("confirm_dlg");
    EXPECT_EQ(confirm->previous, resume);
    EXPECT_EQ(pixelAt(confirm->background, 400, 450), colorToPixel(0x30A050))
        << "the picture includes the one beneath";

    screenLog.clear();
    manager->update(20);
    // closeModal drops the background and previous link, deactivates the pop-up and activates the
    // screen beneath without loading it again. The expected log below traces this for two levels.
    confirm->closeModal();
    EXPECT_EQ(confirm->background, nullptr);
    EXPECT_EQ(confirm->previous, nullptr);
    EXPECT_EQ(manager->current(), resume);
    manager->update(20);
    resume->closeModal();
    EXPECT_EQ(manager->current(), manager->find("game"));
    manager->update(20);
    const std::vector<std::string> expected = {
        "update confirm_dlg",    "deactivate confirm_dlg", "activate resumemenu", "update resumemenu",
        "deactivate resumemenu", "activate game",          "update game",
    };
    EXPECT_EQ(screenLog, expected);

    // Closing again, or closing a screen that was opened plainly, changes nothing.
    screenLog.clear();
    resume->closeModal();
    // With previous forced to null, closeModal on the game has nowhere to return to, so it must
    // leave the log and the current screen alone.
    manager->find("game")->previous = nullptr;
    dynamic_cast<Dialog*>(manager->find("game"))->closeModal();
    EXPECT_TRUE(screenLog.empty());
    EXPECT_EQ(manager->current(), manager->find("game"));
}

// With no current screen there is nothing to return to, so openModal behaves like open and sets
// neither previous nor background. Opening the current screen as a pop-up again returns it
// unchanged rather than linking it to itself.
TEST_F(ManagerTest, PopUpOverItselfOrOverNothingIsAPlainOpen) {
    Dialog* options = manager->openModal("options");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(manager->current(), options);
    EXPECT_EQ(options->previous, nullptr);
    EXPECT_EQ(manager->openModal("options"), options);
    EXPECT_EQ(options->previous, nullptr);
    EXPECT_EQ(options->background, nullptr);
}

// activate accepts only Dialogs this manager created. A foreign Dialog, a plain child element and
// null all give null, log nothing and leave the current screen as it was.
TEST_F(ManagerTest, ActivateTakesOnlyItsOwnScreens) {
    manager->open("mainmenu", 1);
    Dialog stranger;
    GuiElement notAScreen;
    manager->addChild(&notAScreen);
    screenLog.clear();
    EXPECT_EQ(manager->activate(&stranger), nullptr);
    EXPECT_EQ(manager->activate(&notAScreen), nullptr);
    EXPECT_EQ(manager->activate(nullptr), nullptr);
    EXPECT_TRUE(screenLog.empty());
    EXPECT_EQ(manager->current(), manager->find("mainmenu"));
    // Removed before the stack object goes out of scope, so the manager keeps no pointer to it.
    manager->removeChild(&notAScreen);
}

// Only the current screen is updated: options, opened with 0, never appears in the log. Of the
// three updates after the log is cleared, the third returns Quit because of requestQuit and does
// not call the screen, which is why only two entries are logged.
TEST_F(ManagerTest, UpdateRunsTheCurrentScreenUntilAQuit) {
    EXPECT_EQ(manager->update(20), ScreenResult::Continue) << "no screen yet";
    manager->open("mainmenu", 1);
    manager->open("options", 0);
    screenLog.clear();
    EXPECT_EQ(manager->update(20), ScreenResult::Continue);
    logged("mainmenu")->quitAfterUpdate = true;
    EXPECT_EQ(manager->update(20), ScreenResult::Quit);
    logged("mainmenu")->quitAfterUpdate = false;
    manager->requestQuit();
    EXPECT_EQ(manager->update(20), ScreenResult::Quit);
    EXPECT_EQ(screenLog, (std::vector<std::string>{"update mainmenu", "update mainmenu"}));
}

TEST_F(ManagerTest, MessagesReachTheCurrentScreen) {
    // With no screen, a message goes nowhere and keyDown answers 0.
    manager->handleMessage(GM_KEYDOWN, 'A', 0); // no screen: nothing happens
    EXPECT_EQ(manager->keyDown('A', 0), 0);
    manager->open("mainmenu", 1);
    screenLog.clear();
    const struct {
        uint32_t message, wParam;
        int32_t lParam;
    } messages[] = {
        {GM_KEYDOWN, VK_RETURN, 1},
        {GM_KEYUP, VK_RETURN, 1},
        {GM_CHAR, 'x', 1},
        {GM_MOUSEMOVE, 0, packPoint(10, 20)},
        {GM_LBUTTONDOWN, MK_LBUTTON, packPoint(11, 21)},
        {GM_LBUTTONUP, 0, packPoint(12, 22)},
        {GM_LBUTTONDBLCLK, MK_LBUTTON, packPoint(13, 23)},
        {GM_LBUTTONUP, 0, packPoint(13, 23)},
        {GM_RBUTTONDOWN, MK_RBUTTON, packPoint(-3, 599)},
        {GM_RBUTTONDBLCLK, MK_RBUTTON, packPoint(1, 2)},
        {GM_RBUTTONUP, 0, packPoint(800, -1)},
        {GM_MBUTTONDOWN, MK_MBUTTON, packPoint(5, 5)},
        {GM_ACTIVATEAPP, 1, 0},
        {GM_CLOSE, 0, 0},
    };
    // Each mouse button message first moves the pointer to its point and then sends keyDown or
    // keyUp with code 1 for the left button and 2 for the right. A double click counts as a second
    // press. The middle button, GM_ACTIVATEAPP and GM_CLOSE produce no screen entry.
    for (const auto& m : messages) manager->handleMessage(m.message, m.wParam, m.lParam);
    const std::vector<std::string> expected = {
        "keydown mainmenu 13 @1,0",  "keyup mainmenu 13 @1,0",     "char mainmenu 120 @1,0",
        "move mainmenu @10,20",      "move mainmenu @11,21",       "keydown mainmenu 1 @11,21",
        "move mainmenu @12,22",      "keyup mainmenu 1 @12,22",    "move mainmenu @13,23",
        "keydown mainmenu 1 @13,23", "move mainmenu @13,23",       "keyup mainmenu 1 @13,23",
        "move mainmenu @-3,599",     "keydown mainmenu 2 @-3,599", "move mainmenu @1,2",
        "keydown mainmenu 2 @1,2",   "move mainmenu @800,-1",      "keyup mainmenu 2 @800,-1",
    };
    EXPECT_EQ(screenLog, expected);
    // The manager keeps the last pointer position it received, even outside the 800 x 600 frame.
    EXPECT_EQ(manager->mouseX, 800);
    EXPECT_EQ(manager->mouseY, -1);
    EXPECT_EQ(manager->keyDown('A', 0), 5) << "the screen's result comes back";
    // The GM_CHAR 'x' above went into the typed-key history.
    EXPECT_TRUE(ScreenManager::keyHistoryMatch("x"));
}

// The dialog sits at (200, 200) and its button at (10, 10) with size 80 x 30, so the button covers
// 210..289 by 210..239 on screen, and (250, 225) lies inside it.
TEST_F(ManagerTest, ClickOnAPlainDialogsButtonThroughMessages) {
    writeFile("data\\menu\\deletedialog.ini",
              "[main]\nx=200\ny=200\n0=yes\n[yes]\ntype=button\nx=10\ny=10\nxs=80\nys=30\n");
    struct Answering : RecordingDialog {};
    registerScreen("deletedialog", [] { return static_cast<Dialog*>(new Answering()); });
    auto* dialog = dynamic_cast<Answering*>(manager->open("deletedialog", 1));
    // The factory is only needed while the screen is created, so it is unregistered at once.
    registerScreen("deletedialog", nullptr);
    ASSERT_NE(dialog, nullptr);
    manager->handleMessage(GM_LBUTTONDOWN, MK_LBUTTON, packPoint(250, 225));
    EXPECT_TRUE(dialog->commands.empty()) << "buttons report on the release";
    manager->handleMessage(GM_LBUTTONUP, 0, packPoint(250, 225));
    EXPECT_EQ(dialog->commands, std::vector<std::string>{"yes"});
}

// A PointerHost whose pointerInClient answer the test sets, and which records every
// showSystemCursor argument in order.
class FakePointer : public PointerHost {
public:
    bool pointerInClient() override { return inside; }
    void showSystemCursor(int show) override { shown.push_back(show); }
    bool inside = true;
    std::vector<int> shown;
};

TEST_F(ManagerTest, GamePointerFollowsTheSettingAndTheWindow) {
    writePicture("data\\custom_cursor.jpg", 4, 4, 0); // read by content, not by name
    writePicture("data\\pics\\hand.tga", 4, 4, 0xF0F0F0);
    writePicture("data\\pics\\wand.tga", 4, 4, 0xC02020);
    manager->load("", "");
    manager->cursors[0].sprite = loadSprite("data\\pics\\hand.tga");
    manager->cursors[1].sprite = loadSprite("data\\pics\\wand.tga");
    // The sprite's top-left corner sits at the pointer minus the hot spot. Cursor 0 lands at 100 -
    // 19 = 81 and cursor 1 at 100 - 13 = 87, as the cases expect.
    EXPECT_EQ(manager->cursors[0].hotX, 19);
    EXPECT_EQ(manager->cursors[1].hotY, 13);
    FakePointer host;
    manager->setPointerHost(&host);
    manager->handleMessage(GM_MOUSEMOVE, 0, packPoint(100, 100));

    const struct {
        int notCustom;
        bool inside;
        int cursorIndex;
        int shownSystem;
        int spriteX, spriteY; // -1: no sprite drawn
        uint32_t colour;
    } cases[] = {
        {0, true, 0, 0, 81, 81, 0xF0F0F0},
        {0, true, 1, 0, 87, 87, 0xC02020},
        {0, false, 0, 1, -1, -1, 0},
        {1, true, 0, 1, -1, -1, 0},
    };
    // Each update calls showSystemCursor exactly once: with 0 when the game's sprite is drawn, and
    // with 1 when the setting is not custom or the pointer is outside the window. In the latter
    // cases no sprite appears.
    for (const auto& c : cases) {
        notCustomSetting = c.notCustom;
        host.inside = c.inside;
        manager->cursorIndex = c.cursorIndex;
        host.shown.clear();
        manager->update(20);
        EXPECT_EQ(host.shown, std::vector<int>{c.shownSystem});
        // Clearing to 0 first means any nonzero pixel came from this draw.
        BackBuffer->fillRect(0, 0, 800, 600, 0);
        manager->draw(0, 0, BackBuffer);
        // The 4 x 4 sprite covers x to x + 3. The pixels one column before and one after must stay
        // black.
        if (c.spriteX >= 0) {
            EXPECT_EQ(pixelAt(BackBuffer, c.spriteX, c.spriteY), colorToPixel(c.colour));
            EXPECT_EQ(pixelAt(BackBuffer, c.spriteX + 3, c.spriteY + 3), colorToPixel(c.colour));
            EXPECT_EQ(pixelAt(BackBuffer, c.spriteX - 1, c.spriteY), 0);
            EXPECT_EQ(pixelAt(BackBuffer, c.spriteX + 4, c.spriteY), 0);
        } else {
            EXPECT_EQ(pixelAt(BackBuffer, 81, 81), 0);
            EXPECT_EQ(pixelAt(BackBuffer, 87, 87), 0);
        }
    }
}

// The code is compared, without regard to case, with the end of what was typed. "xgiftwin" is the
// last eight of "xxGiftWin" and matches, while "yxgiftwin" asks for more than was typed. An empty
// code and null never match.
TEST_F(GuiTest, KeyHistoryMatchesTheLastTypedCharacters) {
    EXPECT_FALSE(ScreenManager::keyHistoryMatch("a"));
    for (const char* typed = "xxGiftWin"; *typed; ++typed) ScreenManager::keyHistoryPush(*typed);
    const struct {
        const char* code;
        bool match;
    } cases[] = {
        {"giftwin", true},  {"GIFTWIN", true},    {"win", true},
        {"n", true},        {"", false},          {"giftwi", false},
        {"xgiftwin", true}, {"yxgiftwin", false}, {"abcdefghijklmnopqrstuvwxyz012345", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenManager::keyHistoryMatch(c.code), c.match) << c.code;
    EXPECT_FALSE(ScreenManager::keyHistoryMatch(nullptr));

    // Only the last 31 characters are kept.
    ScreenManager::keyHistoryReset();
    const std::string typed = "q" + std::string(30, 'z');
    for (char ch : typed) ScreenManager::keyHistoryPush(ch);
    EXPECT_TRUE(ScreenManager::keyHistoryMatch(typed.c_str()));
    // The 32nd character pushes out the oldest, the "q". Now only the last 31 characters, all "z",
    // can match.
    ScreenManager::keyHistoryPush('z');
    EXPECT_FALSE(ScreenManager::keyHistoryMatch(("q" + std::string(30, 'z')).c_str()));
    EXPECT_TRUE(ScreenManager::keyHistoryMatch(std::string(31, 'z').c_str()));
}

// Key messages carry 1 in lParam. Alt adds kKeyAltHeld and a repeat adds kKeyWasDown, while a key
// release adds kKeyWasDown and kKeyGoingUp even without a repeat. Pointer events pack the point,
// negatives included. Presses and double clicks carry the button mask, releases carry 0, and a
// middle double click becomes GM_MBUTTONDOWN. A press with no button, Minimise and Restore give
// false and leave GM_NONE with zeros.
TEST(EventTranslation, EveryEventKind) {
    using T = platform::Event::Type;
    using B = platform::Event::Button;
    const struct {
        T type;
        B button;
        int key;
        bool alt, repeat;
        bool has;
        uint32_t id, wParam;
        int32_t lParam;
    } cases[] = {
        {T::KeyDown, B::None, VK_RETURN, false, false, true, GM_KEYDOWN, VK_RETURN, 1},
        {T::KeyDown, B::None, 'A', true, true, true, GM_KEYDOWN, 'A', 1 | kKeyAltHeld | kKeyWasDown},
        {T::KeyUp, B::None, VK_RETURN, true, false, true, GM_KEYUP, VK_RETURN,
         1 | kKeyAltHeld | kKeyWasDown | kKeyGoingUp},
        {T::MouseMove, B::None, 0, false, false, true, GM_MOUSEMOVE, 0, packPoint(-7, 30)},
        {T::MouseDown, B::Left, 0, false, false, true, GM_LBUTTONDOWN, MK_LBUTTON, packPoint(-7, 30)},
        {T::MouseUp, B::Left, 0, false, false, true, GM_LBUTTONUP, 0, packPoint(-7, 30)},
        {T::MouseDoubleClick, B::Left, 0, false, false, true, GM_LBUTTONDBLCLK, MK_LBUTTON,
         packPoint(-7, 30)},
        {T::MouseDown, B::Right, 0, false, false, true, GM_RBUTTONDOWN, MK_RBUTTON, packPoint(-7, 30)},
        {T::MouseDoubleClick, B::Right, 0, false, false, true, GM_RBUTTONDBLCLK, MK_RBUTTON,
         packPoint(-7, 30)},
        {T::MouseUp, B::Right, 0, false, false, true, GM_RBUTTONUP, 0, packPoint(-7, 30)},
        {T::MouseDoubleClick, B::Middle, 0, false, false, true, GM_MBUTTONDOWN, MK_MBUTTON,
         packPoint(-7, 30)},
        {T::MouseDown, B::None, 0, false, false, false, GM_NONE, 0, 0},
        {T::Activate, B::None, 0, false, false, true, GM_ACTIVATEAPP, 1, 0},
        {T::Deactivate, B::None, 0, false, false, true, GM_ACTIVATEAPP, 0, 0},
        {T::Close, B::None, 0, false, false, true, GM_CLOSE, 0, 0},
        {T::Minimise, B::None, 0, false, false, false, GM_NONE, 0, 0},
        {T::Restore, B::None, 0, false, false, false, GM_NONE, 0, 0},
    };
    for (const auto& c : cases) {
        platform::Event event;
        event.type = c.type;
        event.button = c.button;
        event.key = c.key;
        event.alt = c.alt;
        event.repeat = c.repeat;
        event.x = -7;
        event.y = 30;
        GuiMessage m;
        EXPECT_EQ(toGuiMessage(event, m), c.has) << static_cast<int>(c.type);
        EXPECT_EQ(m.id, c.id) << static_cast<int>(c.type);
        EXPECT_EQ(m.wParam, c.wParam) << static_cast<int>(c.type);
        EXPECT_EQ(m.lParam, c.lParam) << static_cast<int>(c.type);
    }
    platform::Event typed;
    typed.type = T::Char;
    typed.ch = 0xE9;
    GuiMessage m;
    ASSERT_TRUE(toGuiMessage(typed, m));
    EXPECT_EQ(m.id, GM_CHAR);
    // The character byte 0xE9 must arrive as 233, not sign-extended into a negative value.
    EXPECT_EQ(m.wParam, 0xE9u) << "a Latin-1 byte stays positive";
}

// x lies in the low 16 bits and y in the high 16, each read back signed. The full range
// -32768..32767 survives, and packPoint(3, 2) is 0x00020003.
TEST(PointPacking, SignedHalves) {
    const struct { int x, y; } cases[] = {{0, 0}, {799, 599}, {-1, -1}, {-32768, 32767}, {12, -300}};
    for (const auto& c : cases) {
        EXPECT_EQ(pointX(packPoint(c.x, c.y)), c.x);
        EXPECT_EQ(pointY(packPoint(c.x, c.y)), c.y);
    }
    EXPECT_EQ(packPoint(3, 2), 0x00020003);
}

} // namespace
