// The language chosen in the options, played on the real executable: the main menu shown after
// the switch speaks the new language, and the next start keeps it.
#include <string>

#include "frame_check.h"
#include "program_fixture.h"

namespace {

using frame_check::Area;
using frame_check::Frame;

// The share of the pixels of an area that differ between two frames of the same size.
double differingShare(const Frame& a, const Frame& b, const Area& area) {
    if (a.width != b.width || a.height != b.height || area.w <= 0 || area.h <= 0) return 0.0;
    size_t differing = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            const size_t at = (static_cast<size_t>(y) * a.width + x) * 3;
            differing +=
                a.rgb[at] != b.rgb[at] || a.rgb[at + 1] != b.rgb[at + 1] || a.rgb[at + 2] != b.rgb[at + 2];
        }
    return static_cast<double>(differing) / (static_cast<double>(area.w) * area.h);
}

class LanguageRun : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        // A desktop that asks for nothing: the first start speaks English.
        environment = {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "C"}};
    }
    std::string frame(const char* name) const { return (home / name).string(); }
};

TEST_F(LanguageRun, TheOptionsSwitchTheMenusAtOnceAndTheNextStartKeepsIt) {
    const std::string script = "waitscreen logo 10000\n"
                               "click 400 500\n"
                               "waitscreen editname 3000\n"
                               "type Holly\n"
                               "key RETURN\n"
                               "waitscreen mainmenu 1000\n"
                               "wait 1500\n"
                               "dump " +
                               frame("english.png") +
                               "\n"
                               "press options\n"
                               "waitscreen options 1000\n"
                               "press language\n"
                               "press ok\n"
                               "waitscreen mainmenu 2000\n"
                               "wait 1500\n"
                               "dump " +
                               frame("german.png") +
                               "\n"
                               "quit\n";
    ASSERT_EQ(runScript(script), 0);
    EXPECT_EQ(iniSection("main")["Language"], "de");
    frame_check::expectMainMenu(frame("english.png"));
    frame_check::expectMainMenu(frame("german.png"));
    const Frame english = frame_check::readPng(frame("english.png"));
    const Frame german = frame_check::readPng(frame("german.png"));
    for (const char* button : {"quest", "scores", "rules"}) {
        const Area area = frame_check::widgetArea("data\\menu\\mainmenu.ini", button);
        EXPECT_GT(differingShare(english, german, area), 0.05) << button << ": the caption did not change";
    }

    // The next start speaks German from its first screen, whatever the desktop asks for.
    environment["LANG"] = "fr_FR.UTF-8";
    ASSERT_EQ(runScript("waitscreen logo 10000\nclick 400 500\nwaitscreen mainmenu 3000\nwait 1500\ndump " +
                        frame("again.png") + "\nquit\n"),
              0);
    const Frame again = frame_check::readPng(frame("again.png"));
    const Area quest = frame_check::widgetArea("data\\menu\\mainmenu.ini", "quest");
    EXPECT_GT(differingShare(english, again, quest), 0.05);
    EXPECT_EQ(iniSection("main")["Language"], "de");
}

} // namespace
