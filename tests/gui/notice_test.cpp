// The game's notices: a screen whose layout cannot give what its code needs is a broken
// install, told in the game and on standard error, logged, and closing the game when answered,
// never a screen with no way on; a level that cannot be read is told over the screen beneath.
#include <memory>

#include "gui/notice.h"
#include "gui_fixture.h"

namespace {

class NoticeTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Names no other test opens: the needs registered stay for the whole process.
        registerLayoutNeeds("needsok", {{"ok", WidgetKind::Button}});
        registerLayoutNeeds("needsbar", {{"bar", WidgetKind::Progress}});
        writeFile("data\\menu\\start.ini", "[main]\n0=go\n[go]\ntype=button\nx=10\ny=10\nxs=80\nys=30\n");
        freshManager();
    }
    // A new manager, the start screen current.
    void freshManager() {
        manager.reset();
        manager = std::make_unique<ScreenManager>();
        manager->open("start", 1);
    }
    void TearDown() override {
        manager.reset();
        GuiTest::TearDown();
    }
    // Opens a screen, returning what the game wrote on standard error meanwhile.
    std::string openScreen(const char* screenName) {
        testing::internal::CaptureStderr();
        manager->open(screenName, 1);
        return testing::internal::GetCapturedStderr();
    }
    Notice* notice() const { return dynamic_cast<Notice*>(manager->current()); }
    std::unique_ptr<ScreenManager> manager;
};

TEST_F(NoticeTest, ALayoutWithoutWhatItsScreenNeedsIsABrokenInstall) {
    const struct {
        const char* what;
        const char* screen;
        const char* layout; // null: no file
        const char* said;   // on standard error, after the file's name
    } cases[] = {
        {"no file", "needsok", nullptr, "missing"},
        {"an empty file", "needsok", "", "no widget \"ok\""},
        {"cut short before its button", "needsok", "[main]\n0=text\n1=ok\n[text]\ntype=static\nname=Hi\n",
         "no widget \"ok\""},
        {"the widget of another kind", "needsbar", "[main]\n0=bar\n[bar]\ntype=button\nname=Hi\n",
         "no widget \"bar\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshManager();
        const std::string path = std::string("data\\menu\\") + c.screen + ".ini";
        if (c.layout) writeFile(path.c_str(), c.layout);
        const std::string err = openScreen(c.screen);
        // (besides the boxes of the button pictures this test's content lacks)
        const std::string line =
            "giftfall: A file of the game is missing or damaged: " + path + ": " + c.said + "\n";
        EXPECT_NE(err.find(line), std::string::npos) << err;
        ASSERT_NE(notice(), nullptr) << "the notice, not a screen with no way on";
        EXPECT_EQ(notice()->file(), path);
        EXPECT_EQ(notice()->line(1), "Please install the game again.");
        // Nothing takes its place: the game closes when it is answered.
        manager->open("start", 1);
        manager->openModal("needsok");
        EXPECT_NE(notice(), nullptr);
        EXPECT_EQ(manager->update(20), ScreenResult::Continue);
        GuiElement* ok = notice()->find("ok");
        ASSERT_NE(ok, nullptr);
        manager->handleMessage(GM_LBUTTONDOWN, MK_LBUTTON, packPoint(ok->x + ok->xs / 2, ok->y + ok->ys / 2));
        manager->handleMessage(GM_LBUTTONUP, 0, packPoint(ok->x + ok->xs / 2, ok->y + ok->ys / 2));
        EXPECT_EQ(manager->update(20), ScreenResult::Quit);
    }
}

TEST_F(NoticeTest, AWholeLayoutOrAScreenWithoutNeedsOpensAsItIs) {
    codeFont(MENU_FONT, 9, 23);
    writeFile("data\\menu\\needsok.ini", "[main]\n0=ok\n[ok]\ntype=button\nxs=80\nys=30\n");
    EXPECT_EQ(openScreen("needsok"), "");
    EXPECT_STREQ(manager->current()->name, "needsok");
    EXPECT_EQ(openScreen("nolayoutatall"), "") << "a plain dialog shows whatever its file holds";
    EXPECT_STREQ(manager->current()->name, "nolayoutatall");
}

TEST_F(NoticeTest, AnUnreadableLevelIsToldOverTheScreenBeneath) {
    Dialog* start = manager->current();
    testing::internal::CaptureStderr();
    showNotice(*manager, NoticeKind::LevelUnreadable, "data\\LEVELS\\QUEST\\level1.map", "missing");
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "giftfall: This level could not be read: data\\LEVELS\\QUEST\\level1.map: missing\n"),
              std::string::npos);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->previous, start);
    manager->handleMessage(GM_KEYDOWN, VK_RETURN, kKeyWasDown);
    EXPECT_NE(notice(), nullptr) << "a key held since before is no answer";
    manager->handleMessage(GM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(manager->current(), start);
    EXPECT_EQ(manager->update(20), ScreenResult::Continue);
}

} // namespace
