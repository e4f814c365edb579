// Level designs: the text form, its faults, and the bytes the compiler writes next to the
// game's own reader and writer.
#include <string>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/leveltext.h"

namespace {

// One of every field. Cells use each symbol, and gifts and locks fill the same 5 x 3 shape. The
// tests below name cells by index, row × 5 + column.
const char* const EVERYTHING = R"(# one of each thing a cell can hold
mode quest
origin 200 90
kinds 0 1 2 8 9
chances 20 15 1 2 3
time 140

cells
.o12$
*oooo
ooooo

gifts
.0R.B
.a7..
12...

locks
..1..
....2
9....
)";

// Parses text the tests expect to be valid; a refusal is recorded with the reader's message, and
// the design is returned either way.
LevelDesign parse(const std::string& text) {
    LevelDesign d;
    std::string error;
    EXPECT_TRUE(parseLevelText(text, d, error)) << error;
    return d;
}

TEST(LevelText, ReadsEveryFieldOfALevel) {
    const LevelDesign d = parse(EVERYTHING);
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.height, 3);
    EXPECT_EQ(d.originX, 200);
    EXPECT_EQ(d.originY, 90);
    EXPECT_EQ(d.mode, MODE_QUEST);
    // "kinds 0 1 2 8 9" sets exactly those five flags out of ten.
    const uint8_t enabled[10] = {1, 1, 1, 0, 0, 0, 0, 0, 1, 1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(d.giftEnabled[k], enabled[k]) << k;
    const uint8_t chances[5] = {20, 15, 1, 2, 3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(d.bonusChance[k], chances[k]) << k;
    EXPECT_EQ(d.timeLimit, 140);

    struct Expect {
        int cell, active, layer, lock, code;
    };
    // Cell symbols give layers: 'o' 0, '1' 1, '2' 2, '$' 3, '*' 4, and '.' marks an inactive cell.
    // A digit gift k is stored as code k + 1, so '7' at cell 7 is 8 and '1' at cell 10 is 2. 'R'
    // gives the raduga code, 'B' kKindBad + 1, 'a' a teleport of kind 0, and '.' no preset gift.
    const Expect cells[] = {
        {0, 0, 0, 0, kGiftCodeNone},
        {1, 1, 0, 0, 1}, // kind 0
        {2, 1, 1, 1, GIFT_CODE_RADUGA},
        {3, 1, 2, 0, kGiftCodeNone},
        {4, 1, 3, 0, kKindBad + 1},
        {5, 1, 4, 0, kGiftCodeNone},
        {6, 1, 0, 0, GIFT_CODE_TELEPORT}, // teleport of kind 0
        {7, 1, 0, 0, 8},
        {9, 1, 0, 2, kGiftCodeNone}, // a lock on a random gift
        {10, 1, 0, 9, 2},
        {11, 1, 0, 0, 3},
    };
    for (const Expect& e : cells) {
        const DesignCell& c = d.cells[e.cell];
        EXPECT_EQ(c.active, e.active) << e.cell;
        EXPECT_EQ(c.layer, e.layer) << e.cell;
        EXPECT_EQ(c.lock, e.lock) << e.cell;
        EXPECT_EQ(c.code, e.code) << e.cell;
    }
}

// Each fault names the line and the column where the text stops being a level, and what the
// reader wanted there, so a player can find it in an editor.
TEST(LevelText, FaultsAreRefusedWithTheirLineAndColumn) {
    const std::string head = "mode quest\nkinds 0 1 2\n";
    std::string tooMany = head + "cells\n";
    for (int r = 0; r < 10; ++r) tooMany += std::string(15, 'o') + "\n";
    struct Case {
        std::string text;
        int line, column;
        std::string message;
    };
    const Case cases[] = {
        // grid characters
        {head + "cells\noxo\n", 4, 2, "expected one of . o 1 2 $ *, found 'x'"},
        {head + "cells\n  oo\to\n", 4, 5, "expected one of . o 1 2 $ *, found 0x09"},
        {head + "cells\nooo\n\ngifts\n0Z0\n", 7, 2, "expected one of . 0-7 B R a-h, found 'Z'"},
        {head + "cells\nooo\n\nlocks\nx..\n", 7, 1, "expected one of . 1-9, found 'x'"},
        {head + "cells\n.oo\n\ngifts\n0..\n", 7, 1, "expected '.' over an inactive cell, found '0'"},
        {head + "cells\n.oo\n\nlocks\n.o2\n", 7, 2, "expected one of . 1-9, found 'o'"},
        {head + "cells\nooo\n\ngifts\na..\n\nlocks\n1..\n", 10, 1, "expected '.' over a teleport gift"},
        // grid sizes
        {head + "cells\nooo\noo\n", 5, 3, "expected rows of 3 characters as the first cells row, found 2"},
        {head + "cells\nooo\n ooooo\n", 5, 5,
         "expected rows of 3 characters as the first cells row, found 5"},
        {head + "cells\nooo\nooo\n\ngifts\n...\n", 9, 1, "expected 2 rows as in the cells grid, found 1"},
        {head + "cells\nooo\n\nlocks\n...\n...\n", 8, 1, "expected 1 rows as in the cells grid, found row 2"},
        {head + "cells\nooo\n\ngifts\n..\n", 7, 3, "expected rows of 3 characters"},
        {tooMany, 3, 1, "expected at most 140 cells, found 15 x 10"},
        {head + "cells\nooo\n\ncells\nooo\n", 6, 1, "this is the second cells grid"},
        {"kinds 0 1\n", 2, 1, "expected a cells grid"},
        {"kinds 0\ncells\n\n", 3, 1, "expected the rows of the cells grid"},
        // keywords and numbers
        {head + "  colour red\n", 3, 3,
         "expected one of name mode origin kinds chances time cells gifts locks, "
         "found 'colour'"},
        {head + "mode arcade\n", 3, 6, "expected one of quest puzzle action cube, found 'arcade'"},
        {head + "kinds 1 10\n", 3, 9, "expected a kind 0 to 9, found '10'"},
        {head + "kinds 1 x\n", 3, 9, "expected a kind 0 to 9, found 'x'"},
        {head + "chances 0 300\n", 3, 11, "expected a chance 0 to 255 (per mille), found '300'"},
        {head + "chances 5\n", 3, 10, "found the end of the line"},
        {head + "chances 1 2 3 4 5 6\n", 3, 19, "expected at most five chances, found '6'"},
        {head + "time -5\n", 3, 6, "expected seconds, 0 to 65535, found '-5'"},
        {head + "time 70000\n", 3, 6, "expected seconds, 0 to 65535, found '70000'"},
        {head + "time 60 s\n", 3, 9, "expected the end of the line, found 's'"},
        {head + "origin 10\n", 3, 10, "expected a pixel position 0 to 65535, found the end of the line"},
        {head + "name\n", 3, 5, "expected the level's name"},
        {head + "name " + std::string(41, 'n') + "\n", 3, 46, "expected a name of at most 40 characters"},
        {"cells\nooo\n", 1, 1, "expected 'kinds' to enable at least one of 0 to 7"},
        {"kinds 8 9\ncells\nooo\n", 1, 1, "expected 'kinds' to enable at least one of 0 to 7"},
    };
    for (const Case& c : cases) {
        LevelDesign d;
        LevelTextError error;
        EXPECT_FALSE(parseLevelText(c.text, d, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << "\ngave: " << error.text();
        EXPECT_EQ(error.column, c.column) << c.text << "\ngave: " << error.text();
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << "\ngave: " << error.text();
        std::string line;
        // The string overload gives the same fault as one line, prefixed "line L, column C: ".
        EXPECT_FALSE(parseLevelText(c.text, d, line));
        EXPECT_EQ(
            line.rfind("line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0),
            0u)
            << line;
    }
}

TEST(LevelText, ANameIsKeptAndWrittenBack) {
    // Spaces around the name are dropped, and the double space inside it is kept.
    const LevelDesign d = parse("name  Two  rows of ice \nkinds 0 1\ncells\nooo\n");
    EXPECT_EQ(d.name, "Two  rows of ice");
    // The written text reads back to the same name.
    EXPECT_EQ(parse(formatLevelText(d)).name, d.name);
    EXPECT_EQ(encodeLevel(d), encodeLevel(parse("kinds 0 1\ncells\nooo\n"))) << "the level file has no name";
}

TEST(LevelText, AutoOriginCentresTheBoardOnThePlayArea) {
    struct Case {
        const char* cells;
        int x, y;
    };
    // 8 x 9 fills the area from (250, 70): 384 wide, 432 of its 460 pixels high.
    const Case cases[] = {{"oooooooo\n", 250, 70 + (460 - 48) / 2},
                          {"ooo\n", 250 + (384 - 144) / 2, 70 + 206}};
    // Eight cells are 8 × 48 = 384 wide and fill the area, so x stays 250 and y centres one row:
    // 70 + (460 − 48) / 2 = 276. Three cells, 144 wide, centre both ways: 250 + 120 = 370 and 276.
    for (const Case& c : cases) {
        const LevelDesign d = parse(std::string("kinds 0\norigin auto\ncells\n") + c.cells);
        EXPECT_EQ(d.originX, c.x) << c.cells;
        EXPECT_EQ(d.originY, c.y) << c.cells;
    }
    // With no origin line the board is centred too. Nine rows are 432 high, so y = 70 + (460 −
    // 432) / 2 = 84, and the bottom edge at 84 + 432 = 516 stays within 530.
    std::string tall = "kinds 0\ncells\n";
    for (int r = 0; r < 9; ++r) tall += "oooooooo\n";
    const LevelDesign full = parse(tall);
    EXPECT_EQ(full.originX, 250);
    EXPECT_EQ(full.originY, 84);
    EXPECT_LE(full.originY + 48 * 9, 70 + 460);
}

// Comparing encoded bytes rather than designs checks every field the file carries.
TEST(LevelText, WrittenTextReadsBackTheSameDesign) {
    const LevelDesign d = parse(EVERYTHING);
    const LevelDesign again = parse(formatLevelText(d));
    EXPECT_EQ(encodeLevel(again), encodeLevel(d));
}

// The compiler's bytes against the game: the board reads every field, and a board holding the
// level writes the same bytes back (every lock lies on a preset gift, which the writer keeps).
TEST(LevelFile, CompiledBytesAreWhatTheGameReadsAndWrites) {
    std::string text = EVERYTHING;
    // Replaces the 11 characters "..1..\n....2", clearing the locks of cells 2 and 9. That leaves
    // only cell 10's lock 9, which lies on the preset gift '1'.
    text.replace(text.find("..1..\n....2"), 11, ".....\n.....");
    const LevelDesign d = parse(text);
    const std::vector<uint8_t> bytes = encodeLevel(d);
    // A 55-byte head plus 4 bytes per cell: 15 cells make 115.
    ASSERT_EQ(bytes.size(), 55u + 4u * 15u);

    Board b;
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(b.width, 5);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.originX, 200);
    EXPECT_EQ(b.originY, 90);
    // The 140-second limit is held in milliseconds.
    EXPECT_EQ(b.timeTotal, 140000);
    EXPECT_EQ(b.badGiftsAllowed, 1);
    EXPECT_EQ(b.bonusChance[1], 15);
    // Layers 1, 2, 3 and 4 stand on cells 2 to 5, totalling 10.
    EXPECT_EQ(b.remainingLayers, 1 + 2 + 3 + 4);
    ASSERT_NE(b.cells[6].gift, nullptr);
    EXPECT_EQ(b.cells[6].gift->special, SPECIAL_TELEPORT);
    EXPECT_EQ(b.cells[6].gift->kind, 0);
    ASSERT_NE(b.cells[2].gift, nullptr);
    EXPECT_EQ(b.cells[2].gift->special, SPECIAL_RADUGA);
    EXPECT_EQ(b.cells[10].fileLock, 9);

    // Locks wait in the cells until the level starts; the writer takes the gifts' own.
    b.applyLocks();
    std::vector<uint8_t> written;
    b.saveLevelBytes(written);
    EXPECT_EQ(written, bytes);
    EXPECT_EQ(designFromBoard(b).cells.size(), d.cells.size());
    EXPECT_EQ(encodeLevel(designFromBoard(b)), bytes);
}

TEST(LevelFile, ALockOnARandomGiftReachesTheGiftWhenTheLevelStarts) {
    const LevelDesign d =
        parse("kinds 0 1 2 3 4\ntime 60\ncells\nooooo\nooooo\nooooo\n\nlocks\n..2..\n.....\n.....\n");
    const std::vector<uint8_t> bytes = encodeLevel(d);
    // Cell 2's record starts at 55 + 4 × 2 = 63; its lock is the record's third byte and its gift
    // the fourth.
    EXPECT_EQ(bytes[55 + 4 * 2 + 2], 2);  // lock byte
    EXPECT_EQ(bytes[55 + 4 * 2 + 3], 10); // no preset gift
    Board b;
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
    // With no preset gift there is nothing to lock yet, so fillEmpty must supply gifts before
    // applyLocks passes lock 2 on.
    EXPECT_EQ(b.cells[2].gift, nullptr);
    EXPECT_EQ(encodeLevel(designFromBoard(b)), bytes) << "a loaded board describes its level again";
    b.fillEmpty();
    b.applyLocks();
    ASSERT_NE(b.cells[2].gift, nullptr);
    EXPECT_EQ(b.cells[2].gift->lock, 2);
}

// Whatever the text, a design the reader accepts is a file the game reads: bytes changed at
// random in a valid design either make it refused or still give the game a level it takes.
TEST(LevelText, AnyAcceptedDesignIsALevelTheGameTakes) {
    const std::string base = EVERYTHING;
    const char alphabet[] = "o.12$*90aRBh \n#-x";
    // A fixed seed makes the 2000 altered texts the same on every run, so a failing text can be
    // reproduced from its message.
    uint32_t state = 12345;
    // A linear congruential step; each result comes from bits 16 and up of the state, reduced
    // below the bound.
    auto next = [&state](uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    };
    int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text = base;
        // Each round overwrites 1 to 3 positions with characters from the alphabet; sizeof
        // alphabet − 1 leaves out its terminating null.
        for (int k = 1 + static_cast<int>(next(3)); k > 0; --k)
            text[next(static_cast<uint32_t>(text.size()))] = alphabet[next(sizeof alphabet - 1)];
        LevelDesign d;
        std::string error;
        if (!parseLevelText(text, d, error)) {
            // A refusal must still say why.
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++accepted;
        const std::vector<uint8_t> bytes = encodeLevel(d);
        // Whatever the text, an accepted design encodes to 55 bytes plus 4 per cell, and the
        // game's reader must take those bytes.
        ASSERT_EQ(bytes.size(), 55u + 4u * d.cells.size()) << text;
        Board b;
        EXPECT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size())) << text;
        EXPECT_EQ(encodeLevel(designFromBoard(b)).size(), bytes.size()) << text;
    }
    EXPECT_GT(accepted, 0) << "some changes (a layer, a gift) keep a design valid";
}

} // namespace
