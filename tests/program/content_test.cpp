// Broken content: in a copy of the content tree (links to the shipped files), one file at a time
// is removed, cut to half its size or has bytes overwritten, and the real executable is driven
// through every screen and a level of each mode. It must never crash or hang; a missing
// essential file ends the game cleanly with a message naming it; a broken decoration is passed
// over and the game plays on.
//
// The test command breaks a few files of each kind; GIFTFALL_CONTENT_ALL=1 breaks every file of
// the tree in each way (scripts/brokencontent.sh), printing one "[ content ]" line per case.
#include <algorithm>
#include <random>

#include "computer_player.h"
#include "program_fixture.h"

namespace {

// Every screen: the forced name entry, options, high scores, the ten rules pages, the quest map,
// a quest level with its tip, a time up, a game over, a new episode, the won quest, a solved
// puzzle, an action and a cube level, the in-game menu and its question, and a second player
// made and deleted.
constexpr const char* kDrive = R"(waitscreen logo 15000
press start 20000
waitscreen editname 3000
type Robin
key RETURN
waitscreen mainmenu 2000
wait 600
press options
waitscreen options 2000
wait 700
press ok
waitscreen mainmenu 2000
press scores
waitscreen highscores 2000
wait 700
press ok
waitscreen mainmenu 2000
press rules
waitscreen helpmenu 2000
wait 700
press next
press next
press next
press next
press next
press next
press next
press next
press next
press ok
waitscreen mainmenu 2000
press quest
waitscreen questmap 2000
press episode1
waitscreen readyintro 3000
autoplay tiptile_dlg 30000
press ok
autoplay 2 60000
type zimbrot
waitscreen levelcomplete 20000
press next 30000
waitscreen game 5000
autoplay 1 30000
type pobx
waitscreen timeup 20000
press yes 20000
waitscreen game 5000
autoplay 1 30000
type trocandy
waitscreen gameover 20000
press yes 20000
waitscreen game 5000
autoplay 1 30000
type wuk2
waitscreen levelcomplete 20000
press next 30000
waitscreen questmap 5000
press continue 20000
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
key SPACE
waitscreen highscores 5000
press ok
waitscreen mainmenu 2000
wait 600
press puzzle
waitscreen game 3000
autoplay 1 60000
type zimbrot
waitscreen puzzlesolved 20000
wait 1600
key SPACE
waitscreen readyintro 5000
autoplay 1 30000
{leave}press action
waitscreen readyintro 3000
autoplay 2 60000
type zimbrot
waitscreen levelcomplete 20000
press mainmenu 30000
waitscreen mainmenu 5000
wait 600
press cube
waitscreen readyintro 3000
autoplay 2 60000
{leave}{newplayer}{dropplayer}press exit
)";

enum class Damage { Remove, Truncate, Corrupt };
constexpr const char* kDamageNames[] = {"removed", "cut short", "corrupted"};

// The game's exit code when its script could not go on.
constexpr int kScriptStopped = 1;

