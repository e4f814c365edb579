#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/gamerandom.h"

namespace {

TEST(GameRandomTest, KnownSeedsGiveTheKnownDraws) {
    GameRandom board{1};
    std::vector<int> values;
    for (int i = 0; i < 10; ++i) values.push_back(board.nextValue());
    EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));

    // The effects take the top half as a signed 16-bit number, the board a draw below n.
    GameRandom effects{12345};
    GameRandom draws{12345};
    std::vector<int> signedValues, below;
    for (int i = 0; i < 6; ++i) {
        signedValues.push_back(effects.nextSigned());
        below.push_back(draws.below(10));
    }
    EXPECT_EQ(signedValues, (std::vector<int>{-25184, 19164, -6973, 22125, -26940, -9363}));
    EXPECT_EQ(below, (std::vector<int>{2, 5, 7, 6, 1, 7}));

    // The state wraps modulo 2^32.
    GameRandom wrap{0xFFFFFFFFu};
    EXPECT_EQ(wrap.advance(), 0xFFFFFFFFu * 214013u + 2531011u);
}

TEST(GameRandomTest, SharedGeneratorIsOneObject) {
    gameRandom().state = 1;
    EXPECT_EQ(gameRandom().nextValue(), 41);
    EXPECT_EQ(&gameRandom(), &gameRandom());
}

TEST(TrigTablesTest, HoldSineAndCosineOf256StepsOfASinglePrecisionAngle) {
    initTrigTables();
    const double step = 2.0 * M_PI / 256.0;
    for (int i = 0; i < 256; ++i) {
        // The angle itself is a single-precision product (2 i) x 0.012271836, so entries are
        // exactly the rounded sine of that angle and within about 5e-6 of the true one.
        const float angle = static_cast<float>(2 * i) * 0.012271836f;
        EXPECT_EQ(sinTable[i], static_cast<float>(std::sin(static_cast<double>(angle)))) << i;
        EXPECT_EQ(cosTable[i], static_cast<float>(std::cos(static_cast<double>(angle)))) << i;
        EXPECT_NEAR(sinTable[i], std::sin(i * step), 1e-5) << i;
        EXPECT_NEAR(cosTable[i], std::cos(i * step), 1e-5) << i;
    }
    EXPECT_EQ(sinTable[0], 0.0f);
    EXPECT_EQ(cosTable[0], 1.0f);
}

} // namespace
