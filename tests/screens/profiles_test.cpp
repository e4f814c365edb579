// Player profiles: the list's scrolling and arrows, selecting by a second click, adding (a full
// list refuses), deleting with the player's files and only theirs, and "profiles.ini" in step.
#include <cerrno>

#include "game/profilefiles.h"
#include "save_recorder.h"
#include "screens/profiles.h"
#include "screens/screenhelpers.h"
#include "screens_fixture.h"

namespace {

// Fixture helpers for the profile tests. Each one writes "profiles.ini" and the player files under
// the fixture's home directory, or reads them back, so a test can check what the next start would
// find.
class Profiles : public ScreensTest {
protected:
    // The selection over the main menu, at rest.
    ProfileMenu* openList(const std::vector<std::string>& names, int current) {
        // The names and the current index go into the file before loading, so the loaded current
        // player is the one the list will read from that same file.
        writeProfiles(names, current);
        loadCurrentPlayer();
        Dialog* menu = manager->open("mainmenu", 1);
        menu->time = 0;
        // The cast gives null if no ProfileMenu opens. The steps are then skipped and the caller's
        // ASSERT_NE reports it.
        auto* list = dynamic_cast<ProfileMenu*>(manager->openModal("profilemenu"));
        // Twenty-one steps let the list finish coming in before the test acts. The same count
        // later carries a selected list all the way out to the main menu.
        if (list) steps(21);
        return list;
    }
    static std::vector<std::string> names(int n) {
        std::vector<std::string> v;
        // The names run "Player0" to "Player(n-1)", so names(10)[3] is "Player3" and its list
        // entry, at scroll 0, is 4.
        for (int i = 0; i < n; ++i) v.push_back("Player" + std::to_string(i));
        return v;
    }
    // A click on row r of the list.
    void clickRow(int r) {
        // The point is 100 px in from the list's left and 12 px down into row r. So clickRow(3)
        // clicks at kListY + 3 * kRowHeight + 12. At scroll 0, row 0 is the "+ New player" entry.
        click(ProfileMenu::kListX + 100, ProfileMenu::kListY + ProfileMenu::kRowHeight * r + 12);
    }
    std::vector<std::string> users() {
        std::vector<std::string> v;
        // Reads users/0, users/1, ... and stops at the first empty value, so a gap in the file
        // ends the list seen here.
        for (int i = 0;; ++i) {
            const std::string name = profilesKey("users", std::to_string(i));
            if (name.empty()) return v;
            v.push_back(name);
        }
    }
    void giveFiles(const char* player) {
        // Creates all four profile file kinds for the player, each holding the player's name as
        // its content.
        for (ProfileFile f : {ProfileFile::Progress, ProfileFile::QuestBoard, ProfileFile::ActionBoard,
                              ProfileFile::CubeBoard})
            writeHomeFile(gamePathToHome(profileFilePath(player, f)), player);
    }
    int filesOf(const char* player) const {
        int n = 0;
        for (ProfileFile f : {ProfileFile::Progress, ProfileFile::QuestBoard, ProfileFile::ActionBoard,
                              ProfileFile::CubeBoard})
            n += fs::exists(home / gamePathToHome(profileFilePath(player, f)));
        return n;
    }
    static fs::path gamePathToHome(std::string gamePath) {
        // Game paths use backslashes, as the recorded paths such as "data\\profiles\\Anna.sav"
        // show. They are turned into '/' before being joined to home.
        for (char& c : gamePath)
            if (c == '\\') c = '/';
        return gamePath;
    }
    // The button is looked up without a null check, so the name must exist in the layout.
    bool visible(ProfileMenu* list, const char* button) { return list->find(button)->visible != 0; }
};

TEST_F(Profiles, ListsTheNewPlayerEntryAndEveryPlayer) {
    // Entry 0 is the new-player entry and players begin at entry 1, so current index 1 (Bob) is
    // entry 2.
    ProfileMenu* list = openList({"Anna", "Bob", "Carl"}, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 4);
    EXPECT_STREQ(list->entryText(0), "+ New player");
    EXPECT_STREQ(list->entryText(3), "Carl");
    EXPECT_EQ(list->selectedEntry, 2) << "the current player is highlighted";
    // Four entries fit in the eight rows, so neither arrow is needed.
    EXPECT_FALSE(visible(list, "up"));
    EXPECT_FALSE(visible(list, "down"));
    // The delete button's enabled state follows the selection once a step has run. That is why
    // each change is followed by steps(1) before the check.
    steps(1);
    EXPECT_EQ(list->find("delete")->enabled, 1);
    list->selectedEntry = 0;
    steps(1);
    EXPECT_EQ(list->find("delete")->enabled, 0) << "the new-player entry cannot be deleted";
}

TEST_F(Profiles, ScrollingAndTheArrows) {
    // In each case the list has players + 1 entries. The case sets the scroll before the list
    // opens, names the arrow pressed, and gives the arrows expected both on opening and after the
    // press.
    struct Case {
        int players;
        int scrollBefore;
        bool upOnOpen, downOnOpen;
        const char* press;
        int scrollAfter;
        bool upAfter, downAfter;
    } cases[] = {
        {7, 0, false, false, "down", 0, false, false},
        {8, 0, false, true, "down", 1, true, false}, // nine entries: one row to scroll
        {9, 0, false, true, "down", 1, true, true},
        {9, 1, true, true, "down", 2, true, false},
        // Opening shows "down" while count >= scroll + 8, though it scrolls only while
        // count > scroll + 8: pressed there it just hides.
        {9, 2, true, true, "down", 2, true, false},
        {9, 2, true, true, "up", 1, true, true},
        {9, 1, true, true, "up", 0, false, true},
        {19, 11, true, true, "down", 12, true, false},
        {19, 0, false, true, "up", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players from " + std::to_string(c.scrollBefore) + " " +
                     c.press);
        // A fresh ScreenManager for each case, so no dialog from the case before carries over.
        manager.reset();
        manager = std::make_unique<ScreenManager>();
        writeProfiles(names(c.players), 0);
        loadCurrentPlayer();
        manager->open("mainmenu", 1)->time = 0;
        // The list is opened plainly first so its scroll can be preset. The openModal call below
        // then sets the arrows for that scroll.
        auto* list = dynamic_cast<ProfileMenu*>(manager->open("profilemenu", 0));
        list->scroll = static_cast<int8_t>(c.scrollBefore);
        manager->openModal("profilemenu");
        EXPECT_EQ(visible(list, "up"), c.upOnOpen);
        EXPECT_EQ(visible(list, "down"), c.downOnOpen);
        // The press goes straight to onCommand, so even a hidden arrow can be pressed. With 7
        // players (8 entries) "down" does nothing, because 8 > 0 + 8 is false. With 8 players (9
        // entries) 9 > 0 + 8 holds, so it scrolls to 1.
        list->onCommand(list->find(c.press));
        EXPECT_EQ(list->scroll, c.scrollAfter);
        EXPECT_EQ(visible(list, "up"), c.upAfter);
        EXPECT_EQ(visible(list, "down"), c.downAfter);
    }
}

TEST_F(Profiles, ShowsEightRowsFromTheScrollWithTheSelectedOneHighlighted) {
    // Current index 2 is entry 3.
    ProfileMenu* list = openList(names(10), 2);
    EXPECT_EQ(list->selectedEntry, 3);
    list->scroll = 2;
    Sprite* frame = createSprite(800, 600, "");
    // Rows 0 ... 7 hold entries 2 ... 9; entry 3 (the current player) is row 1, on black.
    const int x = ProfileMenu::kHighlightLeft + 2, row1 = ProfileMenu::kListY + ProfileMenu::kRowHeight + 1;
    list->draw(0, 0, frame);
    EXPECT_EQ(pixelAt(frame, x, row1), 0);
    // With -1 no entry is highlighted, so the same pixel drawn again shows what lies under the
    // highlight.
    list->selectedEntry = -1;
    list->draw(0, 0, frame);
    EXPECT_NE(pixelAt(frame, x, row1), 0) << "the black was the highlight";
    // Row r shows entry scroll + r at kListY + kRowHeight * r. With scroll 2, entry 4 sits in row
    // 2.
    for (int r = 0; r < ProfileMenu::kRows; ++r) {
        EXPECT_EQ(list->entries[static_cast<size_t>(2 + r)]->y,
                  ProfileMenu::kListY + ProfileMenu::kRowHeight * r);
    }
    releaseSprite(frame);
}

TEST_F(Profiles, AFirstClickHighlightsASecondSelectsAndSlidesOut) {
    ProfileMenu* list = openList({"Anna", "Bob", "Carl"}, 0);
    // At scroll 0, row 3 is entry 3, the third player.
    clickRow(3); // Carl
    EXPECT_EQ(list->selectedEntry, 3);
    EXPECT_STREQ(currentPlayer().name, "Anna") << "a first click only moves the highlight";
    EXPECT_EQ(list->direction, 0);
    clickRow(3);
    EXPECT_STREQ(currentPlayer().name, "Carl");
    // The stored index is zero-based: Carl is the third name, so index 2 is stored as "2".
    EXPECT_EQ(currentPlayer().index, 2);
    EXPECT_EQ(profilesKey("main", "current"), "2");
    EXPECT_EQ(list->direction, 1) << "slides out";
    // Twenty-one steps carry the slide-out until the main menu is current again.
    steps(21);
    EXPECT_EQ(currentName(), "mainmenu");
    EXPECT_STREQ(manager->current()->find("name")->text, "Carl");
}

TEST_F(Profiles, ANewPlayerIsAddedSavedAndCurrentWithTipsOn) {
    ProfileMenu* list = openList({"Anna"}, 0);
    // Tips are switched off first, to show that adding a player turns them back on.
    currentPlayer().tipsEnabled = 0;
    // Row 0 is the new-player entry, and clicking it opens the name entry.
    clickRow(0);
    ASSERT_EQ(currentName(), "editname");
    type("Bob");
    clickOn("ok");
    EXPECT_EQ(manager->current(), list);
    // An offset of 0 means the list did not slide away. It stays in place, showing the new entry.
    EXPECT_EQ(list->offset, 0.0f) << "the list stands in place";
    EXPECT_EQ(list->count, 3);
    // Bob is appended after Anna: index 1, entry 2. The count grows from 2 to 3.
    EXPECT_EQ(list->selectedEntry, 2);
    EXPECT_STREQ(currentPlayer().name, "Bob");
    EXPECT_EQ(currentPlayer().index, 1);
    EXPECT_EQ(currentPlayer().tipsEnabled, 1);
    EXPECT_EQ(users(), (std::vector<std::string>{"Anna", "Bob"}));
    EXPECT_EQ(profilesKey("main", "current"), "1");
    // Loading again from the file shows that the stored current index points at Bob.
    loadCurrentPlayer();
    EXPECT_STREQ(currentPlayer().name, "Bob") << "the next start begins with the new player";
}

TEST_F(Profiles, ANameThatExistsSelectsThatPlayer) {
    ProfileMenu* list = openList({"Anna", "Bob"}, 1);
    currentPlayer().tipsEnabled = 0;
    // "anna" matches the listed Anna despite the letter case. addPlayer succeeds but adds nothing,
    // so the count stays 3 and Anna's entry 1 becomes selected.
    EXPECT_TRUE(list->addPlayer("anna"));
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(list->selectedEntry, 1);
    // The current player is Anna, as listed, in name and index alike: deleting Bob now must not
    // leave her without a name, nor deleting her leave her playing on.
    EXPECT_STREQ(currentPlayer().name, "Anna");
    EXPECT_EQ(currentPlayer().index, 0);
    // Selecting an existing player keeps that player's tips setting, unlike adding a new one.
    EXPECT_EQ(currentPlayer().tipsEnabled, 0);
    EXPECT_EQ(users(), (std::vector<std::string>{"Anna", "Bob"}));
    EXPECT_EQ(profilesKey("main", "current"), "0") << "the next start begins with Anna too";
    // Entry 2 is Bob, and deleting him leaves the current player Anna by name.
    list->deletePlayer(2);
    EXPECT_STREQ(currentPlayer().name, "Anna");
}

TEST_F(Profiles, ATwentiethPlayerIsRefusedWithAMessage) {
    // Nineteen players plus the new-player entry fill kMaxEntries, so a twentieth player has no
    // room.
    ProfileMenu* list = openList(names(19), 4);
    EXPECT_EQ(list->count, ProfileMenu::kMaxEntries);
    list->selectedEntry = 0;
    // Enter on entry 0 opens the name entry, just as a click does.
    key(VK_RETURN);
    ASSERT_EQ(currentName(), "editname");
    Dialog* entry = manager->current();
    // The layout's own hint is kept, to compare against after the refusal and again on the next
    // opening.
    const std::string hint = entry->find("hint")->text;
    type("Zoe");
    key(VK_RETURN);
    EXPECT_EQ(manager->current(), entry) << "the name entry stays open";
    EXPECT_STRNE(entry->find("hint")->text, hint.c_str());
    EXPECT_FALSE(std::string(entry->find("hint")->text).empty());
    EXPECT_STREQ(currentPlayer().name, "Player4") << "the current player stays";
    EXPECT_EQ(list->count, ProfileMenu::kMaxEntries);
    EXPECT_EQ(users().size(), 19u);
    // A name already on the list is still taken.
    clickOn("edit");
    for (int i = 0; i < 3; ++i) key(VK_BACK);
    // "player7" matches the listed Player7, so it is selected rather than added, even though the
    // list is full. Player7 has index 7, which is entry 8.
    type("player7");
    key(VK_RETURN);
    EXPECT_EQ(manager->current(), list);
    EXPECT_EQ(list->selectedEntry, 8);
    // The next time the hint is the layout's own again.
    list->selectedEntry = 0;
    // The name entry opens afresh, showing the layout's hint instead of the refusal message.
    key(VK_RETURN);
    EXPECT_EQ(std::string(manager->current()->find("hint")->text), hint);
}

TEST_F(Profiles, UpAndDownMoveTheHighlightAndScrollTheList) {
    // Twelve players make 13 entries, 0 to 12. Current index 0 is entry 1.
    ProfileMenu* list = openList(names(12), 0);
    ASSERT_EQ(list->selectedEntry, 1);
    // Nine downs move from entry 1 to entry 10. Keeping entry 10 in the last of the eight rows
    // needs scroll 10 - 7 = 3.
    for (int i = 0; i < 9; ++i) key(VK_DOWN);
    EXPECT_EQ(list->selectedEntry, 10);
    EXPECT_EQ(list->scroll, 3) << "the highlight scrolled into the last row";
    EXPECT_TRUE(visible(list, "up"));
    // The fourteen steps stop at entry 12, the last one. The scroll becomes 5 = 13 - 8, so "down"
    // hides.
    for (int i = 0; i < 5; ++i) key(VK_DOWN);
    EXPECT_EQ(list->selectedEntry, 12) << "not past the last player";
    EXPECT_FALSE(visible(list, "down"));
    // Fourteen ups pass entry 0 and stay there, and the scroll follows back to 0.
    for (int i = 0; i < 14; ++i) key(VK_UP);
    EXPECT_EQ(list->selectedEntry, 0);
    EXPECT_EQ(list->scroll, 0);
    EXPECT_FALSE(visible(list, "up"));
    // Two downs from entry 0 reach entry 2, which is Player1. Enter selects it and the list slides
    // out.
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_RETURN);
    EXPECT_STREQ(currentPlayer().name, "Player1");
    EXPECT_EQ(list->direction, 1);
}

