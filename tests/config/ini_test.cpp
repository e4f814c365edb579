/*
 * Tests the INI layer: getters that search a cached file's bytes, setters that edit those bytes
 * and write the whole file through to the player's folder, and IniDocument used directly on a byte
 * vector. The engine keeps one file cached and reloads only when another name is asked for or the
 * cache is released. That is why the table-driven tests call iniRelease before each case. IniTest
 * writes its fixtures into the player's folder and reads them back from there, since every write
 * lands there too. The last two tests feed truncated and garbage bytes to IniDocument and expect
 * reads, edits and later sets to keep working.
 */
#include <climits>
#include <cstring>
#include <vector>

#include "config/fileio.h"
#include "config/ini.h"
#include "fixture.h"

namespace {

using namespace std::string_literals;

class IniTest : public ScratchFolders {
protected:
    // Names the file in the player's folder (where every write goes).
    void givenFile(const std::string& bytes, const char* name = "game.ini") {
        // Goes through writeBytes so the path cache also forgets, and a file written between cases
        // is found.
        writeBytes(home / name, bytes);
    }
    // Reads the player's copy straight from disk, bypassing the INI cache.
    std::string onDisk(const char* name = "game.ini") { return readBytes(home / name); }
};

struct GetCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    std::string expected;
};

// Each row gives file bytes, a section and key, and the expected text. For example, "Key = value
// " returns "value  ": the blanks before the value are skipped but trailing ones stay. A missing
// value comes back as an empty string.
TEST_F(IniTest, GetterFollowsTheSearchRules) {
    const GetCase cases[] = {
        {"trailing blanks stay", "[main]\r\nKey = value  \r\n", "main", "key", "value  "},
        {"run of = skipped", "[main]\nkey==x\n", "main", "key", "x"},
        {"empty value", "[main]\nkey=\nother=1\n", "main", "key", ""},
        {"names ignore case, last line without end", "[Main]\nVOLUME=5", "main", "volume", "5"},
        {"blanks inside brackets", "[ main ]\nkey=1\n", "main", "key", ""},
        {"before the first header never found", "key=outside\n[main]\nkey=inside\n", "main", "key", "inside"},
        {"not taken from before the header", "key=outside\n[main]\nother=1\n", "main", "key", ""},
        {"first section's value", "[a]\nx=1\n[b]\nx=2\ny=3\n", "a", "x", "1"},
        {"not taken from the next section", "[a]\nx=1\n[b]\nx=2\ny=3\n", "a", "y", ""},
        {"whole key only: longer line", "[main]\nname2=1\n", "main", "name", ""},
        {"whole key only: shorter key", "[main]\nname=1\n", "main", "nam", ""},
        {"whole section only", "[main2]\nkey=1\n[main]\nkey=2\n", "main", "key", "2"},
        {"mixed line ends and blank lines", "[main]\rfirst=1\r\n\n\n   \t second=2\rthird=3", "main", "third",
         "3"},
        {"body starts after the bracket", "[main]key=1\n", "main", "key", "1"},
        {"no comment syntax", "[main]\n; key=1\n// key=2\nkey=3\n", "main", "key", "3"},
        {"first occurrence wins", "[main]\nk=1\nk=2\n[main]\nk=3\n", "main", "k", "1"},
        {"any [ line ends the section", "[main]\n[broken\nkey=1\n", "main", "key", ""},
        {"blanks and NULs before =, NULs after", "[main]\nkey\t \0 =\0\t v\n"s, "main", "key", "v"},
        {"non-letters compare exactly", "[m_1]\nK-Ey=2\n", "M_1", "k-eY", "2"},
        {"key without = at the end", "[main]\nkey", "main", "key", ""},
        {"key and = at the very end", "[main]\nkey =", "main", "key", ""},
        {"header cut short", "[mai", "main", "key", ""},
        {"section name at the end, no ]", "[main", "main", "key", ""},
        {"lone bracket", "[", "main", "key", ""},
    };
    // Every case uses the same name, so without the release the getter would keep answering from
    // the first case's cached bytes.
    for (const GetCase& c : cases) {
        iniRelease();
        givenFile(c.file);
        EXPECT_STREQ(iniGetString("game.ini", c.section, c.key), c.expected.c_str()) << c.what;
    }
}

