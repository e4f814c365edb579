// The real executable killed (SIGKILL) while it plays and saves in every mode and in the menus (a
// player made and deleted, the options changed), at points the game reports: before a step of a
// save (a file created, written, synced, the commit, a file renamed or removed; the writer pauses
// before each step, so the kill lands there), in a block of play chosen in turn so that the series
// reaches every kind of block however fast the machine is; after each kill it is started again. Every player
// file must load, the game must reach its main menu, and every file must hold what the last finished save
// wrote or what the save the kill cut short was writing: never an older save, never a damaged file, never one
// save's files half old and half new. Stray temporary files are gone after the next start.
//
// GIFTFALL_CRASH_KILLS (default 10) and GIFTFALL_CRASH_SEED (default 1) set a run;
// scripts/crashtest.sh runs a long one. Each kill prints one "[ kill ]" line.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "board/board.h"
#include "computer_player.h"
#include "config/ini.h"
#include "game/savedgame.h"

namespace {

// Blocks of play, each from the main menu at rest back to it, whatever was saved before.
struct Block {
    const char* name;
    const char* script; // with the shared parts of computer_player.h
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
const Block kSecondPlayer = {"player made and deleted", R"({newplayer}press action
waitscreen readyintro 5000
autoplay 2 60000
{leave}{dropplayer})"};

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

// The whole lines a running program appends to a file, read as they come.
class LineTail {
public:
    explicit LineTail(fs::path path) : path_(std::move(path)) {}
    // The lines appended since the last call (a line still being written waits for its end).
    std::vector<std::string> newLines() {
        std::vector<std::string> lines;
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(consumed_));
        for (std::string line; std::getline(in, line) && !in.eof();) {
            consumed_ += line.size() + 1;
            lines.push_back(std::move(line));
        }
        return lines;
    }

private:
    fs::path path_;
    size_t consumed_ = 0;
};

// A moment of a save a kill lands on, as the game's save journal tells it: a "step N NAME" line
// is written before the writer pauses and takes that step, "done N" once the save is whole.
struct KillMoment {
    const char* name;
    const char* word;   // the journal line's first word
    const char* step;   // of a "step" line: the step's name
    bool afterSameStep; // only when the save's step before it was the same step
};
constexpr KillMoment kMoments[] = {
    {"before a file is written", "step", "write", false},
    {"before the commit", "step", "commit", false},
    {"between two renames", "step", "rename", true},
    {"before a file is removed", "step", "remove", false},
    {"after a save", "done", "", false},
    {"before a file is made", "step", "create", false},
};

// Counts the journal lines of one kill moment.
class MomentCounter {
public:
    explicit MomentCounter(const KillMoment& moment) : moment_(moment) {}
    void see(const std::string& line) {
        std::istringstream words(line);
        std::string word, save, step;
        words >> word >> save >> step;
        if (word != moment_.word) return;
        if (word == "step") {
            const std::string previous = std::exchange(lastStep_, save + " " + step);
            if (step != moment_.step || (moment_.afterSameStep && previous != lastStep_)) return;
        }
        ++count_;
    }
    int count() const { return count_; }

private:
    const KillMoment& moment_;
    std::string lastStep_; // "N NAME" of the last step line
    int count_ = 0;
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

    // The kinds of block, one per mode and menu, as the record allows: a quest won to its end or
    // the last puzzle solved would leave the blocks nothing to play.
    std::vector<const Block*> kinds() const {
        SavedGame record;
        loadRecord(record);
        return {record.quest.level < 35 ? &kQuestWon : &kQuestLost,
                &kQuestLost,
                record.puzzle.level < 25 ? &kPuzzleSolved : &kPuzzleLeft,
                &kAction,
                &kCube,
                &kOptions,
                &kSecondPlayer};
    }

    // Where a run is killed: once the block at `block` of its script has begun, at the `nth`
    // `moment` since (in a later block when this one has fewer).
    struct KillPoint {
        size_t block = 0;
        const KillMoment* moment = &kMoments[0];
        int nth = 1;
    };

    // A run's script: a block of the kind `target` at the kill point's block, the others drawn at
    // random (all kept in `drawn`), more than any run lives to play. Each block begins with a
    // "memory" line, whose output tells how far the run got.
    std::string playScript(std::mt19937& random, const Block* target, const KillPoint& point) {
        const std::vector<const Block*> blocks = kinds();
        std::string script = kToMainMenu;
        drawn.clear();
        for (size_t i = 0; i < 40; ++i) {
            drawn.push_back(i == point.block ? target : blocks[random() % blocks.size()]);
            script += "memory\n" + withParts(drawn.back()->script);
        }
        return script + "quit\n";
    }
    void loadRecord(SavedGame& record) const {
        const std::string bytes = readFile(home / "data/profiles/anna.sav");
        readSavedGame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), record);
    }

    // Starts the game on a script and kills it at `point`, watching what it prints (a line per
    // block begun) and what it journals (a line per save begun, one per step); false when it
    // ended by itself. The blocks it began join `begun`.
    bool runAndKill(const std::string& script, const KillPoint& point) {
        const fs::path path = scriptFile();
        const fs::path output = home.parent_path() / (home.filename().string() + ".out");
        std::ofstream(path) << script;
        LineTail printed(output), journalled(journalPath);
        journalled.newLines();
        size_t blocksBegun = 0;
        MomentCounter moments(*point.moment);
        killWhen = [&] {
            for (const std::string& line : printed.newLines()) blocksBegun += line.rfind("memory:", 0) == 0;
            // Only the saves from the block on count.
            const std::vector<std::string> saves = journalled.newLines();
            if (blocksBegun <= point.block) return false;
            for (const std::string& line : saves) moments.see(line);
            return moments.count() >= point.nth;
        };
        const bool killed =
            start({"--headless", "--seed", "1", "--frame-ms", "100", "--script", path.string()}, 0, output) ==
            kKilled;
        killWhen = nullptr;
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
    std::mt19937 random(seed);
    SaveJournal journal(journalPath);
    int inside = 0, pastNoReturn = 0, endedEarly = 0, loadedAll = 0;
    int keptCount[4] = {};

    for (int k = 1; k <= kills && !HasFailure(); ++k) {
        SCOPED_TRACE("kill " + std::to_string(k) + " of seed " + std::to_string(seed));
        // The block to kill in: each kind in turn, as is the moment of a save; where, at random.
        const std::vector<const Block*> blocks = kinds();
        const Block* target = blocks[static_cast<size_t>(k - 1) % blocks.size()];
        KillPoint point;
        point.block = random() % 3;
        point.moment = &kMoments[static_cast<size_t>(k - 1) % std::size(kMoments)];
        point.nth = 1 + static_cast<int>(random() % 2);
        const bool killed = runAndKill(playScript(random, target, point), point);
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
        std::printf("[ kill ] %3d in %-24s %-25s %d: %-18s%s, %zu stray files after the kill\n", k,
                    target->name, point.moment->name, point.nth, killed ? outcome : "ended by itself",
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
    // Every mode, the options and the player list, whichever way the quest and the puzzle went:
    // a series that gives each kind its turn reaches them all, unless the game stops short of one.
    const auto has = [&](const Block& block) { return begun.count(block.name) > 0; };
    const bool everywhere = (has(kQuestWon) || has(kQuestLost)) && (has(kPuzzleSolved) || has(kPuzzleLeft)) &&
                            has(kAction) && has(kCube) && has(kOptions) && has(kSecondPlayer);
    if (kills >= static_cast<int>(kinds().size())) {
        EXPECT_TRUE(everywhere) << "the kills landed in every mode and in the menus:" << names;
    }
}

} // namespace
