// Whole start-ups of the game in this process, headless, each in a player's folder of its own.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "config/ini.h"
#include "config/language.h"
#include "core/playerdata.h"
#include "frame_check.h"
#include "gui/screenmanager.h"
#include "loudness.h"
#include "platform/process.h"
#include "platform/video.h"
#include "shell/app.h"

namespace {

using WindowMode = ShellOptions::WindowMode;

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
    int run(const std::string& script, platform::HeadlessWindow* window = nullptr,
            const std::string& recordPath = "", WindowMode windowMode = WindowMode::Saved) {
        const fs::path path = home / "run.script";
        std::ofstream(path) << script;
        ShellOptions options;
        options.windowMode = windowMode;
        options.headless = true;
        options.seeded = true;
        options.seed = 7;
        options.scriptPath = path.string();
        options.headlessWindow = window;
        options.recordPath = recordPath;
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
    for (int i = 0; i < kHighscoreCount; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_TRUE(scores.count("name" + n)) << i;
        ASSERT_TRUE(scores.count("score" + n)) << i;
    }
    // The table as the game keeps it: best first.
    EXPECT_EQ(scores["name0"], "Ann");
    EXPECT_EQ(scores["score0"], "900");
    EXPECT_EQ(scores["name1"], "Bo");
    EXPECT_EQ(scores["score1"], "12");
    EXPECT_EQ(scores["name3"], "");
    EXPECT_EQ(scores["score3"], "0");
}

// The desktop's language on a first start, the stored one after it: run to the start screen
// with these locale variables and this "Language" stored (none: no key at all).
struct LanguageStart {
    const char* what;
    const char* stored;
    const char* lang;     // $LANG
    const char* language; // $LANGUAGE
    Language expected;
};

TEST_F(GameRun, TheLanguageComesFromTheDesktopOnceAndIsStoredFromThenOn) {
    using enum Language;
    const LanguageStart cases[] = {
        {"first start", nullptr, "fr_FR.UTF-8", nullptr, French},
        {"first start, $LANGUAGE first", nullptr, "fr_FR.UTF-8", "de:fr", German},
        {"first start, no translation", nullptr, "it_IT.UTF-8", nullptr, English},
        {"stored", "es", "de_DE.UTF-8", nullptr, Spanish},
        {"stored English", "en", "de_DE.UTF-8", "de", English},
        {"stored in capitals", "DE", "fr_FR.UTF-8", nullptr, German},
        {"empty value: a first start", "", "es_ES.UTF-8", nullptr, Spanish},
        {"unknown value: a first start", "klingon", "fr_FR.UTF-8", nullptr, French},
    };
    for (const char* name : {"LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    for (const LanguageStart& c : cases) {
        SCOPED_TRACE(c.what);
        std::string settings = "[main]\r\nname=Test\r\n";
        if (c.stored) settings += std::string("Language=") + c.stored + "\r\n";
        writeHome("game.ini", settings);
        setenv("LANG", c.lang, 1);
        if (c.language)
            setenv("LANGUAGE", c.language, 1);
        else
            unsetenv("LANGUAGE");
        setLanguage(English);
        iniRelease();
        EXPECT_EQ(run("waitscreen logo 8000\nquit\n"), 0);
        EXPECT_EQ(currentLanguage(), c.expected);
        EXPECT_EQ(section("game.ini", "main")["Language"], languageCode(c.expected));
    }
    unsetenv("LANG");
    unsetenv("LANGUAGE");
    setLanguage(English);
}

TEST_F(GameRun, WindowModeFromTheCommandLineHoldsForOneRun) {
    const struct {
        const char* saved;
        WindowMode mode;
        bool switchDuringRun; // Alt+Enter once
        int32_t played;       // the setting the run ended in
        const char* savedAfter;
    } cases[] = {
        {"0", WindowMode::FullScreen, false, 1, "0"},
        {"1", WindowMode::Windowed, false, 0, "1"},
        {"1", WindowMode::FullScreen, false, 1, "1"},
        {"0", WindowMode::Saved, true, 1, "1"},
        // the player's own switch is a choice to keep
        {"1", WindowMode::Windowed, true, 1, "1"},
        {"0", WindowMode::FullScreen, true, 0, "0"},
    };
    for (const auto& c : cases) {
        iniRelease();
        writeHome("game.ini", std::string("[main]\nFullScreen=") + c.saved + "\n");
        const std::string alt = c.switchDuringRun ? "key alt+RETURN\n" : "";
        ASSERT_EQ(run(alt + "waitscreen logo 8000\nquit\n", nullptr, "", c.mode), 0);
        EXPECT_EQ(fullScreenSetting, c.played) << c.saved << " " << int(c.mode);
        EXPECT_EQ(section("game.ini", "main")["FullScreen"], c.savedAfter) << c.saved << " " << int(c.mode);
    }
}

TEST_F(GameRun, ScriptOutcomeIsTheExitCode) {
    struct Case {
        const char* script;
        int exitCode;
    } cases[] = {
        {"waitscreen logo 8000\nexpect logo\n", 0},
        {"expect mainmenu\n", kExitScriptFailed},
        {"waitscreen logo 100\n", kExitScriptFailed}, // the splash alone lasts three seconds
        {"click 1 2 3\n", kExitBadArguments},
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

TEST_F(GameRun, ASecondCopySaysWhyItStopsAndLeavesWithoutTouchingFiles) {
    platform::SingleInstance first;
    ASSERT_EQ(first.acquire(home.string()), platform::InstanceLock::Held);
    const fs::path ran = home / "ran.png";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run("dump " + ran.string() + "\n"), kExitAlreadyRunning);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("already running"), std::string::npos) << said;
    EXPECT_NE(said.find("(" + home.string() + ")"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(ran)) << "its script does not run";
    EXPECT_FALSE(fs::exists(home / "game.ini"));
    EXPECT_TRUE(first.takeWakeRequest()) << "the running copy is asked to come forward";
}

TEST_F(GameRun, TheWindowsPlaceAndScalingAreReadAndWrittenBack) {
    const std::vector<platform::AreaRect> fullHd = {{0, 0, 1920, 1080}}, uhd = {{0, 0, 3840, 2160}};
    struct Case {
        const char* what;
        const char* settings; // game.ini [main] lines
        std::vector<platform::AreaRect> desktop;
        platform::AreaRect opened;
        std::map<std::string, std::string> written;
    } cases[] = {
        {"as the player left it",
         "x=100\ny=50\nxs=1000\nys=750\nMaximized=1\nSmoothScaling=1\n",
         fullHd,
         {100, 50, 1000, 750},
         {{"x", "100"},
          {"y", "50"},
          {"xs", "1000"},
          {"ys", "750"},
          {"Maximized", "1"},
          {"SmoothScaling", "1"}}},
        {"its monitor gone",
         "x=5000\ny=5000\nxs=1000\nys=750\n",
         fullHd,
         {560, 240, 800, 600},
         {{"x", "560"}, {"y", "240"}, {"xs", "0"}, {"ys", "0"}, {"Maximized", "0"}, {"SmoothScaling", "0"}}},
        {"never placed, on a 4K screen",
         "x=-1\ny=-1\nxs=800\nys=600\n",
         uhd,
         {720, 180, 2400, 1800},
         {{"x", "720"}, {"y", "180"}, {"xs", "0"}, {"ys", "0"}}},
        {"never placed, no desktop",
         "x=-1\ny=-1\nxs=800\nys=600\n",
         {},
         {0, 0, 800, 600},
         {{"x", "-1"}, {"y", "-1"}, {"xs", "800"}, {"ys", "600"}}},
    };
    for (const Case& c : cases) {
        writeHome("game.ini", std::string("[main]\nname=Test\n") + c.settings);
        platform::HeadlessWindow window;
        window.setDesktop(c.desktop);
        EXPECT_EQ(run("wait 100\n", &window), 0) << c.what;
        const platform::AreaRect& area = window.area();
        EXPECT_EQ(area.x, c.opened.x) << c.what;
        EXPECT_EQ(area.y, c.opened.y) << c.what;
        EXPECT_EQ(area.w, c.opened.w) << c.what;
        EXPECT_EQ(area.h, c.opened.h) << c.what;
        auto main = section("game.ini", "main");
        for (const auto& [key, value] : c.written) EXPECT_EQ(main[key], value) << c.what << ": " << key;
    }
}

TEST_F(GameRun, PlayHoldsTheScreenSaverOffAndTheMenusGiveItBack) {
    platform::HeadlessWindow menus;
    EXPECT_EQ(run("waitscreen logo 8000\nclick 400 500\nwaitscreen mainmenu 2000\n", &menus), 0);
    EXPECT_TRUE(menus.screenSaverChanges().empty());
    EXPECT_TRUE(menus.screenSaverAllowed());

    platform::HeadlessWindow game;
    EXPECT_EQ(run("waitscreen logo 8000\nplayer Holly\nstart quest 2\nautoplay 1\nkey ESCAPE\nwait "
                  "600\nexpect resumemenu\n",
                  &game),
              0);
    // Held off while the board shows, given back over the level's intro, held off in play, given
    // back at the in-game menu.
    EXPECT_EQ(game.screenSaverChanges(), (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(game.screenSaverAllowed());
}

// A window on the virtual clock that goes into the background for a while, as when the player
// clicks another window: once `away` holds, for `forMs`.
class BackgroundedWindow : public platform::HeadlessWindow {
public:
    BackgroundedWindow(std::function<bool(BackgroundedWindow&)> away, int64_t forMs)
        : away_(std::move(away)), for_(forMs * 1000) {}
    bool pollEvent(platform::Event& event) override {
        if (sent_ == 0 && away_(*this)) {
            back_ = ticks() + for_;
        } else if (sent_ != 1 || ticks() < back_) {
            return HeadlessWindow::pollEvent(event);
        }
        event = platform::Event{};
        event.type = sent_++ == 0 ? platform::Event::Type::Deactivate : platform::Event::Type::Activate;
        return true;
    }

private:
    std::function<bool(BackgroundedWindow&)> away_;
    int64_t for_, back_ = 0;
    int sent_ = 0;
};

TEST_F(GameRun, PlayInTheBackgroundLeavesTheScreenSaverToTheDesktop) {
    BackgroundedWindow game([](BackgroundedWindow& w) { return !w.screenSaverAllowed(); }, 1000);
    EXPECT_EQ(
        run("waitscreen logo 8000\nplayer Holly\nstart quest 2\nwaitscreen game 5000\nwait 1500\n", &game),
        0);
    // Held off once the board shows, given back in the background, held off again back on the
    // board, given back over the level's intro.
    EXPECT_EQ(game.screenSaverChanges(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(GameRun, InTheBackgroundTheSoundStopsAndComesBack) {
    // The menu music plays from the start screen on; the game is away from 6 to 7 seconds.
    BackgroundedWindow window([](BackgroundedWindow& w) { return w.ticks() >= 6000000; }, 1000);
    const fs::path recording = home / "background.wav";
    EXPECT_EQ(run("waitscreen logo 8000\nwait 5000\n", &window, recording.string()), 0);
    const std::vector<double> windows = loudness(readHome("background.wav"));
    ASSERT_GE(windows.size(), 80u) << "the recording follows the clock, the second away included";
    for (size_t w = 50; w < 60; ++w) EXPECT_GT(windows[w], 100.0) << "music before, at " << w;
    for (size_t w = 61; w < 70; ++w) EXPECT_EQ(windows[w], 0.0) << "silence away, at " << w;
    for (size_t w = 71; w < 80; ++w) EXPECT_GT(windows[w], 100.0) << "music after, at " << w;
}

// The display gone in the middle of a level: the game still ends in order, as a closed window
// would, but says so in the log and its exit code.
TEST_F(GameRun, WithoutADisplayTheGameSavesLogsAndEndsWithItsCode) {
    writeHome("profiles.ini", "[main]\r\ncurrent=0\r\n[users]\r\n0=anna\r\n");
    EXPECT_EQ(run("waitscreen logo 8000\nplayer anna\nstart quest 2\nautoplay 2 60000\nlosedisplay\n"
                  "wait 1000\nquit\n"),
              kExitDisplayLost);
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

// A save the disk refuses is told inside the game, on a band over the top of the picture in the
// game's own font, for a while (a desktop's message box is not there on every desktop).
TEST_F(GameRun, ASaveThatFailsIsToldInTheGameOnABanner) {
    writeHome("profiles.ini", "[main]\r\ncurrent=0\r\n[users]\r\n0=anna\r\n");
    const fs::path shown = home / "shown.png", gone = home / "gone.png";
    setenv("GIFTFALL_TEST_SAVE_FAIL", "1-:ENOSPC", 1);
    ::testing::internal::CaptureStderr();
    const int code = run("waitscreen logo 8000\nstart quest 2\nwait 1000\ndump " + shown.string() +
                         "\nwait 13000\ndump " + gone.string() + "\n");
    const std::string said = ::testing::internal::GetCapturedStderr();
    unsetenv("GIFTFALL_TEST_SAVE_FAIL");
    EXPECT_EQ(code, 0);
    EXPECT_NE(said.find("(" + home.string() + ")"), std::string::npos) << said;
    // The band: the top rows darkened, with the words bright on it; gone after its time.
    const auto band = [](const frame_check::Frame& frame) {
        struct {
            double mean = 0;
            int bright = 0;
        } look;
        constexpr int kRows = 40;
        for (int y = 0; y < kRows && y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t* p = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
                const int light = (p[0] + p[1] + p[2]) / 3;
                look.mean += light;
                look.bright += light > 200;
            }
        look.mean /= kRows * std::max(frame.width, 1);
        return look;
    };
    const frame_check::Frame withBanner = frame_check::readPng(shown.string());
    const frame_check::Frame without = frame_check::readPng(gone.string());
    ASSERT_EQ(withBanner.width, 800);
    ASSERT_EQ(without.width, 800);
    EXPECT_LT(band(withBanner).mean, band(without).mean * 0.6) << "darkened";
    EXPECT_GT(band(withBanner).bright, 200) << "words drawn on it";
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
