// A level of the player's own from the command line or from "My levels": refused with its file,
// line and column on standard error and exit code 2, or played in the game by the quest's rules
// without touching the player's saved quest or the high scores.
#include "frame_check.h"
#include "guide_example.h"
#include "program_fixture.h"

namespace {

class OwnLevelRuns : public Program {
protected:
    fs::path writeLevel(const std::string& name, const std::string& text) {
        const fs::path path = home.parent_path() / (home.filename().string() + "-" + name);
        std::ofstream(path, std::ios::binary) << text;
        written.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const fs::path& path : written) fs::remove(path);
        Program::TearDown();
    }
    std::vector<fs::path> written;
};

TEST_F(OwnLevelRuns, ALevelThatCannotBePlayedStopsTheStartWithItsPlace) {
    struct Case {
        std::string name, text, said;
    };
    const Case cases[] = {
        {"char.txt", "kinds 0 1 2\ntime 60\ncells\nooo\nox1\n",
         ": line 5, column 2: expected one of . o 1 2 $ *"},
        {"rows.txt", "kinds 0 1 2\ntime 60\ncells\nooo1\nooo\n", ": line 5, column 4: expected rows of 4"},
        {"flat.txt", "kinds 0 1 2\ntime 60\ncells\noooo\noooo\n",
         ": line 3, column 1: expected something to clear"},
        {"puzzle.txt", "mode puzzle\nkinds 0 1\ncells\noooo\n\ngifts\n0010\n",
         ": line 1, column 1: expected mode quest"},
    };
    const fs::path err = home / "stderr.txt";
    for (const Case& c : cases) {
        const fs::path level = writeLevel(c.name, c.text);
        EXPECT_EQ(start({"--headless", "--level", level.string()}, 60000, {}, err), 2) << c.name;
        const std::string said = readFile(err);
        EXPECT_NE(said.find("giftfall: " + level.string() + c.said), std::string::npos) << said;
    }
    EXPECT_EQ(start({"--headless", "--level", (home / "none.txt").string()}, 60000, {}, err), 2);
    EXPECT_NE(readFile(err).find("none.txt: cannot be read"), std::string::npos) << readFile(err);
    EXPECT_FALSE(fs::exists(home / "data" / "profiles")) << "nothing started";
}

TEST_F(OwnLevelRuns, ALevelIsPlayedToItsEndAndTheSavedQuestStaysAsItWas) {
    const fs::path profiles = home / "data" / "profiles";
    ASSERT_EQ(
        runScript("waitscreen logo 10000\nplayer anna\nstart quest 2\nwaitscreen readyintro 10000\nquit\n"),
        0);
    const std::string record = readFile(profiles / "anna.sav"), board = readFile(profiles / "annaquest.map");
    ASSERT_FALSE(record.empty());
    ASSERT_FALSE(board.empty());
    const auto scores = iniSection("highscores");

    const std::string example = guideExample();
    ASSERT_FALSE(example.empty());
    const fs::path level = writeLevel("pond.txt", example);
    const std::string intro = (home / "intro.png").string();
    ASSERT_EQ(runScript("player anna\n"
                        "waitscreen readyintro 20000\n"
                        "dump " +
                            intro +
                            "\n"
                            "autoplay tiptile_dlg 30000\n"
                            "press ok\n"
                            "autoplay levelcomplete 900000\n"
                            "press next 30000\n"
                            "waitscreen mainmenu 10000\nwait 600\n"
                            "quit\n",
                        {"--frame-ms", "100", "--level", level.string()}),
              0);
    // The board the level lays out (8 x 6 cells, centred on the play area) shows its gifts.
    const frame_check::Look look = frame_check::lookAt(frame_check::readPng(intro), {250, 156, 384, 288});
    EXPECT_GT(look.colours, 200u);
    EXPECT_GT(look.warmShare, 0.02);
    EXPECT_EQ(readFile(profiles / "anna.sav"), record);
    EXPECT_EQ(readFile(profiles / "annaquest.map"), board);
    EXPECT_EQ(iniSection("highscores"), scores);
}

// "My levels": a level placed in the player's folder's "levels" is chosen from the main menu,
// played like --level, and shows as won from then on; a broken file shows with its problem.
TEST_F(OwnLevelRuns, ALevelFromTheFolderIsPlayedFromTheMenuAndRecordedAsWon) {
    fs::create_directories(home / "levels");
    std::ofstream(home / "levels" / "pond.txt", std::ios::binary) << guideExample();
    std::ofstream(home / "levels" / "broken.txt", std::ios::binary) << "kinds 0\ncells\nx\n";
    const std::string list = (home / "list.png").string();
    // Rows from y 56 + 90, 34 apart: "broken", then "Frozen pond".
    ASSERT_EQ(
        runScript("waitscreen logo 10000\nplayer anna\npress start\nwaitscreen mainmenu 5000\nwait 600\n"
                  "press mylevels\nwait 1500\nclick 300 180\n"
                  "waitscreen readyintro 20000\n"
                  "autoplay tiptile_dlg 30000\n"
                  "press ok\n"
                  "autoplay levelcomplete 900000\n"
                  "press next 30000\n"
                  "waitscreen mainmenu 10000\nwait 600\n"
                  "press mylevels\nwait 1500\nclick 300 146\nwait 100\n"
                  "dump " +
                      list +
                      "\n"
                      "quit\n",
                  {"--frame-ms", "100"}),
        0);
    const std::string won = readFile(home / "data" / "profiles" / "annalevels.ini");
    EXPECT_NE(won.find("pond%2Etxt=1"), std::string::npos) << won;
    EXPECT_FALSE(fs::exists(home / "data" / "profiles" / "annaquest.map")) << "no quest game was saved";
    // The list: the broken row framed in gold under the pointer, its problem below the rows,
    // "won" at the end of the played row.
    const frame_check::Frame frame = frame_check::readPng(list);
    EXPECT_GT(frame_check::lookAt(frame, {250, 157, 300, 6}).warmShare, 0.2) << "the gold frame's lower edge";
    EXPECT_GT(frame_check::lookAt(frame, {540, 170, 50, 22}).colours, 8u) << "won";
    EXPECT_GT(frame_check::lookAt(frame, {140, 440, 520, 26}).colours, 8u) << "the problem";
    EXPECT_LE(frame_check::lookAt(frame, {205, 230, 390, 100}).colours, 8u) << "no rows below the two";
}

} // namespace
