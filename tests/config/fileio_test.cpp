/*
 * Tests the binary field helpers and the whole-file load and save routines. Number and text fields
 * go through memory streams, written with open_memstream and read through fmemopen over test
 * strings, so those checks never touch the disk. The file tests build on ScratchFolders, which
 * points the game paths at a fresh content tree and player's folder. They then check lookup
 * through both roots, the status codes for failures, and that a save replaces a file whole or
 * leaves the old one untouched. The AtomicFileWriter test checks that fields reach the disk only
 * when commit is called.
 */
#include <signal.h>

#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "config/fileio.h"
#include "fixture.h"

namespace {

using namespace std::string_literals;
using Bytes = std::vector<uint8_t>;

// Runs `write` on a memory stream and returns the bytes it produced.
template <typename Write>
Bytes written(Write write) {
    // open_memstream allocates and grows the buffer itself, and buffer and size are only settled
    // once the stream is closed, so the copy has to come after fclose.
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    write(stream);
    fclose(stream);
    Bytes bytes(buffer, buffer + size);
    // The memstream buffer is malloc-allocated and owned by the caller, so it is released with
    // free once its bytes have been copied out.
    free(buffer);
    return bytes;
}

// A read-only stream over `bytes` (they must outlive it).
FILE* streamOver(std::string& bytes) { return fmemopen(bytes.data(), bytes.size(), "rb"); }

// Values outside the field's range are expected to clamp rather than wrap. For example, -5 gives
// 00 00 and 70000 gives FF FF in 16 bits, while 300 = 0x012C is written high byte first as 01 2C.
TEST(FieldTest, NumbersAreWrittenBigEndianAndClamped) {
    const struct {
        int width;
        int32_t value;
        Bytes bytes;
    } cases[] = {
        {16, 300, {0x01, 0x2C}},
        {16, -5, {0x00, 0x00}},
        {16, 70000, {0xFF, 0xFF}},
        {16, 65535, {0xFF, 0xFF}},
        {16, 0, {0x00, 0x00}},
        {24, 70000, {0x01, 0x11, 0x70}},
        {24, 16777216, {0, 0, 0}},
        {24, 16777215, {0xFF, 0xFF, 0xFF}},
        {24, -1, {0, 0, 0}},
        {24, INT32_MAX, {0xFF, 0xFF, 0xFF}},
        {24, 0x123456, {0x12, 0x34, 0x56}},
    };
    // Each writer is expected to return 1 when the whole field went into the stream.
    for (const auto& c : cases) {
        const Bytes bytes = written([&](FILE* s) {
            EXPECT_EQ(c.width == 16 ? fileWriteU16(c.value, s) : fileWriteU24(c.value, s), 1);
        });
        EXPECT_EQ(bytes, c.bytes) << c.width << " bits of " << c.value;
    }
}

// Reads are unsigned, so FF FE comes back as 65534 rather than a negative number. In
// "\x01\x2C\x99" only the first two bytes belong to the field, so the stream is left standing at 2
// with the third byte unread.
TEST(FieldTest, NumbersReadBackUnsignedAndShortFieldsReadZero) {
    const struct {
        int width;
        std::string bytes;
        int32_t value;
        long position; // where the stream stands afterwards
    } cases[] = {
        {16, "\xFF\xFE", 65534, 2},
        {16, "\x01\x2C\x99", 300, 2},
        {24, "\x01\x11\x70", 70000, 3},
        {24, "\xFF\xFF\xFF", 16777215, 3},
        // The stream ends inside the field: the whole field reads 0 and what was there is used up.
        {16, "\x7F", 0, 1},
        {24, "\x01\x02", 0, 2},
    };
    // Each case is taken by value because the table is const, and streamOver needs a mutable
    // string whose data fmemopen can point at.
    for (auto c : cases) {
        FILE* stream = streamOver(c.bytes);
        EXPECT_EQ(c.width == 16 ? fileReadU16(stream) : fileReadU24(stream), c.value) << c.width;
        // ftell shows how many bytes the read used up, including in the short-field cases.
        EXPECT_EQ(ftell(stream), c.position) << c.width;
        fclose(stream);
    }
    // At the end of the stream every field reads 0.
    std::string two = "\x01\x2C";
    FILE* stream = streamOver(two);
    EXPECT_EQ(fileReadU16(stream), 300);
    EXPECT_EQ(fileReadU16(stream), 0);
    EXPECT_EQ(fileReadU24(stream), 0);
    fclose(stream);
}

TEST(FieldTest, TextsAreNulTerminatedAndReadUpTo256Characters) {
    EXPECT_EQ(written([](FILE* s) { EXPECT_EQ(fileWriteString("", s), 1); }), Bytes{0});
    EXPECT_EQ(written([](FILE* s) { fileWriteString("ab", s); }), (Bytes{'a', 'b', 0}));

    // The s suffix keeps the embedded NULs; a plain literal would end at the first one.
    std::string bytes = "\0bob\0tail"s;
    FILE* stream = streamOver(bytes);
    EXPECT_STREQ(fileReadString(stream), "");
    EXPECT_STREQ(fileReadString(stream), "bob");
    // At the end of the stream the characters read so far come back.
    EXPECT_STREQ(fileReadString(stream), "tail");
    EXPECT_STREQ(fileReadString(stream), "");
    fclose(stream);

    // There are 300 characters with markers at positions 255 and 256: a read that stops after 256
    // characters ends on 'L' and leaves 'N' as the next byte.
    std::string longText = std::string(300, 'x') + '\0';
    longText[255] = 'L';
    longText[256] = 'N';
    stream = streamOver(longText);
    const std::string first = fileReadString(stream);
    EXPECT_EQ(first.size(), 256u);
    EXPECT_EQ(first.back(), 'L');
    EXPECT_EQ(ftell(stream), 256);
    EXPECT_EQ(fgetc(stream), 'N');
    fclose(stream);
}

// The buffer takes only 2 of the 3 bytes, and with buffering off the short write shows up in the
// writer's own call instead of at fclose.
TEST(FieldTest, WritersReportAStreamThatTakesNothing) {
    char buffer[2];
    FILE* full = fmemopen(buffer, sizeof buffer, "wb");
    setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(fileWriteU24(1, full), 0);
    fclose(full);
}

// Gives each file test its own content and player's folder through ScratchFolders.
class FileTest : public ScratchFolders {};

// The name is matched without regard to case and with backslashes as separators. The bytes come
// back unchanged, including NUL, CR, LF and 0xFF, and they replace whatever the vector held
// before.
TEST_F(FileTest, LoadWholeGivesExactBytesOrAStatus) {
    writeBytes(content / "data" / "level.map", "\0\r\n\xFF"s);
    writeBytes(content / "data" / "empty.map", "");
    fs::create_directories(content / "data" / "folder.map");
    Bytes bytes{1, 2, 3};
    EXPECT_EQ(fileLoadWhole("DATA\\Level.MAP", bytes), kFileOk);
    EXPECT_EQ(bytes, (Bytes{0, '\r', '\n', 0xFF}));
    const struct {
        const char* path;
        int status;
    } failures[] = {
        {"data\\empty.map", kFileEmpty},
        {"data\\missing.map", kFileCannotOpen},
        {"data\\folder.map", kFileCannotOpen},
        {"", kFileCannotOpen},
        {"..\\content\\data\\level.map", kFileCannotOpen},
    };
    for (const auto& f : failures) {
        // The vector is refilled before each failure so the check sees the load clear it.
        bytes = {1};
        EXPECT_EQ(fileLoadWhole(f.path, bytes), f.status) << f.path;
        EXPECT_TRUE(bytes.empty()) << f.path;
    }
    // A failed load must not create anything in the player's folder.
    EXPECT_FALSE(fs::exists(home / "data" / "missing.map"));

    // The player's copy comes before the content's.
    writeBytes(home / "data" / "level.map", "mine");
    // The player's file has the same name as the content file written first.
    EXPECT_EQ(fileLoadWhole("data\\level.map", bytes), kFileOk);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "mine");
}

