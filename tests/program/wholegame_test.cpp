// The real executable plays whole games headless, the computer player clicking through the
// platform's events: the quest from its first level to the high scores (every episode boundary
// with its animation on the map, a time-up and a game over on the way, tips shown and switched
// off), a quest level's time bonus read off the screen while it is counted and checked against
// the record, and a won puzzle, action and cube level going on to the next.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "computer_player.h"
#include "frame_check.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// A picture as RGBA bytes.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    explicit Picture(const std::string& path) {
        int channels = 0;
        stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (data) rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
        stbi_image_free(data);
    }
    bool loaded() const { return !rgba.empty(); }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Pixels that differ between two frames in a box.
    int differing(const Picture& other, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += at(x, y)[0] != other.at(x, y)[0] || at(x, y)[1] != other.at(x, y)[1] ||
                     at(x, y)[2] != other.at(x, y)[2];
        return n;
    }
};

// Of the picture's opaque pixels, the share the frame shows as they are (within the 16-bit
// screen's rounding) where the layout file puts the widget that draws it.
double pictureShown(const Picture& frame, const char* layoutFile, const char* widget, const char* picture) {
    const frame_check::Area area = frame_check::widgetArea(layoutFile, widget);
    const Picture shown(std::string(GIFTFALL_CONTENT_ROOT "/data/menu/gfx/") + picture);
    if (!shown.loaded() || area.w <= 0) return 0.0;
    int opaque = 0, matching = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const int fx = area.x + x, fy = area.y + y;
            if (shown.at(x, y)[3] != 255 || fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height)
                continue;
            ++opaque;
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(shown.at(x, y)[c] - frame.at(fx, fy)[c]) <= 8;
            matching += close;
        }
    return opaque > 0 ? static_cast<double>(matching) / opaque : 0.0;
}

// A caption letter's or digit's picture, as the game draws it.
Picture letterPicture(char letter) {
    return Picture(std::string(GIFTFALL_CONTENT_ROOT "/data/letters/") + letter + ".tga");
}

struct Digits {
    Picture pictures[10] = {letterPicture('0'), letterPicture('1'), letterPicture('2'), letterPicture('3'),
                            letterPicture('4'), letterPicture('5'), letterPicture('6'), letterPicture('7'),
                            letterPicture('8'), letterPicture('9')};
};

// Whether the caption letter's picture stands anywhere with its top in rows `top` to `bottom`:
// 97 % of its opaque pixels as they are, within the 16-bit screen's rounding.
bool letterShown(const Picture& frame, char letter, int top, int bottom) {
    const Picture picture = letterPicture(letter);
    std::vector<std::pair<int, int>> opaque;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y)[3] == 255) opaque.push_back({x, y});
    if (opaque.empty() || !frame.loaded()) return false;
    const size_t allowed = opaque.size() * 3 / 100;
    for (int y = top; y <= bottom && y + picture.height <= frame.height; ++y)
        for (int x = 0; x + picture.width <= frame.width; ++x) {
            size_t missed = 0;
            for (size_t i = 0; i < opaque.size() && missed <= allowed; ++i) {
                const uint8_t* want = picture.at(opaque[i].first, opaque[i].second);
                const uint8_t* got = frame.at(x + opaque[i].first, y + opaque[i].second);
                for (int c = 0; c < 3; ++c)
                    if (std::abs(want[c] - got[c]) > 8) {
                        ++missed;
                        break;
                    }
            }
            if (missed <= allowed) return true;
        }
    return false;
}

// The figure the level-complete pop-up shows in digit pictures (the last digit ending at x 540,
// one every 40 pixels, top y 310), read by matching the opaque pixels of each digit picture;
// -1 when no digit stands there.
int shownBonus(const Picture& frame, const Digits& digits) {
    constexpr int kRight = 540, kAdvance = 40, kTop = 310;
    // Within the 16-bit screen's rounding.
    auto close = [](const uint8_t* a, const uint8_t* b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 8) return false;
        return true;
    };
    int value = 0, scale = 1, count = 0;
    for (int slot = 1; slot <= 7; ++slot) {
        const int left = kRight - kAdvance * slot;
        int found = -1;
        for (int d = 0; d < 10 && found < 0; ++d) {
            const Picture& digit = digits.pictures[d];
            int opaque = 0, matching = 0;
            for (int y = 0; y < digit.height; ++y)
                for (int x = 0; x < digit.width; ++x) {
                    if (digit.at(x, y)[3] != 255 || left + x < 0) continue;
                    ++opaque;
                    matching += close(digit.at(x, y), frame.at(left + x, kTop + y));
                }
            if (opaque > 0 && matching * 100 >= opaque * 97) found = d;
        }
        if (found < 0) break;
        value += found * scale;
        scale *= 10;
        ++count;
    }
    return count > 0 ? value : -1;
}

