// Replays played back by the whole program: the golden replays of the repository come out as
// recorded, the replays a game leaves play back as it went, and an edited, foreign or broken
// replay is refused with its reason instead of showing another game.
#include "frame_check.h"
#include "guide_example.h"
#include "program_fixture.h"

namespace {

const fs::path kGoldenFolder = fs::path(GIFTFALL_SOURCE_DIR) / "tests" / "replays";

class Replays : public Program {
protected:
    // Plays a replay back headless: its exit code; what it printed in `printed`.
    int playBack(const fs::path& file, std::string& printed) {
        const fs::path out = home.parent_path() / (home.filename().string() + ".out");
        const int code = start({"--replay", file.string(), "--headless"}, 300000, out, out);
        printed = readFile(out);
        fs::remove(out);
        return code;
    }
    std::vector<uint8_t> bytesOf(const fs::path& file) const {
        const std::string text = readFile(file);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    fs::path writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const fs::path path = home.parent_path() / (home.filename().string() + "-" + name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

// Each golden replay (tests/replays/NAME.txt says how it was played) ends as it was recorded: the
// same outcome on the same step, the same score and board. A change that moves any of them has
// changed how the game plays.
TEST_F(Replays, GoldenReplaysEndAsRecorded) {
    struct Golden {
        const char* name;
        const char* outcome;
    };
    const Golden goldens[] = {
        {"quest-complete", "level complete"}, // cascades, a level won
        {"quest-specials", "time up"},        // teleport and rainbow gifts, the wand, keys and mouse
        {"quest-timeup", "time up"},
        {"puzzle-undo-reset", "puzzle solved"}, // an undo and a reset on the way
        {"action", "level complete"},
        {"cube", "level complete"}, // played with a game controller
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.name);
        std::string printed;
        EXPECT_EQ(playBack(kGoldenFolder / (std::string(g.name) + ".gfr"), printed), 0) << printed;
        EXPECT_NE(printed.find(std::string(g.outcome) + " on step"), std::string::npos) << printed;
        EXPECT_NE(printed.find(": as recorded"), std::string::npos) << printed;
    }
    // Played in a scratch folder: the player's own is never touched.
    EXPECT_TRUE(fs::is_empty(home));
}

// The replays a game leaves in the player's folder (a level won, one left through the menu, one
// the end of the program cut short) play back as they were played.
TEST_F(Replays, AGamesReplaysPlayBackAsTheyWent) {
    ASSERT_EQ(runScript("player Rita\npress start 30000\nwaitscreen mainmenu 30000\nstart quest\n"
                        "autoplay tiptile_dlg 30000\npress ok\nautoplay levelcomplete 600000 mouse\n"
                        "start action\nautoplay 5 120000 keys\nkey ESCAPE\nwaitscreen resumemenu 5000\n"
                        "press mainmenu\nwaitscreen confirm_dlg 5000\npress ok 5000\n"
                        "waitscreen mainmenu 10000\nstart cube\nautoplay 3 120000 mouse\nquit\n",
                        {}, 300000),
              0);
    std::vector<fs::path> replays;
    for (const auto& entry : fs::directory_iterator(home / "replays")) replays.push_back(entry.path());
    std::sort(replays.begin(), replays.end());
    ASSERT_EQ(replays.size(), 3u);
    const char* outcomes[] = {"level complete", "left during play", "left during play"};
    for (size_t i = 0; i < replays.size(); ++i) {
        SCOPED_TRACE(replays[i].filename().string());
        std::string printed;
        EXPECT_EQ(playBack(replays[i], printed), 0) << printed;
        EXPECT_NE(printed.find(outcomes[i]), std::string::npos) << printed;
    }
}

// A level of the player's own keeps its level in its replay: it plays back anywhere, also where
// the level's file is gone.
TEST_F(Replays, AnOwnLevelsReplayHoldsItsLevel) {
    std::ifstream in(GIFTFALL_SOURCE_DIR "/docs/levels.md", std::ios::binary);
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t begin = guide.find("```level\n"), end = guide.find("```", begin + 9);
    ASSERT_NE(end, std::string::npos);
    const fs::path level =
        writeBytes("own.txt", std::vector<uint8_t>(guide.begin() + static_cast<long>(begin) + 9,
                                                   guide.begin() + static_cast<long>(end)));
    ASSERT_EQ(runScript("player anna\nwaitscreen readyintro 20000\nautoplay tiptile_dlg 30000\npress ok\n"
                        "autoplay 6 120000 mouse\nquit\n",
                        {"--level", level.string()}, 300000),
              0);
    fs::remove(level);
    std::vector<fs::path> replays;
    for (const auto& entry : fs::directory_iterator(home / "replays")) replays.push_back(entry.path());
    ASSERT_EQ(replays.size(), 1u);
    std::string printed;
    EXPECT_EQ(playBack(replays[0], printed), 0) << printed;
    EXPECT_NE(printed.find(": as recorded"), std::string::npos) << printed;
}

// A fault logged while a level is played names the replay being recorded, so that a bug report
// can carry the exact game (here its own save fails: the disk is full).
TEST_F(Replays, AFaultInPlayNamesTheRunningReplay) {
    environment["GIFTFALL_TEST_SAVE_FAIL"] = "3-3:ENOSPC";
    ASSERT_EQ(runScript("player Lou\npress start 30000\nwaitscreen mainmenu 30000\nstart quest\n"
                        "autoplay tiptile_dlg 30000\npress ok\nautoplay 2 60000 mouse\nquit\n",
                        {}, 300000),
              0);
    const std::string log = readFile(home / "gerr.log");
    const std::string named = "------------------- Replay: replays\\1.gfr -------------------\n";
    const size_t at = log.find(named);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find(" line: ", at + named.size()), std::string::npos) << log;
}

// A replay whose recorded outcome was edited, one from another version of the game and one that
// is no replay at all are refused with a message that says why; none shows another game.
TEST_F(Replays, AnEditedForeignOrBrokenReplayIsRefused) {
    const std::vector<uint8_t> golden = bytesOf(kGoldenFolder / "quest-complete.gfr");
    ASSERT_GT(golden.size(), 20u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
        const char* message;
    };
    std::vector<uint8_t> hash = golden, outcome = golden, version = golden;
    hash.back() ^= 1;
    outcome[outcome.size() - 9] = 3; // the end record: score, outcome, then the 8-byte hash
    const size_t lastVersionByte = 5 + version[5];
    version[lastVersionByte] = version[lastVersionByte] == '9' ? '8' : '9';
    const Case cases[] = {
        {"the board hash edited", hash, 6, "differs from its recording: it ended with score"},
        {"the outcome edited", outcome, 6, "the recording with score"},
        {"another version", version, 5, "another version may play it differently"},
        {"cut short", std::vector<uint8_t>(golden.begin(), golden.begin() + 30), 5,
         "not a replay this game can play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string printed;
        EXPECT_EQ(playBack(writeBytes(c.name, c.bytes), printed), c.code) << printed;
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        fs::remove(home.parent_path() / (home.filename().string() + "-" + c.name));
    }
    std::string printed;
    EXPECT_EQ(playBack(home / "no such replay.gfr", printed), 5);
    EXPECT_NE(printed.find("cannot read"), std::string::npos) << printed;
}

// A game that made a high-score entry leaves its last level's replay with the entry: the table
// marks the row, Down and Enter play it on the game screen, the table comes back after, and
// watching it changes none of the player's files.
TEST_F(Replays, AHighScoreRowPlaysTheGameThatMadeIt) {
    ASSERT_EQ(runScript("player Hana\npress start 30000\nwaitscreen mainmenu 30000\nstart quest\n"
                        "autoplay tiptile_dlg 30000\npress ok\nautoplay 3 60000 mouse\nwait 2000\n"
                        "type flemig\nwait 1000\ntype trocandy\nwaitscreen gameover 30000\npress no 10000\n"
                        "waitscreen mainmenu 10000\nquit\n",
                        {}, 300000),
              0);
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(home / "data" / "profiles"))
        before[entry.path().filename().string()] = readFile(entry.path());
    ASSERT_FALSE(before.empty());
    // The table's lines of "game.ini" (its other settings are written back at every exit).
    const auto tableLines = [&] {
        std::istringstream lines(readFile(home / "game.ini"));
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("name", 0) == 0 || line.rfind("score", 0) == 0) kept += line + "\n";
        return kept;
    };
    const std::string tableBefore = tableLines();
    ASSERT_NE(tableBefore.find("Hana"), std::string::npos) << tableBefore;
    const fs::path table = home.parent_path() / (home.filename().string() + "-table.png");
    ASSERT_EQ(
        runScript("waitscreen logo 30000\npress start 30000\nwaitscreen mainmenu 30000\nwait 1500\n"
                  "press scores 5000\nwaitscreen highscores 10000\nwait 1500\ndump " +
                      table.string() +
                      "\nkey DOWN\nkey RETURN\nwaitscreen game 5000\nwaitscreen highscores 60000\nquit\n",
                  {}, 300000),
        0);
    // Hana's 27,030 points (24,990 of them a code's) stand third, between 30,000 and 25,000:
    // the gold mark before her row, none before the fourth.
    const frame_check::Frame frame = frame_check::readPng(table.string());
    const auto markBefore = [&](int row) {
        return frame_check::lookAt(frame, {238, 217 + 34 * (row - 2) - 8, 18, 16}).warmShare;
    };
    EXPECT_GT(markBefore(2), 0.08);
    EXPECT_LT(markBefore(3), 0.02);
    fs::remove(table);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(readFile(home / "data" / "profiles" / name), bytes) << name;
    // The replayed game over entered nothing.
    EXPECT_EQ(tableLines(), tableBefore);
}

} // namespace
