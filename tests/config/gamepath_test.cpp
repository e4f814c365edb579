/*
 * Tests the game path layer, which maps names written with backslashes and in any letter case onto
 * two roots. The content tree is only read; the player's folder overlays it and takes every write.
 * Each test gets fresh roots under the temp directory, with the player's folder nested several
 * levels deep and not created beforehand, so the first write has to make the missing folders. The
 * tests cover case-blind lookup, the overlay, names that would leave the roots, the cache noticing
 * new files, and finding the content folder from an executable's folder.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "config/gamepath.h"

namespace fs = std::filesystem;

namespace {

// Reads to the end and closes the file, so callers can pass a freshly opened stream straight in.
std::string readAll(FILE* file) {
    std::string text;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class GamePathTest : public ::testing::Test {
protected:
    fs::path root;
    fs::path content;
    fs::path home;

    void SetUp() override {
        root = fs::temp_directory_path() / ("gamepath-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        content = root / "content";
        home = root / "home" / "nested" / "giftfall";
        fs::create_directories(content);
        gamepath::setRoots(content.string(), home.string());
    }
    void TearDown() override { fs::remove_all(root); }
};

// The names mix case and separators and include a doubled backslash and a "." segment; each must
// reach the same file.
TEST_F(GamePathTest, FindsContentWhateverTheCaseAndSeparators) {
    writeFile(content / "data" / "sound" / "sound.ini", "library");
    for (const char* name : {"DATA\\SOUND\\sound.ini", "data\\sound\\sound.ini", "Data/Sound/SOUND.INI",
                             "data\\\\sound\\.\\sound.ini"}) {
        FILE* file = gamepath::open(name, "rb");
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(readAll(file), "library") << name;
    }
}

// The write lands in the player's folder under the spelling it was given, because no file of that
// name exists there yet. Later reads then prefer it, while the content copy stays as it was.
TEST_F(GamePathTest, PlayerFolderOverlaysContentAndTakesEveryWrite) {
    writeFile(content / "game.ini", "defaults");
    ASSERT_EQ(readAll(gamepath::open("game.ini", "rb")), "defaults");

    FILE* out = gamepath::open("GAME.INI", "wb");
    ASSERT_NE(out, nullptr);
    fputs("mine", out);
    fclose(out);

    EXPECT_EQ(readAll(gamepath::open("game.ini", "rb")), "mine");
    std::ifstream untouched(content / "game.ini");
    std::string text;
    untouched >> text;
    EXPECT_EQ(text, "defaults");
    EXPECT_TRUE(fs::exists(home / "GAME.INI"));
}

// The second write uses different case for the folders and must reuse "data/profiles" rather than
// create a parallel "DATA" folder.
TEST_F(GamePathTest, WritesCreateFoldersAndReuseExistingSpelling) {
    FILE* out = gamepath::open("data\\profiles\\annaquest.map", "wb");
    ASSERT_NE(out, nullptr);
    fclose(out);
    out = gamepath::open("DATA\\PROFILES\\anna.sav", "wb");
    ASSERT_NE(out, nullptr);
    fclose(out);
    EXPECT_TRUE(fs::exists(home / "data" / "profiles" / "annaquest.map"));
    EXPECT_TRUE(fs::exists(home / "data" / "profiles" / "anna.sav"));
    EXPECT_FALSE(fs::exists(home / "DATA"));

    // Removal is case-blind too, and afterwards nothing of that name can be read.
    EXPECT_TRUE(gamepath::remove("Data\\Profiles\\ANNA.SAV"));
    EXPECT_EQ(gamepath::open("data\\profiles\\anna.sav", "rb"), nullptr);
}

// Only files in the player's folder can be removed; a content file gives false and stays on disk.
TEST_F(GamePathTest, ContentIsNeverRemoved) {
    writeFile(content / "data" / "levels" / "basecube.map", "x");
    EXPECT_FALSE(gamepath::remove("data\\levels\\basecube.map"));
    EXPECT_TRUE(fs::exists(content / "data" / "levels" / "basecube.map"));
}

// Each name must be refused by both resolvers and by opening for both reading and writing. This
// includes "data\\..", which names the content root itself rather than a file.
TEST_F(GamePathTest, RefusesNamesThatLeaveTheRoots) {
    writeFile(root / "secret.txt", "secret");
    writeFile(content / "data" / "ok.txt", "ok");
    for (const char* name : {"..\\secret.txt", "data\\..\\..\\secret.txt", "/etc/passwd", "\\etc\\passwd",
                             "C:\\secret.txt", "", "data\\..", ".."}) {
        std::string real;
        EXPECT_FALSE(gamepath::resolveRead(name, real)) << name;
        EXPECT_FALSE(gamepath::resolveWrite(name, real)) << name;
        EXPECT_EQ(gamepath::open(name, "rb"), nullptr) << name;
        EXPECT_EQ(gamepath::open(name, "wb"), nullptr) << name;
    }
    // The refused write of "..\\secret.txt" must not have created it beside the player's folder.
    EXPECT_FALSE(fs::exists(root / "home" / "secret.txt"));
}

TEST_F(GamePathTest, NewFilesAreSeenDespiteTheCache) {
    std::string real;
    // The first lookup fails before the file exists; the later lookup must still find the new file
    // under any case.
    EXPECT_FALSE(gamepath::resolveRead("data\\profiles\\bob.sav", real));
    FILE* out = gamepath::open("data\\profiles\\bob.sav", "wb");
    ASSERT_NE(out, nullptr);
    fclose(out);
    EXPECT_TRUE(gamepath::resolveRead("DATA\\PROFILES\\BOB.SAV", real));
    EXPECT_EQ(real, (home / "data" / "profiles" / "bob.sav").string());
}

// When two files differ only in case, the exact spelling is chosen over a case-blind match.
TEST_F(GamePathTest, ExactSpellingWinsOverCaseBlindMatch) {
    writeFile(content / "fonts" / "a.txt", "lower");
    writeFile(content / "fonts" / "A.txt", "upper");
    EXPECT_EQ(readAll(gamepath::open("fonts\\A.txt", "rb")), "upper");
    EXPECT_EQ(readAll(gamepath::open("fonts\\a.txt", "rb")), "lower");
}

TEST_F(GamePathTest, ContentIsFoundFromTheExecutablesFolder) {
    // An installed game: the executable in <prefix>/bin or <prefix>/games, the content where
    // installing puts it relative to that folder.
    const fs::path prefix = root / "prefix";
    // weakly_canonical folds the ".." parts of the relative install path, so the expected path
    // compares equal as a string.
    const fs::path installed =
        fs::weakly_canonical(prefix / "bin" / gamepath::installedContentFromExecutable());
    fs::create_directories(installed / "data");
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "games");
    // A build tree: the content beside the executable, and an installed tree next to it too.
    const fs::path build = root / "build";
    fs::create_directories(build / "data");
    fs::create_directories(build / gamepath::installedContentFromExecutable() / "data");
    const fs::path bare = root / "elsewhere" / "bare";
    fs::create_directories(bare);

    const struct {
        fs::path executableFolder;
        fs::path contentRoot;
    } cases[] = {
        {prefix / "bin", installed},
        {prefix / "games", installed},
        {build, build},
        {bare, bare}, // nothing anywhere: the folder itself, where the messages then point
    };
    // An executable in bin or games finds the installed tree. The build folder has both its own
    // data and an installed tree, and its own folder wins. A folder with neither falls back to
    // itself.
    for (const auto& c : cases)
        EXPECT_EQ(gamepath::contentRootBeside(c.executableFolder.string()), c.contentRoot.string())
            << c.executableFolder;
    EXPECT_NE(std::string(gamepath::installedContentFromExecutable()).find("giftfall"), std::string::npos);
}

} // namespace
