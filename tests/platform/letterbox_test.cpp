#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/lastframe.h"
#include "platform/letterbox.h"

namespace {

using platform::AreaRect;

constexpr platform::PixelMasks kArgb8888{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr platform::PixelMasks kXbgr8888{0x000000FF, 0x0000FF00, 0x00FF0000, 0};
constexpr platform::PixelMasks kRgb565{0xF800, 0x07E0, 0x001F, 0};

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
        platform::areaToPicture(box, 800, 600, x, y);
        EXPECT_EQ(x, c.px) << c.x << "," << c.y;
        EXPECT_EQ(y, c.py) << c.x << "," << c.y;
    }
}

TEST(PixelTables, WidenEveryPixelLikeRepeatingTheTopBits) {
    const platform::PixelTables argb = platform::makePixelTables(kArgb8888);
    const platform::PixelTables xbgr = platform::makePixelTables(kXbgr8888);
    const platform::PixelTables same = platform::makePixelTables(kRgb565);
    for (uint32_t p = 0; p < 65536; ++p) {
        const uint32_t r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
        const uint32_t r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
        ASSERT_EQ(convert(argb, static_cast<uint16_t>(p)), 0xFF000000 | (r << 16) | (g << 8) | b) << p;
        ASSERT_EQ(convert(xbgr, static_cast<uint16_t>(p)), (b << 16) | (g << 8) | r) << p;
        ASSERT_EQ(convert(same, static_cast<uint16_t>(p)), p) << p;
    }
}

// A picture whose every pixel names its column and its row modulo 60,
// so a copied pixel tells where it came from.
std::vector<uint16_t> namedPicture(int w, int h) {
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
    for (const auto& [areaW, areaH] : {std::pair{1920, 1080}, {800, 600}, {1023, 700}, {533, 400}}) {
        const AreaRect box = platform::letterbox(areaW, areaH, 800, 600);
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
                ASSERT_EQ(shown, picture[static_cast<size_t>(py) * 800 + px])
                    << areaW << "x" << areaH << " at " << x << "," << y;
            }
    }
}

TEST(ScalePicture, DoublesIntoBlocksOfThirtyTwoBitPixels) {
    const uint16_t picture[2 * 2] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::vector<uint32_t> area(6 * 5, 0x12345678);
    const AreaRect box{1, 1, 4, 4};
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

TEST(LastFrame, RecognisesTheSamePictureAndKeepsEveryChange) {
    platform::LastFrame last;
    // Rows 3 pixels wide, 4 apart: the fourth pixel of a row is not part of the picture.
    std::vector<uint16_t> frame = {1, 2, 3, 0xAAAA, 4, 5, 6, 0xBBBB};
    EXPECT_TRUE(last.replace(frame.data(), 3, 2, 8));
    EXPECT_FALSE(last.replace(frame.data(), 3, 2, 8));
    frame[3] = 0xCCCC; // outside the picture
    EXPECT_FALSE(last.replace(frame.data(), 3, 2, 8));
    frame[6] = 7; // the last pixel
    EXPECT_TRUE(last.replace(frame.data(), 3, 2, 8));
    EXPECT_EQ(last.pixels(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 7}));
    frame[0] = 9;
    EXPECT_TRUE(last.replace(frame.data(), 3, 2, 8));
    EXPECT_EQ(last.pixels(), (std::vector<uint16_t>{9, 2, 3, 4, 5, 7}));
    // Another size is another picture, even with the same first pixels.
    EXPECT_TRUE(last.replace(frame.data(), 3, 1, 8));
    EXPECT_EQ(last.height(), 1);
    EXPECT_EQ(last.pixels(), (std::vector<uint16_t>{9, 2, 3}));
}

} // namespace
