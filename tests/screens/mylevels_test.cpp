// "My levels": the player's level files listed over the main menu, a playable row starting its
// level, a broken one only telling its problem, pages of nine rows.
#include <gtest/gtest.h>

#include "game/ownlevel.h"
#include "screens/mylevels.h"
#include "screens_fixture.h"

namespace {

// A playable level with a name, kinds, a time and a 6×5 cell grid; the broken files written below
// have only kinds and a one-cell grid.
const char* const kRing =
    "name Ice ring\nkinds 0 1 2 3 4\ntime 90\ncells\noooooo\no1111o\no1oo1o\no1111o\noooooo\n";

class MyLevels : public ScreensTest {
protected:
    // Gives the player the name "anna" (snprintf cuts it to the name buffer), lets the menu finish
    // its fade-in, presses "mylevels" and waits until the list stands at rest; null if the button
    // opened some other screen.
    MyLevelsScreen* openList() {
        std::snprintf(currentPlayer().name, sizeof currentPlayer().name, "anna");
        manager->open("mainmenu", 1);
        steps(30);
        clickOn("mylevels");
        auto* list = dynamic_cast<MyLevelsScreen*>(manager->current());
        steps(30);
        return list;
    }
    // The middle of a row of the list at rest.
    void clickRow(const MyLevelsScreen& list, int row) {
        // x + 200 falls inside a row; rows start kFirstRowY below the list's top and follow each
        // other every kRowHeight pixels.
        click(list.x + 200, list.y + MyLevelsScreen::kFirstRowY + MyLevelsScreen::kRowHeight * row);
    }
};

TEST_F(MyLevels, APlayableRowStartsItsLevelAndABrokenOneDoesNot) {
    // The "a-" and "b-" prefixes put the broken file in row 0 and the playable one in row 1, the
    // order the clicks below rely on.
    writeHomeFile("levels/a-broken.txt", "kinds 0\ncells\nx\n");
    writeHomeFile("levels/b-ring.txt", kRing);
    MyLevelsScreen* list = openList();
    ASSERT_NE(list, nullptr) << "the main menu's button opens the list";
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_FALSE(list->find("hint")->visible) << "the hint only for an empty folder";

    // Clicking the broken row starts nothing and keeps the list current, only lighting the row.
    clickRow(*list, 0);
    EXPECT_TRUE(game.calls.empty());
    EXPECT_EQ(currentName(), "mylevels");
    EXPECT_EQ(list->hover, 0) << "its problem shows below the rows";

    clickRow(*list, 1);
    // The start call carries the file name and the byte count of the file as read into its entry.
    const size_t bytes = list->entries[1].bytes.size();
    ASSERT_GT(bytes, 0u);
    EXPECT_EQ(game.calls,
              std::vector<std::string>{"startOwnLevel b-ring.txt (" + std::to_string(bytes) + " bytes)"});
    EXPECT_EQ(currentName(), "game");
}

TEST_F(MyLevels, PagesOfNineRowsTurnWithTheArrows) {
    struct Case {
        int files;
        bool arrows;
        int lastFirst; // the top row after pressing "down" twice
    };
    // Nine files fill one page with no arrows; ten need arrows, and two "down" presses stop at
    // first 9 since there is no third page; nineteen give 18. "up" then goes back one page of
    // kRows.
    const Case cases[] = {{0, false, 0}, {9, false, 0}, {10, true, 9}, {19, true, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // Clears the files of the previous case; the names l10, l11 and on keep two digits so that
        // name order matches creation order.
        fs::remove_all(home / "levels");
        for (int n = 0; n < c.files; ++n) writeHomeFile("levels/l" + std::to_string(10 + n) + ".txt", kRing);
        MyLevelsScreen* list = openList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->entries.size(), static_cast<size_t>(c.files));
        EXPECT_EQ(list->find("hint")->visible != 0, c.files == 0);
        EXPECT_EQ(list->find("down")->visible != 0, c.arrows);
        if (c.arrows) {
            clickOn("down");
            clickOn("down");
        }
        EXPECT_EQ(list->first, c.lastFirst);
        if (c.arrows) {
            clickOn("up");
            EXPECT_EQ(list->first, c.lastFirst - MyLevelsScreen::kRows);
        }
        // "ok" leaves the list, and after 60 steps the main menu is current again.
        clickOn("ok");
        steps(60);
        EXPECT_EQ(currentName(), "mainmenu");
    }
}

// The keys (and so a pad) reach every row: Up and Down light one, turning the page at its ends,
// Enter plays it unless it is broken.
TEST_F(MyLevels, TheKeysLightARowAndEnterPlaysIt) {
    writeHomeFile("levels/a-broken.txt", "kinds 0\ncells\nx\n");
    for (int n = 0; n < 10; ++n) writeHomeFile("levels/l" + std::to_string(10 + n) + ".txt", kRing);
    MyLevelsScreen* list = openList();
    ASSERT_NE(list, nullptr);
    struct Step {
        int key;
        int hover, first;
    };
    // Down first lights row 0, Up at row 0 stays there, and the light then moves one row at a time
    // within the first page.
    const Step steps[] = {{VK_DOWN, 0, 0}, {VK_UP, 0, 0}, {VK_DOWN, 1, 0},
                          {VK_DOWN, 2, 0}, {VK_UP, 1, 0}, {VK_DOWN, 2, 0}};
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(list->hover, s.hover);
        EXPECT_EQ(list->first, s.first);
    }
    // Seven more Downs from row 2 reach row 9, the top of page two; eleven files (the broken one
    // plus ten) make row 10 the last, where further Downs stop.
    for (int n = 0; n < 7; ++n) key(VK_DOWN);
    EXPECT_EQ(list->hover, 9);
    EXPECT_EQ(list->first, 9) << "the next page";
    for (int n = 0; n < 5; ++n) key(VK_DOWN);
    EXPECT_EQ(list->hover, 10) << "stops at the last";

    // Twelve Ups return to row 0 on the first page; row 0 is the broken file, so Enter starts
    // nothing, while the next row, l10.txt, starts.
    for (int n = 0; n < 12; ++n) key(VK_UP);
    EXPECT_EQ(list->hover, 0);
    EXPECT_EQ(list->first, 0);
    key(VK_RETURN);
    EXPECT_TRUE(game.calls.empty()) << "the broken file is not played";
    key(VK_DOWN);
    key(VK_RETURN);
    ASSERT_EQ(game.calls.size(), 1u);
    EXPECT_EQ(game.calls[0].rfind("startOwnLevel l10.txt", 0), 0u) << game.calls[0];
}

} // namespace