TEST_F(Profiles, EnterPressesTheButtonTheKeysFocusedAndAnArrowGoesBackToTheList) {
    ProfileMenu* list = openList({"Anna", "Bob"}, 0);
    key(VK_DOWN);
    // Current index 0 is entry 1, and one down reaches entry 2, Bob.
    ASSERT_EQ(list->selectedEntry, 2);
    // Over to "delete", then "cancel": Enter there does not take Bob.
    key(VK_RIGHT);
    ASSERT_TRUE(list->keyboardFocus());
    while (std::string(list->focus->name) != "cancel") key(VK_RIGHT);
    // Enter presses "cancel", the focused button. The list closes (direction 1) and Bob is neither
    // selected nor deleted.
    key(VK_RETURN);
    EXPECT_STREQ(currentPlayer().name, "Anna");
    EXPECT_EQ(list->direction, 1);

    // A second list is opened for the second half of the test.
    list = openList({"Anna", "Bob"}, 0);
    key(VK_RIGHT);
    ASSERT_TRUE(list->keyboardFocus());
    // Up takes the keys back to the list and also moves the highlight from entry 1 to entry 0.
    key(VK_UP);
    EXPECT_FALSE(list->keyboardFocus()) << "the keys are on the list again";
    EXPECT_EQ(list->selectedEntry, 0);
    key(VK_RETURN);
    EXPECT_EQ(currentName(), "editname");
}

