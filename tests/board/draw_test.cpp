// Border tiles around the playing area, and which gifts go into the static and dynamic pictures.
#include <algorithm>

#include <gtest/gtest.h>

#include "board/boardview.h"
#include "fixture.h"
#include "render/sprite.h"

namespace {

// Tiles as "tile@column,row" relative to the board origin.
std::vector<std::string> tiles(const Board& b) {
    // Each tile becomes "tile@column,row" in cells from the board origin, in the order frameTiles
    // produced them, so the tests check the order too. A tile one cell left of or above the grid
    // gives -1.
    std::vector<FrameTile> list;
    frameTiles(b, list);
    std::vector<std::string> out;
    for (const auto& t : list)
        out.push_back(std::to_string(t.tile) + "@" + std::to_string((t.x - b.originX) / kCellSize) + "," +
                      std::to_string((t.y - b.originY) / kCellSize));
    return out;
}

// The lone cell at 2,2 gets three tiles on each of its four sides and one on each diagonal corner:
// 16 tiles in all.
TEST(Frame, SingleCellInTheMiddle) {
    Board b;
    buildBoard(b, {".....", ".....", "..1..", ".....", "....."});
    EXPECT_EQ(tiles(b), (std::vector<std::string>{"1@1,1", "9@2,1", "17@2,1", "16@2,1", "0@3,1", "10@1,2",
                                                  "12@1,2", "13@1,2", "8@3,2", "15@3,2", "14@3,2", "2@1,3",
                                                  "11@2,3", "19@2,3", "18@2,3", "3@3,3"}));
}

TEST(Frame, NoActiveCellNoTiles) {
    Board b;
    buildBoard(b, {"...", "..."});
    EXPECT_TRUE(tiles(b).empty());
}

// With every cell active there are no inner edges. Each of the 8 ring cells beside the grid gets
// three tiles and each of the 4 corners gets one: 28 tiles.
TEST(Frame, FullBoardGetsOnlyTheRing) {
    Board b;
    buildBoard(b, {"11", "11"});
    EXPECT_EQ(tiles(b), (std::vector<std::string>{
                            "17@0,-1", "9@0,-1",  "16@0,-1", "17@1,-1", "9@1,-1", "16@1,-1", "19@0,2",
                            "11@0,2",  "18@0,2",  "19@1,2",  "11@1,2",  "18@1,2", "10@-1,0", "12@-1,0",
                            "13@-1,0", "10@-1,1", "12@-1,1", "13@-1,1", "14@2,0", "15@2,0",  "8@2,0",
                            "14@2,1",  "15@2,1",  "8@2,1",   "1@-1,-1", "0@2,-1", "2@-1,2",  "3@2,2"}));
}

TEST(Frame, LastColumnDoesNotLeakIntoTheNextRow) {
    Board b;
    // The active cells sit in the last column; the next row's first cell and the bottom ring's
    // first cell get nothing from them.
    buildBoard(b, {"..1", "...", "..1"});
    // With a row-major index, the cell after column 2 of row 0 is column 0 of row 1, so these two
    // positions catch a neighbour found by adding 1 to the index.
    for (const auto& t : tiles(b)) {
        EXPECT_NE(t.substr(t.find('@')), "@0,1") << t;
        EXPECT_NE(t.substr(t.find('@')), "@0,3") << t;
    }
}

// Inner corners, notches and the ring's steps beside inactive first and last cells.
TEST(Frame, NotchesAndSteps) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<std::string> tiles;
    } cases[] = {
        {{"1.1", "1.1", "111"}, // a U: the notch's floor makes tiles 5 and 4
         {"10@1,0",  "12@1,0",  "13@1,0",  "8@1,0",   "15@1,0",  "14@1,0",  "10@1,1",  "5@1,1",   "13@1,1",
          "8@1,1",   "4@1,1",   "14@1,1",  "9@1,1",   "17@0,-1", "9@0,-1",  "16@0,-1", "0@1,-1",  "1@1,-1",
          "17@2,-1", "9@2,-1",  "16@2,-1", "19@0,3",  "11@0,3",  "18@0,3",  "19@1,3",  "11@1,3",  "18@1,3",
          "19@2,3",  "11@2,3",  "18@2,3",  "10@-1,0", "12@-1,0", "13@-1,0", "10@-1,1", "12@-1,1", "13@-1,1",
          "10@-1,2", "12@-1,2", "13@-1,2", "14@3,0",  "15@3,0",  "8@3,0",   "14@3,1",  "15@3,1",  "8@3,1",
          "14@3,2",  "15@3,2",  "8@3,2",   "1@-1,-1", "0@3,-1",  "2@-1,3",  "3@3,3"}},
        {{"111", "1.1", "1.1"}, // an arch: its roof makes tiles 6 and 7
         {"10@1,1",  "12@1,1",  "6@1,1",   "8@1,1",   "15@1,1",  "7@1,1",   "11@1,1",  "10@1,2",  "12@1,2",
          "13@1,2",  "8@1,2",   "15@1,2",  "14@1,2",  "17@0,-1", "9@0,-1",  "16@0,-1", "17@1,-1", "9@1,-1",
          "16@1,-1", "17@2,-1", "9@2,-1",  "16@2,-1", "19@0,3",  "11@0,3",  "18@0,3",  "3@1,3",   "2@1,3",
          "19@2,3",  "11@2,3",  "18@2,3",  "10@-1,0", "12@-1,0", "13@-1,0", "10@-1,1", "12@-1,1", "13@-1,1",
          "10@-1,2", "12@-1,2", "13@-1,2", "14@3,0",  "15@3,0",  "8@3,0",   "14@3,1",  "15@3,1",  "8@3,1",
          "14@3,2",  "15@3,2",  "8@3,2",   "1@-1,-1", "0@3,-1",  "2@-1,3",  "3@3,3"}},
        {{".1", "11"}, // the first column starts a row late: tile 1 beside it
         {"10@0,0", "5@0,0",   "13@0,0",  "9@0,0",   "16@0,0", "1@0,-1", "17@1,-1",
          "9@1,-1", "16@1,-1", "19@0,2",  "11@0,2",  "18@0,2", "19@1,2", "11@1,2",
          "18@1,2", "10@-1,1", "12@-1,1", "13@-1,1", "14@2,0", "15@2,0", "8@2,0",
          "14@2,1", "15@2,1",  "8@2,1",   "1@-1,0",  "0@2,-1", "2@-1,2", "3@2,2"}},
        {{"11", "1."}, // the last column ends a row early: tile 3 below it
         {"8@1,1",   "15@1,1",  "7@1,1",   "11@1,1",  "19@1,1",  "17@0,-1", "9@0,-1",
          "16@0,-1", "17@1,-1", "9@1,-1",  "16@1,-1", "19@0,2",  "11@0,2",  "18@0,2",
          "3@1,2",   "10@-1,0", "12@-1,0", "13@-1,0", "10@-1,1", "12@-1,1", "13@-1,1",
          "14@2,0",  "15@2,0",  "8@2,0",   "3@2,1",   "1@-1,-1", "0@2,-1",  "2@-1,2"}},
    };
    // A fresh board per case, so no tile list carries state from the previous one.
    for (const auto& c : cases) {
        Board b;
        buildBoard(b, c.rows);
        EXPECT_EQ(tiles(b), c.tiles) << c.rows[0] << "/" << c.rows[1];
    }
}

