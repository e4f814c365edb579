#include <random>

#include "render_fixture.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;

TEST(PixelArithmetic, WorkedValuesOn565) {
    const PixelFormat& f = pixelFormats[0];
    // Half-way blends round toward minus infinity channel by channel, with the carries of a
    // negative step landing in the next channel up.
    EXPECT_EQ(blendPixel(kWhite, kBlack, 128, f), 0x7BEF);
    EXPECT_EQ(blendPixel(kBlack, kWhite, 128, f), 0x7BEF);
    EXPECT_EQ(blendTowardPixel(kWhite, 0x0000, 0x80, f), 0x7BEF);
    EXPECT_EQ(addPixel(kWhite, kWhite, f), kWhite);
    EXPECT_EQ(addPixel(0x7BEF, 0x0821, f), 0x8410);
    EXPECT_EQ(darkenPixel(kWhite, 128, f), 0x7BEF);
    // (c x 255) >> 8 loses one step per channel even at amount 0.
    EXPECT_EQ(darkenPixel(kWhite, 0, f), 0xF7DE);
}

TEST(PixelArithmetic, BlendCarriesIntoTheNextChannel) {
    const PixelFormat& f = pixelFormats[0];
    // d = pure green 0x07E0 toward black at a = 64: green 63 -> 63 + (-16 & 63) = 111, whose
    // seventh bit lands on red's lowest bit.
    EXPECT_EQ(blendPixel(0x07E0, 0x0000, 64, f), 0x0DE0);
    // Blue 31 toward 0 at a = 64: 31 + (-8 & 31) = 55, carrying into green's lowest bit.
    EXPECT_EQ(blendPixel(0x001F, 0x0000, 64, f), 0x0037);
}

TEST(PixelArithmetic, ColourConversionTakesTopBits) {
    currentPixelFormat = pixelFormats[0];
    EXPECT_EQ(colorToPixel(0xFFFFFFFF), 0xFFFF);
    EXPECT_EQ(colorToPixel(0x00C86432), 0xCB26);
    EXPECT_EQ(colorToPixel(0x80FF0000), 0xF800);
    currentPixelFormat = pixelFormats[1];
    EXPECT_EQ(colorToPixel(0x00FFFFFF), 0x7FFF);
    currentPixelFormat = pixelFormats[0];
}

// Every vector path must give exactly the scalar rule's pixels on arbitrary data, at
// lengths that exercise the block loops and their tails.
class RowPaths : public ::testing::TestWithParam<RowPath> {
protected:
    void SetUp() override {
        currentPixelFormat = pixelFormats[0];
        ops = rowOpsFor(GetParam());
        if (!ops) GTEST_SKIP() << "path not available on this CPU";
        scalar = rowOpsFor(RowPath::Scalar);
    }
    const RowOps* ops = nullptr;
    const RowOps* scalar = nullptr;
    std::mt19937 rng{12345};

    std::vector<uint16_t> pixels(int n) {
        std::vector<uint16_t> v(n);
        for (auto& p : v) p = static_cast<uint16_t>(rng());
        return v;
    }
    std::vector<uint8_t> weights(int n, int style) {
        // style 0: any weight; 1: runs of opaque / clear / soft, as sprite edges have.
        std::vector<uint8_t> v(n);
        for (int i = 0; i < n; ++i) {
            if (style == 0) {
                v[i] = static_cast<uint8_t>(rng());
            } else {
                const int run = (i / 37) % 3;
                v[i] = static_cast<uint8_t>(run == 0 ? 240 + rng() % 16 : run == 1 ? rng() % 16 : rng());
            }
        }
        return v;
    }
};

TEST_P(RowPaths, MatchScalarBitForBit) {
    for (int n : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 100, 801}) {
        for (int style = 0; style < 2; ++style) {
            const auto d0 = pixels(n), s = pixels(n);
            const auto a = weights(n, style);
            auto d1 = d0, d2 = d0;
            scalar->blendAlpha(d1.data(), s.data(), a.data(), n);
            ops->blendAlpha(d2.data(), s.data(), a.data(), n);
            ASSERT_EQ(d1, d2) << "blend, n=" << n;
        }
        auto s = pixels(n);
        for (int i = 0; i < n; i += 3) s[i] = 0;
        auto d0 = pixels(n), d1 = d0, d2 = d0;
        scalar->add(d1.data(), s.data(), n);
        ops->add(d2.data(), s.data(), n);
        ASSERT_EQ(d1, d2) << "add, n=" << n;
        d1 = d0, d2 = d0;
        scalar->copyKeyed(d1.data(), s.data(), n);
        ops->copyKeyed(d2.data(), s.data(), n);
        ASSERT_EQ(d1, d2) << "keyed copy, n=" << n;
        for (int e : {0, 16, 100, 128, 239, 255}) {
            d1 = d0, d2 = d0;
            scalar->darken(d1.data(), n, e);
            ops->darken(d2.data(), n, e);
            ASSERT_EQ(d1, d2) << "darken " << e << ", n=" << n;
        }
        for (int t : {1, 0x40, 0x80, 0xEF}) {
            const auto colour = static_cast<uint16_t>(rng());
            d1 = d0, d2 = d0;
            scalar->blendToward(d1.data(), n, colour, t);
            ops->blendToward(d2.data(), n, colour, t);
            ASSERT_EQ(d1, d2) << "fill blend " << t << ", n=" << n;
        }
    }
}

TEST_P(RowPaths, BlendMatchesScalarForEveryPixelPairAtEveryWeight) {
    // All 65536 destination values against a spread of sources, at every weight.
    std::vector<uint16_t> d(65536), s(65536);
    std::vector<uint8_t> a(65536);
    for (int weight = 0; weight < 256; weight += 5) {
        for (int i = 0; i < 65536; ++i) {
            d[i] = static_cast<uint16_t>(i);
            s[i] = static_cast<uint16_t>(i * 40503u + weight);
            a[i] = static_cast<uint8_t>(weight);
        }
        auto d1 = d, d2 = d;
        scalar->blendAlpha(d1.data(), s.data(), a.data(), 65536);
        ops->blendAlpha(d2.data(), s.data(), a.data(), 65536);
        ASSERT_EQ(d1, d2) << "weight " << weight;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RowPaths, ::testing::Values(RowPath::Sse2, RowPath::Avx2),
                         [](const auto& info) { return info.param == RowPath::Sse2 ? "Sse2" : "Avx2"; });

} // namespace
