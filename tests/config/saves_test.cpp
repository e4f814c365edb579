// Saves that change several files at once, what a killed save leaves for the next start, and
// saves the system refuses (a full disk, a write not allowed): the old files always stand whole.
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "config/fileio.h"
#include "fixture.h"

namespace {

using Files = std::map<std::string, std::string>; // path below the player's folder -> bytes

// Fails (or ends the process at) the step numbered `at` of every save, counted from 0.
class StepTrap : public FileSaveObserver {
public:
    enum class Action { Fail, Die };
    StepTrap(int at, Action action, int error = ENOSPC) : at_(at), action_(action), error_(error) {}
    ~StepTrap() override { setFileSaveObserver(nullptr); }

    void saveBegins(const FileChange*, size_t) override { step_ = 0; }
    int beforeStep(FileSaveStep, const char*) override {
        if (step_++ != at_) return 0;
        if (action_ == Action::Die) _exit(0);
        return error_;
    }
    void saveFailed(const char* path, FileSaveStep step, int error) override {
        failures.push_back({path ? path : "", step, error});
    }
    int stepsSeen() const { return step_; }

    struct Failure {
        std::string path;
        FileSaveStep step;
        int error;
    };
    std::vector<Failure> failures;

private:
    int at_;
    Action action_;
    int error_;
    int step_ = 0;
};

class SaveTest : public ScratchFolders {
protected:
    // Every file below the player's folder (the lock file of a running game aside).
    Files filesOnDisk() const {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator(home))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), home).string()] = readBytes(entry.path());
        return files;
    }
    void giveOldFiles() {
        writeBytes(home / "data/profiles/anna.sav", "old record");
        writeBytes(home / "data/profiles/annaquest.map", "old board");
        writeBytes(home / "data/profiles/ANNAcube.map", "old cube");
        writeBytes(home / "data/profiles/annacube.map", "old cube 2");
    }
    // A new record and quest board, the cube board (both spellings) removed.
    int saveNew() {
        const std::string record = "new record", board = "new board";
        FileChange changes[3];
        changes[0].path = "data\\profiles\\anna.sav";
        changes[0].bytes = record.data();
        changes[0].size = record.size();
        changes[1].path = "data\\profiles\\annaquest.map";
        changes[1].bytes = board.data();
        changes[1].size = board.size();
        changes[2].path = "data\\profiles\\annacube.map";
        changes[2].remove = true;
        return fileSaveAll(changes, 3);
    }
    const Files kOld = {{"data/profiles/anna.sav", "old record"},
                        {"data/profiles/annaquest.map", "old board"},
                        {"data/profiles/ANNAcube.map", "old cube"},
                        {"data/profiles/annacube.map", "old cube 2"}};
    const Files kNew = {{"data/profiles/anna.sav", "new record"},
                        {"data/profiles/annaquest.map", "new board"}};
};

TEST_F(SaveTest, SeveralFilesChangeTogether) {
    giveOldFiles();
    ASSERT_EQ(saveNew(), 0);
    EXPECT_EQ(filesOnDisk(), kNew) << "written, both spellings removed, no journal or temporary left";
}

// A save refused at any one of its steps, as a full disk or a forbidden write would refuse it:
// before the journal is in place nothing has changed; after it, the next start finishes the save.
// Either way the player's files are all old or all new, never a mix, and nothing else is left.
TEST_F(SaveTest, ASaveRefusedAtAnyStepLeavesTheOldFilesOrTheNewOnes) {
    int steps = 0;
    {
        StepTrap counter(-1, StepTrap::Action::Fail);
        setFileSaveObserver(&counter);
        giveOldFiles();
        ASSERT_EQ(saveNew(), 0);
        steps = counter.stepsSeen();
    }
    ASSERT_GE(steps, 10) << "3 file steps per file, the journal's 4, the renames and removals";
    for (int error : {ENOSPC, EACCES}) {
        for (int at = 0; at < steps; ++at) {
            SCOPED_TRACE("step " + std::to_string(at) + ", error " + std::to_string(error));
            fs::remove_all(home);
            giveOldFiles();
            StepTrap trap(at, StepTrap::Action::Fail, error);
            setFileSaveObserver(&trap);
            EXPECT_EQ(saveNew(), -1);
            ASSERT_EQ(trap.failures.size(), 1u) << "the failure is reported once";
            EXPECT_EQ(trap.failures[0].error, error);
            const Files afterFailure = filesOnDisk();
            setFileSaveObserver(nullptr);
            fileRecoverSaves();
            const Files recovered = filesOnDisk();
            EXPECT_TRUE(recovered == kOld || recovered == kNew);
            if (trap.failures[0].step < FileSaveStep::Rename) {
                EXPECT_EQ(afterFailure, kOld) << "refused before the point of no return";
            } else {
                EXPECT_EQ(recovered, kNew) << "finished after the point of no return";
            }
        }
    }
}