// Only a regular file counts: the name is matched case-blind, and an empty name, a null pointer, a
// missing file and a folder all give false.
TEST_F(FileTest, ExistsOnlyForReadableFiles) {
    writeBytes(content / "play.url", "x");
    fs::create_directories(home / "data" / "profiles");
    EXPECT_TRUE(fileExists("PLAY.URL"));
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(fileExists(nullptr));
    EXPECT_FALSE(fileExists("missing.url"));
    EXPECT_FALSE(fileExists("data\\profiles"));
}

// Saves go to the player's folder. A name that differs only in case reuses the existing file.
// Replacing keeps the file's 0640 permissions, and a null buffer with size 0 leaves an empty file.
TEST_F(FileTest, SaveWholeReplacesTheFileAndLeavesNothingElse) {
    EXPECT_EQ(fileSaveWhole("data\\profiles\\bob.sav", "first", 5), 0);
    EXPECT_EQ(readBytes(home / "data" / "profiles" / "bob.sav"), "first");
    fs::permissions(home / "data" / "profiles" / "bob.sav", fs::perms(0640));
    EXPECT_EQ(fileSaveWhole("Data\\Profiles\\BOB.sav", "2", 1), 0);
    EXPECT_EQ(readBytes(home / "data" / "profiles" / "bob.sav"), "2");
    EXPECT_EQ(fs::status(home / "data" / "profiles" / "bob.sav").permissions(), fs::perms(0640));
    EXPECT_EQ(fileSaveWhole("data\\profiles\\bob.sav", nullptr, 0), 0);
    EXPECT_EQ(fs::file_size(home / "data" / "profiles" / "bob.sav"), 0u);
    // A file just written is found by the next read.
    EXPECT_TRUE(fileExists("data\\profiles\\bob.sav"));
    // Exactly one entry in the folder shows that no temporary file was left beside the saved one.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home / "data" / "profiles")) ++entries;
    EXPECT_EQ(entries, 1);
}

