// Level designs: the text form, its faults, and the bytes the compiler writes next to the
// game's own reader and writer.
#include <string>

#include <gtest/gtest.h>

#include "board/board.h"
#include "tools/levelc/leveltext.h"

namespace {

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
    const uint8_t enabled[10] = {1, 1, 1, 0, 0, 0, 0, 0, 1, 1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(d.giftEnabled[k], enabled[k]) << k;
    const uint8_t chances[5] = {20, 15, 1, 2, 3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(d.bonusChance[k], chances[k]) << k;
    EXPECT_EQ(d.timeLimit, 140);

    struct Expect {
        int cell, active, layer, lock, code;
    };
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

TEST(LevelText, FaultsAreRefusedWithTheirLine) {
    const std::string head = "mode quest\nkinds 0 1 2\n";
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {"kinds 0 1\n", "needs a cells grid"},
        {"cells\nooo\n", "at least one of 0 to 7"},
        {"kinds 8 9\ncells\nooo\n", "at least one of 0 to 7"},
        {head + "colour red\n", "line 3: unknown key"},
        {head + "mode arcade\n", "line 3: unknown mode"},
        {head + "kinds 10\n", "line 3: kind 10"},
        {head + "chances 300 0\n", "line 3: a chance is one byte"},
        {head + "chances 5\n", "line 3: chances wants"},
        {head + "time -5\n", "line 3: time wants"},
        {head + "time 70000\n", "line 3: time wants"},
        {head + "origin 10\n", "line 3: origin wants"},
        {head + "cells\nooo\noo\n", "line 5: every row needs 3"},
        {head + "cells\noxo\n", "line 4: unknown cell 'x'"},
        {head + "cells\nooo\n\ngifts\n0Z0\n", "line 7: unknown gift 'Z'"},
        {head + "cells\n.oo\n\ngifts\n0..\n", "line 7: a gift on an inactive cell"},
        {head + "cells\n.oo\n\nlocks\n1..\n", "line 7: a lock on an inactive cell"},
        {head + "cells\nooo\n\ngifts\na..\n\nlocks\n1..\n", "line 10: a teleport gift cannot be locked"},
        {head + "cells\nooo\n\nlocks\nx..\n", "line 7: unknown lock"},
        {head + "cells\nooo\n\ngifts\n...\n...\n", "line 7: every grid needs as many rows"},
        {head + "cells\nooo\n\ncells\nooo\n", "line 6: second cells grid"},
        {head + "cells\n" + std::string(15, 'o') + "\n" + std::string(15, 'o') + "\n" + std::string(15, 'o') +
             "\n" + std::string(15, 'o') + "\n" + std::string(15, 'o') + "\n" + std::string(15, 'o') + "\n" +
             std::string(15, 'o') + "\n" + std::string(15, 'o') + "\n" + std::string(15, 'o') + "\n" +
             std::string(15, 'o') + "\n",
         "at most 140 cells"},
    };
    for (const Case& c : cases) {
        LevelDesign d;
        std::string error;
        EXPECT_FALSE(parseLevelText(c.text, d, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\ngave: " << error;
    }
}

TEST(LevelText, AutoOriginCentresTheBoardOnThePlayArea) {
    struct Case {
        const char* cells;
        int x, y;
    };
    // 8 x 9 fills the area from (250, 70): 384 wide, 432 of its 460 pixels high.
    const Case cases[] = {{"oooooooo\n", 250, 70 + (460 - 48) / 2},
                          {"ooo\n", 250 + (384 - 144) / 2, 70 + 206}};
    for (const Case& c : cases) {
        const LevelDesign d = parse(std::string("kinds 0\norigin auto\ncells\n") + c.cells);
        EXPECT_EQ(d.originX, c.x) << c.cells;
        EXPECT_EQ(d.originY, c.y) << c.cells;
    }
    std::string tall = "kinds 0\ncells\n";
    for (int r = 0; r < 9; ++r) tall += "oooooooo\n";
    const LevelDesign full = parse(tall);
    EXPECT_EQ(full.originX, 250);
    EXPECT_EQ(full.originY, 84);
    EXPECT_LE(full.originY + 48 * 9, 70 + 460);
}

TEST(LevelText, WrittenTextReadsBackTheSameDesign) {
    const LevelDesign d = parse(EVERYTHING);
    const LevelDesign again = parse(formatLevelText(d));
    EXPECT_EQ(encodeLevel(again), encodeLevel(d));
}

// The compiler's bytes against the game: the board reads every field, and a board holding the
// level writes the same bytes back (every lock lies on a preset gift, which the writer keeps).
TEST(LevelFile, CompiledBytesAreWhatTheGameReadsAndWrites) {
    std::string text = EVERYTHING;
    text.replace(text.find("..1..\n....2"), 11, ".....\n.....");
    const LevelDesign d = parse(text);
    const std::vector<uint8_t> bytes = encodeLevel(d);
    ASSERT_EQ(bytes.size(), 55u + 4u * 15u);

    Board b;
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(b.width, 5);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.originX, 200);
    EXPECT_EQ(b.originY, 90);
    EXPECT_EQ(b.timeTotal, 140000);
    EXPECT_EQ(b.badGiftsAllowed, 1);
    EXPECT_EQ(b.bonusChance[1], 15);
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
    EXPECT_EQ(bytes[55 + 4 * 2 + 2], 2);  // lock byte
    EXPECT_EQ(bytes[55 + 4 * 2 + 3], 10); // no preset gift
    Board b;
    ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size()));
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
    uint32_t state = 12345;
    auto next = [&state](uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    };
    int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text = base;
        for (int k = 1 + static_cast<int>(next(3)); k > 0; --k)
            text[next(static_cast<uint32_t>(text.size()))] = alphabet[next(sizeof alphabet - 1)];
        LevelDesign d;
        std::string error;
        if (!parseLevelText(text, d, error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++accepted;
        const std::vector<uint8_t> bytes = encodeLevel(d);
        ASSERT_EQ(bytes.size(), 55u + 4u * d.cells.size()) << text;
        Board b;
        EXPECT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size())) << text;
        EXPECT_EQ(encodeLevel(designFromBoard(b)).size(), bytes.size()) << text;
    }
    EXPECT_GT(accepted, 0) << "some changes (a layer, a gift) keep a design valid";
}

} // namespace
