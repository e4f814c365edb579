#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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
                      "name9=AVeryLongPlayerNameIndeed\nscore9=-5\n");
    loadHighScores();
    EXPECT_STREQ(highScores()[0].name, "Ann");
    EXPECT_EQ(highScores()[0].score, 900);
    EXPECT_STREQ(highScores()[1].name, "");
    EXPECT_EQ(highScores()[1].score, 0);
    EXPECT_STREQ(highScores()[9].name, "AVeryLongPlayer") << "cut to the 16-byte field";
    EXPECT_EQ(highScores()[9].score, -5);

    highScores()[4] = HighScore{"Cy", 123};
    saveHighScores();
    iniRelease();
    for (int i = 0; i < kHighscoreCount; ++i) highScores()[i] = HighScore{};
    loadHighScores();
    EXPECT_STREQ(highScores()[4].name, "Cy");
    EXPECT_EQ(highScores()[4].score, 123);
    EXPECT_STREQ(highScores()[0].name, "Ann");
    EXPECT_STREQ(iniGetString("game.ini", "main", "name"), "Giftfall") << "other sections stay";
}

} // namespace