// A failed save leaves the old file as it was and no temporary file beside it.
class FailedSaveTest : public FileTest {
protected:
    // Every entry in the folder must be the named file, so any leftover temporary file fails the
    // check.
    void expectOnlyTheOldFile(const fs::path& folder, const char* name, const std::string& old) {
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename(), name) << "left behind: " << entry.path();
        EXPECT_EQ(readBytes(folder / name), old);
    }
};

TEST_F(FailedSaveTest, FullDiskMidWrite) {
    writeBytes(home / "game.ini", "[main]\r\nold=1\r\n");
    // The file-size limit makes the write stop part way, as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    // The current limit is saved so it can be restored straight after the save, before any check
    // that might stop the test.
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // The 4096-byte size limit stops the 100000-byte write part way. SIGXFSZ was ignored so the
    // write returns an error instead of the signal ending the process.
    limit.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::string big(100000, 'x');
    const int status = fileSaveWhole("game.ini", big.data(), big.size());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(status, -1);
    expectOnlyTheOldFile(home, "game.ini", "[main]\r\nold=1\r\n");
}

TEST_F(FailedSaveTest, TargetIsAFolderOrTheNameIsRefused) {
    fs::create_directories(home / "data" / "levels" / "busy.map");
    writeBytes(home / "data" / "levels" / "busy.map" / "inside", "kept");
    // A folder standing where the file should go makes the save fail, and the files inside it stay
    // as they were.
    EXPECT_EQ(fileSaveWhole("data\\levels\\busy.map", "x", 1), -1);
    expectOnlyTheOldFile(home / "data" / "levels" / "busy.map", "inside", "kept");
    EXPECT_EQ(readBytes(home / "data" / "levels" / "busy.map" / "inside"), "kept");
    // Refused names include the empty name, one climbing above the root, a rooted path and a
    // drive-letter path.
    for (const char* refused : {"", "..\\outside.ini", "\\etc\\x.ini", "c:\\x.ini"})
        EXPECT_EQ(fileSaveWhole(refused, "x", 1), -1) << refused;
    // Nothing may appear beside the roots after the refused "..\\outside.ini".
    EXPECT_FALSE(fs::exists(root / "outside.ini"));
}

TEST_F(FileTest, AtomicWriterCommitsFieldsOnlyWhenAsked) {
    {
        AtomicFileWriter writer("data\\profiles\\annquest.map");
        ASSERT_NE(writer.stream(), nullptr);
        fileWriteU16(300, writer.stream());
        fileWriteString("ann", writer.stream());
        fileWriteU24(70000, writer.stream());
        // The first commit returns 0; a second commit on the same writer is expected to fail with
        // -1.
        EXPECT_EQ(writer.commit(), 0);
        EXPECT_EQ(writer.commit(), -1);
    }
    // The literal is split so that "ann" does not run into the \x2C escape as more hex digits. The
    // expected bytes are 300 as 01 2C, then "ann" with its NUL, then 70000 as 01 11 70.
    EXPECT_EQ(readBytes(home / "data" / "profiles" / "annquest.map"), "\x01\x2C"
                                                                      "ann\0\x01\x11\x70"s);
    {
        // This writer goes out of scope without commit, so the file must keep the bytes of the
        // earlier commit.
        AtomicFileWriter abandoned("data\\profiles\\annquest.map");
        fileWriteString("half", abandoned.stream());
    }
    EXPECT_EQ(readBytes(home / "data" / "profiles" / "annquest.map"), "\x01\x2C"
                                                                      "ann\0\x01\x11\x70"s);
}

} // namespace
