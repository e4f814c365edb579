#include <cstring>

#include "render/font.h"
#include "render_fixture.h"

namespace {

// A 16-pixel-wide font with cells of 4 rows and `variants` variant rows. Every pixel of
// variant k is 0x1000 x (k + 1) + its column, so a drawn pixel tells where it came from.
class Fonts : public RenderTest {
protected:
    Font* makeFont(int variants, const char* metrics) {
        auto* f = new Font();
        registerSprite(f);
        f->width = 16;
        f->height = static_cast<int16_t>(4 * variants);
        f->loadPicture();
        for (int y = 0; y < f->height; ++y)
            for (int x = 0; x < 16; ++x) set(f, x, y, static_cast<uint16_t>(0x1000 * (y / 4 + 1) + x));
        f->applyMetrics(reinterpret_cast<const uint8_t*>(metrics), std::strlen(metrics));
        return f;
    }
    // 'A' at (0, 0), 3 wide, pre 1, post 1; 'B' at (4, 0), 2 wide, pre -1, post 1.
    static constexpr const char* kMetrics = "999 4 2\n65 0 0 1 3 1\n66 4 0 -1 2 1\n";

    // Leftmost column and top row of everything drawn onto a cleared destination.
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    };
    static Box drawnBox(Sprite* d) {
        Box b;
        for (int y = 0; y < d->height; ++y)
            for (int x = 0; x < d->width; ++x)
                if (at(d, x, y)) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x + 1);
                    b.bottom = std::max(b.bottom, y + 1);
                }
        return b;
    }
};

