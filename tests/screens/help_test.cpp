// The rules screen's pages (as many as there are files, up to ten, stopping at the first gap),
// opening it at a given page, and the tips' "no more tips" box, kept in the player's record.
#include <cctype>
#include <cstdio>

#include "game/profilefiles.h"
#include "game/savedgame.h"
#include "gui/helppages.h"
#include "gui/widgets.h"
#include "screens/help.h"
#include "screens_fixture.h"

namespace {

using Help = ScreensTest;

// Help pages in a content tree of the test's own: the generated one linked in, less its pages.
class HelpPagesTest : public ScreensTest {
protected:
    // Builds the content tree as a sibling of the test's home, named after it with "-content"
    // appended (a home of "/tmp/t1" gives "/tmp/t1-content"). Anything left there by an earlier
    // run is removed first, because creating a link where an entry already exists fails.
    void SetUp() override {
        ScreensTest::SetUp();
        content = home.parent_path() / (home.filename().string() + "-content");
        fs::remove_all(content);
        mirror(GIFTFALL_CONTENT_ROOT, content);
        useContent(content);
    }
    // The fixture's own teardown runs first. Removing the tree deletes the links themselves, not
    // the generated files they point to.
    void TearDown() override {
        ScreensTest::TearDown();
        fs::remove_all(content);
    }
    // Requires more than 8 characters, the "help" prefix, the ".ini" suffix and a digit right
    // after "help". So "help0.ini" (9 characters) is a page, while "help.ini" and "helpmenu.ini"
    // are not, and the menu definition stays linked. The cast keeps isdigit away from negative
    // char values.
    static bool isHelpPage(const std::string& name) {
        return name.size() > 8 && name.starts_with("help") && name.ends_with(".ini") &&
               std::isdigit(static_cast<unsigned char>(name[4]));
    }
    // Links every entry of `from` into `to`, except the folders on the way to the help pages,
    // which are made afresh, and the pages themselves.
    static void mirror(const fs::path& from, const fs::path& to) {
        // Real folders are made here so that pages written later land in the test's tree rather
        // than passing through a link into the generated one.
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            if (isHelpPage(name)) continue;
            // Only entries named "data" or "menu" are recreated as folders, at any depth; every
            // other entry becomes a link.
            if (name == "data" || name == "menu")
                mirror(entry.path(), to / name);
            else
                fs::create_symlink(entry.path(), to / name);
        }
    }
    // Deletes help0 to help10, eleven names, whether or not each exists. The path cache is then
    // dropped so lookups see the deletions.
    void removePages() {
        for (int n = 0; n <= 10; ++n) fs::remove(content / ("data/menu/help" + std::to_string(n) + ".ini"));
        gamepath::forgetCache();
    }
    // Each page holds a single static text widget at (20,80), 300 by 30, reading "page N". It is
    // written in binary with CRLF lines. That box is the band the sliding test inspects.
    void writePages(std::initializer_list<int> numbers) {
        for (int n : numbers) {
            std::ofstream(content / ("data/menu/help" + std::to_string(n) + ".ini"), std::ios::binary)
                << "[main]\r\n0=text\r\n[text]\r\ntype=static\r\nx=20\r\ny=80\r\nxs=300\r\nys=30\r\nname="
                   "page "
                << n << "\r\n";
        }
        gamepath::forgetCache();
    }
    // The main menu is opened with its time set to 0 and the rules open as a modal above it. The
    // result is null if the modal is not a HelpMenu.
    HelpMenu* openRules() {
        manager->open("mainmenu", 1)->time = 0;
        return dynamic_cast<HelpMenu*>(manager->openModal("helpmenu"));
    }
    // Draws into a scratch 800x600 sprite only because the arrows' visibility is decided during
    // drawing. The button must exist, since find's result is dereferenced.
    static bool shows(HelpMenu* help, const char* button) {
        Sprite* frame = createSprite(800, 600, "");
        help->draw(0, 0, frame); // the arrows are settled while drawing
        releaseSprite(frame);
        return help->find(button)->visible != 0;
    }

    fs::path content;
};

