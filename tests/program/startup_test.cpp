// The real giftfall executable, started headless with a script, from start-up to the main menu.
#include "frame_check.h"
#include "program_fixture.h"

namespace {

// Runs the executable from the splash to a resting main menu and dumps the logo and menu frames
// for frame_check. It then reads the sections game.ini gained at quit; gerr.log must be absent.
TEST_F(Program, StartsUpClicksStartAndSavesTheSettingsAtQuit) {
    // A player exists, so the menu comes to rest instead of asking for a name.
    std::ofstream(home / "profiles.ini", std::ios::binary) << "[main]\r\ncurrent=0\r\n[users]\r\n0=Holly\r\n";
    const fs::path logoFrame = home / "logo.png";
    const fs::path menuFrame = home / "menu.png";
    // Each dump comes after the waitscreen for its screen. The click at 400 500 leaves the start
    // screen, and the 600 ms wait lets the menu settle before its frame is taken.
    ASSERT_EQ(runScript("waitscreen splash 100\n"
                        "waitscreen logo 10000\n"
                        "expect logo\n"
                        "dump " +
                        logoFrame.string() +
                        "\n"
                        "click 400 500\n"
                        "waitscreen mainmenu 2000\n"
                        "wait 600\n"
                        "dump " +
                        menuFrame.string() +
                        "\n"
                        "expect mainmenu\n"
                        "quit\n"),
              0);
    frame_check::expectStartScreen(logoFrame.string());
    frame_check::expectMainMenu(menuFrame.string());

    auto main = iniSection("main");
    for (const char* key : {"FullScreen", "NOTCustom", "Color32"}) EXPECT_TRUE(main.count(key)) << key;
    for (const char* key : {"music", "sound"}) {
        ASSERT_TRUE(main.count(key)) << key;
        // A length of 8 with '.' at index 1 means one digit before the point and six after, e.g.
        // "0.500000".
        EXPECT_EQ(main[key].size(), 8u) << key << "=" << main[key] << " (%f has six decimals)";
        EXPECT_EQ(main[key][1], '.') << key;
    }
    auto scores = iniSection("highscores");
    // Ten name/score pairs, name0 to name9 and score0 to score9, must be present even though no
    // game was played in this run.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(scores.count("name" + std::to_string(i))) << i;
        EXPECT_TRUE(scores.count("score" + std::to_string(i))) << i;
    }
    EXPECT_FALSE(fs::exists(home / "gerr.log")) << "nothing failed";
}

TEST_F(Program, ABrokenPointerFileIsLoggedAndTheGameRunsOn) {
    // A cursor directory whose one image claims to lie far past the end of the file.
    const char kBroken[] = "\0\0\2\0\1\0\x20\x20\0\0\0\0\0\0\x10\0\0\0\x16\0\0\x10";
    fs::create_directories(home / "data");
    // The byte count leaves out the literal's terminating zero, so the file holds exactly the
    // listed bytes.
    std::ofstream(home / "data/game.cur", std::ios::binary) << std::string(kBroken, sizeof kBroken - 1);
    // The run must still end with 0 after the refusal, and gerr.log must then contain
    // "parseCursorFile".
    ASSERT_EQ(runScript("waitscreen splash 100\nquit\n"), 0);
    EXPECT_NE(readFile(home / "gerr.log").find("parseCursorFile"), std::string::npos)
        << "the refusal is logged";
}

// The cases expect 1 for a script whose expect fails. They expect 2 for an unknown script command,
// an unknown option, a negative seed or a missing script file, and 0 for --help.
TEST_F(Program, ExitCodes) {
    struct Case {
        std::vector<std::string> arguments;
        const char* script; // written to a file and passed with --script when not null
        int exitCode;
    } cases[] = {
        {{"--headless", "--script"}, "expect mainmenu\n", 1}, // the first screen is the splash
        {{"--headless", "--script"}, "teleport 1 2\n", 2},
        {{"--frobnicate"}, nullptr, 2},
        {{"--help"}, nullptr, 0},
        {{"--seed", "-3"}, nullptr, 2},
        {{"--headless", "--script", "/nonexistent/script"}, nullptr, 2},
    };
    // Cases are taken by non-const reference because a script's path is appended, becoming the
    // value of the trailing --script.
    for (Case& c : cases) {
        if (c.script) {
            const fs::path path = home / "case.script";
            std::ofstream(path) << c.script;
            c.arguments.push_back(path.string());
        }
        EXPECT_EQ(start(c.arguments), c.exitCode) << (c.script ? c.script : c.arguments[0]);
    }
}

TEST_F(Program, InformationOnStandardOutputAndOneLineForAMistake) {
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* out; // the whole output, or its first line when it ends in "..."
        const char* err;
    } cases[] = {
        {{"--version"}, 0, "giftfall " GIFTFALL_VERSION "\n", ""},
        {{"--help"}, 0, "usage: giftfall [options]\n...", ""},
        {{"--frobnicate"},
         2,
         "",
         "giftfall: unknown option '--frobnicate' (giftfall --help lists the options)\n"},
        {{"--fullscreen", "--seed"}, 2, "", "giftfall: --seed needs N (giftfall --help lists the options)\n"},
    };
    const fs::path out = home / "out.txt", err = home / "err.txt";
    for (const auto& c : cases) {
        EXPECT_EQ(start(c.arguments, 0, out, err), c.exitCode) << c.arguments[0];
        std::string expected = c.out, printed = readFile(out);
        // With "..." only a prefix is compared. For --help that is "usage: giftfall [options]\n",
        // 26 characters; the min keeps a shorter output as printed instead of padding it.
        if (expected.ends_with("...")) {
            expected.resize(expected.size() - 3);
            printed.resize(std::min(printed.size(), expected.size()));
        }
        EXPECT_EQ(printed, expected) << c.arguments[0];
        EXPECT_EQ(readFile(err), c.err) << c.arguments[0];
    }
    // The first test shows game.ini written at quit, so its absence here means no case got that
    // far.
    EXPECT_FALSE(fs::exists(home / "game.ini")) << "none of these starts the game";
}

} // namespace