class WholeGame : public Program {
protected:
    fs::path profiles() const { return home / "data" / "profiles"; }
    std::string record(const std::string& player = "anna") const {
        return readFile(profiles() / (player + ".sav"));
    }
    static int field16(const std::string& bytes, size_t at) {
        return (static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]);
    }
    static int field24(const std::string& bytes, size_t at) {
        return (static_cast<uint8_t>(bytes[at]) << 16) | field16(bytes, at + 1);
    }
    std::string dumpPath(const std::string& name) const { return (home / (name + ".png")).string(); }
    int runTimed(const std::string& script, const std::vector<std::string>& extra = {}) {
        const auto begun = std::chrono::steady_clock::now();
        const int code = runScript(script, extra);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
        std::printf("[ wall time ] %lld ms\n", static_cast<long long>(ms.count()));
        return code;
    }
};

// One quest level after its intro: a swap by the computer player, then a code typed, then the
// level-complete pop-up's "next".
std::string levelWonBy(const char* code) {
    return std::string("waitscreen game 5000\nautoplay 1 30000\ntype ") + code +
           "\nwaitscreen levelcomplete 20000\npress next 30000\n";
}

// At the quest map that opens a new episode: the animation, then "continue".
std::string newEpisode(int episode) {
    const std::string e = std::to_string(episode);
    return "waitscreen questmap 5000\ndump {home}/episode" + e +
           "-start.png\nwait 2700\ndump {home}/episode" + e + "-end.png\npress continue 20000\n";
}

// The script with its shared parts filled in and {home} made the test's folder.
std::string withHome(const std::string& script, const fs::path& home) {
    std::string filled = withParts(script);
    for (size_t at; (at = filled.find("{home}")) != std::string::npos;) filled.replace(at, 6, home.string());
    return filled;
}

TEST_F(WholeGame, TheQuestFromItsFirstLevelToTheHighScores) {
    std::string script = R"(waitscreen logo 10000
player anna
press start 20000
waitscreen mainmenu 2000
wait 600
press quest
waitscreen questmap 2000
press episode1
# 1-1: the intro and its tip, closed; the computer player wins the level
autoplay tiptile_dlg 30000
press ok
autoplay levelcomplete 600000
press next 30000
# 1-2: out of time (a life), then the last life lost, then back through the menu
waitscreen game 5000
autoplay 1 30000
type pobx
waitscreen timeup 20000
press yes 20000
waitscreen game 5000
autoplay 1 30000
type trocandy
waitscreen gameover 20000
press no 20000
waitscreen mainmenu 5000
wait 600
press quest
waitscreen continue 3000
press ok
)";
    script += levelWonBy("wuk2"); // 1-5 won: episode 2
    script += newEpisode(2);
    script += levelWonBy("wuk8"); // 2-5 won: on to 2-6 and its tip, switched off
    script += "waitscreen game 5000\nautoplay tipdouble_dlg 30000\npress show\npress ok\n";
    script += levelWonBy("zimbrot");
    script += newEpisode(3);
    script += levelWonBy("wuk8");
    script += levelWonBy("zimbrot");
    script += newEpisode(4);
    script += levelWonBy("wuk8");
    script += levelWonBy("zimbrot");
    script += levelWonBy("zimbrot");
    script += newEpisode(5);
    script += levelWonBy("wuk8");
    script += levelWonBy("zimbrot");
    script += levelWonBy("zimbrot");
    script += levelWonBy("zimbrot");
    script += newEpisode(6);
    script += levelWonBy("wuk31"); // 6-7 won: the last level
    script += R"(waitscreen game 5000