// A gap ends the count: {0,2} gives 1 page and {1,2} gives 0, since help0 is missing. Eleven files
// from 0 to 10 give 10 pages. The "ok" button is present even with no pages.
TEST_F(HelpPagesTest, PagesRunToTheFirstMissingFileAndTenAtMost) {
    struct Case {
        std::initializer_list<int> files;
        int pages;
    } cases[] = {
        {{0, 1, 2}, 3},
        {{0, 2}, 1},
        {{1, 2}, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
    };
    // Pages are cleared before each case so files from the previous case cannot add pages.
    for (const Case& c : cases) {
        removePages();
        writePages(c.files);
        HelpMenu help;
        help.load("data\\menu\\helpmenu.ini", "");
        EXPECT_EQ(help.pageCount(), c.pages) << c.files.size() << " files";
        EXPECT_NE(help.find("ok"), nullptr);
    }
}

TEST_F(HelpPagesTest, TheArrowsShowOnlyWhereThereIsAPage) {
    writePages({0, 1, 2});
    HelpMenu* help = openRules();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->page, 0);
    EXPECT_FALSE(shows(help, "prev"));
    EXPECT_TRUE(shows(help, "next"));
    steps(21);
    clickOn("next");
    EXPECT_EQ(help->page, 1);
    EXPECT_TRUE(shows(help, "prev"));
    EXPECT_TRUE(shows(help, "next"));
    clickOn("next");
    EXPECT_EQ(help->page, 2);
    EXPECT_TRUE(shows(help, "prev"));
    EXPECT_FALSE(shows(help, "next"));
    // Sends the command straight to the dialog, bypassing a hidden button, so the clamp at the
    // last page is tested by itself.
    help->onCommand(help->find("next"));
    EXPECT_EQ(help->page, 2) << "no page after the last";
    clickOn("prev");
    EXPECT_EQ(help->page, 1);

    // Pressing "ok" sets the panel sliding out (direction 1). Once the 21 steps have run, the main
    // menu is current again.
    clickOn("ok");
    EXPECT_EQ(help->direction, 1);
    steps(21);
    EXPECT_EQ(currentName(), "mainmenu");
    // Shown again, it starts at the first page.
    openRules();
    EXPECT_EQ(help->page, 0);
}

// Compares the full draw with the base panel's draw in rows y+80 to y+110, where the page's text
// box sits. At offset 400 the text moves 400 pixels right, and the right edge is clipped to the
// 800-pixel frame.
TEST_F(HelpPagesTest, ThePageIsDrawnOnThePanelAsItSlides) {
    writePages({0});
    HelpMenu* help = openRules();
    Sprite* withPage = createSprite(800, 600, "");
    Sprite* panelOnly = createSprite(800, 600, "");
    auto differsInRow = [&](int left, int right) {
        for (int y = help->y + 80; y < help->y + 110; ++y)
            for (int x = left; x < right; ++x)
                if (pixelAt(withPage, x, y) != pixelAt(panelOnly, x, y)) return true;
        return false;
    };
    steps(21);
    help->draw(0, 0, withPage);
    help->SlidingPanel::draw(0, 0, panelOnly);
    EXPECT_TRUE(differsInRow(help->x + 20, help->x + 320)) << "the page's text at the panel's origin";
    help->offset = 400.0f;
    help->draw(0, 0, withPage);
    help->SlidingPanel::draw(0, 0, panelOnly);
    EXPECT_FALSE(differsInRow(help->x + 20, help->x + 320));
    EXPECT_TRUE(differsInRow(help->x + 420, std::min(800, help->x + 720)));
    releaseSprite(withPage);
    releaseSprite(panelOnly);
}

// Pages inside the range open as asked. Out-of-range requests, 12 and -1 here, fall back to the
// first page. The rules always return to the game screen.
TEST_F(Help, TheGameOpensTheRulesAtTheMode) {
    Dialog* gameScreen = manager->open("game", 1);
    const std::pair<int, int> cases[] = {{3, 3}, {4, 4}, {2, 2}, {12, 0}, {-1, 0}};
    for (const auto& [asked, shown] : cases) {
        openHelpPage(asked);
        auto* help = dynamic_cast<HelpMenu*>(manager->current());
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->previous, gameScreen);
        EXPECT_EQ(help->page, shown) << asked;
        help->closeModal();
    }
}