TEST_F(Profiles, TheDeleteQuestionTakesEnterOnlyAsTheFocusedAnswer) {
    ProfileMenu* list = openList({"Anna", "Bob"}, 1);
    giveFiles("Bob");
    ASSERT_EQ(list->selectedEntry, 2);
    // The question is shown directly, without the delete button. It applies to the highlighted
    // entry 2, Bob.
    screens::showModal("deletedialog");
    Dialog* question = manager->current();
    // Tab puts the focus on the answers, and further tabs reach "no".
    key(VK_TAB);
    while (std::string(question->focus->name) != "no") key(VK_TAB);
    key(VK_RETURN);
    EXPECT_EQ(manager->current(), list);
    EXPECT_EQ(users(), (std::vector<std::string>{"Anna", "Bob"})) << "\"no\" focused: nobody deleted";
    EXPECT_EQ(filesOf("Bob"), 4);
    screens::showModal("deletedialog");
    EXPECT_STREQ(question->focus->name, "no") << "the question remembers the answer the keys chose";
    key(VK_RETURN);
    EXPECT_EQ(users(), (std::vector<std::string>{"Anna", "Bob"}));
    screens::showModal("deletedialog");
    // Moving the pointer clears the keyboard focus. Enter with nothing focused counts as "yes", so
    // Bob is deleted.
    manager->handleMessage(GM_MOUSEMOVE, 0, packPoint(5, 5)); // the pointer takes the focus away
    key(VK_RETURN);
    EXPECT_EQ(users(), std::vector<std::string>{"Anna"}) << "nothing focused: Enter is yes";
}

