// The real executable plays each mode with the computer player through the game's input, from a
// fresh player's folder: to the level's end screen, then saved and resumed by a second run.
#include "program_fixture.h"

namespace {

struct ModeCase {
    const char* mode; // the script's start line
    const char* endScreen;
    const char* board;   // the stored board file, or null (puzzle boards are not kept)
    size_t levelAt;      // the mode's level byte in the record
    size_t scoreAt;      // its 24-bit score, or 0 (puzzle has none)
    int movesBeforeQuit; // a level left in the middle (the first puzzle is solved in a few)
};
constexpr ModeCase kModes[] = {
    {"quest 2", "levelcomplete", "annaquest.map", 16, 17, 4},
    {"puzzle", "puzzlesolved", nullptr, 0, 0, 1},
    {"action", "levelcomplete", "annaaction.map", 1, 2, 4},
    {"cube", "levelcomplete", "annacube.map", 31, 32, 4},
};

class GameRuns : public Program {
protected:
    // A run of the game: the player, the mode, then the script's own lines.
    int play(const ModeCase& c, const std::string& lines) {
        return runScript("waitscreen logo 10000\nplayer anna\nstart " + std::string(c.mode) + "\n" + lines +
                             "quit\n",
                         {"--frame-ms", "100"});
    }
    fs::path profiles() const { return home / "data" / "profiles"; }
    std::string record() const { return readFile(profiles() / "anna.sav"); }
    static int field24(const std::string& bytes, size_t at) {
        return (static_cast<uint8_t>(bytes[at]) << 16) | (static_cast<uint8_t>(bytes[at + 1]) << 8) |
               static_cast<uint8_t>(bytes[at + 2]);
    }
};

TEST_F(GameRuns, EveryModePlaysToItsEndScreen) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.mode);
        fs::remove_all(profiles());
        const std::string frame = (home / (std::string(c.endScreen) + "-" + c.mode + ".png")).string();
        ASSERT_EQ(play(c, "autoplay " + std::string(c.endScreen) + " 900000\nexpect " + c.endScreen +
                              "\ndump " + frame + "\n"),
                  0);
        // The end screen has raised the level and saved; the finished level's board is gone.
        const std::string saved = record();
        ASSERT_EQ(saved.size(), 46u);
        EXPECT_EQ(saved[c.levelAt], c.levelAt == 16 ? 3 : 2);
        if (c.scoreAt) {
            EXPECT_GT(field24(saved, c.scoreAt), 0) << "points were scored";
        }
        if (c.board) {
            EXPECT_FALSE(fs::exists(profiles() / c.board)) << "the finished level's board";
        }
        EXPECT_NE(readFile(home / "profiles.ini").find("0=anna"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(home / "gerr.log")) << readFile(home / "gerr.log");
}

TEST_F(GameRuns, ASecondRunResumesWhereTheFirstLeft) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.mode);
        fs::remove_all(profiles());
        ASSERT_EQ(play(c, "autoplay " + std::to_string(c.movesBeforeQuit) + " 120000\nwait 3000\n"), 0);
        const std::string firstRecord = record();
        const std::string firstBoard = c.board ? readFile(profiles() / c.board) : "";
        ASSERT_EQ(firstRecord.size(), 46u);
        if (c.scoreAt) {
            EXPECT_GT(field24(firstRecord, c.scoreAt), 0);
        }

        // The second run saves again as its intro opens: the same board, score, lives, wands
        // and time come back out. A quest game resumes with "start quest" without a level.
        ModeCase resume = c;
        if (c.levelAt == 16) resume.mode = "quest";
        ASSERT_EQ(play(resume, "waitscreen readyintro 10000\n"), 0);
        EXPECT_EQ(record(), firstRecord);
        if (c.board) {
            EXPECT_EQ(readFile(profiles() / c.board), firstBoard);
        }
    }
}

} // namespace
