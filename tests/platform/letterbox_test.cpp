/*
 * Tests the pure helpers behind showing a frame. letterbox fits an 800x600 picture into a window
 * area, and areaToPicture maps window points back onto it. makePixelTables builds lookup tables
 * that turn a 5-6-5 pixel into a destination layout, and scalePicture uses them to copy the
 * picture into the box, sharply or smoothly, optionally repainting only the area rows that show a
 * given band of changed picture rows. LastFrame keeps the last picture and reports whether a new
 * one differs, which rows it changed and which 32-pixel runs within them. A floating-point
 * reference model of smooth scaling checks scalePicture to the last bit.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/lastframe.h"
#include "platform/letterbox.h"

namespace {

using platform::AreaRect;

// Masks come in red, green, blue, alpha order; a zero alpha mask means the layout has no alpha, so
// its converted pixels keep a zero top byte, while ARGB pixels come out opaque with 0xFF there.
constexpr platform::PixelMasks kArgb8888{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr platform::PixelMasks kXbgr8888{0x000000FF, 0x0000FF00, 0x00FF0000, 0};
// These masks match the 5-6-5 source itself, so its tables map each pixel to its own value and
// copied pixels can be compared with the picture directly.
constexpr platform::PixelMasks kRgb565{0xF800, 0x07E0, 0x001F, 0};

// A pixel converts as the OR of its low byte's entry and its high byte's entry, so each table
// holds what that byte's bits add to every channel; green's six bits straddle both bytes.
uint32_t convert(const platform::PixelTables& t, uint16_t p) { return t.low[p & 0xFF] | t.high[p >> 8]; }

TEST(Letterbox, KeepsTheAspectAndCentres) {
    struct Case {
        int areaW, areaH;
        AreaRect box;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},     {1024, 768, {0, 0, 1024, 768}},  {1920, 1080, {240, 0, 1440, 1080}},
        {800, 700, {0, 50, 800, 600}},    {1000, 600, {100, 0, 800, 600}}, {400, 300, {0, 0, 400, 300}},
        {1280, 1024, {0, 32, 1280, 960}}, {0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The scale is the smaller of areaW/800 and areaH/600. For 1920x1080 that is 1080/600 =
        // 1.8, giving 1440x1080 centred with (1920-1440)/2 = 240 on each side; for 1280x1024 it is
        // 1.6, giving 1280x960 with (1024-960)/2 = 32 above. A zero side gives an empty box at the
        // origin.
        const AreaRect box = platform::letterbox(c.areaW, c.areaH, 800, 600);
        EXPECT_EQ(box.x, c.box.x) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(box.y, c.box.y) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(box.w, c.box.w) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(box.h, c.box.h) << c.areaW << "x" << c.areaH;
    }
}

TEST(Letterbox, PointsMapIntoThePictureAndBarsClamp) {
    const AreaRect box = platform::letterbox(1920, 1080, 800, 600); // 240, 0, 1440 x 1080
    struct Case {
        int x, y, px, py;
    } cases[] = {
        {240, 0, 0, 0},        {1679, 1079, 799, 599},
        {960, 540, 400, 300},  {100, 500, 0, 278}, // left bar: the picture's left edge
        {1900, -5, 799, 0},                        // right bar, above the window
        {1680, 2000, 799, 599}                     // just right of the picture, below the window
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        // Points are taken relative to the box, scaled by 800/1440 and 600/1080, then clamped to
        // 0..799 and 0..599. The centre (960,540) lands on (400,300), and (100,500) in the left
        // bar clamps x to 0 while y still scales to row 278.
        platform::areaToPicture(box, 800, 600, x, y);
        EXPECT_EQ(x, c.px) << c.x << "," << c.y;
        EXPECT_EQ(y, c.py) << c.x << "," << c.y;
    }
}

TEST(PixelTables, WidenEveryPixelLikeRepeatingTheTopBits) {
    const platform::PixelTables argb = platform::makePixelTables(kArgb8888);
    const platform::PixelTables xbgr = platform::makePixelTables(kXbgr8888);
    const platform::PixelTables same = platform::makePixelTables(kRgb565);
    // All 65536 source values are checked, so every pairing of a low-byte entry with a high-byte
    // entry is exercised in all three layouts.
    for (uint32_t p = 0; p < 65536; ++p) {
        const uint32_t r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
        // Widening repeats the top bits below the value: r5 = 31 gives 248|7 = 255 and r5 = 16
        // gives 128|4 = 132, so white stays 255 and black stays 0.
        const uint32_t r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
        ASSERT_EQ(convert(argb, static_cast<uint16_t>(p)), 0xFF000000 | (r << 16) | (g << 8) | b) << p;
        ASSERT_EQ(convert(xbgr, static_cast<uint16_t>(p)), (b << 16) | (g << 8) | r) << p;
        ASSERT_EQ(convert(same, static_cast<uint16_t>(p)), p) << p;
    }
}

// A picture whose every pixel names its column and its row modulo 60,
// so a copied pixel tells where it came from.
std::vector<uint16_t> namedPicture(int w, int h) {
    // Values are x + 1000*(y%60). With 800 columns the largest is 799 + 59000 = 59799, so no value
    // wraps past 16 bits.
    std::vector<uint16_t> picture(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(x + 1000 * (y % 60));
    return picture;
}

TEST(ScalePicture, ThePointerNamesThePixelShownUnderIt) {
    // 16-bit destination with 5-6-5 masks: a copied pixel keeps its value.
    const platform::PixelTables tables = platform::makePixelTables(kRgb565);
    const std::vector<uint16_t> picture = namedPicture(800, 600);
    // The sizes enlarge, keep and reduce the picture and include an odd width, so sharp sampling
    // is checked in every direction.
    for (const auto& [areaW, areaH] : {std::pair{1920, 1080}, {800, 600}, {1023, 700}, {533, 400}}) {
        const AreaRect box = platform::letterbox(areaW, areaH, 800, 600);
        // The fill marks pixels the copy never writes; only the bars outside the box may still
        // hold it.
        std::vector<uint16_t> area(static_cast<size_t>(areaW) * areaH, 0xBEEF);
        platform::scalePicture(picture.data(), 800, 600, 800, reinterpret_cast<uint8_t*>(area.data()),
                               areaW * 2, 2, box, tables);
        for (int y = 0; y < areaH; y += 7)
            for (int x = 0; x < areaW; x += 3) {
                const uint16_t shown = area[static_cast<size_t>(y) * areaW + x];
                const bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
                if (!inside) {
                    ASSERT_EQ(shown, 0xBEEF) << "the bars are left alone at " << x << "," << y;
                    continue;
                }
                int px = x, py = y;
                platform::areaToPicture(box, 800, 600, px, py);
                // The sharp copy and the point mapping must agree, so a point lands on the pixel
                // the player sees under it.
                ASSERT_EQ(shown, picture[static_cast<size_t>(py) * 800 + px])
                    << areaW << "x" << areaH << " at " << x << "," << y;
            }
    }
}

TEST(ScalePicture, DoublesIntoBlocksOfThirtyTwoBitPixels) {
    const uint16_t picture[2 * 2] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::vector<uint32_t> area(6 * 5, 0x12345678);
    const AreaRect box{1, 1, 4, 4};
    // A 2x2 picture goes into a 4x4 box at (1,1) of a 6x5 32-bit area. Each source pixel fills a
    // 2x2 block, the one-pixel ring outside keeps its fill, and the ARGB tables make every pixel
    // opaque.
    platform::scalePicture(picture, 2, 2, 2, reinterpret_cast<uint8_t*>(area.data()), 6 * 4, 4, box,
                           platform::makePixelTables(kArgb8888));
    const uint32_t k = 0x12345678, r = 0xFFFF0000, g = 0xFF00FF00, b = 0xFF0000FF, w = 0xFFFFFFFF;
    const std::vector<uint32_t> wanted = {
        k, k, k, k, k, k, //
        k, r, r, g, g, k, //
        k, r, r, g, g, k, //
        k, b, b, w, w, k, //
        k, b, b, w, w, k, //
    };
    EXPECT_EQ(area, wanted);
}

TEST(ScalePicture, SharpCopiesIntoEveryWholeByteLayoutGiveTheTablesPixels) {
    // Every 5-6-5 value once, in rows whose length leaves a tail after whole groups of eight,
    // copied at its own size and stretched into 32-bit layouts of whole-byte channels.
    constexpr int kW = 251, kH = 262;
    std::vector<uint16_t> picture(static_cast<size_t>(kW) * kH);
    // 251 * 262 = 65762 pixels counting up and truncated to 16 bits, so every 5-6-5 value appears
    // at least once. 251 = 31*8 + 3, so each row ends in a tail of three.
    for (size_t n = 0; n < picture.size(); ++n) picture[n] = static_cast<uint16_t>(n);
    constexpr platform::PixelMasks kLayouts[] = {kArgb8888,
                                                 kXbgr8888,
                                                 {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
                                                 {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}};
    for (const platform::PixelMasks& masks : kLayouts) {
        const platform::PixelTables tables = platform::makePixelTables(masks);
        // Each of these layouts puts every channel in a whole byte, which is what wholeBytes
        // reports.
        ASSERT_TRUE(tables.wholeBytes);
        // One box at the picture's own size, one stretched to 2*kW+5 by kH+7, so source columns
        // and rows repeat unevenly. Each box is set off the origin with bars left of it, above it,
        // two columns right and one row below.
        for (const AreaRect& box : {AreaRect{1, 2, kW, kH}, AreaRect{3, 1, 2 * kW + 5, kH + 7}}) {
            const int areaW = box.x + box.w + 2, areaH = box.y + box.h + 1;
            std::vector<uint32_t> area(static_cast<size_t>(areaW) * areaH, 0xDEADBEEF);
            platform::scalePicture(picture.data(), kW, kH, kW, reinterpret_cast<uint8_t*>(area.data()),
                                   areaW * 4, 4, box, tables);
            for (int y = 0; y < areaH; ++y)
                for (int x = 0; x < areaW; ++x) {
                    const uint32_t shown = area[static_cast<size_t>(y) * areaW + x];
                    if (x < box.x || x >= box.x + box.w || y < box.y || y >= box.y + box.h) {
                        ASSERT_EQ(shown, 0xDEADBEEF) << x << "," << y;
                        continue;
                    }
                    int px = x, py = y;
                    platform::areaToPicture(box, kW, kH, px, py);
                    ASSERT_EQ(shown, convert(tables, picture[static_cast<size_t>(py) * kW + px]))
                        << std::hex << masks.red << " " << box.w << " at " << std::dec << x << "," << y;
                }
        }
    }
    // Channels narrower than a byte, as in 5-6-5, or 10 bits wide leave wholeBytes false.
    EXPECT_FALSE(platform::makePixelTables(kRgb565).wholeBytes);
    EXPECT_FALSE(platform::makePixelTables({0x3FF00000, 0x000FFC00, 0x000003FF, 0}).wholeBytes);
}

// Smooth scaling by its definition, in floating point: the source position under a pixel's
// centre held inside the picture, its fraction rounded to 1/256, the four neighbours' 8-bit
// channels weighted and the sum rounded once.
struct Taps {
    int first, second, weight;
};

Taps referenceTaps(int i, int length, int size) {
    // Maps output pixel i of length onto the source coordinate under its centre. Doubling 2 to 4,
    // i = 1 gives 1.5*2/4 - 0.5 = 0.25, so taps 0 and 1 with weight 64; i = 0 gives -0.25, clamped
    // to 0 with weight 0.
    double u = (i + 0.5) * size / length - 0.5;
    u = std::clamp(u, 0.0, static_cast<double>(size - 1));
    int first = static_cast<int>(std::floor(u));
    int weight = static_cast<int>(std::floor((u - first) * 256 + 0.5));
    // A fraction within 1/512 of 1 rounds to 256, so it moves on to the next pixel with weight 0
    // and weights stay within 0..255.
    if (weight == 256) {
        ++first;
        weight = 0;
    }
    // At the last source pixel the second tap repeats it, so no index passes size-1.
    return {first, std::min(first + 1, size - 1), weight};
}

uint32_t widen(uint32_t value, int bits) {
    // A 5-bit channel, otherwise a 6-bit one, widened by repeating its top bits.
    return bits == 5 ? (value << 3) | (value >> 2) : (value << 2) | (value >> 4);
}

// 0x00RRGGBB of the smooth copy's pixel (i, j) of a box w x h.
uint32_t referenceSmooth(const std::vector<uint16_t>& picture, int pw, int ph, int w, int h, int i, int j) {
    const Taps x = referenceTaps(i, w, pw), y = referenceTaps(j, h, ph);
    const int xs[2] = {x.first, x.second}, ys[2] = {y.first, y.second};
    // Weights are in 1/256, so the four products wx*wy always add up to 65536.
    const int64_t wx[2] = {256 - x.weight, x.weight}, wy[2] = {256 - y.weight, y.weight};
    uint32_t out = 0;
    // Each tuple holds a channel's shift in the 5-6-5 pixel, its width, and its place in
    // 0x00RRGGBB.
    for (const auto& [shift, bits, place] :
         {std::tuple{11, 5, 16}, std::tuple{5, 6, 8}, std::tuple{0, 5, 0}}) {
        int64_t sum = 0;
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                const uint32_t p = picture[static_cast<size_t>(ys[b]) * pw + xs[a]];
                sum += widen((p >> shift) & ((1u << bits) - 1), bits) * wx[a] * wy[b];
            }
        // Adding half of 65536 before the shift rounds the weighted sum to the nearest 8-bit
        // value, once per channel.
        out |= static_cast<uint32_t>((sum + 32768) >> 16) << place;
    }
    return out;
}

TEST(ScalePicture, SharpDoublesIntoBlocksSmoothBlendsNeighbours) {
    // Black and white side by side, doubled: sharp keeps two blocks, smooth passes a quarter
    // and three quarters of the way (255 / 4 = 63.75 and 191.25, rounded).
    const uint16_t picture[2] = {0x0000, 0xFFFF};
    const platform::PixelTables tables = platform::makePixelTables(kArgb8888);
    const uint32_t k = 0x12345678, black = 0xFF000000, white = 0xFFFFFFFF;
    struct Case {
        platform::Scaling scaling;
        std::vector<uint32_t> row;
    } cases[] = {
        {platform::Scaling::Sharp, {k, black, black, white, white, k}},
        {platform::Scaling::Smooth, {k, black, 0xFF404040, 0xFFBFBFBF, white, k}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> area(6 * 4, k);
        // The box is 4x2 at (1,1): doubled across and stretched to two rows. Sharp repeats each
        // pixel twice, while smooth takes white at weights 0, 64, 192 and 256 by the reference
        // taps, which gives 0, 0x40, 0xBF and 0xFF.
        platform::scalePicture(picture, 2, 1, 2, reinterpret_cast<uint8_t*>(area.data()), 6 * 4, 4,
                               {1, 1, 4, 2}, tables, c.scaling);
        std::vector<uint32_t> wanted(6, k);
        for (int row = 1; row <= 2; ++row) wanted.insert(wanted.end(), c.row.begin(), c.row.end());
        wanted.insert(wanted.end(), 6, k);
        EXPECT_EQ(area, wanted) << (c.scaling == platform::Scaling::Smooth ? "smooth" : "sharp");
    }
}

TEST(ScalePicture, SmoothFollowsItsDefinitionToTheLastBitAndStaysInItsBox) {
    // Every channel value somewhere in a 7 x 5 picture, enlarged, reduced and stretched, into 32
    // and 16-bit surfaces; at the picture's own size it is a plain copy.
    std::vector<uint16_t> picture(7 * 5);
    for (size_t n = 0; n < picture.size(); ++n) picture[n] = static_cast<uint16_t>(n * 40503u + 977u);
    struct Case {
        int w, h;
    } cases[] = {{23, 17}, {14, 10}, {5, 3}, {7, 5}, {31, 4}, {1, 1}};
    const platform::PixelTables argb = platform::makePixelTables(kArgb8888);
    const platform::PixelTables rgb565 = platform::makePixelTables(kRgb565);
    for (const Case& c : cases) {
        // The box sits at (2,1), leaving two bar columns to its left, one to its right, and one
        // bar row above and below.
        const int areaW = c.w + 3, areaH = c.h + 2;
        const AreaRect box{2, 1, c.w, c.h};
        std::vector<uint32_t> wide(static_cast<size_t>(areaW) * areaH, 0xDEADBEEF);
        std::vector<uint16_t> narrow(static_cast<size_t>(areaW) * areaH, 0xBEEF);
        platform::scalePicture(picture.data(), 7, 5, 7, reinterpret_cast<uint8_t*>(wide.data()), areaW * 4, 4,
                               box, argb, platform::Scaling::Smooth);
        platform::scalePicture(picture.data(), 7, 5, 7, reinterpret_cast<uint8_t*>(narrow.data()), areaW * 2,
                               2, box, rgb565, platform::Scaling::Smooth);
        for (int y = 0; y < areaH; ++y)
            for (int x = 0; x < areaW; ++x) {
                const size_t at = static_cast<size_t>(y) * areaW + x;
                if (x < box.x || x >= box.x + box.w || y < box.y || y >= box.y + box.h) {
                    ASSERT_EQ(wide[at], 0xDEADBEEF) << c.w << "x" << c.h << " at " << x << "," << y;
                    ASSERT_EQ(narrow[at], 0xBEEF) << c.w << "x" << c.h << " at " << x << "," << y;
                    continue;
                }
                // The expected colour comes from the reference at the pixel's position inside the
                // box, so a one-bit rounding difference fails.
                const uint32_t rgb = referenceSmooth(picture, 7, 5, c.w, c.h, x - box.x, y - box.y);
                ASSERT_EQ(wide[at], 0xFF000000 | rgb) << c.w << "x" << c.h << " at " << x << "," << y;
                const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
                // In the 16-bit surface the 8-bit result is narrowed by dropping its low bits,
                // keeping 5, 6 and 5.
                ASSERT_EQ(narrow[at], ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                    << c.w << "x" << c.h << " at " << x << "," << y;
                // At 7x5 every source coordinate is whole (i + 0.5 - 0.5 = i) with weight 0, and
                // widening then narrowing gives back each 5-6-5 value unchanged.
                if (c.w == 7 && c.h == 5) {
                    ASSERT_EQ(narrow[at], picture[static_cast<size_t>(y - 1) * 7 + x - 2]);
                }
            }
    }
}

TEST(LastFrame, RecognisesTheSamePictureAndKeepsEveryChange) {
    platform::LastFrame last;
    // Rows 3 pixels wide, 4 apart: the fourth pixel of a row is not part of the picture.
    std::vector<uint16_t> frame = {1, 2, 3, 0xAAAA, 4, 5, 6, 0xBBBB};
    // The arguments are pixels, width, height and row pitch in bytes: 8 bytes is four 16-bit
    // pixels per row, three of them the picture. The result is true when the picture differs from
    // the one kept.
    EXPECT_TRUE(last.replace(frame.data(), 3, 2, 8));
    EXPECT_FALSE(last.replace(frame.data(), 3, 2, 8));
    frame[3] = 0xCCCC; // outside the picture
    EXPECT_FALSE(last.replace(frame.data(), 3, 2, 8));
    frame[6] = 7; // the last pixel
    EXPECT_TRUE(last.replace(frame.data(), 3, 2, 8));
    // The kept pixels are packed at the picture's width, without the pitch padding.
    EXPECT_EQ(last.pixels(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 7}));
    frame[0] = 9;
    EXPECT_TRUE(last.replace(frame.data(), 3, 2, 8));
    EXPECT_EQ(last.pixels(), (std::vector<uint16_t>{9, 2, 3, 4, 5, 7}));
    // Another size is another picture, even with the same first pixels.
    EXPECT_TRUE(last.replace(frame.data(), 3, 1, 8));
    EXPECT_EQ(last.height(), 1);
    EXPECT_EQ(last.pixels(), (std::vector<uint16_t>{9, 2, 3}));
}

TEST(LastFrame, NamesTheRowsFromTheFirstChangeToTheLast) {
    platform::LastFrame last;
    std::vector<uint16_t> frame(4 * 6, 1);
    ASSERT_TRUE(last.replace(frame.data(), 4, 6, 8));
    EXPECT_EQ(last.changedTop(), 0);
    EXPECT_EQ(last.changedBottom(), 6) << "a first picture changes every row";
    struct Case {
        std::vector<int> changedPixels;
        int top, bottom;
    } cases[] = {{{9}, 2, 3}, {{5, 17}, 1, 5}, {{0}, 0, 1}, {{23}, 5, 6}, {{3, 20}, 0, 6}};
    for (const Case& c : cases) {
        // Each case adds 1 to its pixels, so every replace sees a change.
        for (int at : c.changedPixels) frame[static_cast<size_t>(at)] += 1;
        ASSERT_TRUE(last.replace(frame.data(), 4, 6, 8));
        // changedTop is the first changed row and changedBottom is one past the last. Pixel 9 in
        // rows of 4 is row 2, giving 2 and 3; pixels 5 and 17 are rows 1 and 4, giving 1 and 5
        // with the unchanged rows between them included.
        EXPECT_EQ(last.changedTop(), c.top) << c.changedPixels[0];
        EXPECT_EQ(last.changedBottom(), c.bottom) << c.changedPixels[0];
        EXPECT_EQ(last.pixels(), frame) << c.changedPixels[0];
    }
}

TEST(LastFrame, TakesAndNamesOnlyTheRunsThatChanged) {
    // Rows of 70 pixels: runs of 32, 32 and 6.
    constexpr int kW = 70, kH = 4;
    platform::LastFrame last;
    std::vector<uint16_t> frame(kW * kH, 3);
    ASSERT_TRUE(last.replace(frame.data(), kW, kH, kW * 2));
    // Rows split into runs of up to 32 pixels, so 70 pixels make three runs.
    ASSERT_EQ(last.chunksPerRow(), 3);
    for (int row = 0; row < kH; ++row)
        for (int chunk = 0; chunk < 3; ++chunk) EXPECT_TRUE(last.chunkChanged(row, chunk)) << "a new picture";
    frame[1 * kW + 40] = 9; // row 1, second run
    frame[2 * kW + 69] = 9; // row 2, the short last run
    frame[2 * kW + 0] = 9;  // row 2, first run
    ASSERT_TRUE(last.replace(frame.data(), kW, kH, kW * 2));
    ASSERT_EQ(last.changedTop(), 1);
    ASSERT_EQ(last.changedBottom(), 3);
    // A pixel's run is its column / 32: column 40 is run 1, column 69 run 2 and column 0 run 0.
    // Rows 1 and 2 are the only ones changed, so the range is 1 to 3.
    const bool wanted[2][3] = {{false, true, false}, {true, false, true}};
    for (int row = 1; row < 3; ++row)
        for (int chunk = 0; chunk < 3; ++chunk)
            EXPECT_EQ(last.chunkChanged(row, chunk), wanted[row - 1][chunk]) << row << " " << chunk;
    EXPECT_EQ(last.pixels(), frame);
}

TEST(LastFrame, GivenTheChangedRectsComparesOnlyThere) {
    constexpr int kW = 70, kH = 40;
    platform::LastFrame last;
    std::vector<uint16_t> frame(kW * kH, 3);
    // Each rect reads as left, top, right, bottom, so between them they cover rows 8 to 32, the
    // rows checked below.
    const platform::FrameRect rects[] = {{0, 8, 16, 24}, {48, 16, 70, 32}};
    const platform::ChangedRects changed{rects, 2};
    // A first picture is taken whole whatever is said.
    ASSERT_TRUE(last.replace(frame.data(), kW, kH, kW * 2, changed));
    EXPECT_EQ(last.changedBottom(), kH);
    EXPECT_FALSE(last.replace(frame.data(), kW, kH, kW * 2, changed));
    frame[20 * kW + 60] = 9; // in the second rect: its run, row 20 only
    ASSERT_TRUE(last.replace(frame.data(), kW, kH, kW * 2, changed));
    EXPECT_EQ(last.changedTop(), 20);
    EXPECT_EQ(last.changedBottom(), 21);
    for (int row = 8; row < 32; ++row)
        for (int chunk = 0; chunk < 3; ++chunk)
            EXPECT_EQ(last.chunkChanged(row, chunk), row == 20 && chunk == 1) << row << " " << chunk;
    EXPECT_EQ(last.pixels(), frame);
    // The caller vouches for the rest: a change there waits for a present that is not told.
    frame[2 * kW + 30] = 9;
    // Column 30 of row 2 lies in neither rect, so with these rects it is not compared and no
    // change is reported.
    EXPECT_FALSE(last.replace(frame.data(), kW, kH, kW * 2, changed));
    // Without rects the whole picture is compared, so the change left waiting is found and taken.
    ASSERT_TRUE(last.replace(frame.data(), kW, kH, kW * 2));
    EXPECT_EQ(last.pixels(), frame);
}

TEST(ScalePicture, RepaintsOnlyTheRowsShowingChangedRows) {
    // A picture shown in a box, then changed in rows 3 and 4: painting only the changed rows
    // over the old picture gives what a whole paint of the new one gives, and says where.
    constexpr int kW = 20, kH = 10;
    std::vector<uint16_t> before(kW * kH), after;
    for (size_t n = 0; n < before.size(); ++n) before[n] = static_cast<uint16_t>(n * 2654435761u >> 7);
    after = before;
    for (int x = 0; x < kW; ++x) {
        // Only rows 3 and 4 change, so the band given below is 3 to 5, the end row excluded.
        after[3 * kW + x] ^= 0x5A5A;
        after[4 * kW + x] ^= 0x0F0F;
    }
    struct Case {
        platform::PixelMasks masks;
        int bytes;
        AreaRect box;
        platform::Scaling scaling;
    } cases[] = {
        {kArgb8888, 4, {1, 2, kW, kH}, platform::Scaling::Sharp},
        {kArgb8888, 4, {0, 0, 3 * kW, 3 * kH}, platform::Scaling::Sharp},
        {kRgb565, 2, {2, 0, 2 * kW, 2 * kH}, platform::Scaling::Sharp},
        {kArgb8888, 4, {0, 1, 3 * kW, 3 * kH}, platform::Scaling::Smooth},
        {kRgb565, 2, {0, 0, kW / 2, kH / 2}, platform::Scaling::Smooth},
    };
    for (const Case& c : cases) {
        const platform::PixelTables tables = platform::makePixelTables(c.masks);
        const int areaW = c.box.x + c.box.w + 1, areaH = c.box.y + c.box.h + 1, pitch = areaW * c.bytes;
        // The 0x77 fill marks bytes never written; both areas start alike.
        std::vector<uint8_t> partial(static_cast<size_t>(pitch) * areaH, 0x77), whole = partial;
        platform::scalePicture(before.data(), kW, kH, kW, partial.data(), pitch, c.bytes, c.box, tables,
                               c.scaling);
        // Given picture rows 3 to 5, only the area rows that show them are repainted, and the
        // rectangle written is returned. With smooth scaling this includes rows whose taps reach
        // rows 3 or 4, or the partial paint would not match the whole one.
        const AreaRect written = platform::scalePicture(after.data(), kW, kH, kW, partial.data(), pitch,
                                                        c.bytes, c.box, tables, c.scaling, 3, 5);
        platform::scalePicture(after.data(), kW, kH, kW, whole.data(), pitch, c.bytes, c.box, tables,
                               c.scaling);
        EXPECT_EQ(partial, whole) << c.box.w << " x " << c.box.h;
        EXPECT_EQ(written.x, c.box.x);
        EXPECT_EQ(written.w, c.box.w);
        EXPECT_GT(written.h, 0);
        // Two picture rows of ten changed, so the rows written are at most half the box's height.
        EXPECT_LE(written.h * 2, c.box.h) << c.box.w << " x " << c.box.h;
        // Nothing outside the rectangle it names was written.
        std::vector<uint8_t> untouched(static_cast<size_t>(pitch) * areaH, 0x77);
        // Painting into a fresh area shows what was touched: rows inside the returned rectangle
        // must differ from the fill, and rows outside it must keep it.
        platform::scalePicture(after.data(), kW, kH, kW, untouched.data(), pitch, c.bytes, c.box, tables,
                               c.scaling, 3, 5);
        for (int y = 0; y < areaH; ++y) {
            const bool inside = y >= written.y && y < written.y + written.h;
            const uint8_t* row = &untouched[static_cast<size_t>(y) * pitch];
            const bool blank = std::all_of(row, row + pitch, [](uint8_t b) { return b == 0x77; });
            EXPECT_EQ(blank, !inside) << c.box.w << " x " << c.box.h << " row " << y;
        }
    }
}

} // namespace