// The record lives at data/profiles/Holly.sav under the test's home.
class Tips : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        currentPlayer() = CurrentPlayer{0, "Holly", 1};
        gameScreen = manager->open("game", 1);
    }
    const std::string record = "data/profiles/Holly.sav";
    Dialog* gameScreen = nullptr;
};

// The saved progress yields a 46-byte record whose last byte is 0. Checking the box and pressing
// "ok" turns tips off and sets that byte to 1, leaving the first 45 bytes untouched.
TEST_F(Tips, CheckingTheBoxStopsTipsAndTheRecordKeepsIt) {
    SavedGame saved;
    saved.quest.level = 7;
    saved.quest.highestLevel = 9;
    saved.action.score = 123456;
    ASSERT_TRUE(saveSavedGame(profileFilePath("Holly", ProfileFile::Progress).c_str(), saved));
    const std::string before = readHomeFile(record);
    ASSERT_EQ(before.size(), 46u);
    ASSERT_EQ(before[45], '\0');

    Dialog* tip = manager->openModal("tipwand_dlg");
    auto* show = dynamic_cast<GuiCheckBox*>(tip->find("show"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->checked, 0);
    clickOn("show");
    EXPECT_EQ(show->checked, 1);
    EXPECT_EQ(currentPlayer().tipsEnabled, 1) << "only \"ok\" takes the choice";
    clickOn("ok");
    EXPECT_EQ(manager->current(), gameScreen);
    EXPECT_EQ(currentPlayer().tipsEnabled, 0);
    const std::string after = readHomeFile(record);
    ASSERT_EQ(after.size(), 46u);
    EXPECT_EQ(after.substr(0, 45), before.substr(0, 45)) << "only the tips byte changes";
    EXPECT_EQ(after[45], '\1');

    // The next tip shows the box checked; unchecking it does not bring the tips back.
    tip = manager->openModal("tiptile_dlg");
    show = dynamic_cast<GuiCheckBox*>(tip->find("show"));
    EXPECT_EQ(show->checked, 1);
    clickOn("show");
    clickOn("ok");
    EXPECT_EQ(currentPlayer().tipsEnabled, 0);
    EXPECT_EQ(readHomeFile(record)[45], '\1');
}

// No progress is saved here, so no record exists before or after the choice.
TEST_F(Tips, WithoutARecordTheChoiceStaysInMemory) {
    manager->openModal("tipbad_dlg");
    clickOn("show");
    clickOn("ok");
    EXPECT_EQ(currentPlayer().tipsEnabled, 0);
    EXPECT_FALSE(fs::exists(home / record)) << "no record is made up for one byte";
}

// The caption is found by pixels along row kCaptionY between x 360 and 512. More than 10 of them
// must differ between the tip's own draw and the plain dialog's draw.
TEST_F(Tips, EveryTipShowsTheCaptionBesideItsBox) {
    for (const char* name : {"tiptile_dlg", "tipscore_dlg", "tipwand_dlg", "tipraduga_dlg", "tipdouble_dlg",
                             "tiplocked_dlg", "tipteleport_dlg", "tipbad_dlg"}) {
        auto* tip = dynamic_cast<TipDialog*>(manager->openModal(name));
        ASSERT_NE(tip, nullptr) << name;
        EXPECT_STREQ(tip->caption, "No more tips, please");
        Sprite* with = createSprite(800, 600, "");
        Sprite* without = createSprite(800, 600, "");
        tip->draw(0, 0, with);
        tip->Dialog::draw(0, 0, without);
        int differing = 0;
        for (int x = 360; x < 512; ++x)
            differing += pixelAt(with, x, TipDialog::kCaptionY) != pixelAt(without, x, TipDialog::kCaptionY);
        EXPECT_GT(differing, 10) << name;
        releaseSprite(with);
        releaseSprite(without);
        tip->closeModal();
    }
}

} // namespace
