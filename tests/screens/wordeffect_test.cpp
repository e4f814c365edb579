// The popping word: each letter pops in 80 ms after the one before, overshoots to 1.3 times its
// size and settles; after the hold time all letters shrink away together. Checked on the letters'
// sizes and on drawn frames.
#include "game/present_fixture.h"
#include "screens/wordeffect.h"

namespace {

constexpr uint32_t kLetterA = 0xFFFF2000, kLetterB = 0xFF20FF00, kBackground = 0xFF000040;

class Word : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        writeSolidTga("data\\letters\\a.tga", 100, 40, kLetterA);
        writeSolidTga("data\\letters\\b.tga", 60, 20, kLetterB);
    }
    static void draw(const WordEffect& word) {
        BackBuffer->fillRect(0, 0, 800, 600, kBackground);
        word.draw(BackBuffer);
    }
    // Steps of 20 ms until the word has finished (or the limit): the time it took, -1 when it never did.
    static int finishTime(WordEffect& word, int limit) {
        for (int time = 20; time <= limit; time += 20) {
            word.update(20);
            if (word.finished()) return time;
        }
        return -1;
    }
};

TEST_F(Word, ALetterPopsUpAndSettles) {
    struct Case {
        int time;
        float scale;
        int width, height; // of a 100 x 40 letter
    } cases[] = {
        {0, 0.0f, 0, 0},      {25, 0.18571428f, 19, 7},   {100, 0.74285712f, 74, 30},
        {175, 1.3f, 130, 52}, {200, 1.2000000f, 120, 48}, {225, 1.1f, 110, 44},
        {250, 1.0f, 100, 40}, {275, 1.0f, 100, 40},
    };
    WordEffect word("a", 300, 200, 0);
    int time = 0;
    for (const Case& c : cases) {
        for (; time < c.time; time += 25) word.update(25);
        const WordEffect::Letter& a = word.letters[0];
        EXPECT_FLOAT_EQ(a.scale, c.scale) << c.time;
        EXPECT_EQ(a.width, c.width) << c.time;
        EXPECT_EQ(a.height, c.height) << c.time;
    }
}

TEST_F(Word, LettersStandSideBySideAndPopIn80MsApart) {
    // "a b": the blank keeps 30 pixels; a letter without a picture (z) keeps 30 too.
    WordEffect word("a bza", 100, 300, 1500);
    ASSERT_EQ(word.letterCount, 5);
    const int lefts[5] = {100, 200, 230, 290, 320};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(word.letters[i].x, lefts[i]) << i;
        EXPECT_EQ(word.letters[i].delay, 80 * i) << i;
    }
    // The first step at which each letter has a size.
    int firstShown[5] = {-1, -1, -1, -1, -1};
    for (int time = 20; time <= 600; time += 20) {
        word.update(20);
        for (int i = 0; i < 5; ++i)
            if (firstShown[i] < 0 && word.letters[i].width > 0) firstShown[i] = time;
    }
    EXPECT_EQ(firstShown[0], 20);
    EXPECT_EQ(firstShown[2], 180);
    EXPECT_EQ(firstShown[4], 340);
    EXPECT_EQ(firstShown[1], -1); // blank
    EXPECT_EQ(firstShown[3], -1); // no picture
}

