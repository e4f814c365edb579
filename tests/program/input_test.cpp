// The real executable played without a mouse: from the start screen through the main menu, the
// quest map and the first level's tip to the end of the level and on to the next, once with the
// keyboard alone and once with a game controller alone (the computer player walks the board's
// cursor).
#include "program_fixture.h"

namespace {

struct InputCase {
    const char* name;
    const char* press;    // the script line that presses Enter, or the pad's A
    const char* autoplay; // the computer player's input
};
constexpr InputCase kInputs[] = {{"keyboard", "key RETURN", "keys"}, {"pad", "pad a", "pad"}};

class NoMouse : public Program {
protected:
    // Each screen's first press shows the focus on its first button, the second presses it.
    int play(const InputCase& c) {
        const std::string twice = std::string(c.press) + "\n" + c.press + "\n";
        return runScript("waitscreen logo 10000\nplayer anna\nwait 3000\n" + twice +
                             "waitscreen mainmenu 5000\nwait 600\n" + twice + // Quest
                             "waitscreen questmap 5000\n" + twice +           // the first episode
                             "waitscreen tiptile_dlg 20000\n" + twice +       // the tip's OK
                             "waitscreen game 5000\nautoplay levelcomplete 900000 " + c.autoplay +
                             "\nwait 10000\n" + twice + // the panel at rest: "next level"
                             "waitscreen readyintro 10000\nquit\n",
                         {"--frame-ms", "100"});
    }
};

TEST_F(NoMouse, AQuestLevelIsPlayedToItsEndWithoutAMouse) {
    for (const InputCase& c : kInputs) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::create_directories(home);
        ASSERT_EQ(play(c), 0);
        const std::string saved = readFile(home / "data" / "profiles" / "anna.sav");
        ASSERT_EQ(saved.size(), 46u);
        EXPECT_EQ(saved[16], 2) << "the next level was chosen on the level-complete pop-up";
        const int questScore = (static_cast<uint8_t>(saved[17]) << 16) |
                               (static_cast<uint8_t>(saved[18]) << 8) | static_cast<uint8_t>(saved[19]);
        EXPECT_GT(questScore, 0) << "the level's points were scored";
        EXPECT_NE(readFile(home / "profiles.ini").find("0=anna"), std::string::npos);
        EXPECT_FALSE(fs::exists(home / "gerr.log")) << readFile(home / "gerr.log");
    }
}

} // namespace