TEST_F(Profiles, TheNameEntryTypesBlanksAndMovesItsCaretWithTheKeys) {
    openList({"Anna"}, 0);
    // Up from entry 1 reaches entry 0, the new-player entry.
    key(VK_UP);
    key(VK_RETURN);
    ASSERT_EQ(currentName(), "editname");
    Dialog* entry = manager->current();
    auto* field = dynamic_cast<GuiEdit*>(entry->find("edit"));
    ASSERT_NE(field, nullptr);
    // Tab gives the field the focus, so typed keys go into it.
    key(VK_TAB);
    ASSERT_TRUE(entry->keyboardFocus());
    type("Al");
    key(VK_SPACE);
    type(" B");
    EXPECT_EQ(manager->current(), entry) << "Space typed a blank; it pressed no button";
    key(VK_LEFT);
    // The caret moves back two characters, past " B", so "x" is inserted just before that blank.
    key(VK_LEFT);
    type("x");
    EXPECT_STREQ(field->text, "Alx B");
}

TEST_F(Profiles, MorePlayersThanTheListHoldsAreKeptInTheFile) {
    // Twenty-one names are in the file, but the list holds kMaxEntries entries, that is 19
    // players. Player19 and Player20 are in the file only.
    ProfileMenu* list = openList(names(21), 0);
    EXPECT_EQ(list->count, ProfileMenu::kMaxEntries);
    // Entry 5 is Player4, which is why index 4 is erased from the expected names.
    list->deletePlayer(5);
    EXPECT_EQ(list->count, ProfileMenu::kMaxEntries) << "the first name beyond the list moves in";
    EXPECT_STREQ(list->entryText(19), "Player19");
    std::vector<std::string> expected = names(21);
    expected.erase(expected.begin() + 4);
    // The file keeps all twenty remaining names, including Player20, which the list never showed.
    EXPECT_EQ(users(), expected);
}