TEST_F(Fonts, MetricsScannerTakesNumbersInOrder) {
    struct Case {
        const char* text;
        int cellHeight;
        GlyphPosition a;
        GlyphWidth aw;
    };
    const Case cases[] = {
        {"0 4 1 65 2 3 4 5 6", 4, {2, 3}, {4, 5, 6}},
        // Any other byte separates; after a number, digits, '.' and '-' are passed over.
        {"x=1.5;h:8;n=1;{65,7,-2,-1,9,0}", 8, {7, -2}, {-1, 9, 0}},
        {"1 4-7 1 65 1 1 1 1 1", 4, {1, 1}, {1, 1, 1}},
        // Widths are stored as signed bytes.
        {"1 4 1 65 0 0 200 300 -129", 4, {0, 0}, {-56, 44, 127}},
        // Too few numbers in a record: the record is dropped, the font stays as it was.
        {"1 4 2 65 0 0 1 1", 4, {0, 65 * 4}, {0, 16, 0}},
        // Codes outside 0..255 are skipped, the next record still counts.
        {"1 4 2 300 1 1 1 1 1 65 9 9 9 9 9", 4, {9, 9}, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        Font* f = makeFont(1, c.text);
        EXPECT_EQ(f->cellHeight, c.cellHeight) << c.text;
        EXPECT_EQ(f->glyphPositions['A'].x, c.a.x) << c.text;
        EXPECT_EQ(f->glyphPositions['A'].y, c.a.y) << c.text;
        EXPECT_EQ(f->glyphWidths['A'].pre, c.aw.pre) << c.text;
        EXPECT_EQ(f->glyphWidths['A'].width, c.aw.width) << c.text;
        EXPECT_EQ(f->glyphWidths['A'].post, c.aw.post) << c.text;
    }
}

TEST_F(Fonts, MissingOrBrokenMetricsLeaveAUsableFont) {
    for (const char* text : {"", "no numbers", "5 0 0", "5 -3", "5"}) {
        Font* f = makeFont(3, text);
        EXPECT_GT(f->cellHeight, 0) << text;
        EXPECT_EQ(f->variants, 12 / f->cellHeight);
        // Default glyphs: (0, code x height), the picture's width.
        EXPECT_EQ(f->glyphPositions['A'].y, 65 * 12);
        EXPECT_EQ(f->glyphWidths['A'].width, 16);
        Sprite* d = memorySprite(64, 16, 0);
        drawText(d, f, 0, 0, "AB C", 0, -1, -1); // glyphs outside the picture draw nothing
        EXPECT_EQ(drawnBox(d).right, -1);
    }
}

TEST_F(Fonts, TextWidthCountsBlanksAsHalfACell) {
    Font* f = makeFont(1, kMetrics);
    EXPECT_EQ(f->spaceWidth, 2);
    EXPECT_EQ(f->textWidth("A"), 5);
    EXPECT_EQ(f->textWidth("B"), 2);
    EXPECT_EQ(f->textWidth("A B\tA\x01"), 5 + 2 + 2 + 2 + 5 + 2);
    EXPECT_EQ(f->textWidth("AAAA", 2), 10);
    EXPECT_EQ(f->textWidth(""), 0);

    // The first number of the file changes nothing.
    Font* g = makeFont(1, "-5 4 2\n65 0 0 1 3 1\n66 4 0 -1 2 1\n");
    EXPECT_EQ(g->textWidth("A B"), f->textWidth("A B"));
}

TEST_F(Fonts, ANumberAfterTheRecordsIsTheTypefacesOwnBlank) {
    struct Case {
        const char* text;
        int blank;
    } cases[] = {
        {"999 4 2\n65 0 0 1 3 1\n66 4 0 -1 2 1\nspace 3\n", 3},
        {"999 4 2\n65 0 0 1 3 1\n66 4 0 -1 2 1\n1\n", 1},
        {"999 4 2\n65 0 0 1 3 1\n66 4 0 -1 2 1\n4\n", 4},
        // None, or none a blank of this cell could be: half a cell.
        {kMetrics, 2},
        {"999 4 2\n65 0 0 1 3 1\n66 4 0 -1 2 1\n0\n", 2},
        {"999 4 2\n65 0 0 1 3 1\n66 4 0 -1 2 1\n5\n", 2},
        {"999 4 2\n65 0 0 1 3 1\n66 4 0 -1 2 1\n-3\n", 2},
        // A record cut short leaves no number to be the blank.
        {"999 4 2\n65 0 0 1 3 1\n66 4 0\n", 2},
    };
    for (const Case& c : cases) {
        Font* f = makeFont(1, c.text);
        EXPECT_EQ(f->spaceWidth, c.blank) << c.text;
        EXPECT_EQ(f->textWidth("A A"), 5 + c.blank + 5) << c.text;
        EXPECT_EQ(f->glyphWidths['A'].width, 3) << c.text;
    }
}

TEST_F(Fonts, Alignments) {
    Font* f = makeFont(1, kMetrics); // "AA" is 10 wide, cells 4 high
    struct Case {
        int halign, valign;
        int left, top;
    };
    const Case cases[] = {
        {-1, -1, 20 + 1, 10},    {0, -1, 20 - 5 + 1, 10}, {1, -1, 20 - 10 + 1, 10},
        {-1, 0, 20 + 1, 10 - 2}, {-1, 1, 20 + 1, 10 - 4}, {5, 7, 20 - 10 + 1, 10 - 4},
    };
    for (const Case& c : cases) {
        Sprite* d = memorySprite(64, 32, 0);
        drawText(d, f, 20, 10, "AA", 0, c.halign, c.valign);
        const Box b = drawnBox(d);
        EXPECT_EQ(b.left, c.left) << c.halign << "," << c.valign;
        EXPECT_EQ(b.top, c.top) << c.halign << "," << c.valign;
    }
}

TEST_F(Fonts, VariantRowByStyle) {
    struct Case {
        int variants, style, row, drop;
    };
    const Case cases[] = {
        {3, 0, 0, 0}, {3, 1, 0, 0}, {3, 2, 1, 0}, {3, 3, 2, 1}, {2, 0, 0, 0},
        {2, 1, 0, 0}, {2, 2, 1, 0}, {2, 3, 1, 1}, {4, 2, 2, 0}, {4, 3, 3, 1},
    };
    for (const Case& c : cases) {
        Font* f = makeFont(c.variants, kMetrics);
        Sprite* d = memorySprite(32, 16, 0);
        drawText(d, f, 4, 4, "A", c.style, -1, -1);
        EXPECT_EQ(at(d, 5, 4 + c.drop), 0x1000 * (c.row + 1) + 0)
            << c.variants << " variants, style " << c.style;
        EXPECT_EQ(at(d, 5, 3 + c.drop), 0);
    }
}

TEST_F(Fonts, NegativePreDrawsLeftOfThePen) {
    Font* f = makeFont(1, kMetrics);
    Sprite* d = memorySprite(32, 8, 0);
    drawText(d, f, 10, 0, "BA", 0, -1, -1);
    // 'B' (pre -1) lands at 9..10 and advances the pen by 2 to 12; 'A' (pre 1) at 13..15.
    EXPECT_EQ(at(d, 8, 0), 0);
    EXPECT_EQ(at(d, 9, 0), 0x1000 + 4);
    EXPECT_EQ(at(d, 10, 0), 0x1000 + 5);
    EXPECT_EQ(at(d, 12, 0), 0);
    EXPECT_EQ(at(d, 13, 0), 0x1000 + 0);
    EXPECT_EQ(at(d, 15, 0), 0x1000 + 2);
}

TEST_F(Fonts, TextWithAlphaShiftsOneLeftAndCopiesAlpha) {
    Font* f = makeFont(1, kMetrics);
    giveAlpha(f, 255);
    Sprite* d = createSpriteWithAlpha(32, 8, "", 0);
    d->fillRect(0, 0, 32, 8, 0xFF000000);
    drawTextWithAlpha(d, f, 10, 2, "A");
    // pre 1 and the extra -1: the glyph starts at the pen.
    EXPECT_EQ(at(d, 10, 2), 0x1000);
    EXPECT_EQ(at(d, 9, 2), 0);
    EXPECT_EQ(d->alpha[2 * 32 + 10], 255);
    EXPECT_EQ(d->alpha[2 * 32 + 13], 0);
}

TEST_F(Fonts, LoadFontReadsPictureAndMetricsBeside) {
    std::vector<uint32_t> pixels(8 * 4, 0x00FFFFFF);
    writeTga("DATA\\fonts\\tiny.tga", 8, 4, 24, pixels);
    std::string real;
    ASSERT_TRUE(gamepath::resolveWrite("DATA\\fonts\\tiny.fh", real));
    FILE* fh = std::fopen(real.c_str(), "wb");
    std::fputs("10 2\n1\n65 0 0 0 3 1\n", fh);
    std::fclose(fh);
    gamepath::forgetCache();

    Font* f = loadFont("DATA\\fonts\\tiny.tga");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cellHeight, 2);
    EXPECT_EQ(f->variants, 2);
    EXPECT_EQ(f->spaceWidth, 1);
    EXPECT_EQ(f->textWidth("AA"), 8);
    EXPECT_EQ(loadFont("data\\FONTS\\TINY.TGA"), f);

    char name[32];
    ASSERT_TRUE(fontMetricsName("DATA\\fonts\\fontmenu.tga", name, sizeof name));
    EXPECT_STREQ(name, "DATA\\fonts\\fontmenu.fh");
    ASSERT_TRUE(fontMetricsName("a.b\\noext", name, sizeof name));
    EXPECT_STREQ(name, "a.b\\noext.fh");
}

} // namespace
