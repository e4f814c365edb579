// A new player's first walk through the menus, played by a script on the real executable with
// its sound recorded: the forced name entry, the options (heard through the recording), the high
// scores, the rules, the quest map, and a second player created, selected and deleted.
#include <cmath>
#include <cstdint>

#include "computer_player.h"
#include "loudness.h"

namespace {

// Where the script clicks (widget centres of the shipped layouts).
constexpr const char* kWalk = R"(# the start screen, then the name entry the menu forces on a new player
waitscreen logo 10000
click 400 500
waitscreen editname 3000
type Holly
key RETURN
waitscreen mainmenu 1000
# the menu music plays
wait 1500
# options: music and sound down to nothing, the music up again, down again, the sound up
click 550 250
waitscreen options 1000
wait 600
drag 516 274 300 274
drag 564 224 300 224
wait 1500
click 611 274
wait 1500
drag 611 274 300 274
wait 1500
click 611 224
click 400 442
waitscreen mainmenu 1000
# the high scores
click 550 315
waitscreen highscores 1000
wait 600
click 400 500
waitscreen mainmenu 1000
# the rules, paging forward and back
click 550 380
waitscreen helpmenu 1000
wait 600
click 668 498
click 668 498
click 132 498
click 400 498
waitscreen mainmenu 1000
# the quest map: a quest in progress asks first
click 250 250
waitscreen continue 1000
click 500 372
wait 100
expect questmap
click 260 545
waitscreen mainmenu 1000
# a second player: "+ New player", a name, then a second click on the highlighted entry
{newplayer}# ... deleted again, and the first player selected
{dropplayer}expect mainmenu
click 550 445
)";

const char* const kFileEnds[] = {".sav", "quest.map", "action.map", "cube.map"};

class Walk : public Program {
protected:
    void giveFiles(const std::string& player, const std::string& record) {
        fs::create_directories(home / "data/profiles");
        for (const char* end : kFileEnds)
            std::ofstream(home / "data/profiles" / (player + end), std::ios::binary) << record;
    }
    int filesOf(const std::string& player) const {
        int n = 0;
        for (const char* end : kFileEnds) n += fs::exists(home / "data/profiles" / (player + end));
        return n;
    }
    std::string read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

constexpr double kSilence = 1.0; // RMS below this is nothing at all

struct SoundRun {
    bool quiet;
    size_t start, length; // in windows
};

// Runs of at least a second of sound or of silence, from the first sound on.
std::vector<SoundRun> longRuns(const std::vector<double>& windows) {
    std::vector<SoundRun> runs;
    size_t i = 0;
    while (i < windows.size() && windows[i] < kSilence) ++i;
    while (i < windows.size()) {
        const bool quiet = windows[i] < kSilence;
        size_t j = i;
        while (j < windows.size() && (windows[j] < kSilence) == quiet) ++j;
        if (j - i >= 10) runs.push_back({quiet, i, j - i});
        i = j;
    }
    return runs;
}

TEST_F(Walk, ANewPlayerWalksThroughTheMenus) {
    // The first player will have a quest in progress; the second player's files wait to be
    // deleted with it.
    std::string record(46, '\0');
    record[0] = record[1] = record[31] = 1; // puzzle, action and cube at their first level
    record[16] = 3;
    record[30] = 3;
    giveFiles("Holly", record);
    giveFiles("Ivy", record);
    const fs::path recording = home / "walk.wav";

    ASSERT_EQ(runScript(withParts(kWalk), {"--record", recording.string()}), 0);

    EXPECT_EQ(filesOf("Ivy"), 0) << "the deleted player's files are gone";
    EXPECT_EQ(filesOf("Holly"), 4) << "the first player's are left alone";
    EXPECT_EQ(read(home / "data/profiles/Holly.sav"), record);
    EXPECT_EQ(read(home / "profiles.ini"), "[main]\r\ncurrent=0\r\n[users]\r\n0=Holly\r\n");

    // What the options did is heard: the menu music, silence with both volumes down, the music
    // alone back up, silence again, then the clicks and whooshes at full volume.
    const std::vector<double> windows = loudness(read(recording));
    ASSERT_GT(windows.size(), 100u);
    const std::vector<SoundRun> runs = longRuns(windows);
    ASSERT_GE(runs.size(), 4u);
    const bool pattern[] = {false, true, false, true};
    for (size_t r = 0; r < 4; ++r)
        EXPECT_EQ(runs[r].quiet, pattern[r]) << "run " << r << " at " << runs[r].start;
    size_t heard = 0;
    for (size_t w = runs[3].start + runs[3].length; w < windows.size(); ++w) heard += windows[w] >= kSilence;
    EXPECT_GT(heard, 5u) << "the sound effects come back at full volume";
    EXPECT_FALSE(fs::exists(home / "gerr.log")) << "nothing failed";
}

} // namespace