// The process killed at every step of a save: the next start's recovery leaves the old files
// or the new ones, whole, and no temporary file.
TEST_F(SaveTest, AKillAtAnyStepLeavesTheOldFilesOrTheNewOnes) {
    int steps = 0;
    {
        StepTrap counter(-1, StepTrap::Action::Fail);
        setFileSaveObserver(&counter);
        giveOldFiles();
        ASSERT_EQ(saveNew(), 0);
        steps = counter.stepsSeen();
    }
    int sawOld = 0, sawNew = 0;
    for (int at = 0; at <= steps; ++at) {
        SCOPED_TRACE("killed before step " + std::to_string(at));
        fs::remove_all(home);
        giveOldFiles();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StepTrap trap(at, StepTrap::Action::Die);
            setFileSaveObserver(&trap);
            saveNew();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_GE(fileRecoverSaves(), 0);
        const Files recovered = filesOnDisk();
        sawOld += recovered == kOld;
        sawNew += recovered == kNew;
        EXPECT_TRUE(recovered == kOld || recovered == kNew) << recovered.size() << " files";
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 1) << "killed during the renames, finished by the next start";
}

TEST_F(SaveTest, OnlyTheWritersOwnLeftoversGo) {
    struct Case {
        const char* path; // below the player's folder
        bool stray;       // a temporary file the writer left there
    } cases[] = {
        {"game.ini.tmp4242.0", true},
        {"profiles.ini.tmp1.2", true},
        {"giftfall.probe.tmp9.9", true},
        {"data/profiles/anna.sav.tmp17.3", true},
        {"data/profiles/annaquest.map.tmp17.4", true},
        {"Data/Profiles/ANNA.SAV.tmp17.5", true}, // the writer matches folders and files in any case
        {"data/profiles/giftfall.probe.tmp3.1", true},
        // The player's folder may be shared: a name that only looks like the writer's is kept.
        {"Documents/taxes/return.tmp2024.12", false},
        {"notes.txt.tmp1.1", false},
        {"data/notes.sav.tmp1.1", false},
        {"data/profiles/letter.txt.tmp1.1", false},
        {"data/profiles/old/anna.sav.tmp1.1", false},
        {"game.ini.tmp", false},
        {"notes.tmp", false},
        {"x.tmp1", false},
        {"x.tmp.1", false},
        {".tmp1.2", false},
        {"x.tmpa.1", false},
        {"x.tmp1.b", false},
    };
    writeBytes(home / "game.ini", "kept");
    writeBytes(home / "data/profiles/anna.sav", "kept");
    int strays = 0;
    for (const Case& c : cases) {
        writeBytes(home / c.path, c.stray ? "stray" : "kept");
        strays += c.stray;
    }
    EXPECT_EQ(fileRecoverSaves(), strays);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(home / c.path), !c.stray) << c.path;
    for (const auto& [path, bytes] : filesOnDisk()) EXPECT_EQ(bytes, "kept") << path;
}

// The journal lies in the player's folder, so it is outside input: one that names a path
// outside the folder, or a "temporary" file that is not its target's, is dropped untouched.
TEST_F(SaveTest, AJournalThatLeavesTheFolderIsIgnored) {
    using namespace std::string_literals;
    writeBytes(root / "outside", "kept");
    writeBytes(home / "game.ini", "kept");
    writeBytes(home / "other.ini.tmp1.1", "stray");
    const std::string journals[] = {
        "R\0../outside\0"s,
        "W\0other.ini.tmp1.1\0game.ini\0"s,
        "W\0game.ini.tmp1.1\0../outside\0"s,
        "R\0/etc/passwd\0"s,
        "X\0game.ini\0"s,
        "R\0game.ini"s, // cut short
    };
    for (const std::string& journal : journals) {
        writeBytes(home / "giftfall.commit", journal);
        fileRecoverSaves();
        EXPECT_EQ(readBytes(root / "outside"), "kept");
        EXPECT_EQ(readBytes(home / "game.ini"), "kept");
        EXPECT_FALSE(fs::exists(home / "giftfall.commit"));
    }
}

TEST_F(SaveTest, RemovingWhatIsNotThereIsNoFailure) {
    FileChange removal;
    removal.path = "data\\profiles\\nobodyquest.map";
    removal.remove = true;
    EXPECT_EQ(fileSaveAll(&removal, 1), 0);
}

// A child process without the power to ignore file permissions (the tests may run as root).
int asUnprivileged(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(SaveTest, AReadOnlyFolderRefusesSavesAndKeepsItsFiles) {
    writeBytes(home / "game.ini", "old");
    fs::create_directories(home / "data/profiles");
    fs::permissions(root, fs::perms(0755));
    fs::permissions(home, fs::perms(0555));
    fs::permissions(home / "data", fs::perms(0555));
    fs::permissions(home / "data/profiles", fs::perms(0555));
    EXPECT_EQ(asUnprivileged([] {
                  const bool canSave = fileCanSave();
                  const int saved = fileSaveWhole("game.ini", "new", 3);
                  return canSave ? 1 : saved == -1 ? 0 : 2;
              }),
              0);
    for (const fs::path& folder : {home, home / "data", home / "data/profiles"})
        fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(readBytes(home / "game.ini"), "old");
    EXPECT_TRUE(fileCanSave());
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home)) ++entries;
    EXPECT_EQ(entries, 2) << "game.ini and data: the probe leaves nothing";
}

} // namespace
