// The real executable left to the computer player for a long stretch of game time in each mode,
// through the main menu, the options, the high scores and the result pop-ups, over and over on
// the virtual clock. It must end cleanly (under the sanitizers: no error, no leak) and its
// resident size must settle: the last sample within 10 % of the one after the warm-up.
//
// One test per mode (EveryMode/Soak.EndsCleanlyAndItsMemorySettles/quest, ...), each
// GIFTFALL_SOAK_MINUTES game minutes long (default 3); scripts/soak.sh runs long ones. Frames are
// 100 ms of virtual time, the longest the game's clock takes whole. Each mode prints one
// "[ soak ]" line.
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "computer_player.h"

namespace {

// One turn of a mode: from the main menu at rest back to it. The computer player plays a level
// to its end, won or lost, and the pop-up's way to the main menu is taken ("mainmenu" on a level
// won, "no" on time up or game over); in the quest a typed code also runs the time out once and
// the level is played again. The puzzles run out after the thirtieth: they are solved (by a typed
// code after the computer's first move, as its player finds no way through some of them) only
// in the first four game minutes, at most one each eight seconds; later turns play one and leave.
// A cube level counts as won as soon as no square can be made, which the many rainbow gifts of a
// long game make common within a few moves: the cube leaves its next level before its first move
// (a click beside the board first takes away the first-move note, should it show).
struct Mode {
    const char* name;
    const char* turn;
    const char* firstTurn = nullptr; // played instead for the first kFirstTurnsMs
};
constexpr long kFirstTurnsMs = 240000;
// A mode shows as its name in the test list (and so in ctest's test names).
void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }
constexpr Mode kModes[] = {
    {"quest", R"(start quest 3
autoplay levelcomplete|timeup|gameover 1800000
press mainmenu|no 30000
waitscreen mainmenu 5000
wait 600
start quest 3
autoplay 1 120000
type pobx
waitscreen timeup|gameover 20000
press yes 20000
waitscreen readyintro|game 5000
autoplay levelcomplete|timeup|gameover 1800000
press mainmenu|no 30000
waitscreen mainmenu 5000
wait 600
)"},
    {"puzzle", "start puzzle\nautoplay 1 60000\n{leave}", R"(start puzzle
autoplay 1 60000
type zimbrot
waitscreen puzzlesolved 20000
wait 1600
key SPACE
waitscreen readyintro 5000
autoplay 1 60000
{leave})"},
    {"action", R"(start action
autoplay levelcomplete|timeup|gameover 1800000
press mainmenu|no 30000
waitscreen mainmenu 5000
wait 600
start action
autoplay 5 120000
{leave})"},
    {"cube", R"(start cube
autoplay levelcomplete|timeup|gameover 1800000
press mainmenu|no 30000
waitscreen mainmenu 5000
wait 600
start cube
waitscreen readyintro 5000
key RETURN
waitscreen game 5000
wait 1000
click 100 100
wait 1000
{leave})"},
};

// The menus between two turns: the options (two sliders moved and back), the high scores.
constexpr const char* kMenus = R"(press options
waitscreen options 5000
wait 700
drag 516 274 420 274
drag 564 224 470 224
drag 420 274 516 274
drag 470 224 564 224
press ok
waitscreen mainmenu 5000
wait 600
press scores
waitscreen highscores 5000
wait 800
press ok
waitscreen mainmenu 5000
wait 600
)";

struct Sample {
    long ms, kilobytes;
};

class Soak : public Program, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        Program::SetUp();
        // AddressSanitizer keeps freed blocks aside (256 MB by default), which the resident
        // size would count as growth for as long as that store fills: a small one lets the
        // figure measure the game.
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment["ASAN_OPTIONS"] = std::string(asan && *asan ? asan : "") + ":quarantine_size_mb=16";
        for (const PlayerFile& file : tiplessPlayer()) {
            fs::create_directories((home / file.path).parent_path());
            std::ofstream(home / file.path, std::ios::binary) << file.bytes;
        }
    }

    // The "memory:" lines the run printed, in order.
    std::vector<Sample> samples(const fs::path& output) const {
        std::vector<Sample> found;
        std::istringstream lines(readFile(output));
        for (std::string line; std::getline(lines, line);) {
            Sample s;
            if (std::sscanf(line.c_str(), "memory: %ld ms, %ld kB resident", &s.ms, &s.kilobytes) == 2)
                found.push_back(s);
        }
        return found;
    }
};

// The first sample at or after `ms`; the last one when none is.
Sample sampleAt(const std::vector<Sample>& samples, long ms) {
    for (const Sample& s : samples)
        if (s.ms >= ms) return s;
    return samples.back();
}

TEST_P(Soak, EndsCleanlyAndItsMemorySettles) {
    const long minutes = fromEnvironment("GIFTFALL_SOAK_MINUTES", 3);
    const long endMs = minutes * 60000;
    // Sampled every game hour, or six times in a shorter run; the first interval warms up.
    const long intervalMs = std::min(3600000L, endMs / 6);
    const Mode& mode = GetParam();
    const auto turns = [&](const char* turn, long untilMs) {
        return "loop\n" + withParts(turn) + kMenus + "memory\nuntil " + std::to_string(untilMs) + "\n";
    };
    std::string script = std::string(kToMainMenu) + "memory\n";
    if (mode.firstTurn) script += turns(mode.firstTurn, std::min(kFirstTurnsMs, endMs));
    script += turns(mode.turn, endMs) + "quit\n";
    std::ofstream(scriptFile()) << script;
    const fs::path output = home.parent_path() / (home.filename().string() + "." + mode.name + ".out");
    const fs::path errors = home.parent_path() / (home.filename().string() + "." + mode.name + ".err");
    const auto begun = std::chrono::steady_clock::now();
    const int code =
        start({"--headless", "--seed", "1", "--frame-ms", "100", "--script", scriptFile().string()}, 0,
              output, errors);
    const long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - begun).count());
    const std::string errorText = readFile(errors);
    const std::vector<Sample> taken = samples(output);
    fs::remove(output);
    fs::remove(errors);
    EXPECT_EQ(code, 0) << errorText;
    EXPECT_FALSE(fs::exists(home / "gerr.log")) << readFile(home / "gerr.log");
    ASSERT_GE(taken.size(), 3u) << "memory samples\n" << errorText;
    EXPECT_GE(taken.back().ms, endMs) << "the run reached its end";

    std::printf("[ soak ] %-6s %6.2f game h in %5ld s, %4zu turns; resident MB by game %s:", mode.name,
                static_cast<double>(taken.back().ms) / 3600000.0, seconds, taken.size() - 1,
                intervalMs == 3600000L ? "hour" : "sixth");
    for (long at = 0; at < endMs; at += intervalMs)
        std::printf(" %.1f", static_cast<double>(sampleAt(taken, at).kilobytes) / 1024.0);
    const Sample warm = sampleAt(taken, intervalMs), last = taken.back();
    const double change =
        100.0 * static_cast<double>(last.kilobytes - warm.kilobytes) / static_cast<double>(warm.kilobytes);
    std::printf(" %.1f; after warm-up %+.1f %%\n", static_cast<double>(last.kilobytes) / 1024.0, change);
    std::fflush(stdout);
    EXPECT_LE(std::abs(change), 10.0) << "resident size from " << warm.kilobytes << " kB at " << warm.ms
                                      << " ms to " << last.kilobytes << " kB at " << last.ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Soak, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
