/*
 * Exercises the sprite drawing routines of the render fixture on small memory and surface sprites,
 * reading single pixels back with at() and comparing them with hand-worked words or with the
 * fixture's blend helpers. Each test builds fresh destination and source sprites, draws once or
 * once per row of a case table, and checks both the pixels that must change and neighbours that
 * must not. The pixel format is shared fixture state in currentPixelFormat. Expectations elsewhere
 * are computed against pixelFormats[0], so the one test that switches format sets it back before
 * returning.
 */
#include <cmath>
#include <limits>

#include "render_fixture.h"

namespace {

using Blit = RenderTest;

// Alpha has three bands: 240 or more copies the source word unchanged, 15 or less keeps the
// destination, and anything between blends the two. The boundary values 240/239 and 15 are each
// pinned. Both 128 cases, black over white and white over black, land on 0x7BEF, so the midpoint
// blend does not depend on which side is the source.
TEST_F(Blit, AlphaWeightsCopyBlendOrKeep) {
    struct Case {
        uint8_t alpha;
        uint16_t source, dest, expected;
    };
    const Case cases[] = {
        {240, 0x1234, 0xFFFF, 0x1234}, // above 239 copies exactly
        {255, 0x0000, 0xFFFF, 0x0000},
        {239, 0x0000, 0xFFFF, 0x18A2}, // still blended, with the carries of
                                       // each channel
        {15, 0x0000, 0xFFFF, 0xFFFF},  // 15 or less keeps the destination
        {0, 0x1234, 0x4321, 0x4321},
        {128, 0x0000, 0xFFFF, 0x7BEF},
        {128, 0xFFFF, 0x0000, 0x7BEF},
    };
    for (const Case& c : cases) {
        Sprite* d = memorySprite(4, 1, c.dest);
        Sprite* s = memorySprite(4, 1, c.source);
        giveAlpha(s, c.alpha);
        d->blit(0, 0, s, OP_ALPHA, 0);
        // Column 3 is the last pixel of the 4-wide row, so the blend has to reach the end of a row
        // and not only its first pixel.
        EXPECT_EQ(at(d, 3, 0), c.expected) << "alpha " << int(c.alpha);
    }
}

TEST_F(Blit, OtherFormatsUseTheScalarRuleWithTheirOwnMasks) {
    // On 5-5-5 the red carry of a negative step lands on the unused top bit.
    currentPixelFormat = pixelFormats[1];
    // Forty pixels are blended and every one is asserted, so a long row must give the same word at
    // each position under this format.
    Sprite* d = memorySprite(40, 1, 0x7FFF);
    Sprite* s = memorySprite(40, 1, 0x0000);
    giveAlpha(s, 128);
    d->blit(0, 0, s, OP_ALPHA, 0);
    for (int x = 0; x < 40; ++x) ASSERT_EQ(at(d, x, 0), 0xBDEF) << x;
    // Puts the default format back for the tests that follow.
    currentPixelFormat = pixelFormats[0];
}

// Every non-zero op treats the half alpha as a blend and lands on 0x7BEF. Op 0 copies the black
// source outright, ignoring the alpha plane.
TEST_F(Blit, NormalOpsAgreeAndOtherOpsIgnoreAlpha) {
    for (uint32_t op : {OP_MASK, OP_ALPHA, OP_GLYPH, 0u}) {
        Sprite* d = memorySprite(2, 1, 0xFFFF);
        Sprite* s = memorySprite(2, 1, 0x0000);
        giveAlpha(s, 128);
        d->blit(0, 0, s, op, 0);
        EXPECT_EQ(at(d, 0, 0), op ? 0x7BEF : 0x0000) << std::hex << op;
    }
}

TEST_F(Blit, BlackIsTransparentOnlyBetweenSurfaces) {
    struct Case {
        bool destSurface, sourceSurface;
        uint16_t expectedAtBlack;
    };
    // The black pixel at column 1 is skipped only when both sprites are surfaces, which keeps the
    // destination's 0x1111. With either side in memory, black is drawn like any other colour.
    // Column 0 checks that non-black pixels are copied in all four combinations.
    const Case cases[] = {
        {true, true, 0x1111}, {true, false, 0x0000}, {false, true, 0x0000}, {false, false, 0x0000}};
    for (const Case& c : cases) {
        Sprite* d = c.destSurface ? surfaceSprite(3, 1, 0x1111) : memorySprite(3, 1, 0x1111);
        Sprite* s = c.sourceSurface ? surfaceSprite(3, 1, 0x2222) : memorySprite(3, 1, 0x2222);
        set(s, 1, 0, 0x0000);
        s->bMask = true;
        d->blit(0, 0, s, OP_ALPHA, 0);
        EXPECT_EQ(at(d, 0, 0), 0x2222);
        EXPECT_EQ(at(d, 1, 0), c.expectedAtBlack) << c.destSurface << c.sourceSurface;
    }
}

TEST_F(Blit, SurfaceCopyLeavesBothUnlockedAndCpuDrawingLocksAgain) {
    Sprite* d = surfaceSprite(2, 2, 0);
    Sprite* s = surfaceSprite(2, 2, 0x4444);
    d->blit(0, 0, s, 0, 0);
    // Null pixels on both sprites after the copy means neither is left locked.
    EXPECT_EQ(d->pixels, nullptr);
    EXPECT_EQ(s->pixels, nullptr);
    // darkenRect must lock the destination itself to reach its memory. Finding the copied 0x4444
    // darkened there shows that the surface copy really landed.
    d->darkenRect(0, 0, 2, 2, 128);
    ASSERT_NE(d->pixels, nullptr);
    EXPECT_EQ(d->pixels[0], darkenPixel(0x4444, 128, currentPixelFormat));
}

// Additive blending clamps at the top: white plus white stays white. Adding 0x0821 to 0x7BEF gives
// 0x8410 with nothing clamped. A black source pixel leaves the destination word 0x1234 exactly as
// it was.
TEST_F(Blit, AdditiveSaturatesAndSkipsBlack) {
    Sprite* d = memorySprite(3, 1, 0xFFFF);
    set(d, 1, 0, 0x7BEF);
    set(d, 2, 0, 0x1234);
    Sprite* s = memorySprite(3, 1, 0xFFFF);
    set(s, 1, 0, 0x0821);
    set(s, 2, 0, 0x0000);
    d->blit(0, 0, s, OP_ADD, 0);
    EXPECT_EQ(at(d, 0, 0), 0xFFFF);
    EXPECT_EQ(at(d, 1, 0), 0x8410);
    EXPECT_EQ(at(d, 2, 0), 0x1234);
}

// A 4 x 4 source whose pixel value names its position, drawn hanging over each edge of an
// 8 x 8 destination: the pixel landing at every destination position must be the one the
// 16.16 walk picks from the clipped start.
TEST_F(Blit, ClippingAtEveryEdge) {
    struct Case {
        int x, y;
    };
    // The offsets hang the source over the left, right, top and bottom edges, over two corners at
    // once, and, with -4 and 8, entirely outside, where nothing may be drawn.
    const Case cases[] = {{-2, 1}, {6, 1}, {1, -3}, {1, 7}, {-3, -3}, {7, 7}, {-4, 0}, {8, 0}};
    for (const Case& c : cases) {
        Sprite* d = memorySprite(8, 8, 0xAAAA);
        Sprite* s = memorySprite(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) set(s, x, y, static_cast<uint16_t>(0x100 * (y + 1) + x + 1));
        d->blit(c.x, c.y, s, 0, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Maps each destination pixel back to the source texel it should hold. A wrong
                // texel shows its row and column in the value, and positions outside the 4 × 4
                // source must keep the 0xAAAA fill.
                const int sx = x - c.x, sy = y - c.y;
                const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                const uint16_t want = inside ? static_cast<uint16_t>(0x100 * (sy + 1) + sx + 1) : 0xAAAA;
                ASSERT_EQ(at(d, x, y), want) << "blit at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
    }
}

TEST_F(Blit, ScaledWalkSteps16Dot16AndClipsOnTheLeft) {
    Sprite* s = memorySprite(4, 1);
    for (int x = 0; x < 4; ++x) set(s, x, 0, static_cast<uint16_t>(x + 1));
    // Doubling: xstep = 0x8000, every source pixel twice.
    Sprite* d = memorySprite(8, 1, 0);
    d->blitScaled(0, 0, 8, 1, s, 0, 0, 4, 1, 0, 0);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(d, x, 0), x / 2 + 1);
    // Doubled and hanging over each edge. Over the left or top edge by 3 the walk restarts
    // from the whole source step (3 x 0x8000) >> 16 = 1, dropping the half step; over the
    // right or bottom edge it keeps its start and stops at the edge.
    Sprite* column = memorySprite(1, 4);
    for (int y = 0; y < 4; ++y) set(column, 0, y, static_cast<uint16_t>(y + 1));
    struct Case {
        bool vertical;
        int offset;
        uint16_t want[8];
    };
    // Tracing offset -3: three pixels are clipped, so destination 0 starts on value 2 with a fresh
    // half step and draws 2, 2, 3, 3, 4. Only five pixels are visible, so the last three keep 0.
    // At +3 the first three stay 0 and the walk from index 0 runs 1, 1, 2, 2, 3 up to the edge,
    // never reaching 4.
    const Case cases[] = {
        {false, -3, {2, 2, 3, 3, 4, 0, 0, 0}},
        {false, 3, {0, 0, 0, 1, 1, 2, 2, 3}},
        {true, -3, {2, 2, 3, 3, 4, 0, 0, 0}},
        {true, 3, {0, 0, 0, 1, 1, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        // A zero-filled destination for each case, so a 0 in want marks a pixel the walk did not
        // reach.
        d = c.vertical ? memorySprite(1, 8, 0) : memorySprite(8, 1, 0);
        if (c.vertical)
            d->blitScaled(0, c.offset, 1, 8, column, 0, 0, 1, 4, 0, 0);
        else
            d->blitScaled(c.offset, 0, 8, 1, s, 0, 0, 4, 1, 0, 0);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(c.vertical ? at(d, 0, i) : at(d, i, 0), c.want[i])
                << (c.vertical ? "row " : "column ") << i << " at offset " << c.offset;
    }
    // Halving: 4 -> 2 takes columns 0 and 2.
    d = memorySprite(2, 1, 0);
    // Width 4 onto 2 gives a step of two source columns per pixel, starting at column 0.
    d->blitScaled(0, 0, 2, 1, s, 0, 0, 4, 1, 0, 0);
    EXPECT_EQ(at(d, 0, 0), 1);
    EXPECT_EQ(at(d, 1, 0), 3);
}

TEST_F(Blit, ZeroSizesAndEmptySpritesDrawNothing) {
    Sprite* d = memorySprite(4, 4, 0x5555);
    Sprite* s = memorySprite(4, 4, 0x1111);
    // Each row zeroes or negates one size: destination width, destination height, source width,
    // source height, and a negative destination width. None of these calls may write.
    const int sizes[][4] = {{0, 4, 4, 4}, {4, 0, 4, 4}, {4, 4, 0, 4}, {4, 4, 4, 0}, {-4, 4, 4, 4}};
    for (const auto& z : sizes) d->blitScaled(0, 0, z[0], z[1], s, 0, 0, z[2], z[3], 0, 0);
    // A picture that cannot be loaded and a null source are both handed to blit; neither may
    // change the destination.
    Sprite* empty = loadSprite("no\\such\\picture.tga");
    d->blit(0, 0, empty, OP_ALPHA, 0);
    d->blit(0, 0, nullptr, OP_ALPHA, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(d, x, y), 0x5555);
}

TEST_F(Blit, PartsOutsideTheSourceAreNotRead) {
    Sprite* d = memorySprite(8, 8, 0x5555);
    Sprite* s = memorySprite(4, 4, 0x1111);
    // Asking for a part that runs past the source's right and bottom edges draws only the
    // part that exists.
    d->blitPart(0, 0, 6, 6, s, 2, 2, 0, 0);
    EXPECT_EQ(at(d, 0, 0), 0x1111);
    EXPECT_EQ(at(d, 1, 1), 0x1111);
    EXPECT_EQ(at(d, 2, 0), 0x5555);
    EXPECT_EQ(at(d, 0, 2), 0x5555);
    d->blitPart(0, 0, 3, 3, s, -1, -1, 0, 0);
    EXPECT_EQ(at(d, 0, 0), 0x1111); // untouched: the source has no column -1
    EXPECT_EQ(at(d, 1, 1), 0x1111);
}

TEST_F(Blit, AnimationFrameIsPickedByTime) {
    // Frame f of the ten 1 × 1 frames is read and written as pixels[f], so the frames lie one
    // after another.
    Sprite* s = memorySprite(1, 1, 0, 10);
    s->period = 1000;
    for (int f = 0; f < 10; ++f) s->pixels[f] = static_cast<uint16_t>(100 + f);
    // With period 1000 over ten frames, each frame lasts 100: 99 is still frame 0 and 100 is frame
    // 1. 1999 gives frame 9, 2000 wraps to 0, and -1 wraps backwards to 9. The blit at each time
    // must draw that frame's value.
    const int times[][2] = {{0, 0}, {99, 0}, {100, 1}, {1999, 9}, {2000, 0}, {-1, 9}};
    for (const auto& t : times) {
        EXPECT_EQ(s->frameAt(t[0]), t[1]) << t[0];
        Sprite* d = memorySprite(1, 1, 0);
        d->blit(0, 0, s, 0, t[0]);
        EXPECT_EQ(at(d, 0, 0), 100 + t[1]);
    }
    // With period 1, time 12345 still maps to frame 0 rather than past the ten frames.
    s->period = 1;
    EXPECT_EQ(s->frameAt(12345), 0);
}

TEST_F(Blit, FillRectOpaqueOrBlended) {
    struct Case {
        uint32_t colour;
        uint16_t expected;
    };
    // Colours are 0xAARRGGBB. Alpha 0x80 blends black onto white into 0x7BEF, and 0xF0 (240) is
    // opaque. An alpha of 0 is treated as opaque too: 0x00C86432 gives the same word as
    // 0xF0C86432. 0xEF (239) goes through blendTowardPixel.
    const Case cases[] = {
        {0x80000000, 0x7BEF}, {0xFF000000, 0x0000},
        {0x00000000, 0x0000}, {0xF0C86432, 0xCB26},
        {0x00C86432, 0xCB26}, {0xEF000000, blendTowardPixel(0xFFFF, 0, 0xEF, pixelFormats[0])}};
    for (const Case& c : cases) {
        Sprite* d = surfaceSprite(6, 6, 0xFFFF);
        // The rectangle is left, top, right, bottom: -5..3 by 2..100, clipped to the 6 × 6
        // surface. Columns 0–2 of rows 2–5 change, while column 3 and row 1 keep white.
        d->fillRect(-5, 2, 3, 100, c.colour);
        EXPECT_EQ(at(d, 0, 5), c.expected) << std::hex << c.colour;
        EXPECT_EQ(at(d, 2, 2), c.expected);
        EXPECT_EQ(at(d, 3, 2), 0xFFFF);
        EXPECT_EQ(at(d, 0, 1), 0xFFFF);
    }
}

TEST_F(Blit, DarkenRectThresholds) {
    // These are the alpha thresholds again: 15 leaves white, 240 goes fully black, and the amounts
    // between go through darkenPixel, with 128 giving 0x7BEF.
    const int amounts[][2] = {{15, 0xFFFF},
                              {16, darkenPixel(0xFFFF, 16, pixelFormats[0])},
                              {128, 0x7BEF},
                              {239, darkenPixel(0xFFFF, 239, pixelFormats[0])},
                              {240, 0x0000}};
    for (const auto& a : amounts) {
        Sprite* d = memorySprite(4, 4, 0xFFFF);
        // The right and bottom edges are exclusive, so only (1..2, 1..2) change and (3, 3) stays
        // white.
        d->darkenRect(1, 1, 3, 3, a[0]);
        EXPECT_EQ(at(d, 1, 1), a[1]) << a[0];
        EXPECT_EQ(at(d, 0, 0), 0xFFFF);
        EXPECT_EQ(at(d, 3, 3), 0xFFFF);
    }
}

TEST_F(Blit, FadedScalesTheAlphaByOpacity) {
    struct Case {
        int opacity;
        uint8_t alpha;
        uint16_t expected;
    };
    // Opacity 240 with alpha 255 is expected to give full black, although (255 × 240) >> 8 would
    // be only 239. At that opacity the alpha is therefore used unscaled.
    const Case cases[] = {
        {15, 255, 0xFFFF},                                            // nothing
        {128, 255, blendPixel(0xFFFF, 0x0000, 127, pixelFormats[0])}, // (255 x 128) >> 8
        {128, 30, 0xFFFF},                                            // (30 x 128) >> 8 = 15: kept
        {240, 255, 0x0000},                                           // a plain alpha blit
    };
    for (const Case& c : cases) {
        Sprite* d = memorySprite(4, 4, 0xFFFF);
        Sprite* s = memorySprite(2, 2, 0x0000);
        giveAlpha(s, c.alpha);
        // Drawn at y = -1, only the source's bottom row lands, in destination row 0; row 1 must
        // stay white.
        d->blitFaded(1, -1, s, c.opacity, 0);
        EXPECT_EQ(at(d, 1, 0), c.expected) << c.opacity;
        EXPECT_EQ(at(d, 1, 1), 0xFFFF);
    }
}

TEST_F(Blit, WithAlphaCopiesTheAlphaRows) {
    Sprite* d = createSpriteWithAlpha(6, 4, "", 0);
    Sprite* s = memorySprite(2, 2, 0x1234);
    giveAlpha(s, 200);
    s->alpha[3] = 250;
    // The source alpha at index 3 (row 1, column 1) lands at destination row 2, column 4, index 2
    // × 6 + 4.
    d->blitWithAlpha(3, 1, s);
    EXPECT_EQ(d->alpha[1 * 6 + 3], 200);
    EXPECT_EQ(d->alpha[2 * 6 + 4], 250);
    EXPECT_EQ(d->alpha[0], 0);
    // Hanging off the right edge copies only the columns inside.
    d->blitPartWithAlpha(5, 0, s, 0, 0, 2, 2);
    EXPECT_EQ(d->alpha[5], 200);
    EXPECT_EQ(d->alpha[6], 0); // the next row's first byte is untouched
}

TEST_F(Blit, LineSkipsItsEndPoint) {
    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> drawn;
    };
    const Case cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}}, {2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}}},
        {0, 0, 2, 2, {{0, 0}, {1, 1}}},         {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}}},
        {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}}}, {1, 1, 1, 1, {}},
    };
    for (const Case& c : cases) {
        Sprite* d = memorySprite(5, 5, 0);
        d->drawLine(c.x1, c.y1, c.x2, c.y2, 0x0000FF); // pen colours are 0x00BBGGRR: red
        int count = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) count += at(d, x, y) != 0;
        // Counting every non-zero pixel catches extra plots, and each listed point must hold the
        // red word 0xF800. 0,0→3,1 and 3,1→0,0 give different pixels, because each line starts on
        // its own first point and drops its own last.
        EXPECT_EQ(count, static_cast<int>(c.drawn.size()));
        for (auto [x, y] : c.drawn) EXPECT_EQ(at(d, x, y), 0xF800) << x << "," << y;
    }
}

