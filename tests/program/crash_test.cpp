// The real executable killed (SIGKILL) at random moments while it plays and saves in every mode
// and in the menus (a player made and deleted, the options changed), its writer slowed between
// steps so that kills land inside saves; after each kill it is started again. Every player file
// must load, the game must reach its main menu, and every file must hold what the last finished
// save wrote or what the save the kill cut short was writing: never an older save, never a
// damaged file, never one save's files half old and half new. Stray temporary files are gone
// after the next start.
//
// GIFTFALL_CRASH_KILLS (default 10), GIFTFALL_CRASH_SEED (default 1) and GIFTFALL_CRASH_MAX_MS
// (the latest kill, default 4500) set a run; scripts/crashtest.sh runs a long one. Each kill
// prints one "[ kill ]" line.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <random>
#include <set>

#include "board/board.h"
#include "computer_player.h"
#include "config/ini.h"
#include "game/savedgame.h"

namespace {

// Blocks of play, each from the main menu at rest back to it, whatever was saved before.
struct Block {
    const char* name;
    const char* script; // {leave}: out of a game through the in-game menu, which saves
};
const Block kQuestWon = {"quest level won", R"(start quest
autoplay 2 60000
type zimbrot
waitscreen levelcomplete 20000
press mainmenu 30000
waitscreen mainmenu 5000
wait 600
)"};
const Block kQuestLost = {"quest time up", R"(start quest 2
autoplay 1 60000
type pobx
waitscreen timeup|gameover 20000
press yes 20000
waitscreen readyintro|game 5000
autoplay 1 60000
{leave})"};
const Block kAction = {"action left", "start action\nautoplay 3 60000\n{leave}"};
const Block kCube = {"cube level won", R"(start cube
autoplay 2 60000
type zimbrot
waitscreen levelcomplete 20000
press mainmenu 30000
waitscreen mainmenu 5000
wait 600
)"};
const Block kPuzzleSolved = {"puzzle solved", R"(start puzzle
autoplay 1 60000
type zimbrot
waitscreen puzzlesolved 20000
wait 1600
key SPACE
waitscreen readyintro 5000
autoplay 1 60000
{leave})"};
const Block kPuzzleLeft = {"puzzle left", "start puzzle\nautoplay 1 60000\n{leave}"};
const Block kOptions = {"options", R"(press options
waitscreen options 2000
wait 700
drag 516 274 420 274
drag 564 224 470 224
press ok
waitscreen mainmenu 2000
wait 600
)"};
// A second player made in the list (or found there, after a kill), playing, then deleted.
const Block kSecondPlayer = {"player made and deleted", R"(click 500 120
waitscreen profilemenu 2000
wait 700
click 509 202
waitscreen editname 2000
type Ivy
press ok
waitscreen profilemenu 2000
click 509 252
waitscreen mainmenu 2000
wait 600
press action
waitscreen readyintro 5000
autoplay 2 60000
{leave}click 500 120
waitscreen profilemenu 2000
wait 700
press delete
waitscreen deletedialog 2000
press yes
waitscreen profilemenu 2000
click 509 227
click 509 227
waitscreen mainmenu 2000
wait 600
)"};

uint64_t fnv1a(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string hashOf(const std::string& bytes) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, fnv1a(bytes));
    return text;
}

constexpr const char* kAbsent = "-";

// "data\profiles\anna.sav" -> "data/profiles/anna.sav"
std::string relativePath(std::string gamePath) {
    for (char& c : gamePath)
        if (c == '\\') c = '/';
    return gamePath;
}

// One save as the game's journal tells it: each file's new hash ("-": removed).
struct SaveGroup {
    std::map<std::string, std::string> files;
};