autoplay 1 30000
type zimbrot
waitscreen levelcomplete 20000
press next 30000
waitscreen winquest 5000
wait 2100
dump {home}/winquest.png
key SPACE
waitscreen highscores 5000
wait 800
dump {home}/highscores.png
quit
)";
    ASSERT_EQ(runTimed(withHome(script, home), {"--frame-ms", "100"}), 0);
    EXPECT_FALSE(fs::exists(home / "gerr.log")) << readFile(home / "gerr.log");

    // The record: the quest won (level 41, the highest reached 41), the tips off, the finished
    // quest's board gone.
    const std::string saved = record();
    ASSERT_EQ(saved.size(), 46u);
    EXPECT_EQ(saved[16], 41);
    EXPECT_EQ(saved[30], 41);
    EXPECT_EQ(saved[45], 1) << "tips switched off";
    EXPECT_GE(saved[28], 1) << "lives";
    EXPECT_FALSE(fs::exists(profiles() / "annaquest.map"));
    const int score = field24(saved, 17);
    EXPECT_GT(score, 0);

    // The high scores in game.ini: the won quest first, and the score lost at the game over.
    auto table = iniSection("highscores");
    EXPECT_EQ(table["name0"], "anna");
    EXPECT_EQ(table["score0"], std::to_string(score));
    int annas = 0;
    for (int i = 0; i < 10; ++i) annas += table["name" + std::to_string(i)] == "anna";
    EXPECT_EQ(annas, 2) << "the game over entered its score too";

    // Each new episode's button came into view on the map while the player watched.
    constexpr int kButtons[7][2] = {{0, 0},     {70, 60},   {314, 60}, {558, 60},
                                    {558, 294}, {314, 294}, {70, 294}};
    for (int e = 2; e <= 6; ++e) {
        const Picture start(dumpPath("episode" + std::to_string(e) + "-start"));
        const Picture end(dumpPath("episode" + std::to_string(e) + "-end"));
        ASSERT_TRUE(start.loaded() && end.loaded()) << e;
        const int x = kButtons[e][0], y = kButtons[e][1];
        EXPECT_GT(start.differing(end, x, y, x + 172, y + 156), 172 * 156 / 4) << "episode " << e;
    }
    const Picture win(dumpPath("winquest"));
    const Picture scores(dumpPath("highscores"));
    ASSERT_TRUE(win.loaded() && scores.loaded());
    EXPECT_GT(win.differing(scores, 0, 0, 800, 600), 800 * 600 / 4) << "the high scores over the menu";
}

TEST_F(WholeGame, AQuestLevelCountsItsTimeBonusOnScreenAndIntoTheRecord) {
    // A new game at 1-3, ended at once with 17 s left on the clock: the score is the bonus alone.
    std::string script = R"(waitscreen logo 10000
player anna
start quest 3
waitscreen readyintro 5000
autoplay tipscore_dlg 30000
press ok
waitscreen game 2000
type q48zimbrot
waitscreen levelcomplete 5000
wait 3000
)";
    constexpr int kDumps = 40;
    for (int i = 0; i < kDumps; ++i) script += "dump {home}/count" + std::to_string(i) + ".png\nwait 40\n";
    script += "quit\n";
    ASSERT_EQ(runTimed(withHome(script, home)), 0);

    const Digits digits;
    for (const Picture& d : digits.pictures) ASSERT_TRUE(d.loaded());

    const std::string saved = record();
    ASSERT_EQ(saved.size(), 46u);
    EXPECT_EQ(saved[16], 4) << "the level raised";
    const int seconds = field16(saved, 21), bonus = field24(saved, 17);
    EXPECT_EQ(seconds, 16);
    EXPECT_GE(bonus, 500 + 50 * seconds);
    EXPECT_LT(bonus, 500 + 50 * (seconds + 1));

    // On screen the figure counts up from 500 in steps of 250 and stops on the bonus.
    std::vector<int> shown;
    for (int i = 0; i < kDumps; ++i) {
        const Picture frame(dumpPath("count" + std::to_string(i)));
        ASSERT_TRUE(frame.loaded()) << i;
        const int value = shownBonus(frame, digits);
        if (value >= 0 && (shown.empty() || shown.back() != value)) shown.push_back(value);
    }
    ASSERT_GE(shown.size(), 2u) << "a figure while counting and the counted bonus";
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
        EXPECT_EQ((shown[i] - 500) % 250, 0) << shown[i];
        EXPECT_LT(shown[i], shown[i + 1]);
    }
    EXPECT_EQ(shown.back(), bonus);
}