TEST_F(Blit, LineIsClipped) {
    Sprite* d = memorySprite(4, 4, 0x1111);
    d->drawLine(-10, 2, 20, 2, -1); // no pen colour: the default black pen
    // The line from -10 to 20 covers all four columns of row 2 and leaves row 1 alone.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(d, x, 2), 0);
    EXPECT_EQ(at(d, 0, 1), 0x1111);
}

// The 8 × 4 picture centred on (10, 10) has its top-left at (6, 8), the centre minus half its
// size. A whole turn either way and 1e12 must give exactly the unturned picture, and the zero fill
// everywhere else shows no other pixel was written.
TEST_F(Blit, RotatedAtZeroIsTheUnturnedPictureAroundTheCentre) {
    Sprite* s = memorySprite(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) set(s, x, y, static_cast<uint16_t>(1 + x + 8 * y));
    for (float angle : {0.0f, 6.2831855f, -6.2831855f, 1e12f}) {
        Sprite* d = memorySprite(20, 20, 0);
        d->blitRotated(10, 10, s, angle);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int sx = x - 6, sy = y - 8;
                const bool inside = sx >= 0 && sx < 8 && sy >= 0 && sy < 4;
                ASSERT_EQ(at(d, x, y), inside ? 1 + sx + 8 * sy : 0) << angle << " at " << x << "," << y;
            }
    }
}