TEST_F(Profiles, DeletingRemovesThatPlayersFilesOnlyAndMovesTheRestUp) {
    giveFiles("Anna");
    giveFiles("Bob");
    giveFiles("Carl");
    // "Bobby" begins with "Bob". Its files show that deleting Bob removes only files for that
    // exact name.
    giveFiles("Bobby");
    ProfileMenu* list = openList({"Anna", "Bob", "Carl"}, 0);
    // At scroll 0, row 2 is Bob.
    clickRow(2); // Bob
    clickOn("delete");
    ASSERT_EQ(currentName(), "deletedialog");
    EXPECT_STREQ(manager->current()->find("question")->text, "Really remove the player \"Bob\"?");
    clickOn("yes");
    EXPECT_EQ(manager->current(), list);
    EXPECT_EQ(list->offset, 0.0f);
    EXPECT_EQ(filesOf("Bob"), 0);
    EXPECT_EQ(filesOf("Anna"), 4);
    EXPECT_EQ(filesOf("Carl"), 4);
    EXPECT_EQ(filesOf("Bobby"), 4);
    EXPECT_EQ(users(), (std::vector<std::string>{"Anna", "Carl"}));
    // Three entries remain: the new-player entry, Anna and Carl.
    EXPECT_EQ(list->count, 3);
    EXPECT_STREQ(list->entryText(2), "Carl");
    EXPECT_STREQ(currentPlayer().name, "Anna");

    // "no" and Escape keep the player.
    list->selectedEntry = 2;
    clickOn("delete");
    clickOn("no");
    EXPECT_EQ(manager->current(), list);
    clickOn("delete");
    // Escape closes the question just as "no" does.
    key(VK_ESCAPE);
    EXPECT_EQ(manager->current(), list);
    EXPECT_EQ(users(), (std::vector<std::string>{"Anna", "Carl"}));
    EXPECT_EQ(filesOf("Carl"), 4);
}