// Getters on a missing file give empty text and zeros, and reading never creates the file.
TEST_F(IniTest, MissingFileSectionOrKeyReadsEmptyAndZero) {
    EXPECT_STREQ(iniGetString("nothing.ini", "main", "key"), "");
    EXPECT_EQ(iniGetInt("nothing.ini", "main", "key"), 0);
    EXPECT_EQ(iniGetFloat("nothing.ini", "main", "key"), 0.0);
    EXPECT_FALSE(fs::exists(home / "nothing.ini"));
}

TEST_F(IniTest, LongValueIsCutToTheResultText) {
    givenFile("[main]\nkey=" + std::string(3000, 'v') + "\n");
    // The result buffer holds kIniResultMax bytes including the terminator, so the 3000 'v'
    // characters come back as kIniResultMax - 1 of them.
    EXPECT_EQ(std::string(iniGetString("game.ini", "main", "key")), std::string(kIniResultMax - 1, 'v'));
}

// Only a leading decimal number is converted. For example, "-1.25e2x" gives -1 as an integer and
// -125.0 as a real. "0x10", "inf" and "nan" give 0, and integers beyond the 32-bit range clamp to
// INT32_MAX or INT32_MIN.
TEST_F(IniTest, NumberGettersConvertTheDecimalPrefix) {
    const struct {
        const char* text;
        int32_t integer;
        double real;
    } cases[] = {
        {"12abc", 12, 12.0},
        {" -3", -3, -3.0},
        {"", 0, 0.0},
        {"+7", 7, 7.0},
        {"abc", 0, 0.0},
        {"0.5", 0, 0.5},
        {"-1.25e2x", -1, -125.0},
        {"1e", 1, 1.0},
        {".5", 0, 0.5},
        {"2.5E-1", 2, 0.25},
        {"inf", 0, 0.0},
        {"nan", 0, 0.0},
        {"0x10", 0, 0.0},
        {"- 4", 0, 0.0},
        {"99999999999", INT32_MAX, 99999999999.0},
        {"-99999999999", INT32_MIN, -99999999999.0},
        {"-2147483648", INT32_MIN, -2147483648.0},
    };
    for (const auto& c : cases) {
        iniRelease();
        givenFile("[main]\r\nn=" + std::string(c.text) + "\r\n");
        EXPECT_EQ(iniGetInt("game.ini", "main", "n"), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(iniGetFloat("game.ini", "main", "n"), c.real) << c.text;
    }
}

struct SetCase {
    const char* what;
    std::string before; // "" = no file
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// Each row gives the file before the set, the key and value, and the exact bytes expected
// afterwards. A replaced value keeps the key's spelling and the blanks around =. New lines end in
// CR LF, and a new key goes first in its section.
TEST_F(IniTest, SetterEditsExactlyAndWritesThrough) {
    const SetCase cases[] = {
        {"missing file", "", "section", "key", "value", "[section]\r\nkey=value\r\n"},
        {"replace keeps spelling and blanks, drops blank lines",
         "[main]\r\nA \t= 1  \r\n\r\n  B=2\r\nC=3\r\n", "main", "a", "9",
         "[main]\r\nA \t= 9\r\nB=2\r\nC=3\r\n"},
        {"run of = kept", "[a]\nx== 1\n", "a", "x", "7", "[a]\nx== 7\r\n"},
        {"value at the end without line end", "[a]\nx=1", "a", "x", "22", "[a]\nx=22\r\n"},
        {"new key goes first in a middle section", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "a", "z", "5",
         "[a]\r\nz=5\r\nx=1\r\n[b]\r\ny=2\r\n"},
        {"new key in an empty last section", "[a]\r\nx=1\r\n[b]\r\n", "b", "k", "v",
         "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        {"new section after a line without end", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\r\n[b]\r\nk=v\r\n"},
        {"new section after a line end", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n[b]\r\nk=v\r\n"},
        {"new key before text after the bracket", "[a]x=1", "a", "k", "v", "[a]k=v\r\nx=1"},
        {"empty value", "[a]\r\nx=1\r\n", "a", "x", "", "[a]\r\nx=\r\n"},
    };
    for (const SetCase& c : cases) {
        iniRelease();
        // The file is removed and the path cache forgotten, so the "missing file" case really
        // starts without one.
        fs::remove(home / "game.ini");
        if (!c.before.empty()) givenFile(c.before);
        gamepath::forgetCache();
        EXPECT_EQ(iniSetString("game.ini", c.section, c.key, c.value), 0) << c.what;
        EXPECT_EQ(onDisk(), c.after) << c.what;
        // The first read answers from the cache the set edited; the read after the release reloads
        // the file from disk.
        EXPECT_STREQ(iniGetString("game.ini", c.section, c.key), c.value) << c.what;
        // What was written reads back the same from the disk.
        iniRelease();
        EXPECT_STREQ(iniGetString("game.ini", c.section, c.key), c.value) << c.what;
    }
}

TEST_F(IniTest, HeaderRunningOnIntoAnotherBracketTakesNoNewKey) {
    // The rest of "[main][users]" reads as a line that ends [main] at once; a key put in front of
    // it would make "[users]" a header and hand it the keys below.
    const struct {
        std::string before;
        int status;
        std::string after;
    } cases[] = {
        {"[main][users]\r\n0=Anna\r\n[users]\r\n0=Bob\r\n", -1, ""},
        {"[main] \t[x]\r\n", -1, ""},
        {"[main]\r\n[x]\r\n", 0, "[main]\r\ncurrent=1\r\n[x]\r\n"},
    };
    // When the header runs on into another bracket, the set is expected to fail with -1 and leave
    // the file byte for byte as before.
    for (const auto& c : cases) {
        iniRelease();
        givenFile(c.before);
        gamepath::forgetCache();
        EXPECT_EQ(iniSetInt("game.ini", "main", "current", 1), c.status) << c.before;
        EXPECT_EQ(onDisk(), c.status == 0 ? c.after : c.before) << c.before;
    }
}

// The float is written with six decimals, as 0.500000. The new key "speed" goes first in [main],
// ahead of "volume", and the second volume set replaces its value in place.
TEST_F(IniTest, NumberSettersFormatTheirValues) {
    EXPECT_EQ(iniSetInt("game.ini", "main", "volume", -42), 0);
    EXPECT_EQ(iniSetFloat("game.ini", "main", "speed", 0.5f), 0);
    EXPECT_EQ(iniSetInt("game.ini", "main", "volume", 80), 0);
    EXPECT_EQ(onDisk(), "[main]\r\nspeed=0.500000\r\nvolume=80\r\n");
    EXPECT_EQ(iniGetInt("game.ini", "main", "volume"), 80);
    EXPECT_DOUBLE_EQ(iniGetFloat("game.ini", "main", "speed"), 0.5);
}

// The batch setter must produce the same bytes as the four single setters run one after another on
// the same starting file.
TEST_F(IniTest, SeveralKeysSetTogetherEditAsOneSetterAfterAnother) {
    const std::string before = "[main]\r\nx=1\r\n[highscores]\r\nname0=Bob\r\nscore0=10\r\n";
    const IniValue values[] = {{"name0", "Anna"}, {"score0", "999"}, {"name1", "Bob"}, {"score1", "10"}};
    givenFile(before);
    for (const IniValue& v : values) ASSERT_EQ(iniSetString("game.ini", "highscores", v.key, v.value), 0);
    const std::string oneByOne = onDisk();

    iniRelease();
    givenFile(before);
    EXPECT_EQ(iniSetStrings("game.ini", "highscores", values, std::size(values)), 0);
    EXPECT_EQ(onDisk(), oneByOne);
    iniRelease();
    EXPECT_STREQ(iniGetString("game.ini", "highscores", "name1"), "Bob");
}

TEST_F(IniTest, GetterResultMayBeSetBackUnderAnotherKey) {
    givenFile("[main]\r\na=hello\r\n");
    // The getter's returned pointer is passed straight back as the value; the stored value must
    // still read "hello".
    EXPECT_EQ(iniSetString("game.ini", "main", "b", iniGetString("game.ini", "main", "a")), 0);
    EXPECT_STREQ(iniGetString("game.ini", "main", "b"), "hello");
}

// The INI file lives in the content tree and profiles.ini in the player's folder, so the two names
// alternate in and out of the one cache slot.
TEST_F(IniTest, CachedFileIsReloadedOnlyWhenAnotherFileIsNamed) {
    writeBytes(content / "data" / "sound" / "sound.ini", "[main]\nvolume=1\n");
    givenFile("[main]\nvolume=2\n", "profiles.ini");
    EXPECT_EQ(iniGetInt("DATA\\SOUND\\sound.ini", "main", "volume"), 1);

    // A change behind the engine's back is not seen while the same file (any case) is named...
    writeBytes(content / "data" / "sound" / "sound.ini", "[main]\nvolume=3\n");
    EXPECT_EQ(iniGetInt("data\\sound\\SOUND.INI", "main", "volume"), 1);
    // ...and is seen once another file came in between; alternating files each reload.
    EXPECT_EQ(iniGetInt("profiles.ini", "main", "volume"), 2);
    EXPECT_EQ(iniGetInt("data\\sound\\sound.ini", "main", "volume"), 3);
    EXPECT_EQ(iniSetInt("profiles.ini", "main", "volume", 4), 0);
    EXPECT_EQ(iniGetInt("data\\sound\\sound.ini", "main", "volume"), 3);
    EXPECT_EQ(iniGetInt("profiles.ini", "main", "volume"), 4);

    // Release forgets the cache, so the same name reloads.
    writeBytes(home / "profiles.ini", "[main]\nvolume=5\n");
    // The new bytes on disk are not seen while profiles.ini is still the cached file.
    EXPECT_EQ(iniGetInt("profiles.ini", "main", "volume"), 4);
    iniRelease();
    EXPECT_EQ(iniGetInt("profiles.ini", "main", "volume"), 5);
}

TEST_F(IniTest, WritesGoToThePlayersFolderAndShadowTheContent) {
    writeBytes(content / "game.ini", "[main]\r\nfullscreen=1\r\nwidth=800\r\n");
    EXPECT_EQ(iniSetInt("game.ini", "main", "fullscreen", 0), 0);
    EXPECT_EQ(readBytes(content / "game.ini"), "[main]\r\nfullscreen=1\r\nwidth=800\r\n");
    EXPECT_EQ(onDisk(), "[main]\r\nfullscreen=0\r\nwidth=800\r\n");
    iniRelease();
    EXPECT_EQ(iniGetInt("game.ini", "main", "fullscreen"), 0);
    EXPECT_EQ(iniGetInt("game.ini", "main", "width"), 800);
}

TEST_F(IniTest, AValueSetAgainUnchangedIsNotWrittenAgain) {
    // Counts saveDone calls, so the test sees how many times a file was actually written.
    struct CountingObserver : FileSaveObserver {
        int saves = 0;
        void saveDone(const FileChange*, size_t) override { ++saves; }
    } observer;
    setFileSaveObserver(&observer);
    const IniValue same[] = {{"fullscreen", "1"}, {"width", "800"}};
    writeBytes(content / "game.ini", "[main]\r\nfullscreen=1\r\nwidth=800\r\n");
    // The content's default is no copy in the player's folder: the first set makes one.
    EXPECT_EQ(iniSetInt("game.ini", "main", "fullscreen", 1), 0);
    EXPECT_EQ(observer.saves, 1);
    EXPECT_EQ(onDisk(), "[main]\r\nfullscreen=1\r\nwidth=800\r\n");
    EXPECT_EQ(iniSetInt("game.ini", "main", "fullscreen", 1), 0);
    // Neither the repeated single set nor the batch set of equal values writes again.
    EXPECT_EQ(iniSetStrings("game.ini", "main", same, 2), 0);
    EXPECT_EQ(observer.saves, 1);
    EXPECT_EQ(iniSetInt("game.ini", "main", "width", 640), 0);
    EXPECT_EQ(observer.saves, 2);
    // The copy gone behind the game's back is written again, even unchanged.
    fs::remove(home / "game.ini");
    // The player's copy was deleted, so the same value is written again and the count rises to 3.
    EXPECT_EQ(iniSetInt("game.ini", "main", "width", 640), 0);
    EXPECT_EQ(observer.saves, 3);
    EXPECT_EQ(onDisk(), "[main]\r\nfullscreen=1\r\nwidth=640\r\n");
    setFileSaveObserver(nullptr);
}

TEST_F(IniTest, UnwritableFileKeepsTheChangeInTheCacheOnly) {
    // A file named "blocked" sits where a folder is needed, so the folder for the save cannot be
    // created.
    writeBytes(home / "blocked", "a file where a folder should be");
    EXPECT_EQ(iniSetString("blocked\\game.ini", "main", "key", "v"), -1);
    // The failed set still changed the cached document, so the getter returns the new value.
    EXPECT_STREQ(iniGetString("blocked\\game.ini", "main", "key"), "v");
    EXPECT_EQ(iniClearFile("blocked\\game.ini"), -1);
    // A name climbing out of the player's folder is refused and nothing is created outside it.
    EXPECT_EQ(iniSetString("..\\escape.ini", "main", "key", "v"), -1);
    EXPECT_FALSE(fs::exists(root / "escape.ini"));
}

TEST_F(IniTest, SectionNamesInFileOrderAlwaysReread) {
    givenFile("[main]\r\nx=1\r\n  [a]y=2\n\n[b]\r\n");
    char names[64];
    std::memset(names, 'X', sizeof names);
    // The names come out NUL-separated, with an extra NUL after the last one. The 'X' bytes after
    // that show nothing more was written.
    iniGetSectionNames("game.ini", names, sizeof names);
    EXPECT_EQ(std::string(names, 12), "main\0a\0b\0\0"s + "XX");

    // Reread even though the file is the cached one; names keep their spelling.
    writeBytes(home / "game.ini", "\0 \t[Sfx]\n[]\n[open\r\n[x]]\n"s);
    iniGetSectionNames("game.ini", names, sizeof names);
    EXPECT_EQ(std::string(names, 12), "Sfx\0open\0x\0\0"s);

    // Nothing is written past the buffer; the list stays terminated.
    givenFile("[main]\n[a]\n[b]\n");
    std::memset(names, 'X', sizeof names);
    // Eight bytes fit "main\0a\0" and the final NUL; "b" no longer fits and is dropped, and the
    // ninth byte keeps its 'X'.
    iniGetSectionNames("game.ini", names, 8);
    EXPECT_EQ(std::string(names, 9), "main\0a\0\0X"s);
    // A one-byte buffer holds only the terminating NUL.
    iniGetSectionNames("game.ini", names, 1);
    EXPECT_EQ(names[0], '\0');

    iniGetSectionNames("missing.ini", names, sizeof names);
    EXPECT_EQ(names[0], '\0');
}

TEST_F(IniTest, ClearAndRebuildPutsEachNewKeyFirst) {
    givenFile("[main]\r\ncurrent=0\r\n[users]\r\n0=ann\r\n1=bob\r\n2=cid\r\n", "profiles.ini");
    EXPECT_STREQ(iniGetString("profiles.ini", "users", "2"), "cid");
    // Clearing empties the file on disk and in the cache, so the old "users" keys read empty.
    EXPECT_EQ(iniClearFile("profiles.ini"), 0);
    EXPECT_EQ(onDisk("profiles.ini"), "");
    EXPECT_STREQ(iniGetString("profiles.ini", "users", "2"), "");

    EXPECT_EQ(iniSetInt("profiles.ini", "main", "current", 1), 0);
    EXPECT_EQ(iniSetString("profiles.ini", "users", "0", "ann"), 0);
    EXPECT_EQ(iniSetString("profiles.ini", "users", "1", "cid"), 0);
    // Each new key goes first in its section, so "1=cid", set last, comes before "0=ann".
    EXPECT_EQ(onDisk("profiles.ini"), "[main]\r\ncurrent=1\r\n[users]\r\n1=cid\r\n0=ann\r\n");
    iniRelease();
    EXPECT_EQ(iniGetInt("profiles.ini", "main", "current"), 1);
    EXPECT_STREQ(iniGetString("profiles.ini", "users", "0"), "ann");
    EXPECT_STREQ(iniGetString("profiles.ini", "users", "1"), "cid");
}

TEST_F(IniTest, ClearCreatesAMissingFile) {
    // Clearing a missing file creates an empty one, along with its "data" folder.
    EXPECT_EQ(iniClearFile("data\\profiles.ini"), 0);
    EXPECT_TRUE(fs::exists(home / "data" / "profiles.ini"));
    EXPECT_EQ(fs::file_size(home / "data" / "profiles.ini"), 0u);
}

// Every prefix of a file cuts it at every possible byte: each read and edit must stay inside the
// bytes (the sanitizer build catches a read past them) and keep the document searchable.
TEST(IniDocumentTest, EveryTruncationOfAFileIsHandled) {
    // The s suffix keeps the embedded NUL. The text mixes CR LF, LF and a lone CR, and includes a
    // header with a blank inside its brackets.
    const std::string whole = " [main]\r\n key \t=\0= v1  \r\n[ x]\n[sub]k=2\nkey=3\r"s;
    // The length runs up to the full size, so the untruncated file is checked too.
    for (size_t length = 0; length <= whole.size(); ++length) {
        for (const char* key : {"key", "k", "v1"}) {
            IniDocument doc;
            doc.bytes.assign(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
            // Dropping spare capacity means any read past the last byte leaves the vector's
            // allocation.
            doc.bytes.shrink_to_fit();
            char result[kIniResultMax];
            doc.get("main", key, result, sizeof result);
            doc.get("sub", key, result, sizeof result);
            char names[32];
            doc.sectionNames(names, sizeof names);
            // Whatever prefix the document holds, setting a key in [sub] must succeed, and the
            // next get must find exactly "new".
            ASSERT_TRUE(doc.set("sub", key, "new")) << length;
            EXPECT_TRUE(doc.get("sub", key, result, sizeof result)) << length << key;
            EXPECT_STREQ(result, "new") << length << key;
        }
    }
}

TEST(IniDocumentTest, GarbageNeverBreaksAFollowingSet) {
    // Bytes that are no text at all: every value of a byte, no line ends at the close.
    IniDocument doc;
    // Since 37 is odd, i * 37 modulo 256 reaches each of the 256 byte values once.
    for (int i = 0; i < 256; ++i) doc.bytes.push_back(static_cast<uint8_t>((i * 37) & 255));
    // The tail is an unclosed header with a key in it, so the first get finds nothing.
    doc.bytes.insert(doc.bytes.end(), {'[', 'z', 'z', 'k', '='});
    char result[16];
    EXPECT_FALSE(doc.get("zz", "k", result, sizeof result));
    ASSERT_TRUE(doc.set("zz", "k", "1"));
    ASSERT_TRUE(doc.set("zz", "k", "long value cut in the result"));
    EXPECT_TRUE(doc.get("zz", "k", result, sizeof result));
    // The 16-byte result holds 15 characters and the terminator, so the long value is cut to "long
    // value cut ".
    EXPECT_STREQ(result, "long value cut ");
}

} // namespace
