// Level files: the byte layout, what a record creates, the round trip, and refused files.
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "config/fileio.h"
#include "fixture.h"

namespace {

// A level file built byte by byte.
std::vector<uint8_t> levelBytes(int w, int h, std::vector<std::array<uint8_t, 4>> records, int timeLimit = 0,
                                std::vector<uint8_t> enabled = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}) {
    std::vector<uint8_t> f;
    auto put = [&f](std::initializer_list<int> bytes) {
        for (int v : bytes) f.push_back(static_cast<uint8_t>(v));
    };
    // The header has a fixed layout. Byte 10 is the mode (see the save test). The 100 and 50 come
    // back as originX and originY. Width and height sit at bytes 8 and 9.
    put({'G', 'E', 'M', 0, 0, 100, 0, 50, w, h, 1, 'G', 'I', 'F', 'T', 'S', 0});
    for (uint8_t v : enabled) f.push_back(v);
    // The time limit is in seconds, high byte first, at bytes 40 and 41. The loader turns 90 into
    // 90000. Bytes 35 and 36 come back as bonusChance[0] and [1].
    put({'B', 'O', 'N', 'U', 'S', 'E', 'S', 0, 30, 50, 0, 0, 0, timeLimit >> 8, timeLimit & 0xff});
    // The header always ends at byte 55 with the BODY tag, and the records begin after it.
    put({0, 0, 0, 0, 0, 0, 0, 0, 'B', 'O', 'D', 'Y', 0});
    // There are four bytes per cell in row order: active, layer, lock, code. Code 12 keeps the
    // teleport's kind in the lock byte.
    for (const auto& r : records)
        for (uint8_t v : r) f.push_back(v);
    return f;
}

struct LevelFile : ::testing::Test {
    Board b;
    RecordingGame game;
    void SetUp() override { b.setOwner(&game); }
};

// Cells are 48 pixels apart and a gift sits half a cell further in. Cell 4 (row 1, column 1) is at
// corner 148,98 and its gift at x 172. The layers add up to 1+4+2+3. Only four cells hold gifts:
// cell 2 is empty and cell 3 is inactive.
TEST_F(LevelFile, HeaderAndRecords) {
    const auto bytes = levelBytes(3, 2,
                                  {
                                      {1, 0, 0, 3},  // kind 2
                                      {1, 1, 0, 9},  // bad gift on a single layer
                                      {1, 4, 0, 10}, // empty wand cell
                                      {0, 7, 7, 7},  // inactive: the other bytes are ignored
                                      {1, 2, 5, 12}, // teleport of kind 5, no lock
                                      {1, 3, 2, 11}, // raduga on a score cell; the lock waits in fileLock
                                  },
                                  90);
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(b.originX, 100);
    EXPECT_EQ(b.originY, 50);
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.cellCount, 6);
    EXPECT_EQ(b.bonusChance[0], 30);
    EXPECT_EQ(b.bonusChance[1], 50);
    EXPECT_EQ(b.timeTotal, 90000);
    EXPECT_EQ(b.timeLeft, 90000);
    EXPECT_EQ(kinds(b), (std::vector<std::string>{"2B_", ".tR"}));
    EXPECT_EQ(b.cells[4].gift->kind, 5);
    EXPECT_EQ(b.cells[4].gift->special, SPECIAL_TELEPORT);
    EXPECT_EQ(b.cells[4].fileLock, 0);
    EXPECT_EQ(b.cells[4].gift->lock, 0);
    EXPECT_EQ(b.cells[5].fileLock, 2);
    EXPECT_EQ(b.cells[5].gift->lock, 0);
    EXPECT_EQ(b.cells[3].layer, 0);
    EXPECT_EQ(b.remainingLayers, 1 + 4 + 2 + 3);
    EXPECT_EQ(b.cells[4].x, 100 + 48);
    EXPECT_EQ(b.cells[4].y, 50 + 48);
    EXPECT_EQ(b.cells[4].gift->x, 100 + 48 + 24);
    EXPECT_EQ(b.giftCount(), 4);
}

TEST_F(LevelFile, GiftCodes) {
    struct {
        uint8_t code;
        int kind;
    } cases[] = {{0, -1}, {10, -1}, {13, -1}, {255, -1}, {1, 0}, {8, 7}, {9, kKindBad}};
    for (const auto& c : cases) {
        const auto bytes = levelBytes(1, 1, {{1, 0, 0, c.code}});
        ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
        EXPECT_EQ(b.kindAt(0), c.kind) << int(c.code);
    }
}

// The first file loads onto a fresh board and leaves 60000. After a 45-second file, a zero limit
// keeps 45000 instead of going back.
TEST_F(LevelFile, ZeroTimeLimitKeepsTheCurrentOne) {
    auto bytes = levelBytes(1, 1, {{1, 0, 0, 1}}, 0);
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(b.timeTotal, 60000);
    bytes = levelBytes(1, 1, {{1, 0, 0, 1}}, 45);
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
    bytes = levelBytes(1, 1, {{1, 0, 0, 1}}, 0);
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(b.timeTotal, 45000);
}

