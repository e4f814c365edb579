// The script's "player" command chooses the player as the player list does: the list as the
// game reads it, a new name only one the name entry would take, and the list written whole.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "config/ini.h"
#include "core/playerdata.h"
#include "shell/gamecommands.h"

namespace {

namespace fs = std::filesystem;

class ScriptPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("giftfall-scriptplayer-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home);
        fs::create_directories(home / "content");
        gamepath::setRoots((home / "content").string(), home.string());
    }
    void TearDown() override {
        iniRelease();
        fs::remove_all(home);
    }
    std::string profiles() const {
        std::ifstream in(home / "profiles.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path home;
};

TEST_F(ScriptPlayer, ChoosesAListedPlayerOrAddsAValidName) {
    const std::string kAnnaBob = "[main]\r\ncurrent=0\r\n[users]\r\n0=Anna\r\n1=Bob\r\n";
    struct Case {
        std::string before; // "profiles.ini", empty for none
        std::string name;
        bool chosen;
        std::string after; // "profiles.ini"
        const char* current;
    } cases[] = {
        {"", "anna", true, "[main]\r\ncurrent=0\r\n[users]\r\n0=anna\r\n", "anna"},
        {kAnnaBob, "BOB", true, "[main]\r\ncurrent=1\r\n[users]\r\n0=Anna\r\n1=Bob\r\n", "Bob"},
        {kAnnaBob, "Cy", true, "[main]\r\ncurrent=2\r\n[users]\r\n0=Anna\r\n1=Bob\r\n2=Cy\r\n", "Cy"},
        // A name listed twice is one player; the list written back holds it once.
        {"[main]\r\ncurrent=0\r\n[users]\r\n0=Anna\r\n1=ANNA\r\n2=Bob\r\n", "bob", true,
         "[main]\r\ncurrent=1\r\n[users]\r\n0=Anna\r\n1=Bob\r\n", "Bob"},
        // Names the next start would leave out are refused, the list and the player kept.
        {kAnnaBob, "Christinas", false, kAnnaBob, "Anna"},
        {kAnnaBob, "a\tb", false, kAnnaBob, "Anna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iniRelease();
        fs::remove(home / "profiles.ini");
        if (!c.before.empty()) std::ofstream(home / "profiles.ini", std::ios::binary) << c.before;
        gamepath::forgetCache();
        loadCurrentPlayer();
        currentPlayer().tipsEnabled = 0;
        EXPECT_EQ(scriptSelectPlayer(c.name), c.chosen);
        EXPECT_EQ(profiles(), c.after);
        EXPECT_STREQ(currentPlayer().name, c.current);
        iniRelease();
        loadCurrentPlayer();
        EXPECT_STREQ(currentPlayer().name, c.current) << "the next start";
    }
}

} // namespace