// The journal the game appends to, read on from where the last read stopped.
class SaveJournal {
public:
    explicit SaveJournal(fs::path path) : path_(std::move(path)) {}
    // The groups finished since the last read, and the group still open at its end (a save a
    // kill cut short), if any.
    std::vector<SaveGroup> readFinished(std::optional<SaveGroup>& open) {
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(consumed_));
        std::vector<SaveGroup> finished;
        std::optional<SaveGroup> current;
        for (std::string line; std::getline(in, line);) {
            consumed_ += line.size() + 1;
            std::istringstream words(line);
            std::string word, number, kind, hash, path;
            words >> word >> number;
            if (word == "begin") {
                current = SaveGroup{};
            } else if (word == "change" && current) {
                words >> kind >> hash >> std::ws;
                std::getline(words, path);
                current->files[relativePath(path)] = kind == "R" ? kAbsent : hash;
            } else if (word == "done" && current) {
                finished.push_back(*current);
                current.reset();
            } else if (word == "failed") {
                current.reset();
            }
        }
        open = current;
        return finished;
    }

private:
    fs::path path_;
    size_t consumed_ = 0;
};

class KilledGame : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        journalPath = home.parent_path() / (home.filename().string() + ".journal");
        fs::remove(journalPath);
        environment["GIFTFALL_TEST_SAVE_JOURNAL"] = journalPath.string();
        environment["GIFTFALL_TEST_SAVE_PAUSE_MS"] = "20";
        for (const PlayerFile& file : tiplessPlayer()) give(file.path, file.bytes);
    }
    void TearDown() override {
        fs::remove(journalPath);
        Program::TearDown();
    }
    void give(const std::string& path, const std::string& bytes) {
        fs::create_directories((home / path).parent_path());
        std::ofstream(home / path, std::ios::binary) << bytes;
        committed[path] = hashOf(bytes);
    }

    // The player's files on disk: relative path -> hash (the lock, the log and the writer's
    // own files aside).
    std::map<std::string, std::string> playerFiles(std::vector<std::string>* stray = nullptr) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(home)) {
            if (!entry.is_regular_file()) continue;
            const std::string path = fs::relative(entry.path(), home).string();
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp") != std::string::npos || name == "giftfall.commit") {
                if (stray) stray->push_back(path);
                continue;
            }
            if (name == "giftfall.lock" || name == "gerr.log") continue;
            files[path] = hashOf(readFile(entry.path()));
        }
        return files;
    }
    std::string stateOf(const std::map<std::string, std::string>& files, const std::string& path) const {
        const auto found = files.find(path);
        return found == files.end() ? kAbsent : found->second;
    }

    // A run's script: blocks drawn at random (kept in `drawn`), more than any run lives to play.
    // Each block begins with a "memory" line, whose output tells how far the run got.
    std::string playScript(std::mt19937& random) {
        std::vector<const Block*> blocks = {&kQuestLost, &kAction, &kCube, &kOptions, &kSecondPlayer};
        // A quest won to its end or the last puzzle solved would leave the blocks nothing to play.
        SavedGame record;
        loadRecord(record);
        blocks.push_back(record.quest.level < 35 ? &kQuestWon : &kQuestLost);
        blocks.push_back(record.puzzle.level < 25 ? &kPuzzleSolved : &kPuzzleLeft);
        std::string script = kToMainMenu;
        drawn.clear();
        for (int i = 0; i < 40; ++i) {
            drawn.push_back(blocks[random() % blocks.size()]);
            script += "memory\n" + withLeave(drawn.back()->script);
        }
        return script + "quit\n";
    }
    void loadRecord(SavedGame& record) const {
        const std::string bytes = readFile(home / "data/profiles/anna.sav");
        readSavedGame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), record);
    }

    // Starts the game on a script and kills it after `killMs`; false when it ended by itself.
    // The blocks it began join `begun`.
    bool runAndKill(const std::string& script, int killMs) {
        const fs::path path = scriptFile();
        const fs::path output = home.parent_path() / (home.filename().string() + ".out");
        std::ofstream(path) << script;
        const bool killed =
            start({"--headless", "--seed", "1", "--frame-ms", "100", "--script", path.string()}, killMs,
                  output) == kTimedOut;
        std::istringstream lines(readFile(output));
        size_t blocks = 0;
        for (std::string line; std::getline(lines, line);) blocks += line.rfind("memory:", 0) == 0;
        for (size_t i = 0; i < blocks && i < drawn.size(); ++i) begun.insert(drawn[i]->name);
        fs::remove(output);
        return killed;
    }

    // Every player file loads with the game's own readers; false when one does not.
    bool expectFilesLoad(const std::map<std::string, std::string>& files) {
        bool all = true;
        for (const auto& [path, hash] : files) {
            const std::string bytes = readFile(home / path);
            const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
            bool loads = true;
            if (path.ends_with(".sav")) {
                SavedGame record;
                loads = readSavedGame(data, bytes.size(), record) == SavedGameRead::Whole;
            } else if (path.ends_with(".map")) {
                Board board;
                loads = board.loadLevelBytes(data, bytes.size());
            } else if (path.ends_with(".ini")) {
                IniDocument document;
                document.bytes.assign(bytes.begin(), bytes.end());
                char value[kIniResultMax];
                if (path == "profiles.ini") {
                    loads = document.get("users", "0", value, sizeof value);
                    EXPECT_STREQ(loads ? value : "", "anna") << "the first player is never deleted";
                } else {
                    loads = document.get("main", "FullScreen", value, sizeof value);
                }
            }
            EXPECT_TRUE(loads) << path << " does not load:\n" << bytes;
            all = all && loads;
        }
        return all;
    }

    fs::path journalPath;
    std::vector<const Block*> drawn; // the blocks of the last script, in order
    std::set<std::string> begun;     // the names of the blocks the runs began
    // What the finished saves left: relative path -> hash ("-": removed).
    std::map<std::string, std::string> committed;
};