class BrokenContent : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        tree = home.parent_path() / (home.filename().string() + ".content");
        fs::remove_all(tree);
        // The content root may be the build folder, which also holds the tests' own folders
        // (and this tree of links): only its content is walked, and paths are taken as they
        // stand, links not followed.
        const fs::path root = GIFTFALL_CONTENT_ROOT;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
             ++it) {
            const fs::directory_entry& entry = *it;
            const fs::path relative = entry.path().lexically_relative(root);
            if (!isContent(relative)) {
                if (entry.is_directory()) it.disable_recursion_pending();
                continue;
            }
            if (entry.is_directory()) {
                fs::create_directories(tree / relative);
            } else if (entry.is_regular_file()) {
                files.push_back(relative.string());
                fs::create_directories((tree / relative).parent_path());
                fs::create_symlink(entry.path(), tree / relative);
            }
        }
        std::sort(files.begin(), files.end());
        environment["GIFTFALL_DATA"] = tree.string();
        errorLog = home.parent_path() / (home.filename().string() + ".stderr");
        drive = withParts(kDrive);
    }
    void TearDown() override {
        fs::remove_all(tree);
        fs::remove(errorLog);
        Program::TearDown();
    }
    // What the game reads: the data tree and the default settings (not the build's own files).
    static bool isContent(const fs::path& relative) {
        const std::string first = relative.begin()->string();
        return first == "data" || first == "game.ini";
    }

    void breakFile(const std::string& file, Damage damage) {
        const fs::path link = tree / file;
        const std::string bytes = readFile(link);
        fs::remove(link);
        if (damage == Damage::Remove) return;
        std::string broken = bytes.substr(0, bytes.size() / 2);
        if (damage == Damage::Corrupt) {
            // The header and one byte in eight elsewhere, the same for every run of the file.
            broken = bytes;
            std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(file)));
            for (size_t i = 0; i < std::min<size_t>(broken.size(), 64); ++i)
                broken[i] = static_cast<char>(random());
            for (size_t i = 64; i < broken.size(); i += 1 + random() % 15)
                broken[i] = static_cast<char>(random());
        }
        std::ofstream(link, std::ios::binary) << broken;
    }
    void mendFile(const std::string& file) {
        fs::remove(tree / file);
        fs::create_symlink(fs::path(GIFTFALL_CONTENT_ROOT) / file, tree / file);
    }

    struct Outcome {
        int exitCode;
        int signal;
        std::string errors; // what the game wrote to standard error
    };
    Outcome play() {
        for (const auto& entry : fs::directory_iterator(home)) fs::remove_all(entry.path());
        fs::remove(errorLog);
        const int code = runStepping(drive, {"--frame-ms", "100"});
        return {code, endSignal, readFile(errorLog)};
    }

    // One line for the table; and the case's checks: never a crash or a hang, the game still
    // answering at the end, and a file the game cannot go on without named in its message (when
    // every file is broken in turn: any removed file the drive could not go on without).
    void check(const std::string& file, Damage damage, bool essential = false) {
        breakFile(file, damage);
        const Outcome out = play();
        mendFile(file);
        std::string result = out.exitCode == kStalled ? "HANG"
                             : out.signal             ? "CRASH (signal " + std::to_string(out.signal) + ")"
                             : out.exitCode == 0      ? "played through"
                                                      : "exit " + std::to_string(out.exitCode);
        const bool named = out.errors.find(nameOf(file)) != std::string::npos;
        std::printf("[ content ] %-44s %-10s %-16s%s\n", file.c_str(), kDamageNames[static_cast<int>(damage)],
                    result.c_str(), named ? " (named)" : "");
        std::fflush(stdout);
        EXPECT_NE(out.exitCode, kStalled) << file << " " << kDamageNames[static_cast<int>(damage)];
        EXPECT_EQ(out.signal, 0) << file << " " << kDamageNames[static_cast<int>(damage)] << "\n"
                                 << out.errors;
        // The game may go on without what the drive needs (a menu whose layout lost its buttons,
        // a level it refuses and leaves for the menu): the drive then stops with the game still
        // answering, which its message shows by naming the screen the game is on.
        const bool droveOn = out.exitCode == 0 || (out.exitCode == kScriptStopped &&
                                                   out.errors.find("(current: '") != std::string::npos);
        EXPECT_TRUE(droveOn) << file << " " << kDamageNames[static_cast<int>(damage)] << "\n" << out.errors;
        if (essential || (everyFile && damage == Damage::Remove && out.exitCode != 0)) {
            EXPECT_TRUE(named) << file << " " << kDamageNames[static_cast<int>(damage)]
                               << " stopped the game without naming it\n"
                               << out.errors;
        }
        if (essential) {
            EXPECT_NE(out.exitCode, 0) << file << " is not needed after all";
        }
    }
    // The last part of the file's path, as the game's messages name it.
    static std::string nameOf(const std::string& file) { return fs::path(file).filename().string(); }

    fs::path tree;
    std::vector<std::string> files;
    bool everyFile = false; // GIFTFALL_CONTENT_ALL
    std::string drive;
};

TEST_F(BrokenContent, EveryKindOfFileBrokenInTurn) {
    ASSERT_GT(files.size(), 400u);
    const Outcome intact = play();
    ASSERT_EQ(intact.exitCode, 0) << "the shipped content plays through\n" << intact.errors;

    const char* all = std::getenv("GIFTFALL_CONTENT_ALL");
    if (all && *all && std::string(all) != "0") {
        everyFile = true;
        for (const std::string& file : files)
            for (Damage damage : {Damage::Remove, Damage::Truncate, Damage::Corrupt}) check(file, damage);
        return;
    }
    // One or two of each kind: picture (a menu's, a decoration), font picture and metrics,
    // sound, music, layout, level, the texts, the board speeds, the sound list.
    // The essential ones (a menu's layout, the first quest level, a base board) stop the game
    // with a message that names them.
    const struct {
        const char* file;
        Damage damage;
        bool essential;
    } cases[] = {
        {"data/back/back1.jpg", Damage::Corrupt, false},
        {"data/menu/gfx/menuback.jpg", Damage::Remove, false},
        {"data/menu/gfx/ep3.tga", Damage::Truncate, false},
        {"data/fonts/fontmenu.tga", Damage::Truncate, false},
        {"data/fonts/fontmenu.fh", Damage::Corrupt, false},
        {"data/fonts/font_help.fh", Damage::Remove, false},
        {"data/sound/combo1.wav", Damage::Corrupt, false},
        {"data/sound/click_1.wav", Damage::Remove, false},
        {"data/sound/music/menu.ogg", Damage::Truncate, false},
        {"data/sound/music/game.ogg", Damage::Remove, false},
        {"data/menu/options.ini", Damage::Corrupt, false},
        {"data/menu/mainmenu.ini", Damage::Remove, true},
        {"data/menu/logo.ini", Damage::Remove, true},
        {"data/LEVELS/QUEST/level1.map", Damage::Remove, true},
        {"data/LEVELS/QUEST/level2.map", Damage::Truncate, false},
        {"data/LEVELS/baseaction.map", Damage::Remove, true},
        {"data/language.ini", Damage::Remove, false},
        {"data/common.ini", Damage::Corrupt, false},
        {"data/sound/sound.ini", Damage::Remove, false},
    };
    for (const auto& c : cases) check(c.file, c.damage, c.essential);
}

} // namespace