TEST_F(WholeGame, AWonPuzzleActionAndCubeLevelGoOnToTheNext) {
    const std::string script = R"(waitscreen logo 10000
player anna
start puzzle
autoplay puzzlesolved 600000
wait 1600
key SPACE
waitscreen readyintro 5000
autoplay 1 30000
expect game
start action
autoplay levelcomplete 900000
press next 30000
waitscreen readyintro 5000
start cube
autoplay levelcomplete 900000
press next 30000
waitscreen readyintro 5000
quit
)";
    ASSERT_EQ(runTimed(script, {"--frame-ms", "100"}), 0);
    EXPECT_FALSE(fs::exists(home / "gerr.log")) << readFile(home / "gerr.log");
    const std::string saved = record();
    ASSERT_EQ(saved.size(), 46u);
    EXPECT_EQ(saved[0], 2) << "the next puzzle";
    EXPECT_EQ(saved[1], 2) << "action level 2 started (and saved at its intro)";
    EXPECT_EQ(saved[31], 2) << "cube level 2";
    EXPECT_GT(field24(saved, 2), 0) << "action points";
    EXPECT_GT(field24(saved, 32), 0) << "cube points";
}

// A new player's first run through every screen, then a second player made and removed.
constexpr const char* kWalk = R"(# the start screen; the menu asks a new player's name
waitscreen logo 10000
press start 20000
waitscreen editname 3000
dump {home}/01-editname.png
type Robin
key RETURN
waitscreen mainmenu 1000
wait 600
dump {home}/02-mainmenu.png
# options, high scores, the rules pages
press options
waitscreen options 1000
wait 700
dump {home}/03-options.png
press ok
waitscreen mainmenu 2000
press scores
waitscreen highscores 1000
wait 700
dump {home}/04-highscores.png
press ok
waitscreen mainmenu 2000
press rules
waitscreen helpmenu 1000
wait 700
press next
wait 100
press next
wait 100
dump {home}/05-rules.png
press prev
wait 100
press ok
waitscreen mainmenu 2000
# the quest map, level 1-1 with its intro and tip
press quest
waitscreen questmap 1000
dump {home}/06-questmap.png
press episode1
waitscreen readyintro 3000
wait 2000
dump {home}/07-intro.png
autoplay tiptile_dlg 30000
dump {home}/08-tip.png
press ok
autoplay levelcomplete 600000
wait 3400
dump {home}/09-counting.png
press next 30000
# 1-2: time up, then game over
waitscreen game 5000
autoplay 1 30000
type pobx
waitscreen timeup 20000
wait 1500
dump {home}/10-timeup.png
press yes 20000
waitscreen game 5000
autoplay 1 30000
type trocandy
waitscreen gameover 20000
press yes 20000
# 1-5 won by a code: the map opens episode 2
waitscreen game 5000
autoplay 1 30000
type wuk2
waitscreen levelcomplete 20000
press next 30000
waitscreen questmap 5000
wait 1000
dump {home}/11-episode2.png
press continue 20000
# 2-1 to 6-8 by codes: the quest won
waitscreen game 5000
autoplay 1 30000
type wuk31
waitscreen levelcomplete 20000
press next 30000
waitscreen game 5000
autoplay 1 30000
type zimbrot
waitscreen levelcomplete 20000
press next 30000
waitscreen winquest 5000
wait 2100
dump {home}/12-winquest.png
key SPACE
waitscreen highscores 5000
wait 700
dump {home}/13-scores.png
press ok
waitscreen mainmenu 2000
# a puzzle solved
press puzzle
waitscreen game 2000
autoplay puzzlesolved 600000
wait 1600
dump {home}/14-puzzlesolved.png
key SPACE
waitscreen readyintro 5000
autoplay 1 30000
{leave}
# a second player: created, plays, selected back and deleted
{newplayer}dump {home}/15-ivy.png
press action
waitscreen readyintro 3000
autoplay 2 60000
{leave}{dropplayer}dump {home}/16-robin.png
press exit
)";

