// Word pictures: letters side by side, blanks 30 pixels, as high as the tallest letter, letters
// found by file name without regard to case, characters without a picture passed over.
#include "game/letterimage.h"
#include "game/present_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0x80000080;

class LetterImage : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        writeSolidTga("data\\letters\\a.tga", 20, 30, kRed);
        writeSolidTga("data\\letters\\b.tga", 25, 40, kBlue); // half covering
    }
    static uint8_t alphaAt(const Sprite& s, int x, int y) { return s.alpha[y * s.width + x]; }
};

TEST_F(LetterImage, LettersAndABlankSideBySide) {
    OwnedSprite word = makeLetterImage("A B");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->width, 20 + 30 + 25);
    EXPECT_EQ(word->height, 40);
    ASSERT_NE(word->alpha, nullptr);
    // The A at the left, top-aligned; the shorter A leaves its lower rows clear.
    EXPECT_EQ(at(word.get(), 0, 0), colorToPixel(kRed));
    EXPECT_EQ(alphaAt(*word, 19, 29), 255);
    EXPECT_EQ(alphaAt(*word, 10, 30), 0);
    // The blank is clear.
    for (int x = 20; x < 50; ++x) ASSERT_EQ(alphaAt(*word, x, 5), 0) << x;
    // The B is copied as it is: its colour and its coverage, not blended onto the blank picture.
    EXPECT_EQ(at(word.get(), 50, 0), colorToPixel(kBlue));
    EXPECT_EQ(at(word.get(), 74, 39), colorToPixel(kBlue));
    EXPECT_EQ(alphaAt(*word, 50, 0), 0x80);
    EXPECT_EQ(alphaAt(*word, 74, 39), 0x80);
}

TEST_F(LetterImage, UpperAndLowerCaseShareOnePicture) {
    EXPECT_EQ(letterPicture('A'), letterPicture('a'));
    OwnedSprite upper = makeLetterImage("AB"), lower = makeLetterImage("ab");
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->width, lower->width);
    EXPECT_EQ(at(upper.get(), 30, 35), at(lower.get(), 30, 35));
}

TEST_F(LetterImage, CharactersWithoutAPictureArePassedOver) {
    // '/' and '\' would name "data\letters\.tga": such a file must not stand in for them.
    writeSolidTga("data\\letters\\.tga", 7, 7, kRed);
    struct Case {
        const char* text;
        int width; // 0: no picture at all
    } cases[] = {
        {"a%b", 45},
        {"a/b", 45},
        {"a\\b", 45},
        {"a\tb", 45},
        {"\xE9"
         "a",
         20},
        {"z a", 50},
        {"", 0},
        {"%%", 0},
        {"   ", 0},
        {"/", 0},
        {"\\", 0},
    };
    for (const Case& c : cases) {
        OwnedSprite word = makeLetterImage(c.text);
        if (c.width == 0) {
            EXPECT_EQ(word, nullptr) << '"' << c.text << '"';
            continue;
        }
        ASSERT_NE(word, nullptr) << '"' << c.text << '"';
        EXPECT_EQ(word->width, c.width) << '"' << c.text << '"';
    }
    EXPECT_EQ(makeLetterImage(nullptr), nullptr);
    EXPECT_EQ(letterPicture('/'), nullptr);
    EXPECT_EQ(letterPicture(' '), nullptr);
}

TEST_F(LetterImage, AColourKeyedLetterCoversAllButItsBlack) {
    // A 24-bit letter: black frame, white middle.
    std::vector<uint32_t> pixels(10 * 10, 0xFF000000);
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x) pixels[y * 10 + x] = 0xFFFFFFFF;
    writeTga("data\\letters\\c.tga", 10, 10, 24, pixels);
    OwnedSprite word = makeLetterImage("ac");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(alphaAt(*word, 20, 0), 0);
    EXPECT_EQ(alphaAt(*word, 25, 5), 255);
    EXPECT_EQ(at(word.get(), 25, 5), colorToPixel(0xFFFFFFFF));
}

TEST_F(LetterImage, GeneratedLettersSpellAB) {
    ASSERT_TRUE(useGeneratedContent())
        << "no generated content under " << GIFTFALL_CONTENT_ROOT << ": build the content target";
    Sprite* a = loadSprite("data\\letters\\a.tga");
    Sprite* b = loadSprite("data\\letters\\b.tga");
    OwnedSprite word = makeLetterImage("A B");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->width, a->width + b->width + 30);
    EXPECT_EQ(word->height, std::max(a->height, b->height));
    // Every character the pop-ups spell has a picture: letters, digits and the punctuation.
    for (const char* text : {"abcdefghijklmnopqrstuvwxyz", "0123456789", "!?+-.,:'"})
        for (const char* p = text; *p; ++p) EXPECT_NE(letterPicture(*p), nullptr) << *p;
}

} // namespace
