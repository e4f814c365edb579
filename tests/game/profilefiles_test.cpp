/*
 * Checks how a player's name becomes the names of their profile files, and what deleting a player
 * removes. The pure tests run profileFileStem, profileFilePath and profileBoardPath on plain and
 * hostile names. They split each path to prove it is one file directly under data\profiles, and
 * check every pair of names so that two names share a file exactly when samePlayerName calls them
 * one player. The on-disk tests use the ScratchHome player folder: saveAll writes each file with
 * the name as its content, and filesOnDisk lists what is left for comparison.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "config/fileio.h"
#include "core/playerdata.h"
#include "game/profilefiles.h"
#include "scratch.h"

namespace {

// Five file kinds, looped over by every test; the on-disk test expects each name to own one file
// per entry, so 13 hostile names give 65 files.
constexpr ProfileFile kAllFiles[] = {ProfileFile::Progress, ProfileFile::QuestBoard, ProfileFile::ActionBoard,
                                     ProfileFile::CubeBoard, ProfileFile::OwnLevels};

// A name at the nine-byte limit made only of byte 0xFF; its expected stem below is nine two-byte
// sequences, eighteen bytes.
const std::string kNineFF(9, '\xFF');

// Names a player may type (any byte 32 ... 255, up to nine) that must not reach outside the
// profiles folder or onto another player's files.
const std::vector<std::string> kHostileNames = {
    "../x", "a/b", "a\\b", ".", "..", "...", "%", "%25", "a%2Fb", ".hidden", "x/../../y", "C:x", kNineFF,
};

// The stems only ever hold two-byte sequences (Latin-1 letters), so anything else fails.
bool validUtf8(const std::string& text) {
    // ASCII bytes pass as they are; a lead byte 0xC2 ... 0xDF passes only when a byte with top
    // bits 10 follows. Longer sequences and a lead at the end return false. Example: C3 A4 passes,
    // while a lone C3 at the end fails the i + 1 check.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) continue;
        if (c < 0xC2 || c > 0xDF || i + 1 >= text.size() ||
            (static_cast<uint8_t>(text[i + 1]) & 0xC0) != 0x80)
            return false;
        // Steps over the continuation byte just checked so it is not taken for a lead.
        ++i;
    }
    return true;
}

// Folds only A ... Z; bytes from 0x80 up stay unchanged, so Latin-1 and UTF-8 capitals keep their
// case here.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Slash, backslash, dot and percent become %XX with upper-case hex, as do bytes such as 0x7F and
// 0xD7. That is why "a%2Fb" turns into "a%252Fb" and cannot meet the stem of "a/b".
TEST(ProfileFileNames, StemsOfPlainAndHostileNames) {
    const struct {
        std::string name;
        std::string stem;
    } cases[] = {
        {"Anna", "Anna"},
        {"anna", "anna"},
        {"Bob Smith-2_x", "Bob Smith-2_x"},
        {"../x", "%2E%2E%2Fx"},
        {"a/b", "a%2Fb"},
        {"a\\b", "a%5Cb"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"%", "%25"},
        {"a%2Fb", "a%252Fb"},
        {"\xC4nna", "\xC3\xA4nna"}, // Änna: Latin-1 letters become lower-case UTF-8
        {"\xE4NNA", "\xC3\xA4NNA"},
        {"\xDF\xFF", "\xC3\x9F\xC3\xBF"}, // ß and ÿ have no capital to fold
        {"\xD7\xF7\xA9\x7F", "%D7%F7%A9%7F"},
        {kNineFF, "\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(profileFileStem(c.name.c_str()), c.stem) << c.name;
    // A null name is accepted and gives the empty stem, like "".
    EXPECT_EQ(profileFileStem(nullptr), "");
}

// Each kind adds its own suffix straight after the stem, always inside data\profiles; puzzle mode
// has no board file, so profileBoardPath returns "".
TEST(ProfileFileNames, TheFourFilesOfAPlayer) {
    EXPECT_EQ(profileFilePath("a/b", ProfileFile::Progress), "data\\profiles\\a%2Fb.sav");
    EXPECT_EQ(profileFilePath("a/b", ProfileFile::QuestBoard), "data\\profiles\\a%2Fbquest.map");
    EXPECT_EQ(profileFilePath("a/b", ProfileFile::ActionBoard), "data\\profiles\\a%2Fbaction.map");
    EXPECT_EQ(profileFilePath("a/b", ProfileFile::CubeBoard), "data\\profiles\\a%2Fbcube.map");
    EXPECT_EQ(profileBoardPath("Anna", MODE_QUEST), "data\\profiles\\Annaquest.map");
    EXPECT_EQ(profileBoardPath("Anna", MODE_ACTION), "data\\profiles\\Annaaction.map");
    EXPECT_EQ(profileBoardPath("Anna", MODE_CUBE), "data\\profiles\\Annacube.map");
    EXPECT_EQ(profileBoardPath("Anna", MODE_PUZZLE), "");
    for (ProfileFile file : kAllFiles) EXPECT_EQ(profileFilePath("", file), "") << "no player, no file";
}

// Splitting must give exactly data, profiles and one name with no leading dot and only ASCII or
// two-byte UTF-8. Three parts means no separator from the name survived, so no path climbs out or
// into a subfolder.
TEST(ProfileFileNames, EveryPathStaysOneValidFileInTheProfilesFolder) {
    for (const std::string& name : kHostileNames) {
        for (ProfileFile file : kAllFiles) {
            const std::string path = profileFilePath(name.c_str(), file);
            std::string parts[8];
            int count = 0;
            ASSERT_TRUE(gamepath::splitGamePath(path.c_str(), parts, 8, count)) << name;
            ASSERT_EQ(count, 3) << path;
            EXPECT_EQ(parts[0], "data");
            EXPECT_EQ(parts[1], "profiles");
            EXPECT_NE(parts[2][0], '.') << path << ": no hidden file";
            EXPECT_TRUE(validUtf8(parts[2])) << path;
        }
    }
}

// Every ordered pair is tried, each name with itself included. Spaces around a name, kind-like
// suffixes (Annaquest, Annaq) and escaped look-alikes (a%2fb, %2E) must each get files of their
// own.
TEST(ProfileFileNames, DifferentPlayersNeverShareAFile) {
    std::vector<std::string> names = kHostileNames;
    names.insert(names.end(),
                 {"Anna", "anna", "ANNA", "Anna2", "Annaquest", "Annaq", "\xC4nna", "\xE4nna", "\xE4NNA",
                  "a%2fb", "%2E", "Anna ", " Anna", "\xDF", "\xFF", "\xD7", "\xF7", "\xC0", "\xE0"});
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            const bool same = samePlayerName(a.c_str(), b.c_str());
            // Files are matched without regard to ASCII case on disk, so compare them that way.
            std::set<std::string> filesOfA;
            for (ProfileFile file : kAllFiles) filesOfA.insert(lowerAscii(profileFilePath(a.c_str(), file)));
            for (ProfileFile file : kAllFiles) {
                // All of a's kinds are in the set, so b's file of one kind matching a's file of
                // another kind also counts as shared.
                const bool shared = filesOfA.count(lowerAscii(profileFilePath(b.c_str(), file))) != 0;
                EXPECT_EQ(shared, same) << "'" << a << "' and '" << b << "'";
            }
        }
    }
}

// saveAll stores each file with the name itself as content, so reading a file back shows which
// name wrote it last.
class ProfileFilesOnDisk : public ScratchHome {
protected:
    void saveAll(const std::string& name) {
        for (ProfileFile file : kAllFiles) {
            const std::string path = profileFilePath(name.c_str(), file);
            ASSERT_EQ(fileSaveWhole(path.c_str(), name.data(), name.size()), 0) << path;
        }
    }
    // Every file under the player's folder, relative to it.
    std::set<std::string> filesOnDisk() const {
        std::set<std::string> files;
        // Walks subfolders too, so a file that landed in another folder under home still shows up
        // and fails the folder check.
        for (const auto& entry : fs::recursive_directory_iterator(home))
            if (!entry.is_directory()) files.insert(fs::relative(entry.path(), home).string());
        return files;
    }
};

TEST_F(ProfileFilesOnDisk, HostileNamesWriteOnlyIntoTheProfilesFolder) {
    for (const std::string& name : kHostileNames) saveAll(name);
    const std::set<std::string> files = filesOnDisk();
    EXPECT_EQ(files.size(), kHostileNames.size() * std::size(kAllFiles)) << "every name has files of its own";
    for (const std::string& file : files) EXPECT_EQ(fs::path(file).parent_path(), "data/profiles") << file;
    // Reading back each progress file proves no later name with the same stem overwrote it.
    for (const std::string& name : kHostileNames) {
        std::vector<uint8_t> bytes;
        const std::string path = profileFilePath(name.c_str(), ProfileFile::Progress);
        ASSERT_EQ(fileLoadWhole(path.c_str(), bytes), kFileOk);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), name) << "each reads back its own file";
    }
}

// Deletions in turn, where each player below has all their files: a name removes exactly its own, in
// any letter case they were written, and never those of a name that looks like its escaped or
// unescaped form.
TEST_F(ProfileFilesOnDisk, DeletingAPlayerRemovesExactlyItsFiles) {
    // The deletions below run in order against this one shared state, so each expected count
    // depends on the deletions before it.
    for (const char* name :
         {"Anna", "Anna2", "Annaquest", "Bob", "a/b", "a%2Fb", "\xC4nna", "../x", "x", "%2F", "b", "..", "."})
        saveAll(name);
    // "Anna" under another spelling of the same name.
    writeBytes(profiles() / "ANNA.sav", "old");

    // Worked counts: "anna" removes Anna's five files plus ANNA.sav, six in all. Later, "Anna"
    // finds nothing left and returns 0.
    const struct {
        const char* name;
        int removed;
        const char* why;
    } deletions[] = {
        {"anna", 6, "both spellings of Anna.sav"},
        {"a/b", 5, ""},
        {"\xE4NNA", 5, "Latin-1 letters compare without case too"},
        {"../x", 5, "not x's"},
        {"%2F", 5, "not a/b's escaped form"},
        {"..", 5, "not the folder above"},
        {".", 5, ""},
        {"Anna", 0, "nothing left; missing files are skipped"},
        {"", 0, "no player, no file"},
    };
    for (const auto& d : deletions)
        EXPECT_EQ(deleteProfileFiles(d.name), d.removed) << d.name << ": " << d.why;

    std::set<std::string> expected;
    for (const char* kept : {"Anna2", "Annaquest", "Bob", "a%2Fb", "x", "b"})
        for (ProfileFile file : kAllFiles) {
            std::string path = profileFilePath(kept, file);
            // Game paths use backslashes while the listing is compared with '/', so the separators
            // are turned first.
            std::replace(path.begin(), path.end(), '\\', '/');
            expected.insert(path);
        }
    EXPECT_EQ(filesOnDisk(), expected) << "the players never deleted keep their files";
}

} // namespace