// Pictures made in memory: each gift kind a solid pixel value, so the target shows what was drawn.
struct Drawing : ::testing::Test {
    Board b;
    BoardView view;
    Sprite* target = nullptr;

    // The sprite is built by hand in memory. pitch is 2 * w bytes for 16-bit pixels, and
    // registering it lets releaseSprite free it in TearDown.
    static Sprite* memorySprite(int w, int h, uint16_t fill) {
        auto* s = new Sprite();
        registerSprite(s);
        s->width = static_cast<int16_t>(w);
        s->height = static_cast<int16_t>(h);
        s->pitch = static_cast<int16_t>(2 * w);
        s->pixels = new uint16_t[static_cast<size_t>(w) * h];
        std::fill(s->pixels, s->pixels + static_cast<size_t>(w) * h, fill);
        s->setClipToSize();
        return s;
    }
    void SetUp() override {
        // The registry survives between tests, so only the first test creates it.
        if (!spriteRegistryExists()) createSpriteRegistry(64);
        target = memorySprite(800, 600, 0);
        for (int k = 0; k < 9; ++k)
            view.gifts[k] = memorySprite(48, 48, static_cast<uint16_t>(0x1111 * (k + 1)));
        b.view = &view;
    }
    void TearDown() override {
        for (Sprite* s : view.gifts) releaseSprite(s);
        releaseSprite(target);
    }
    void clear() { std::fill(target->pixels, target->pixels + 800 * 600, uint16_t{0}); }
    // Reads the pixel at the cell's centre; the stride of 800 matches the target's width.
    uint16_t at(int cell) const {
        return target->pixels[b.cells[cell].centreY() * 800 + b.cells[cell].centreX()];
    }
};

TEST_F(Drawing, StaticTakesRestingGiftsDynamicTakesAnimated) {
    buildBoard(b, {"123"});
    b.cells[1].gift->animated = true;
    clear();
    // With 0, the static picture skips the animated gift in cell 1. With 1, at the end, it draws
    // it as well.
    b.drawStatic(target, 0);
    EXPECT_NE(at(0), 0);
    EXPECT_EQ(at(1), 0);
    clear();
    b.drawDynamic(target);
    EXPECT_EQ(at(0), 0);
    EXPECT_NE(at(1), 0);
    clear();
    b.drawStatic(target, 1);
    EXPECT_NE(at(1), 0);
}

TEST_F(Drawing, GiftsDrawAtTheirSizeAroundTheirCentre) {
    buildBoard(b, {"1"});
    Gift* g = b.cells[0].gift;
    // A 10-pixel gift spans 5 pixels each side of the centre, so x + 4 is inside and x + 8 is
    // outside.
    g->w = g->h = 10;
    clear();
    b.drawStatic(target, 1);
    const int x = b.cells[0].centreX(), y = b.cells[0].centreY(), stride = 800;
    EXPECT_NE(target->pixels[y * stride + x], 0);
    EXPECT_EQ(target->pixels[y * stride + x + 8], 0);
    EXPECT_NE(target->pixels[y * stride + x + 4], 0);
}

} // namespace