TEST_F(WholeGame, ANewPlayerWalksThroughEveryScreen) {
    ASSERT_EQ(runTimed(withHome(kWalk, home), {"--frame-ms", "100"}), 0);
    EXPECT_FALSE(fs::exists(home / "gerr.log")) << readFile(home / "gerr.log");

    // The second player and every file of theirs are gone; the first player's are kept.
    EXPECT_EQ(readFile(home / "profiles.ini"), "[main]\r\ncurrent=0\r\n[users]\r\n0=Robin\r\n");
    for (const char* end : {".sav", "quest.map", "action.map", "cube.map"})
        EXPECT_FALSE(fs::exists(profiles() / (std::string("Ivy") + end))) << end;
    const std::string saved = record("Robin");
    ASSERT_EQ(saved.size(), 46u);
    EXPECT_EQ(saved[0], 2) << "a puzzle solved";
    EXPECT_EQ(saved[16], 41) << "the quest won";
    EXPECT_EQ(saved[30], 41);

    // Both of the player's games in the table: the won quest and the one lost.
    auto table = iniSection("highscores");
    std::vector<int> robin;
    for (int i = 0; i < 10; ++i)
        if (table["name" + std::to_string(i)] == "Robin")
            robin.push_back(std::stoi(table["score" + std::to_string(i)]));
    ASSERT_EQ(robin.size(), 2u);
    EXPECT_EQ(robin[0], field24(saved, 17));

    // Every screen on the way was drawn, each unlike the one before.
    const char* frames[] = {"01-editname", "02-mainmenu",     "03-options",  "04-highscores",
                            "05-rules",    "06-questmap",     "07-intro",    "08-tip",
                            "09-counting", "10-timeup",       "11-episode2", "12-winquest",
                            "13-scores",   "14-puzzlesolved", "15-ivy",      "16-robin"};
    std::unique_ptr<Picture> before;
    for (const char* name : frames) {
        // (The last two differ in the player's name only: checked below.)
        auto shot = std::make_unique<Picture>(dumpPath(name));
        ASSERT_TRUE(shot->loaded()) << name;
        int lit = 0;
        for (int y = 0; y < 600; y += 4)
            for (int x = 0; x < 800; x += 4)
                lit += shot->at(x, y)[0] + shot->at(x, y)[1] + shot->at(x, y)[2] > 30;
        EXPECT_GT(lit, 200 * 150 / 2) << name << " is more than black";
        if (before && std::string(name) != "16-robin") {
            EXPECT_GT(shot->differing(*before, 0, 0, 800, 600), 800 * 600 / 20) << name;
        }
        before = std::move(shot);
    }
    // Each frame is the screen the script waited for: its pictures where its layout puts them,
    // or (over the board) the caption the game shows there.
    const struct {
        const char* frame;
        const char* layout; // under data/menu
        const char* widget;
        const char* picture; // under data/menu/gfx
    } pictures[] = {
        {"01-editname", "editname.ini", "panel", "panel_small.tga"},
        {"03-options", "options.ini", "panel", "panel_medium.tga"},
        {"04-highscores", "highscores.ini", "panel", "panel_large.tga"},
        {"05-rules", "helpmenu.ini", "panel", "panel_large.tga"},
        {"06-questmap", "questmap.ini", "episode1", "ep1.tga"},
        {"06-questmap", "questmap.ini", "continue", "btn_wide.tga"},
        {"07-intro", "game.ini", "menu", "btn_small.tga"},
        {"08-tip", "tiptile_dlg.ini", "picture", "pic_layers.tga"},
        {"09-counting", "game.ini", "menu", "btn_small.tga"},
        {"10-timeup", "game.ini", "menu", "btn_small.tga"},
        {"11-episode2", "questmap.ini", "continue", "btn_wide.tga"},
        {"12-winquest", "winquest.ini", "back", "winback.jpg"},
        {"13-scores", "highscores.ini", "panel", "panel_large.tga"},
        {"14-puzzlesolved", "game.ini", "puzzle_plat", "puzzleplate.tga"},
    };
    for (const auto& p : pictures) {
        const std::string layout = std::string("data\\menu\\") + p.layout;
        EXPECT_GT(pictureShown(Picture(dumpPath(p.frame)), layout.c_str(), p.widget, p.picture), 0.6)
            << p.frame << ": " << p.picture << " of " << p.layout;
    }
    // The captions over the board, in letter pictures across its middle.
    const struct {
        const char* frame;
        char letter;
    } captions[] = {{"09-counting", 'b'}, {"10-timeup", 'p'}, {"14-puzzlesolved", 'z'}};
    for (const auto& c : captions)
        EXPECT_TRUE(letterShown(Picture(dumpPath(c.frame)), c.letter, 240, 340))
            << c.frame << ": '" << c.letter << "'";
    EXPECT_GE(shownBonus(Picture(dumpPath("09-counting")), Digits()), 500) << "the time bonus counting";
    for (const char* menu : {"02-mainmenu", "15-ivy", "16-robin"})
        frame_check::expectMainMenu(dumpPath(menu));

    // The player's name on the menu changed to the second player and back (give or take a
    // falling piece of confetti).
    const Picture first(dumpPath("02-mainmenu")), second(dumpPath("15-ivy")), back(dumpPath("16-robin"));
    const int changed = first.differing(second, 362, 113, 660, 136);
    EXPECT_GT(changed, 300);
    EXPECT_LT(first.differing(back, 362, 113, 660, 136), changed / 4);
}

} // namespace