// The cases fit 256 steps per turn: 1.0 gives 40 and -1.0 gives -40, whose low eight bits are 216.
// The product is truncated toward zero before masking. Values beyond 32-bit range, NaN and
// infinity come out 0.
TEST(RotationIndex, TruncatesTowardZeroAndKeepsTheLowEightBits) {
    struct Case {
        float angle;
        int index;
    };
    const Case cases[] = {
        {0.0f, 0},
        {0.02f, 0}, // 0.81: truncated, not rounded up to 1
        {-0.02f, 0},
        {1.0f, 40}, // -0.81 truncates to 0, not down to -1 (255)
        {-1.0f, 216},
        {100.0f, 234}, // -40 and 4074 in their low 8 bits
        {-100.0f, 22},
        {6.2831855f, 0}, // a whole turn
        {1e12f, 0},
        {-1e12f, 0}, // beyond any 32-bit index
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(rotationIndex(c.angle), c.index) << c.angle;
}

TEST_F(Blit, RotatedQuarterTurnAndBlackTexelsAreTransparent) {
    // Every texel is 0x0001 except a black top-left, which must not be drawn, and a 0x00FF marker
    // at the top right. So 15 texels appear after the turn and the other 385 pixels keep 0x1111.
    Sprite* s = memorySprite(4, 4, 0x0001);
    set(s, 0, 0, 0x0000);
    set(s, 3, 0, 0x00FF);
    Sprite* d = memorySprite(20, 20, 0x1111);
    d->blitRotated(10, 10, s, 3.14159265f / 2);
    int drawn = 0, transparent = 0, corner = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            drawn += at(d, x, y) == 0x0001;
            transparent += at(d, x, y) == 0x1111;
            corner += at(d, x, y) == 0x00FF;
        }
    EXPECT_EQ(drawn + corner, 15);
    EXPECT_EQ(corner, 1);
    EXPECT_EQ(transparent, 400 - 15);
    // A quarter turn moves the top-right texel to the bottom right.
    EXPECT_EQ(at(d, 11, 11), 0x00FF);
}

