// Whole start-ups of the game in this process, headless, each in a player's folder of its own.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "config/ini.h"
#include "core/playerdata.h"
#include "frame_check.h"
#include "gui/screenmanager.h"
#include "platform/process.h"
#include "shell/app.h"

namespace {

namespace fs = std::filesystem;

class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Short: the wake-up socket's path inside it must fit a socket address.
        home = fs::path(std::getenv("GIFTFALL_HOME") ? std::getenv("GIFTFALL_HOME") : "/tmp") /
               (std::to_string(std::hash<std::string>{}(info->name()) % 100000) + "-" +
                std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        gamepath::setRoots(GIFTFALL_CONTENT_ROOT, home.string());
        gamepath::forgetCache();
        iniRelease();
    }
    void TearDown() override {
        iniRelease();
        fs::remove_all(home);
    }

    void writeHome(const std::string& name, const std::string& text) {
        std::ofstream(home / name, std::ios::binary) << text;
    }
    std::string readHome(const std::string& name) {
        std::ifstream in(home / name, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // key=value pairs of one section, as written on disk.
    std::map<std::string, std::string> section(const std::string& file, const std::string& name) {
        std::map<std::string, std::string> values;
        std::istringstream lines(readHome(file));
        bool inside = false;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') {
                inside = line == "[" + name + "]";
                continue;
            }
            const size_t eq = line.find('=');
            if (inside && eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return values;
    }
    int run(const std::string& script) {
        const fs::path path = home / "run.script";
        std::ofstream(path) << script;
        ShellOptions options;
        options.headless = true;
        options.seeded = true;
        options.seed = 7;
        options.scriptPath = path.string();
        return runGame(options);
    }

    fs::path home;
};

TEST_F(GameRun, SettingsAndHighScoresAreWrittenBackAtExit) {
    writeHome("game.ini", "[main]\nname=Test\nFullScreen=0\nColor32=1\nNOTCustom=1\nmusic=0.25\nsound=0.5\n"
                          "[highscores]\nname0=Ann\nscore0=900\nname3=Bo\nscore3=12\n");
    // Alt+Enter switches to full screen once; the run reaches the start screen and leaves.
    EXPECT_EQ(run("key alt+RETURN\nwaitscreen logo 8000\nquit\n"), 0);

    auto main = section("game.ini", "main");
    EXPECT_EQ(main["FullScreen"], "1");
    EXPECT_EQ(fullScreenSetting, 1) << "Alt+Enter switches the setting the options screen shows";
    EXPECT_EQ(main["NOTCustom"], "1");
    EXPECT_EQ(main["Color32"], "1") << "kept as read, though the display is 16-bit";
    EXPECT_EQ(main["music"], "0.250000");
    EXPECT_EQ(main["sound"], "0.500000");
    EXPECT_EQ(main["name"], "Test");

    auto scores = section("game.ini", "highscores");
    for (int i = 0; i < HIGHSCORE_COUNT; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_TRUE(scores.count("name" + n)) << i;
        ASSERT_TRUE(scores.count("score" + n)) << i;
    }
    EXPECT_EQ(scores["name0"], "Ann");
    EXPECT_EQ(scores["score0"], "900");
    EXPECT_EQ(scores["name3"], "Bo");
    EXPECT_EQ(scores["score3"], "12");
    EXPECT_EQ(scores["name1"], "");
    EXPECT_EQ(scores["score1"], "0");
}

TEST_F(GameRun, ScriptOutcomeIsTheExitCode) {
    struct Case {
        const char* script;
        int exitCode;
    } cases[] = {
        {"waitscreen logo 8000\nexpect logo\n", 0},
        {"expect mainmenu\n", EXIT_SCRIPT_FAILED},
        {"waitscreen logo 100\n", EXIT_SCRIPT_FAILED}, // the splash alone lasts three seconds
        {"click 1 2 3\n", EXIT_BAD_ARGUMENTS},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.script), c.exitCode) << c.script;
}

TEST_F(GameRun, StartLeadsToTheMainMenuAndSavesWithoutAPlayerFolderFile) {
    const fs::path frame = home / "logo.png";
    EXPECT_EQ(
        run("waitscreen logo 8000\ndump " + frame.string() + "\nclick 400 500\nwait 200\nexpect mainmenu\n"),
        0);
    frame_check::expectStartScreen(frame.string());
    // The settings file appears in the player's folder from the content's defaults.
    auto main = section("game.ini", "main");
    EXPECT_EQ(main["FullScreen"], "0");
    EXPECT_EQ(main["music"].find('.'), 1u) << main["music"];
}

TEST_F(GameRun, ASecondCopyLeavesAtOnceWithoutTouchingFiles) {
    platform::SingleInstance first;
    ASSERT_TRUE(first.acquire(home.string()));
    EXPECT_EQ(run("waitscreen logo 8000\n"), 0);
    EXPECT_FALSE(fs::exists(home / "game.ini"));
    EXPECT_TRUE(first.takeWakeRequest()) << "the running copy is asked to come forward";
}

// The display gone in the middle of a level: the game still ends in order, as a closed window
// would, but says so in the log and its exit code.
TEST_F(GameRun, WithoutADisplayTheGameSavesLogsAndEndsWithItsCode) {
    writeHome("profiles.ini", "[main]\r\ncurrent=0\r\n[users]\r\n0=anna\r\n");
    EXPECT_EQ(run("waitscreen logo 8000\nplayer anna\nstart quest 2\nautoplay 2 60000\nlosedisplay\n"
                  "wait 1000\nquit\n"),
              EXIT_DISPLAY_LOST);
    const std::string record = readHome("data/profiles/anna.sav");
    ASSERT_EQ(record.size(), 46u);
    EXPECT_EQ(record[16], 2) << "the quest level";
    EXPECT_GT(readHome("data/profiles/annaquest.map").size(), 30u)
        << "the board in play, saved as the game went";
    EXPECT_EQ(section("game.ini", "main").count("music"), 1u) << "the settings";
    EXPECT_EQ(section("game.ini", "highscores").count("score9"), 1u) << "the high scores";
    EXPECT_NE(readHome("gerr.log").find("window_->displayLost() = 1"), std::string::npos)
        << readHome("gerr.log");
}

// A run killed in the middle of a save leaves its temporary files, and perhaps a journal of a
// save past its point of no return: the next start finishes that save and removes the rest.
TEST_F(GameRun, TheNextStartFinishesOrDropsWhatAKilledSaveLeft) {
    using namespace std::string_literals;
    fs::create_directories(home / "data/profiles");
    writeHome("data/profiles/anna.sav", "old record");
    writeHome("data/profiles/anna.sav.tmp999999.7", std::string(46, '\1'));
    writeHome("data/profiles/annaquest.map", "old board");
    writeHome("data/profiles/annaquest.map.tmp999999.8", "new board");
    writeHome("profiles.ini.tmp999999.2", "half a list");
    // Only the board's rename is journalled: the record's temporary file is a stray one.
    writeHome("giftfall.commit",
              "W\0data/profiles/annaquest.map.tmp999999.8\0data/profiles/annaquest.map\0"s);
    EXPECT_EQ(run("waitscreen logo 8000\nquit\n"), 0);
    EXPECT_EQ(readHome("data/profiles/annaquest.map"), "new board");
    EXPECT_EQ(readHome("data/profiles/anna.sav"), "old record");
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        EXPECT_NE(name, "giftfall.commit");
    }
}

} // namespace
