// The web page the game may open at exit: read from the installed content alone, and only an
// http or https address is ever handed to the desktop.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "shell/exitpage.h"

namespace {

namespace fs = std::filesystem;

// The key may be any case and may be padded with spaces, and CRLF endings are read too. Other
// schemes, bare paths, an address with a space, other keys and empty text all give "".
TEST(ExitPage, OnlyAWebAddressFromTheShortcutsUrlLineIsTaken) {
    struct Case {
        const char* text;
        const char* address;
    } cases[] = {
        {"[InternetShortcut]\r\nURL=https://giftfall.example/more\r\n", "https://giftfall.example/more"},
        {"[InternetShortcut]\nurl = http://giftfall.example \n", "http://giftfall.example"},
        {"URL=file:///etc/passwd\n", ""},
        {"URL=fscommand\\wgame.exe\n", ""},
        {"URL=/usr/bin/xterm\n", ""},
        {"URL=javascript:alert(1)\n", ""},
        {"URL=https://giftfall.example/a b\n", ""},
        {"[InternetShortcut]\nIconFile=https://giftfall.example/\n", ""},
        {"", ""},
    };
    // The input text is printed with a failure.
    for (const Case& c : cases) EXPECT_EQ(shortcutAddress(c.text), c.address) << c.text;
}

class ExitPageFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test runs in parallel processes apart.
        root = fs::temp_directory_path() / ("exitpage-" + std::to_string(getpid()));
        // Leftovers from an earlier run under the same id are cleared first.
        fs::remove_all(root);
        home = root / "home";
        content = root / "content";
        fs::create_directories(home / "fscommand");
        fs::create_directories(content / "data");
        // The game's content and home roots point into the temporary tree, and cached lookups from
        // before are dropped.
        gamepath::setRoots(content.string(), home.string());
        gamepath::forgetCache();
    }
    void TearDown() override {
        fs::remove_all(root);
        gamepath::forgetCache();
    }
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        // The cache is dropped after each write, so the next lookup sees the new file.
        gamepath::forgetCache();
    }
    fs::path root;
    fs::path home;
    fs::path content;
};

// Whoever can leave a file in the player's folder must not get it opened or run at exit.
TEST_F(ExitPageFolders, NothingInThePlayersFolderIsEverHandedOver) {
    // A shortcut and a program in the player's folder, and one under its fscommand folder, must
    // all be ignored.
    write(home / "play.url", "[InternetShortcut]\nURL=https://elsewhere.example/\n");
    write(home / "fscommand" / "wgame.exe", "#!/bin/sh\n");
    write(home / "fscommand" / "play.url", "URL=https://elsewhere.example/\n");
    EXPECT_EQ(exitPageAddress(), "") << "the content has no exit page";

    write(content / "play.url", "[InternetShortcut]\nURL=https://giftfall.example/more\n");
    EXPECT_EQ(exitPageAddress(), "https://giftfall.example/more") << "the content's page, not the player's";

    // A file address is refused even when the content names one.
    write(content / "play.url", "[InternetShortcut]\nURL=file://" + (home / "play.url").string() + "\n");
    EXPECT_EQ(exitPageAddress(), "") << "a file is never handed over, not even by the content";
}

} // namespace