// A crash between two writes must leave neither an empty list (it was emptied, then refilled
// key by key) nor a listed player without files or files of an unlisted one.
TEST_F(Profiles, TheListIsOneSaveTogetherWithTheDeletedPlayersFiles) {
    giveFiles("Anna");
    giveFiles("Bob");
    ProfileMenu* list = openList({"Anna", "Bob"}, 1);
    // Each save is recorded as its list of changes: "+" marks the file written and "-" each file
    // removed.
    SaveRecorder recorder;
    ASSERT_TRUE(list->addPlayer("Carl"));
    EXPECT_EQ(recorder.saves, (std::vector<std::vector<std::string>>{{"+profiles.ini"}}));
    recorder.saves.clear();
    // Entry 1 is Anna. The current player Carl moves from index 2 to 1. That move, the shortened
    // list and the removal of Anna's files all go into one recorded save.
    list->deletePlayer(1);
    ASSERT_EQ(recorder.saves.size(), 1u) << "the current player's move went into the same save";
    EXPECT_EQ(recorder.saves[0],
              (std::vector<std::string>{"+profiles.ini", "-data\\profiles\\Anna.sav",
                                        "-data\\profiles\\Annaquest.map", "-data\\profiles\\Annaaction.map",
                                        "-data\\profiles\\Annacube.map", "-data\\profiles\\Annalevels.ini"}));
    EXPECT_EQ(filesOf("Anna"), 0);
    EXPECT_EQ(users(), (std::vector<std::string>{"Bob", "Carl"}));
    EXPECT_EQ(profilesKey("main", "current"), "1") << "Carl, made current when added";

    // Refused by a full disk: the file keeps the list and the player's files stay with it.
    recorder.failError = ENOSPC;
    // Entry 1 is now Bob, and his deletion is refused.
    list->deletePlayer(1);
    EXPECT_EQ(recorder.failures, std::vector<int>{ENOSPC});
    // The ini data is released before reading, so users() reads what the failed save left in the
    // file.
    iniRelease();
    EXPECT_EQ(users(), (std::vector<std::string>{"Bob", "Carl"}));
    EXPECT_EQ(filesOf("Bob"), 4);
}