enum class Kept { LastSave, OneBefore, Older, Damaged };

TEST_F(KilledGame, EveryKillLeavesTheLastSaveOrTheOneItCutShort) {
    const int kills = fromEnvironment("GIFTFALL_CRASH_KILLS", 10);
    const unsigned seed = static_cast<unsigned>(fromEnvironment("GIFTFALL_CRASH_SEED", 1));
    const int maxMs = fromEnvironment("GIFTFALL_CRASH_MAX_MS", 4500);
    std::mt19937 random(seed);
    SaveJournal journal(journalPath);
    int inside = 0, pastNoReturn = 0, endedEarly = 0, loadedAll = 0;
    int keptCount[4] = {};

    for (int k = 1; k <= kills && !HasFailure(); ++k) {
        SCOPED_TRACE("kill " + std::to_string(k) + " of seed " + std::to_string(seed));
        const int killMs = 300 + static_cast<int>(random() % static_cast<unsigned>(maxMs - 300));
        const bool killed = runAndKill(playScript(random), killMs);
        endedEarly += !killed;

        // Straight after the kill: each file holds the last finished save or the one cut short.
        std::optional<SaveGroup> cut;
        for (const SaveGroup& group : journal.readFinished(cut))
            for (const auto& [path, hash] : group.files) committed[path] = hash;
        std::vector<std::string> stray;
        const auto afterKill = playerFiles(&stray);
        const bool committing = fs::exists(home / "giftfall.commit");
        std::set<std::string> paths;
        for (const auto& [path, hash] : afterKill) paths.insert(path);
        for (const auto& [path, hash] : committed) paths.insert(path);
        if (cut)
            for (const auto& [path, hash] : cut->files) paths.insert(path);
        for (const std::string& path : paths) {
            const std::string now = stateOf(afterKill, path);
            const bool last = now == stateOf(committed, path);
            const bool cutShort = cut && cut->files.count(path) && now == cut->files.at(path);
            EXPECT_TRUE(last || cutShort) << path << " holds an older or unknown save";
        }

        // Started again: it finishes or drops the cut save, removes what it left, reaches the
        // main menu, and every file loads.
        ASSERT_EQ(runScript("waitscreen logo 10000\npress start 20000\n"
                            "waitscreen mainmenu|editname 5000\nwait 300\nquit\n",
                            {"--frame-ms", "100"}),
                  0);
        std::optional<SaveGroup> unfinished;
        const std::vector<SaveGroup> restart = journal.readFinished(unfinished);
        EXPECT_FALSE(unfinished) << "the restart finished its own saves";
        std::set<std::string> rewritten;
        for (const SaveGroup& group : restart)
            for (const auto& [path, hash] : group.files) rewritten.insert(path);
        std::vector<std::string> leftOver;
        const auto restarted = playerFiles(&leftOver);
        for (const std::string& path : leftOver) ADD_FAILURE() << "left after the restart: " << path;
        const char* outcome = "no save in flight";
        bool dropped = false;
        if (cut) {
            ++inside;
            pastNoReturn += committing;
            // The cut save's files are all old or all new (those the restart rewrote aside).
            int files = 0, older = 0, newer = 0;
            for (const auto& [path, hash] : cut->files) {
                if (rewritten.count(path)) continue;
                const std::string now = stateOf(restarted, path);
                ++files;
                older += now == stateOf(committed, path);
                newer += now == hash;
            }
            EXPECT_TRUE(older == files || newer == files) << "a save half old, half new";
            if (newer == files) {
                for (const auto& [path, hash] : cut->files) committed[path] = hash;
                outcome = "cut save finished";
            } else {
                outcome = "cut save dropped";
                dropped = true;
            }
            if (committing) {
                EXPECT_EQ(newer, files) << "a save past its point of no return is finished";
            }
        }
        for (const SaveGroup& group : restart)
            for (const auto& [path, hash] : group.files) committed[path] = hash;
        for (auto it = committed.begin(); it != committed.end();)
            it = it->second == kAbsent ? committed.erase(it) : std::next(it);
        // What the player kept: the newest save begun, the one before it (the cut save
        // dropped), something older, or a file that does not load.
        const bool loads = expectFilesLoad(restarted);
        const bool current = restarted == committed;
        EXPECT_TRUE(current) << "after the restart every file is the last save's";
        const Kept kept = !loads     ? Kept::Damaged
                          : !current ? Kept::Older
                          : dropped  ? Kept::OneBefore
                                     : Kept::LastSave;
        ++keptCount[static_cast<int>(kept)];
        loadedAll += loads;
        std::printf("[ kill ] %3d at %5d ms: %-18s%s, %zu stray files after the kill\n", k, killMs, outcome,
                    committing ? " (past no return)" : "", stray.size());
        std::fflush(stdout);
    }
    std::printf("[ kills ] %d kills, %d inside a save (%d past its point of no return), %d runs ended early; "
                "%d restarts loaded every file; kept: %d last save, %d one before, %d older, %d damaged\n",
                kills, inside, pastNoReturn, endedEarly, loadedAll, keptCount[0], keptCount[1], keptCount[2],
                keptCount[3]);
    EXPECT_LE(endedEarly * 5, kills) << "the runs should live until they are killed";
    std::string names;
    for (const std::string& name : begun) names += " [" + name + "]";
    std::printf("[ blocks ] begun:%s\n", names.c_str());
    // Every mode, the options and the player list, whichever way the quest and the puzzle went.
    const auto has = [&](const Block& block) { return begun.count(block.name) > 0; };
    const bool everywhere = (has(kQuestWon) || has(kQuestLost)) && (has(kPuzzleSolved) || has(kPuzzleLeft)) &&
                            has(kAction) && has(kCube) && has(kOptions) && has(kSecondPlayer);
    if (kills >= 10) {
        EXPECT_TRUE(everywhere) << "the kills landed in every mode and in the menus:" << names;
    }
}

} // namespace
