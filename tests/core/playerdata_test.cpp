/*
 * Tests the player data layer. It reads the profile list from profiles.ini and picks the current
 * player, checks and compares player names, writes the list back, and loads and saves the high
 * score table in game.ini. The fixture gives each test its own home folder, points gamepath's
 * roots there, and drops cached INI data and any open log, so files made by write() are what the
 * next read sees. Names the list leaves out are logged to gerr.log, which leftOutLines counts and
 * then deletes.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "config/ini.h"
#include "core/log.h"
#include "core/playerdata.h"

namespace {

namespace fs = std::filesystem;

class PlayerData : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset or empty GIFTFALL_HOME falls back to /tmp; the test name and process id keep
        // the folders apart.
        const char* base = std::getenv("GIFTFALL_HOME");
        home = fs::path(base && *base ? base : "/tmp") /
               (std::string("players-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                "-" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home / "content");
        gamepath::setRoots((home / "content").string(), home.string());
        // Path lookups and parsed INI files left by an earlier test are discarded, so this test
        // reads only its own files.
        gamepath::forgetCache();
        iniRelease();
        logClose(); // this test's log goes to this test's folder
    }
    void TearDown() override {
        iniRelease();
        logClose();
        fs::remove_all(home);
    }
    void write(const char* name, const std::string& text) {
        std::ofstream(home / name) << text;
        // Forgetting the cache lets gamepath find the new file; a caller that already loaded that
        // INI still calls iniRelease first.
        gamepath::forgetCache();
    }

    std::string read(const char* name) const {
        // Returns the whole file byte for byte, or an empty string when it cannot be opened.
        std::ifstream in(home / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The lines of the log that name a [users] key left out.
    int leftOutLines() {
        // Closing puts the log's contents on disk before reading; deleting it afterwards makes the
        // next case count from zero.
        logClose();
        const std::string log = read("gerr.log");
        int lines = 0;
        // Each occurrence counts once, and the search resumes one byte past the last hit.
        for (size_t at = log.find("[users]"); at != std::string::npos; at = log.find("[users]", at + 1))
            ++lines;
        fs::remove(home / "gerr.log");
        return lines;
    }

    fs::path home;
};

TEST_F(PlayerData, CurrentPlayerComesFromTheProfileList) {
    struct Case {
        std::string profiles; // empty: no file
        // Index into the list as read, with -1 meaning no current player.
        int index;
        std::string name;
    } cases[] = {
        {"", -1, ""},
        {"[main]\ncurrent=-1\n[users]\n-1=Ghost\n", -1, ""},
        {"[main]\ncurrent=1\n[users]\n0=Ann\n1=Bo\n", 1, "Bo"},
        {"[main]\ncurrent=2\n[users]\n0=Ann\n2=Bo\n", -1, ""}, // the list ends at "1": Bo is not listed
        {"[main]\ncurrent=5\n[users]\n0=Ann\n", -1, ""},
        {"[main]\ncurrent=0\n[users]\n0=" + std::string(kPlayerNameChars, 'x') + "\n", 0,
         std::string(kPlayerNameChars, 'x')},
        // Names the game would not take are left out, never cut to fit.
        {"[main]\ncurrent=1\n[users]\n0=Ann\n1=" + std::string(100, 'x') + "\n", -1, ""},
        // Counted in the list as read: a left-out name before it moves the current player up.
        {"[main]\ncurrent=2\n[users]\n0=" + std::string(100, 'x') + "\n1=Ann\n2=Bo\n", 1, "Bo"},
        // A name listed twice is the first one's player.
        {"[main]\ncurrent=2\n[users]\n0=Ann\n1=Bo\n2=ANN\n", 0, "Ann"},
    };
    // Each case starts from a released INI and no profiles file, so an empty profiles string tests
    // a missing file.
    for (const Case& c : cases) {
        iniRelease();
        fs::remove(home / "profiles.ini");
        if (!c.profiles.empty()) write("profiles.ini", c.profiles);
        loadCurrentPlayer();
        EXPECT_EQ(currentPlayer().index, c.index) << c.profiles;
        EXPECT_EQ(currentPlayer().name, c.name) << c.profiles;
    }
}

TEST_F(PlayerData, TheNameEntrysNamesAreValid) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Anna", true},        {"Christina", true}, // nine: the entry field's limit
        {"Christinas", false}, {std::string(9, '\xFF'), true},
        {"  ", true},          {"\x7F\xA0", true}, // what the entry field takes: codes 32 ... 255
        {"", false},           {"a\tb", false},
        {"a\rb", false},       {"\x1F", false},
    };
    // Names of only spaces and bytes such as 0x7F pass; a null pointer is never valid.
    for (const auto& c : cases) EXPECT_EQ(validPlayerName(c.name.c_str()), c.valid) << c.name;
    EXPECT_FALSE(validPlayerName(nullptr));
}

TEST_F(PlayerData, NamesCompareWithoutRegardToCase) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Anna", "anna", true},  {"Anna", "ANNA", true},       {"Anna", "Anna2", false},
        {"Anna", "Ann", false},  {"\xC4nna", "\xE4NNA", true},                          // Änna, äNNA
        {"\xDE", "\xFE", true},  {"\xC0", "\xE0", true},       {"\xD7", "\xF7", false}, // × and ÷
        {"\xDF", "\xFF", false}, {"a/b", "a%2Fb", false},      {"", "", true},
        {nullptr, "", true},
    };
    // Each pair is checked both ways, so the comparison must be symmetric. Latin-1 capitals pair
    // with the byte 0x20 higher, except multiply and divide; a null pointer matches the empty
    // name.
    for (const auto& c : cases) {
        EXPECT_EQ(samePlayerName(c.a, c.b), c.same) << (c.a ? c.a : "null") << " / " << c.b;
        EXPECT_EQ(samePlayerName(c.b, c.a), c.same) << c.b;
    }
}

// "profiles.ini" is a text file people edit. Whatever it holds, every listed player has files of
// their own: a name that would be cut to fit, or that matches one listed before but for letter
// case, would share them (and deleting either player would delete both players' games).
TEST_F(PlayerData, TheListLeavesOutNamesThatWouldShareAPlayersFiles) {
    // With a trailing digit each long name is 71 bytes, so the two share their first 63 and both
    // are left out. Current index 2 was one of them, so the list ends with no current player.
    const std::string longName(70, 'x');
    struct Case {
        const char* what;
        std::vector<std::string> users;
        int current;
        std::vector<std::string> listed;
        // Index in the filtered list. A current player dropped as a duplicate becomes the earlier
        // name it matches: in the letter-case row, current 1 (ANNA) becomes 0 (Anna).
        int listedCurrent;
    } cases[] = {
        {"plain", {"Anna", "Bob"}, 1, {"Anna", "Bob"}, 1},
        {"cut to the same 63 bytes", {"Anna", longName + "1", longName + "2"}, 2, {"Anna"}, -1},
        {"letter case", {"Anna", "ANNA", "Bob", "anna"}, 1, {"Anna", "Bob"}, 0},
        {"Latin-1 letter case", {"\xC4nna", "Bob", "\xE4NNA"}, 2, {"\xC4nna", "Bob"}, 0},
        {"control bytes", {"a\x01", "Bob", "\x1B[2J"}, 1, {"Bob"}, 0},
        {"the name entry's nine characters", {"Christina", "Christinas"}, 0, {"Christina"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // CRLF line ends, with keys 0 to n-1 and no gaps, so nothing stops the list early.
        std::string text = "[main]\r\ncurrent=" + std::to_string(c.current) + "\r\n[users]\r\n";
        for (size_t i = 0; i < c.users.size(); ++i) text += std::to_string(i) + "=" + c.users[i] + "\r\n";
        iniRelease();
        write("profiles.ini", text);
        // readPlayerList returns the filtered names; after this and loadCurrentPlayer, the log
        // must hold exactly one line per dropped name.
        const PlayerList list = readPlayerList();
        EXPECT_EQ(list.names, c.listed);
        EXPECT_EQ(list.current, c.listedCurrent);
        loadCurrentPlayer();
        EXPECT_EQ(leftOutLines(), static_cast<int>(c.users.size() - c.listed.size()))
            << "one logged line each";
        EXPECT_EQ(currentPlayer().index, c.listedCurrent);
        EXPECT_STREQ(currentPlayer().name,
                     c.listedCurrent >= 0 ? c.listed[static_cast<size_t>(c.listedCurrent)].c_str() : "");
    }
}

TEST_F(PlayerData, TheListIsWrittenInOrderWithItsCurrentPlayer) {
    // The old file holds a stale key 9 and an unrelated section; the expected output keeps
    // neither, so the whole file is rewritten.
    write("profiles.ini", "[main]\r\ncurrent=0\r\n[users]\r\n0=Old\r\n9=Stale\r\n[other]\r\nx=1\r\n");
    ASSERT_EQ(writePlayerList({"Anna", "Bob", "Cy"}, 1), 0);
    EXPECT_EQ(read("profiles.ini"), "[main]\r\ncurrent=1\r\n[users]\r\n0=Anna\r\n1=Bob\r\n2=Cy\r\n");
    // Releasing the cached profiles.ini makes loadCurrentPlayer read the file just written.
    iniRelease();
    loadCurrentPlayer();
    EXPECT_STREQ(currentPlayer().name, "Bob");
}

TEST_F(PlayerData, HighScoresRoundTripThroughTheSettingsFile) {
    // The name field is 16 bytes including the terminator, so the 25-character name keeps its
    // first 15.
    write("game.ini", "[main]\nname=Giftfall\n[highscores]\nname0=Ann\nscore0=900\n"
                      "name1=AVeryLongPlayerNameIndeed\nscore1=800\n");
    loadHighScores();
    EXPECT_STREQ(highScores()[0].name, "Ann");
    EXPECT_EQ(highScores()[0].score, 900);
    EXPECT_STREQ(highScores()[1].name, "AVeryLongPlayer") << "cut to the 16-byte field";
    // Slots with no keys load as an empty name and a score of 0.
    EXPECT_STREQ(highScores()[2].name, "");
    EXPECT_EQ(highScores()[2].score, 0);

    highScores()[2] = HighScore{"Cy", 123};
    saveHighScores();
    // Dropping the cache and clearing the table means the next load can only get Cy back from the
    // saved file.
    iniRelease();
    for (int i = 0; i < kHighscoreCount; ++i) highScores()[i] = HighScore{};
    loadHighScores();
    EXPECT_STREQ(highScores()[2].name, "Cy");
    EXPECT_EQ(highScores()[2].score, 123);
    EXPECT_STREQ(highScores()[0].name, "Ann");
    EXPECT_STREQ(iniGetString("game.ini", "main", "name"), "Giftfall") << "other sections stay";
}

// Whatever order and signs the file holds, the table shows the best first and no score below 0;
// of equal scores the earlier entry stays first.
TEST_F(PlayerData, HighScoresLoadBestFirstAndNeverNegative) {
    const struct {
        const char* what;
        std::string scores;                           // the [highscores] lines
        std::vector<std::pair<std::string, int>> top; // the first entries after loading
    } cases[] = {
        {"ascending",
         "name0=A\nscore0=10\nname1=B\nscore1=20\nname2=C\nscore2=30\n",
         {{"C", 30}, {"B", 20}, {"A", 10}}},
        {"negative", "name0=A\nscore0=-5\nname1=B\nscore1=7\n", {{"B", 7}, {"A", 0}, {"", 0}}},
        {"equal scores keep their order",
         "name0=A\nscore0=5\nname1=B\nscore1=9\nname2=C\nscore2=5\n",
         {{"B", 9}, {"A", 5}, {"C", 5}}},
        {"a gap", "name0=A\nscore0=5\nname5=F\nscore5=50\n", {{"F", 50}, {"A", 5}, {"", 0}}},
    };
    // game.ini holds only a [highscores] section here. Loading sorts by score, best first, keeps
    // ties in file order and raises negatives to 0: in the negative case A's -5 becomes 0 and
    // sorts after B's 7 but before the empty slots.
    for (const auto& c : cases) {
        iniRelease();
        write("game.ini", "[highscores]\n" + c.scores);
        loadHighScores();
        // The gap case shows every slot up to kHighscoreCount is read, with no stop at a missing
        // key.
        for (size_t i = 0; i < c.top.size(); ++i) {
            EXPECT_EQ(highScores()[i].name, c.top[i].first) << c.what << " " << i;
            EXPECT_EQ(highScores()[i].score, c.top[i].second) << c.what << " " << i;
        }
        // Whatever the input, the whole table must not rise from one entry to the next, and its
        // last score must not be negative.
        for (int i = 1; i < kHighscoreCount; ++i) EXPECT_LE(highScores()[i].score, highScores()[i - 1].score);
        EXPECT_GE(highScores()[kHighscoreCount - 1].score, 0) << c.what;
    }
}

} // namespace