// A width of 0 gives no records, so the file is only the 55-byte header, and saving writes the
// same length back.
TEST_F(LevelFile, EmptyBoardIsExactly55Bytes) {
    const auto bytes = levelBytes(0, 5, {});
    ASSERT_EQ(bytes.size(), 55u);
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(b.cellCount, 0);
    std::vector<uint8_t> saved;
    b.saveLevelBytes(saved);
    EXPECT_EQ(saved.size(), 55u);
}

// Each bad file is loaded straight after the good one, so failing has to clear a board that was
// just filled. The files: a short one missing one byte, a 15 by 10 board, gift entries that enable
// none of the first eight kinds, and a layer of 5.
TEST_F(LevelFile, RefusedFilesLeaveAnEmptyBoard) {
    const std::vector<std::array<uint8_t, 4>> twelve(12, {1, 0, 0, 1});
    auto good = levelBytes(4, 3, twelve);
    auto shortFile = good;
    shortFile.pop_back();
    auto tooBig = levelBytes(15, 10, std::vector<std::array<uint8_t, 4>>(150, {1, 0, 0, 1}));
    auto noKinds = levelBytes(4, 3, twelve, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1});
    auto badLayer = levelBytes(1, 1, {{1, 5, 0, 1}});
    for (const auto* bytes : {&shortFile, &tooBig, &noKinds, &badLayer}) {
        ASSERT_TRUE(b.loadLevelBytes(good.data(), good.size()));
        EXPECT_FALSE(b.loadLevelBytes(bytes->data(), bytes->size()));
        EXPECT_EQ(b.cellCount, 0);
        EXPECT_EQ(b.giftList, nullptr);
        EXPECT_EQ(b.remainingLayers, 0);
    }
    // Ten bytes cut the header off before the width and height.
    EXPECT_FALSE(b.loadLevelBytes(good.data(), 10));
    EXPECT_FALSE(b.loadLevel("data\\levels\\missing.map"));
    EXPECT_EQ(b.cellCount, 0);
}

// Each of these values is set by hand first, so the checks show that loading a level clears them.
TEST_F(LevelFile, LoadResetsTheTurnState) {
    buildBoard(b, {"12", "34"}, MODE_PUZZLE);
    b.undoStack.resize(3);
    b.kindCount[2] = 4;
    b.selectionShown = true;
    b.swapOrigin = 1;
    const auto bytes = levelBytes(1, 1, {{1, 0, 0, 1}});
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
    EXPECT_TRUE(b.undoStack.empty());
    EXPECT_EQ(b.kindCount[2], 0);
    EXPECT_EQ(b.selectionShown, 0);
    EXPECT_EQ(b.swapOrigin, -1);
}

TEST_F(LevelFile, SaveThenLoadGivesTheSameBoard) {
    buildBoard(b, {"1.R", "T2B", "_34"}, MODE_ACTION);
    setLayers(b, {"103", "042", "010"});
    setLocks(b, {"200", "001", "010"});
    b.cells[4].gift->lock = 1;
    b.giftEnabled[8] = 1;
    b.bonusChance[0] = 7;
    b.bonusChance[4] = 200;
    b.timeTotal = 75000;
    std::vector<uint8_t> bytes;
    b.saveLevelBytes(bytes);
    // There are nine records of four bytes after the header. Inactive cell 1 still gets one.
    ASSERT_EQ(bytes.size(), 55u + 4 * 9);
    EXPECT_EQ(bytes[10], MODE_ACTION);
    // 75000 ms is stored as 75 seconds.
    EXPECT_EQ(bytes[40] * 256 + bytes[41], 75);
    // A teleport record stores its kind in the lock byte.
    EXPECT_EQ(bytes[55 + 4 * 3 + 2], 0);
    EXPECT_EQ(bytes[55 + 4 * 3 + 3], 12);

    ASSERT_TRUE(b.saveLevel("data\\profiles\\boardquest.map"));
    std::vector<uint8_t> onDisk;
    ASSERT_EQ(fileLoadWhole("data\\profiles\\boardquest.map", onDisk), kFileOk);
    EXPECT_EQ(onDisk, bytes);

    Board c;
    ASSERT_TRUE(c.loadLevel("data\\profiles\\boardquest.map"));
    EXPECT_EQ(kinds(c), kinds(b));
    EXPECT_STREQ(c.levelPath, "data\\profiles\\boardquest.map");
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(c.cells[i].active, b.cells[i].active) << i;
        EXPECT_EQ(c.cells[i].layer, b.cells[i].layer) << i;
        // Teleports are skipped, because their lock byte holds the kind instead.
        if (b.cells[i].gift && b.cells[i].gift->special != SPECIAL_TELEPORT) {
            EXPECT_EQ(c.cells[i].fileLock, b.cells[i].gift->lock) << i;
        }
    }
    EXPECT_EQ(c.remainingLayers, b.remainingLayers);
    EXPECT_EQ(c.timeTotal, 75000);
    EXPECT_EQ(c.bonusChance[4], 200);
    // This follows from giftEnabled[8] being set before the save.
    EXPECT_EQ(c.badGiftsAllowed, 1);
    std::vector<uint8_t> again;
    // The writer stores the loaded locks only once a level applies them.
    c.applyLocks();
    c.mode = MODE_ACTION;
    c.saveLevelBytes(again);
    EXPECT_EQ(again, bytes);
}

} // namespace