TEST_F(Profiles, DeletingKeepsTheCurrentPlayerCurrent) {
    struct Case {
        int current;
        // This is a list entry, so the deleted player's index is deleted - 1.
        int deleted; // entry
        const char* name;
        int index;
        const char* stored;
    } cases[] = {
        {2, 1, "Carl", 1, "1"}, // a player before the current one: the current moves up a place
        {0, 3, "Anna", 0, "0"}, // after it: nothing moves
        {1, 2, "", 1, "1"},     // the current player itself: no name, the main menu asks for one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        manager.reset();
        // A fresh ScreenManager for each case, so the case before leaves no dialog behind.
        manager = std::make_unique<ScreenManager>();
        ProfileMenu* list = openList({"Anna", "Bob", "Carl"}, c.current);
        // For example, with current index 2 (Carl), deleting entry 1 (Anna) moves Carl up to index
        // 1, stored as "1".
        list->deletePlayer(c.deleted);
        EXPECT_STREQ(currentPlayer().name, c.name);
        EXPECT_EQ(currentPlayer().index, c.index);
        EXPECT_EQ(profilesKey("main", "current"), c.stored);
        // The next start is only checked when a named player remains.
        if (*c.name) {
            iniRelease();
            loadCurrentPlayer();
            EXPECT_STREQ(currentPlayer().name, c.name) << "the next start finds the same player";
        }
    }
}

// "profiles.ini" edited by hand: a name listed twice in other letter case, and names the game
// would not take, never share a listed player's files, nor lose them when either is deleted.
TEST_F(Profiles, AHandEditedListKeepsEachPlayersFilesTheirOwn) {
    // Seventy characters, far longer than the nine the name entry accepts.
    const std::string longName(70, 'x');
    const std::vector<std::string> inFile = {"Anna",     "ANNA",     longName + "1", "Bob",
                                             "\xC4rger", "\xE4RGER", longName + "2", "Tab\tTab"};
    for (const std::string& name : inFile) giveFiles(name.c_str());
    // Index 3 in the file is Bob.
    ProfileMenu* list = openList(inFile, 3); // Bob
    ASSERT_NE(list, nullptr);
    // Only three players are listed, plus the new-player entry. The repeats in other letter case,
    // the two long names and the name with a tab are left out.
    EXPECT_EQ(list->count, 4);
    EXPECT_STREQ(list->entryText(1), "Anna");
    EXPECT_STREQ(list->entryText(2), "Bob");
    EXPECT_STREQ(list->entryText(3), "\xC4rger");
    EXPECT_STREQ(currentPlayer().name, "Bob");
    // Bob is index 3 in the file but entry 2 in the list, because the left-out names are not
    // counted.
    EXPECT_EQ(list->selectedEntry, 2) << "Bob, counted in the list";
    // selectPlayer takes a list entry, and entry 3 is the third listed name.
    list->selectPlayer(3);
    loadCurrentPlayer();
    EXPECT_STREQ(currentPlayer().name, "\xC4rger") << "the next start finds the player selected";

    // Entry 1 is Anna.
    list->deletePlayer(1);
    EXPECT_EQ(filesOf("Anna"), 0);
    EXPECT_EQ(users(), (std::vector<std::string>{"Bob", "\xC4rger"}))
        << "ANNA is not left listed without files";
    // The file now holds Bob and the selected player, and the selected player's index 1 is stored.
    EXPECT_EQ(profilesKey("main", "current"), "1");
    EXPECT_STREQ(currentPlayer().name, "\xC4rger");
    EXPECT_EQ(filesOf("Bob"), 4);
    EXPECT_EQ(filesOf("\xC4rger"), 4);
    EXPECT_EQ(filesOf((longName + "1").c_str()), 4) << "the names left out keep their files";
    EXPECT_EQ(filesOf((longName + "2").c_str()), 4);
    EXPECT_EQ(filesOf("Tab\tTab"), 4);
}