TEST_F(Blit, TriangleOfTheOtherWindingIsNotDrawn) {
    Sprite* s = memorySprite(4, 4, 0x0F0F);
    Sprite* d = memorySprite(10, 10, 0);
    const TexPoint cw[3] = {{1, 1}, {8, 1}, {8, 8}};
    const TexPoint ccw[3] = {{1, 1}, {8, 8}, {8, 1}};
    const TexPoint uv[3] = {{0, 0}, {1, 0}, {1, 1}};
    d->drawTexturedTriangle(OP_ALPHA, s, ccw, uv, 0);
    // (6, 2) lies inside the triangle. It stays 0 for the ccw order and for OP_ADD, and takes the
    // texture colour only for cw with OP_ALPHA.
    EXPECT_EQ(at(d, 6, 2), 0);
    d->drawTexturedTriangle(OP_ADD, s, cw, uv, 0);
    EXPECT_EQ(at(d, 6, 2), 0);
    d->drawTexturedTriangle(OP_ALPHA, s, cw, uv, 0);
    EXPECT_EQ(at(d, 6, 2), 0x0F0F);
}

// Corners billions of pixels away: the rows and spans are clipped to the picture before they
// become integers, so the whole destination, lying inside, is drawn.
TEST_F(Blit, TriangleWithFarCornersFillsTheDestination) {
    Sprite* s = memorySprite(4, 4, 0x1234);
    Sprite* d = memorySprite(10, 10, 0);
    const TexPoint corners[3] = {{-1e10f, -10}, {1e10f, -10}, {0, 1e10f}};
    const TexPoint uv[3] = {{0, 0.5f}, {1, 0.5f}, {0.5f, 1}};
    d->drawTexturedTriangle(OP_ALPHA, s, corners, uv, 0);
    // Every destination pixel lies inside the triangle and the texture is uniform, so any unfilled
    // row or span shows up as a 0.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(at(d, x, y), 0x1234) << x << "," << y;
}

} // namespace