TEST_F(Word, DrawnScaledAboutEachLettersMiddle) {
    WordEffect word("ab", 200, 300, 0);
    // 175 ms: the a at 1.3 (130 x 52) about its middle (250, 300); the b (delay 80) at 95 ms,
    // e = 0.38, 0.7057 of 60 x 20: 42 x 14 about (330, 300).
    for (int i = 0; i < 7; ++i) word.update(25);
    ASSERT_EQ(word.letters[1].width, 42);
    ASSERT_EQ(word.letters[1].height, 14);
    draw(word);
    const uint16_t a = colorToPixel(kLetterA), b = colorToPixel(kLetterB), back = colorToPixel(kBackground);
    EXPECT_EQ(countPixels(BackBuffer, 185, 274, 315, 326, a), 130 * 52 - 6 * 14);
    EXPECT_EQ(countPixels(BackBuffer, 0, 0, 800, 600, a), 130 * 52 - 6 * 14);
    // The b is drawn after the a and covers it where they meet.
    EXPECT_EQ(countPixels(BackBuffer, 309, 293, 351, 307, b), 42 * 14);
    EXPECT_EQ(countPixels(BackBuffer, 0, 0, 800, 600, b), 42 * 14);
    EXPECT_EQ(at(BackBuffer, 184, 300), back);
    EXPECT_EQ(at(BackBuffer, 250, 273), back);
    EXPECT_EQ(at(BackBuffer, 351, 300), back);
}

TEST_F(Word, ShrinksAwayTogetherAboutFifteenHundredMsAfterTheHold) {
    WordEffect word("abab", 100, 300, 1500);
    // The letters grow until the step after the hold (1520 ms), then count back down to 0.
    EXPECT_EQ(finishTime(word, 10000), 3040);
    for (const WordEffect::Letter& l : word.letters) {
        EXPECT_EQ(l.width, 0);
        EXPECT_EQ(l.height, 0);
    }
    draw(word);
    EXPECT_EQ(countPixels(BackBuffer, 0, 0, 800, 600, colorToPixel(kBackground)), 800 * 600);

    // Halfway down all four letters have one size: shrinking ignores the delays.
    word.reset();
    EXPECT_FALSE(word.finished());
    for (int i = 0; i < 76 + 70; ++i) word.update(20);
    EXPECT_TRUE(word.shrinking);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(word.letters[i].scale, word.letters[0].scale) << i;
    EXPECT_GT(word.letters[0].scale, 0.0f);
    EXPECT_LT(word.letters[0].scale, 1.0f);
    EXPECT_EQ(finishTime(word, 10000), 3040 - 20 * (76 + 70));
}

TEST_F(Word, AHoldOfZeroNeverFinishes) {
    WordEffect word("ab", 100, 300, 0);
    EXPECT_EQ(finishTime(word, 20000), -1);
    EXPECT_FALSE(word.shrinking);
    EXPECT_EQ(word.letters[0].width, 100);
    EXPECT_EQ(word.letters[1].width, 60);
}

TEST_F(Word, ResetStartsThePopAgainFromNothing) {
    WordEffect word("a", 100, 300, 0);
    for (int i = 0; i < 30; ++i) word.update(20);
    ASSERT_EQ(word.letters[0].width, 100);
    word.reset();
    draw(word);
    EXPECT_EQ(countPixels(BackBuffer, 0, 0, 800, 600, colorToPixel(kBackground)), 800 * 600);
    word.update(20);
    EXPECT_FLOAT_EQ(word.letters[0].scale, 0.08f * 1.8571428f);
}

TEST_F(Word, AtMostTwentyLetters) {
    writeSolidTga("data\\letters\\i.tga", 10, 20, kLetterB);
    WordEffect word(std::string(25, 'i').c_str(), 100, 300, 0);
    ASSERT_EQ(word.letterCount, WordEffect::kMaxLetters);
    for (int i = 0; i < 100; ++i) word.update(20);
    draw(word);
    // Twenty letters from x 100 to 300, and nothing after them.
    const uint16_t b = colorToPixel(kLetterB);
    EXPECT_EQ(countPixels(BackBuffer, 100, 290, 300, 310, b), 200 * 20);
    EXPECT_EQ(countPixels(BackBuffer, 0, 0, 800, 600, b), 200 * 20);
}

TEST_F(Word, NoLetterWithAPictureFinishesAtOnce) {
    WordEffect word("zz z", 100, 300, 0);
    word.update(20);
    EXPECT_TRUE(word.finished());
    WordEffect empty;
    empty.update(20);
    EXPECT_TRUE(empty.finished());
}

} // namespace
