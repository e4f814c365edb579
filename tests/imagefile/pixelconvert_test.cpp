// The layout arithmetic: worked conversions, orientation, box resampling, and what a conversion
// must leave alone (spare bits, bytes outside the picture).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imagefile/pixelconvert.h"

namespace {

constexpr PixelChannel k565[3] = {{5, 11}, {6, 5}, {5, 0}};
constexpr PixelChannel k555[3] = {{5, 10}, {5, 5}, {5, 0}};
constexpr PixelChannel kBgr24[3] = {{8, 16}, {8, 8}, {8, 0}};
constexpr PixelChannel kByte{8, 0};

uint16_t read16(const std::vector<uint8_t>& bytes, size_t at) {
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

struct ColourCase {
    std::string name;
    std::vector<uint8_t> pixel; // one stored pixel, exactly its bytes
    const PixelChannel* source;
    uint16_t expected;
};

TEST(PixelConvert, ThreeChannelWorkedValues) {
    const std::vector<ColourCase> cases = {
        {"24-bit 0xC8,0x64,0x32", {0x32, 0x64, 0xC8}, kBgr24, 0xCB26},
        {"16-bit white 0x7FFF widens without repeating bits", {0xFF, 0x7F}, k555, 0xFFDF},
        {"32-bit ignores the alpha byte", {0x32, 0x64, 0xC8, 0x80}, kBgr24, 0xCB26},
        {"low bits below the 5-6-5 precision are dropped", {0x07, 0x03, 0x07}, kBgr24, 0x0000},
    };
    for (const ColourCase& c : cases) {
        std::vector<uint8_t> out(2, 0);
        const int bpp = int(c.pixel.size());
        convertThreeChannels({out.data(), 2, 2, 1, 1}, k565, {c.pixel.data(), bpp, bpp, 1, 1}, c.source);
        EXPECT_EQ(read16(out, 0), c.expected) << c.name;
    }
}

TEST(PixelConvert, PaletteUsesBlueGreenRedEntries) {
    std::vector<uint8_t> palette(768, 0);
    palette[7 * 3 + 0] = 0x32; // blue
    palette[7 * 3 + 1] = 0x64; // green
    palette[7 * 3 + 2] = 0xC8; // red
    const std::vector<uint8_t> src = {7, 0};
    std::vector<uint8_t> out(4, 0xEE);
    convertPalette({out.data(), 2, 4, 2, 1}, k565, {src.data(), 1, 2, 2, 1}, palette.data());
    EXPECT_EQ(read16(out, 0), 0xCB26);
    EXPECT_EQ(read16(out, 2), 0x0000);

    // Red and green of 0 bits keep only blue: the alpha use of 8-bit pictures.
    const PixelChannel blueOnly[3] = {{0, 0}, {0, 0}, kByte};
    std::vector<uint8_t> alpha(2, 0);
    convertPalette({alpha.data(), 1, 2, 2, 1}, blueOnly, {src.data(), 1, 2, 2, 1}, palette.data());
    EXPECT_EQ(alpha, (std::vector<uint8_t>{0x32, 0x00}));
}

struct ChannelCase {
    std::string name;
    std::vector<uint8_t> pixel;
    PixelChannel source;
    uint8_t expected;
};

// Source channels of any width from 1 to 32 bits land in an 8-bit destination: narrower ones
// are moved up (not stretched), wider ones keep their top 8 bits.
TEST(PixelConvert, SingleChannelSourceWidths) {
    const std::vector<ChannelCase> cases = {
        {"alpha byte of a 32-bit pixel", {1, 2, 3, 0x80}, {8, 24}, 0x80},
        {"blue byte of a 24-bit pixel", {0x5A, 2, 3}, {8, 0}, 0x5A},
        {"5-bit 31", {0x1F, 0x00}, {5, 0}, 248},
        {"1-bit set", {0x00, 0x80}, {1, 15}, 0x80},
        {"16-bit channel keeps its high byte", {0xCD, 0xAB}, {16, 0}, 0xAB},
        {"31 bits over a 16-bit pixel", {0xFF, 0xFF}, {31, 0}, 0x00},
        {"32 bits over a 32-bit pixel", {0, 0, 0, 0xC3}, {32, 0}, 0xC3},
        {"shift past the pixel reads 0", {0xFF, 0xFF}, {8, 40}, 0x00},
        {"0-bit source reads 0", {0xFF}, {0, 0}, 0x00},
    };
    for (const ChannelCase& c : cases) {
        uint8_t out = 0x11;
        const int bpp = int(c.pixel.size());
        convertOneChannel({&out, 1, 1, 1, 1}, kByte, {c.pixel.data(), bpp, bpp, 1, 1}, c.source);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(PixelConvert, OrientationFollowsSignedSourceSize) {
    // Stored rows: 1 2 3 / 4 5 6.
    const std::vector<uint8_t> stored = {1, 2, 3, 4, 5, 6};
    struct Case {
        int width, height;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {3, 2, {1, 2, 3, 4, 5, 6}},
        {-3, 2, {3, 2, 1, 6, 5, 4}},
        {3, -2, {4, 5, 6, 1, 2, 3}},
        {-3, -2, {6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(6, 0);
        // Negative destination sizes stand for the source's own.
        convertOneChannel({out.data(), 1, 3, -1, -1}, kByte, {stored.data(), 1, 3, c.width, c.height}, kByte);
        EXPECT_EQ(out, c.expected) << c.width << " x " << c.height;
    }
}

TEST(PixelConvert, HalvingAveragesEachBox) {
    // 4 x 4 one-byte picture; the top-left box sums to 101 and floors to 25.
    const std::vector<uint8_t> src = {
        10, 20, 100, 100, //
        30, 41, 100, 100, //
        0,  0,  255, 255, //
        0,  4,  255, 255,
    };
    std::vector<uint8_t> out(4, 0);
    convertOneChannel({out.data(), 1, 2, 2, 2}, kByte, {src.data(), 1, 4, 4, 4}, kByte);
    EXPECT_EQ(out, (std::vector<uint8_t>{25, 100, 1, 255}));
}

TEST(PixelConvert, UnevenScalingStaysInsideTheSource) {
    // 5 -> 2 columns: boxes of two starting at columns 0 and 2; column 4 is never read.
    const std::vector<uint8_t> src = {10, 20, 30, 50, 255};
    std::vector<uint8_t> down(2, 0);
    convertOneChannel({down.data(), 1, 2, 2, 1}, kByte, {src.data(), 1, 5, 5, 1}, kByte);
    EXPECT_EQ(down, (std::vector<uint8_t>{15, 40}));

    // Enlarging repeats the nearest pixel to the left and above.
    const std::vector<uint8_t> two = {7, 9};
    std::vector<uint8_t> up(8, 0);
    convertOneChannel({up.data(), 1, 4, 4, 2}, kByte, {two.data(), 1, 2, 2, 1}, kByte);
    EXPECT_EQ(up, (std::vector<uint8_t>{7, 7, 9, 9, 7, 7, 9, 9}));
}

TEST(PixelConvert, BitsOutsideTheWrittenChannelsSurvive) {
    const std::vector<uint8_t> white = {0xFF, 0xFF, 0xFF};
    std::vector<uint8_t> out = {0x00, 0x80}; // 5-5-5 spare bit set
    convertThreeChannels({out.data(), 2, 2, 1, 1}, k555, {white.data(), 3, 3, 1, 1}, kBgr24);
    EXPECT_EQ(read16(out, 0), 0xFFFF);

    const std::vector<uint8_t> black = {0, 0, 0};
    out = {0xFF, 0xFF};
    convertThreeChannels({out.data(), 2, 2, 1, 1}, k555, {black.data(), 3, 3, 1, 1}, kBgr24);
    EXPECT_EQ(read16(out, 0), 0x8000);

    // One channel into the high byte of a 2-byte pixel keeps the low byte.
    const uint8_t value = 0x42;
    out = {0x99, 0x00};
    convertOneChannel({out.data(), 2, 2, 1, 1}, {8, 8}, {&value, 1, 1, 1, 1}, kByte);
    EXPECT_EQ(read16(out, 0), 0x4299);
}

TEST(PixelConvert, WritesOnlyInsideTheDestinationRectangle) {
    // A 2 x 2 destination of 2-byte pixels inside rows of 6 bytes: the padding and everything
    // past the last row must keep their guard value.
    const std::vector<uint8_t> src = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<uint8_t> out(20, 0xAA);
    convertThreeChannels({out.data(), 2, 6, 2, 2}, k565, {src.data(), 3, 6, 2, 2}, kBgr24);
    for (size_t i = 0; i < out.size(); ++i) {
        const bool inside = i < 12 && i % 6 < 4;
        EXPECT_EQ(out[i], inside ? 0xFF : 0xAA) << "byte " << i;
    }
}

TEST(PixelConvert, EmptySizesWriteNothing) {
    const std::vector<uint8_t> src = {1, 2, 3, 4};
    struct Case {
        int destWidth, destHeight, srcWidth, srcHeight;
    };
    const std::vector<Case> cases = {{0, 2, 2, 2}, {2, 0, 2, 2}, {2, 2, 0, 2}, {-1, -1, 2, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> out(4, 0xAA);
        convertOneChannel({out.data(), 1, 2, c.destWidth, c.destHeight}, kByte,
                          {src.data(), 1, 2, c.srcWidth, c.srcHeight}, kByte);
        EXPECT_EQ(out, std::vector<uint8_t>(4, 0xAA));
    }
}

} // namespace
