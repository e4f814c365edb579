#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "config/ini.h"
#include "core/playerdata.h"

namespace {

namespace fs = std::filesystem;

class PlayerData : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("GIFTFALL_HOME");
        home = fs::path(base && *base ? base : "/tmp") /
               (std::string("players-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                "-" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home / "content");
        gamepath::setRoots((home / "content").string(), home.string());
        gamepath::forgetCache();
        iniRelease();
    }
    void TearDown() override {
        iniRelease();
        fs::remove_all(home);
    }
    void write(const char* name, const std::string& text) {
        std::ofstream(home / name) << text;
        gamepath::forgetCache();
    }

    fs::path home;
};

TEST_F(PlayerData, CurrentPlayerComesFromTheProfileList) {
    struct Case {
        std::string profiles; // empty: no file
        int index;
        std::string name;
    } cases[] = {
        {"", 0, ""},
        {"[main]\ncurrent=-1\n[users]\n-1=Ghost\n", -1, ""},
        {"[main]\ncurrent=2\n[users]\n0=Ann\n2=Bo\n", 2, "Bo"},
        {"[main]\ncurrent=5\n[users]\n0=Ann\n", 5, ""},
        {"[main]\ncurrent=1\n[users]\n1=" + std::string(100, 'x') + "\n", 1,
         std::string(kPlayerNameSize - 1, 'x')}, // cut to the field
    };
    for (const Case& c : cases) {
        iniRelease();
        fs::remove(home / "profiles.ini");
        if (!c.profiles.empty()) write("profiles.ini", c.profiles);
        loadCurrentPlayer();
        EXPECT_EQ(currentPlayer().index, c.index) << c.profiles;
        EXPECT_EQ(currentPlayer().name, c.name) << c.profiles;
    }
}

TEST_F(PlayerData, HighScoresRoundTripThroughTheSettingsFile) {
    write("game.ini", "[main]\nname=Giftfall\n[highscores]\nname0=Ann\nscore0=900\n"
                      "name1=AVeryLongPlayerNameIndeed\nscore1=800\n");
    loadHighScores();
    EXPECT_STREQ(highScores()[0].name, "Ann");
    EXPECT_EQ(highScores()[0].score, 900);
    EXPECT_STREQ(highScores()[1].name, "AVeryLongPlayer") << "cut to the 16-byte field";
    EXPECT_STREQ(highScores()[2].name, "");
    EXPECT_EQ(highScores()[2].score, 0);

    highScores()[2] = HighScore{"Cy", 123};
    saveHighScores();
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
    for (const auto& c : cases) {
        iniRelease();
        write("game.ini", "[highscores]\n" + c.scores);
        loadHighScores();
        for (size_t i = 0; i < c.top.size(); ++i) {
            EXPECT_EQ(highScores()[i].name, c.top[i].first) << c.what << " " << i;
            EXPECT_EQ(highScores()[i].score, c.top[i].second) << c.what << " " << i;
        }
        for (int i = 1; i < kHighscoreCount; ++i) EXPECT_LE(highScores()[i].score, highScores()[i - 1].score);
        EXPECT_GE(highScores()[kHighscoreCount - 1].score, 0) << c.what;
    }
}

} // namespace
