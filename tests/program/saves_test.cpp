// The real executable when its saves are refused: a full disk or a forbidden write at a chosen
// save (through the writer's test seam) and a read-only player's folder. The old files stand
// whole, each failure is logged, the game plays on, and the player is told once.
#include <cstring>
#include <thread>

#include <sys/stat.h>

#include "program_fixture.h"

namespace {

// A game begun (saved at its intro), played, left through the in-game menu (saved again), and a
// second game begun.
constexpr const char* kPlay = R"(waitscreen logo 10000
press start 20000
waitscreen mainmenu 3000
wait 600
press action
waitscreen readyintro 5000
autoplay 3 60000
key ESCAPE
waitscreen resumemenu 1000
wait 700
press mainmenu
waitscreen confirm_dlg 1000
press ok
waitscreen mainmenu 2000
wait 600
press cube
waitscreen readyintro 5000
quit
)";

class RefusedSaves : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        errorLog = home.parent_path() / (home.filename().string() + ".stderr");
        fs::remove(errorLog);
        std::ofstream(home / "profiles.ini", std::ios::binary)
            << "[main]\r\ncurrent=0\r\n[users]\r\n0=anna\r\n";
    }
    void TearDown() override {
        fs::remove(errorLog);
        Program::TearDown();
    }
    fs::path profiles() const { return home / "data" / "profiles"; }
    // Every file below the player's folder with its bytes (the lock file aside).
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(home))
            if (entry.is_regular_file() && entry.path().filename() != "giftfall.lock")
                all[fs::relative(entry.path(), home).string()] = readFile(entry.path());
        return all;
    }
    // How often the player was told that progress cannot be saved (the message names the folder).
    int notices() const {
        const std::string text = readFile(errorLog);
        const std::string mark = "(" + home.string() + ")";
        int n = 0;
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) ++n;
        return n;
    }
};

TEST_F(RefusedSaves, AFullDiskOrAForbiddenWriteKeepsTheOldFilesAndThePlayerIsToldOnce) {
    ASSERT_EQ(runScript(kPlay, {"--frame-ms", "100"}), 0);
    const auto saved = files();
    ASSERT_TRUE(saved.count("data/profiles/anna.sav"));
    ASSERT_TRUE(saved.count("data/profiles/annacube.map"));
    EXPECT_EQ(notices(), 0);

    struct Case {
        const char* seam;   // GIFTFALL_TEST_SAVE_FAIL
        const char* logged; // in every failure's record
        bool everySave;     // every save of the run refused
    } cases[] = {
        {"1-:ENOSPC", "write( \"data\\profiles\\anna.sav\" ) = 28", true},
        {"1-:EACCES:create", "create( \"data\\profiles\\anna.sav\" ) = 13", true},
        {"1-:ENOSPC:commit", "commit( \"giftfall.commit\" ) = 28", true},
        {"2:ENOSPC", "write( \"data\\profiles\\anna.sav\" ) = 28", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seam);
        fs::remove(home / "gerr.log");
        fs::remove(errorLog);
        environment["GIFTFALL_TEST_SAVE_FAIL"] = c.seam;
        ASSERT_EQ(runScript(kPlay, {"--frame-ms", "100"}), 0) << "the game plays on";
        EXPECT_EQ(notices(), 1) << readFile(errorLog);
        const std::string log = readFile(home / "gerr.log");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        if (c.everySave) {
            EXPECT_EQ(files()["data/profiles/anna.sav"], saved.at("data/profiles/anna.sav"));
            EXPECT_EQ(files()["data/profiles/annacube.map"], saved.at("data/profiles/annacube.map"));
            EXPECT_EQ(files()["game.ini"], saved.at("game.ini"));
        }
        for (const auto& [path, bytes] : files()) EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
    }
}

TEST_F(RefusedSaves, AReadOnlyFolderLetsTheGameRunAndSaysSoOnce) {
    std::ofstream(home / "game.ini", std::ios::binary) << "[main]\r\nFullScreen=0\r\n";
    const auto before = files();
    fs::permissions(home, fs::perms(0555));
    unprivileged = true;
    const int code = runScript(kPlay, {"--frame-ms", "100"});
    fs::permissions(home, fs::perms(0755));
    if (code == kCannotDropPrivileges)
        GTEST_SKIP() << "running as root without CAP_SETPCAP: the power to ignore file permissions "
                        "cannot be given up, so no folder is read-only to the game";
    EXPECT_EQ(code, 0) << readFile(errorLog);
    EXPECT_EQ(notices(), 1) << readFile(errorLog);
    EXPECT_EQ(files(), before) << "nothing written, nothing left behind";
}

// Closing the terminal the game was started from (SIGHUP), a logout or a kill (SIGTERM), Ctrl+C
// (SIGINT): the game ends as closing its window ends it, the game in play and the settings saved,
// with exit code 0.
TEST_F(RefusedSaves, AnEndSignalSavesAndEndsInOrder) {
    constexpr const char* kPlayOn = "waitscreen logo 10000\nplayer anna\nstart quest 2\nautoplay 2 60000\n"
                                    "wait 86400000\n";
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(home / "game.ini");
        fs::remove_all(home / "data");
        const fs::path record = profiles() / "anna.sav";
        // Sent once the game has saved the level it began: it is playing then.
        std::thread sender([&] {
            for (int i = 0; i < 6000 && !(fs::exists(record) && running != 0); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (const pid_t pid = running) kill(pid, signal);
        });
        const int code = runScript(kPlayOn, {}, 120000);
        sender.join();
        EXPECT_EQ(code, 0) << "ended by signal " << endSignal << "\n" << readFile(errorLog);
        EXPECT_EQ(iniSection("main").count("music"), 1u) << "the settings are written at exit";
        EXPECT_GT(readFile(profiles() / "annaquest.map").size(), 30u) << "the board in play";
    }
}

} // namespace