// Enter held down: its repeats are the press that answered a pop-up, never a press of the list's
// own (which would take the highlighted player and close the list) nor a "yes" to a deletion.
TEST_F(Profiles, AHeldEnterIsStillTheOnePress) {
    // The kKeyWasDown flag marks these key-downs as repeats of a key that is already down, not as
    // fresh presses.
    const auto heldEnter = [this](int repeats) {
        for (int i = 0; i < repeats; ++i) manager->handleMessage(GM_KEYDOWN, VK_RETURN, 1 | kKeyWasDown);
    };
    const auto releaseEnter = [this] {
        manager->handleMessage(GM_KEYUP, VK_RETURN, 1 | kKeyWasDown | kKeyGoingUp);
    };
    ProfileMenu* list = openList({"Anna", "Bob", "Carl"}, 0);
    // From entry 1, two downs reach entry 3, Carl.
    key(VK_DOWN);
    key(VK_DOWN);
    ASSERT_EQ(list->selectedEntry, 3);
    clickOn("delete");
    ASSERT_EQ(currentName(), "deletedialog");
    // These repeats arrive with no fresh press, so the question ignores them.
    heldEnter(3);
    EXPECT_EQ(currentName(), "deletedialog") << "a repeat is no answer";
    EXPECT_EQ(users(), (std::vector<std::string>{"Anna", "Bob", "Carl"}));
    releaseEnter();
    // A fresh press, without kKeyWasDown, answers "yes" and Carl is deleted.
    manager->handleMessage(GM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(manager->current(), list);
    EXPECT_EQ(users(), (std::vector<std::string>{"Anna", "Bob"}));
    // Repeats of that same press now reach the list, and the list ignores them as well.
    heldEnter(5);
    releaseEnter();
    EXPECT_NE(list->direction, 1) << "the list does not slide out";
    EXPECT_STREQ(currentPlayer().name, "Anna");

    // The same after a new name, and in the name entry itself.
    list->selectedEntry = 0;
    key(VK_RETURN);
    ASSERT_EQ(currentName(), "editname");
    type("Cy");
    heldEnter(2);
    EXPECT_EQ(currentName(), "editname");
    releaseEnter();
    // A fresh press adds Cy, makes Cy current and returns to the list.
    manager->handleMessage(GM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(manager->current(), list);
    heldEnter(5);
    releaseEnter();
    EXPECT_NE(list->direction, 1);
    EXPECT_STREQ(currentPlayer().name, "Cy");
    // key() sends a fresh press, so the list takes the highlighted player.
    key(VK_RETURN);
    EXPECT_EQ(list->direction, 1) << "a new press takes the highlighted player";
}

// A name is kept as the list will read it back at the next start, or its saved files would be
// lost then; a name of blanks alone would end the list and hide every player after it.
TEST_F(Profiles, ATypedNameIsKeptAsTheListReadsItBack) {
    const struct {
        const char* typed;
        const char* added; // nullptr: refused
    } cases[] = {
        {" Bob ", "Bob"}, {"=Cy", "Cy"}, {"Do n", "Do n"}, {"   ", nullptr}, {"=", nullptr},
    };
    // listed grows as cases add names, so each case opens with every name added before it.
    std::vector<std::string> listed = {"Anna"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        openList(listed, 0);
        clickRow(0);
        ASSERT_EQ(currentName(), "editname");
        Dialog* entry = manager->current();
        // The text is set directly rather than typed, so these exact strings reach the check on
        // "ok".
        entry->find("edit")->setText(c.typed);
        clickOn("ok");
        if (!c.added) {
            EXPECT_EQ(users(), listed) << "nothing is added";
            EXPECT_EQ(manager->current(), entry);
            continue;
        }
        listed.push_back(c.added);
        EXPECT_EQ(users(), listed);
        EXPECT_STREQ(currentPlayer().name, c.added);
        loadCurrentPlayer();
        EXPECT_STREQ(currentPlayer().name, c.added) << "the same player at the next start";
    }
}

TEST_F(Profiles, NameEntryTakesNineCharactersAndNeedsOne) {
    openList({"Anna"}, 0);
    clickRow(0);
    Dialog* entry = manager->current();
    ASSERT_EQ(currentName(), "editname");
    // Enter with an empty field adds nothing, and the name entry stays open.
    key(VK_RETURN);
    EXPECT_EQ(manager->current(), entry) << "an empty name is never added";
    clickOn("ok");
    EXPECT_EQ(manager->current(), entry);
    // Ten characters are typed; the tenth is dropped once nine are there.
    type("Christinas");
    EXPECT_STREQ(entry->find("edit")->text, "Christina");
    // A byte above ASCII is also refused once there are nine characters. It is accepted after a
    // backspace makes room.
    type("\xE9");
    EXPECT_STREQ(entry->find("edit")->text, "Christina");
    key(VK_BACK);
    type("\xE9");
    EXPECT_STREQ(entry->find("edit")->text, "Christin\xE9");
    // Escape returns to the list without adding anyone.
    key(VK_ESCAPE);
    EXPECT_EQ(currentName(), "profilemenu");
    EXPECT_EQ(users(), std::vector<std::string>{"Anna"});
}

} // namespace
