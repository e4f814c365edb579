// The settings file mended at start-up: what cannot be read goes, what is out of range comes
// back into it, and what the game reads is the same before and after for everything else.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "config/ini.h"
#include "shell/settingsfile.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }
std::string textOf(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// Each case feeds raw bytes to repairSettings and checks the rewritten bytes and two counts.
// Together the cases show two things: any rewrite uses CRLF line ends, and a file with nothing
// dropped or changed comes back exactly as given, LF ends and odd spacing included.
TEST(SettingsRepair, KeepsWhatCanBeReadAndBringsSettingsIntoRange) {
    const struct {
        const char* what;
        std::string file;
        std::string mended; // the file afterwards
        // dropped counts whole lines removed, section headers included; in the repeated-section
        // case x=2, [MAIN] and y=3 make three. changedValues counts values rewritten into range.
        int dropped, changedValues;
    } cases[] = {
        {"a good file stays byte for byte",
         "[main]\r\nmusic=0.600000\r\nFullScreen=0\r\n\r\n[highscores]\r\nname0=No\xEBl\r\n",
         "[main]\r\nmusic=0.600000\r\nFullScreen=0\r\n\r\n[highscores]\r\nname0=No\xEBl\r\n", 0, 0},
        {"random bytes before the first section", "\x93\xFF\x01junk\r\n=\xE2x\n[main]\r\nmusic=0.5\r\n",
         "[main]\r\nmusic=0.5\r\n", 2, 0},
        {"a volume below 0", "[main]\nmusic=-5\n", "[main]\r\nmusic=0.000000\r\n", 0, 1},
        {"a volume beyond the double range of a float", "[main]\nsound=1e308\n",
         "[main]\r\nsound=1.000000\r\n", 0, 1},
        {"no number at all", "[main]\nsound=inf\nmusic=nan\nx=abc\ny=12abc\n", "[main]\r\n", 4, 0},
        {"a flag", "[main]\nFullScreen=7\nNOTCustom=-1\n", "[main]\r\nFullScreen=1\r\nNOTCustom=0\r\n", 0, 2},
        {"a window size", "[main]\nxs=99999999999\nys=-3\n", "[main]\r\nxs=32767\r\nys=0\r\n", 0, 2},
        {"a language", "[main]\nLanguage=xx\n[other]\nLanguage=de\n", "[main]\r\n[other]\r\nLanguage=de\r\n",
         1, 0},
        {"high scores", "[highscores]\nscore0=-40\nscore1=12x\nscore2=300\n",
         "[highscores]\r\nscore0=0\r\nscore2=300\r\n", 1, 1},
        {"a repeated section and key are never read", "[main]\nx=1\nx=2\n[MAIN]\ny=3\n", "[main]\r\nx=1\r\n",
         3, 0},
        {"a broken header hides what follows it", "[main\nx=1\n[ok]\ny=2\n", "[ok]\r\ny=2\r\n", 2, 0},
        {"control bytes",
         "[main]\nname=Gift\x07"
         "fall\nxs=800\n",
         "[main]\r\nxs=800\r\n", 1, 0},
        {"a key the game does not know stays", "[main]\nfuture = yes \n", "[main]\nfuture = yes \n", 0, 0},
        {"the value's own spelling stays", "[main]\nmusic = 2\n", "[main]\r\nmusic = 1.000000\r\n", 0, 1},
    };
    // The case description is streamed into every failure message, so a failing case names itself.
    for (const auto& c : cases) {
        // repairSettings works on bytes alone. No file, path root or loaded ini data is involved,
        // unlike the fixture tests below.
        const SettingsRepair repair = repairSettings(bytesOf(c.file));
        EXPECT_EQ(textOf(repair.bytes), c.mended) << c.what;
        EXPECT_EQ(repair.dropped, c.dropped) << c.what;
        EXPECT_EQ(repair.mended, c.changedValues) << c.what;
    }
}

// Each test gets a scratch tree named by process id and test name, so tests running as parallel
// processes never share a folder.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        scratch =
            fs::temp_directory_path() / ("giftfall-settings-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes any tree left by an earlier run with the same name before the content and home
        // roots are created.
        fs::remove_all(scratch);
        fs::create_directories(scratch / "content");
        fs::create_directories(scratch / "home");
        // Points the game's content and player folders into the scratch tree. Dropping cached
        // lookups and loaded ini data keeps anything from a previous test from leaking in.
        gamepath::setRoots((scratch / "content").string(), (scratch / "home").string());
        gamepath::forgetCache();
        iniRelease();
    }
    void TearDown() override {
        // Loaded ini data is released before the folder it came from is deleted.
        iniRelease();
        fs::remove_all(scratch);
    }
    fs::path scratch;
};

// Mended once: written to the player's folder, read back in range, and left alone after that.
TEST_F(SettingsFile, MendedOnceInThePlayersFolder) {
    // Only the shipped copy exists, and it is already in range, so mending reports false and
    // nothing is copied into the player's folder.
    std::ofstream(scratch / "content" / "game.ini", std::ios::binary) << "[main]\r\nmusic=0.6\r\n";
    EXPECT_FALSE(mendSettingsFile()) << "the shipped file is good";
    EXPECT_FALSE(fs::exists(scratch / "home" / "game.ini"));

    // A player copy with garbage before the first section and two volumes out of range.
    std::ofstream(scratch / "home" / "game.ini", std::ios::binary)
        << "\xFF\xFE garbage\n[main]\nmusic=-5\nsound=1e308\n";
    // Cached lookups are dropped so the player copy just written is the one found.
    gamepath::forgetCache();
    // True means a file was rewritten. The values read right after show that the mended data is
    // what the game sees.
    EXPECT_TRUE(mendSettingsFile());
    EXPECT_EQ(iniGetFloat("game.ini", "main", "music"), 0.0);
    EXPECT_EQ(iniGetFloat("game.ini", "main", "sound"), 1.0);
    // Loaded ini data is released before the file on disk is checked and mended a second time.
    iniRelease();
    std::ifstream in(scratch / "home" / "game.ini", std::ios::binary);
    // The garbage line is dropped, -5 becomes 0.000000 and 1e308 becomes 1.000000, with CRLF line
    // ends throughout.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "[main]\r\nmusic=0.000000\r\nsound=1.000000\r\n");
    // The rewritten file is already in range, so a second pass has nothing to do.
    EXPECT_FALSE(mendSettingsFile()) << "mended once";
}

} // namespace
