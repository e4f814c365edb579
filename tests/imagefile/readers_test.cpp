// The factory's choice by name, and the TGA and TVA readers as the sprite loader drives them.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "fixtures.h"
#include "imagefile/imagefile.h"

namespace {

// Makes the reader the factory picks for the name and loads the bytes from memory. It records a
// failure without stopping the test when the name is refused or the result differs from
// expectResult, where 0 is the success every plain call expects. When the factory refuses the name
// it returns null.
std::unique_ptr<ImageFile> loaded(const char* name, std::vector<uint8_t> file, int expectResult = 0) {
    auto reader = createImageFile(name);
    EXPECT_NE(reader, nullptr) << name;
    if (!reader) return nullptr;
    EXPECT_EQ(reader->loadFromMemory(std::move(file)), expectResult) << name;
    return reader;
}

// The cases show the choice is not the earliest extension in the name: "a.avi.tga" gives Tga and
// "x.jpg.bmp" gives Bmp, a known extension still counts with text after it ("x.tga.old"), letter
// case does not matter, and ".jpeg" is not known. On the length limit, 1019 letters plus ".tga"
// make 1023 characters and are read, while 1023 letters put ".tga" at positions 1023 to 1026, past
// the part looked at.
TEST(ImageFactory, ChoosesByFirstKnownExtensionAnywhereInTheName) {
    struct Case {
        std::string path;
        std::optional<ImageKind> kind;
    };
    const std::vector<Case> cases = {
        {"DATA\\BACK\\quad.JPG", ImageKind::Jpeg},
        {"data\\gifts\\NONE\\active0.tga", ImageKind::Tga},
        {"a.avi.tga", ImageKind::Tga},
        {"x.tga.old", ImageKind::Tga},
        {"x.jpg.bmp", ImageKind::Bmp},
        {"clip.Avi", ImageKind::Avi},
        {"scene.rdr", ImageKind::Rdr},
        {"fire.TVA", ImageKind::Tva},
        {"photo.jpeg", std::nullopt},
        {"readme.txt", std::nullopt},
        {"", std::nullopt},
        // Only the first 1023 characters of a name are looked at.
        {std::string(1023, 'a') + ".tga", std::nullopt},
        {std::string(1019, 'a') + ".tga", ImageKind::Tga},
    };
    // ASSERT stops the loop at the first case whose reader exists when no kind is expected, or is
    // missing when one is.
    for (const Case& c : cases) {
        const auto reader = createImageFile(c.path.c_str());
        ASSERT_EQ(reader != nullptr, c.kind.has_value()) << c.path;
        if (reader) {
            EXPECT_EQ(reader->kind(), *c.kind) << c.path;
        }
    }
    // A null name is accepted and gives no reader.
    EXPECT_EQ(createImageFile(nullptr), nullptr);
}

// AVI, BMP and RDR names get readers that refuse these bytes with -1, yet keep the fields they
// start with: RDR reports 24 bits, 20 frames and a period of 4000, BMP one frame, AVI zeros. Their
// conversions return -1 and leave the destination pixel as it was.
TEST(ImageFactory, KnownButUnreadableKindsRefuseWithTheirDefaults) {
    struct Case {
        const char* path;
        int bits, frames, period;
    };
    for (const Case& c : {Case{"a.avi", 0, 0, 0}, Case{"a.bmp", 0, 1, 0}, Case{"a.rdr", 24, 20, 4000}}) {
        // Sixty-four bytes of 1 serve as content; no depth, size or frame field is taken from
        // them, so width stays 0.
        auto reader = loaded(c.path, std::vector<uint8_t>(64, 1), -1);
        EXPECT_EQ(reader->width(), 0) << c.path;
        EXPECT_EQ(reader->bits(), c.bits) << c.path;
        EXPECT_EQ(reader->frames(), c.frames) << c.path;
        EXPECT_EQ(reader->period(), c.period) << c.path;
        uint16_t pixel = 0x1234;
        EXPECT_EQ(reader->convertToFormat(&pixel, 0, 2, 0, 5, 6, 5, 0, 11, 5, 0, 0, 0, 0), -1);
        EXPECT_EQ(reader->extractChannel(&pixel, 0, 1, 0, 8, 0, 0, 0), -1);
        EXPECT_EQ(pixel, 0x1234);
    }
}

// The cases bound each side at 32767 and the whole picture, width × height × frames, at 2048 ×
// 2048 = 4,194,304 pixels. So 32767 × 128 = 4,194,176 passes and 1024 × 1024 × 5 = 5,242,880
// fails. A zero side or zero frames fails, and 2^40 frames of one pixel fails on the total.
TEST(ImageLimits, PictureSizeBounds) {
    struct Case {
        int64_t width, height, frames;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {2048, 2048, 1, true}, {2048, 2049, 1, false},          {32767, 128, 1, true},  {32768, 1, 1, false},
        {1, 32768, 1, false},  {1024, 1024, 4, true},           {1024, 1024, 5, false}, {1, 1, 0, false},
        {0, 1, 1, false},      {1, 1, int64_t(1) << 40, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureSizeAllowed(c.width, c.height, c.frames), c.allowed)
            << c.width << " x " << c.height << " x " << c.frames;
}

// Stored rows of a 2 x 2 picture, blue-green-red bytes: red, green / blue, white.
const std::vector<uint8_t> kRows24 = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
// Expected colours are given as red, green, blue, the reverse of the stored byte order.
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Descriptor 0x20 stores the top row first, so pixels come out in stored order. With bit 5 clear
// the first stored row is the bottom one, so the output's top row is the second stored row: blue,
// white.
TEST(TgaReader, RowOrderFollowsDescriptorBit5) {
    auto topFirst = loaded("t.tga", tgaFile(24, 2, 2, 0x20, kRows24));
    EXPECT_EQ(topFirst->height(), 2);
    const auto top = rgbOf(*topFirst);
    EXPECT_EQ(rgbAt(top, 0), kRed);
    EXPECT_EQ(rgbAt(top, 1), kGreen);
    EXPECT_EQ(rgbAt(top, 2), kBlue);
    EXPECT_EQ(rgbAt(top, 3), kWhite);

    auto bottomFirst = loaded("b.tga", tgaFile(24, 2, 2, 0x00, kRows24));
    EXPECT_EQ(bottomFirst->height(), -2); // callers take the absolute value
    const auto bottom = rgbOf(*bottomFirst);
    EXPECT_EQ(rgbAt(bottom, 0), kBlue);
    EXPECT_EQ(rgbAt(bottom, 1), kWhite);
    EXPECT_EQ(rgbAt(bottom, 2), kRed);
    EXPECT_EQ(rgbAt(bottom, 3), kGreen);
}

// Without a colour map an 8-bit pixel is a grey level, so index 0x80 gives (128, 128, 128), and as
// a channel each byte comes out unchanged.
TEST(TgaReader, EightBitGreyOrColourMap) {
    const std::vector<uint8_t> indices = {0, 2, 0x80, 0xFF};
    auto grey = loaded("g.tga", tgaFile(8, 4, 1, 0x20, indices));
    EXPECT_EQ(grey->bits(), 8);
    const auto greyRgb = rgbOf(*grey);
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(rgbAt(greyRgb, i), (Rgb{indices[i], indices[i], indices[i]}));
    EXPECT_EQ(channelOf(*grey), indices);

    // Entry 2 is blue 10, green 20, red 30; the pixels start after the 768-byte map.
    std::vector<uint8_t> map(768, 0);
    // Entry n starts at byte n × 3 in blue, green, red order, so entry 2 occupies bytes 6 to 8.
    map[6] = 10;
    map[7] = 20;
    map[8] = 30;
    // Entry 0x80 starts at byte 384; its third byte, red, is 200.
    map[0x80 * 3 + 2] = 200;
    auto mapped = loaded("m.tga", tgaFile(8, 4, 1, 0x20, indices, map));
    const auto mappedRgb = rgbOf(*mapped);
    EXPECT_EQ(rgbAt(mappedRgb, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(rgbAt(mappedRgb, 1), (Rgb{30, 20, 10}));
    EXPECT_EQ(rgbAt(mappedRgb, 2), (Rgb{200, 0, 0}));
    // As a mask, an 8-bit picture gives the blue of its entries.
    EXPECT_EQ(channelOf(*mapped), (std::vector<uint8_t>{0, 10, 0, 0}));
}

// Each word holds 5 bits of red at 10 to 14, green at 5 to 9 and blue at 0 to 4. A level of 31
// comes out as 31 << 3 = 248, so full white reads 248, not 255.
TEST(TgaReader, SixteenBitColourAndMask) {
    // Little-endian words: pure red, pure green, pure blue with bit 15 set, white.
    const std::vector<uint8_t> words = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x80, 0xFF, 0x7F};
    auto reader = loaded("s.tga", tgaFile(16, 4, 1, 0x20, words));
    const auto rgb = rgbOf(*reader);
    EXPECT_EQ(rgbAt(rgb, 0), (Rgb{248, 0, 0}));
    EXPECT_EQ(rgbAt(rgb, 1), (Rgb{0, 248, 0}));
    EXPECT_EQ(rgbAt(rgb, 2), (Rgb{0, 0, 248}));
    EXPECT_EQ(rgbAt(rgb, 3), (Rgb{248, 248, 248}));

    uint16_t display[4] = {};
    // The expected words match 5, 6 and 5 bits of red, green and blue placed at bits 11, 5 and 0.
    // Red 248 gives (248 >> 3) << 11 = 0xF800; white adds (248 >> 2) << 5 = 0x07C0 and 248 >> 3 =
    // 0x001F, making 0xFFDF.
    reader->convertToFormat(display, 0, 2, 8, 5, 6, 5, 0, 11, 5, 0, 0, -1, -1);
    EXPECT_EQ(display[0], 0xF800);
    EXPECT_EQ(display[3], 0xFFDF);

    // A 16-bit mask reads its blue level, like the other depths; bit 15 plays no part.
    EXPECT_EQ(channelOf(*reader), (std::vector<uint8_t>{0, 0, 248, 248}));
}

// A 32-bit pixel is stored blue, green, red, alpha, and its fourth byte is the channel. A 24-bit
// picture has no alpha, so its channel is each pixel's first stored byte, blue: 10 and 40.
TEST(TgaReader, ThirtyTwoBitAlphaAndTwentyFourBitBlueAsMask) {
    const std::vector<uint8_t> pixels = {10, 20, 30, 0x80, 40, 50, 60, 0xFF};
    auto withAlpha = loaded("a.tga", tgaFile(32, 2, 1, 0x20, pixels));
    EXPECT_EQ(withAlpha->bits(), 32);
    const auto rgb = rgbOf(*withAlpha);
    EXPECT_EQ(rgbAt(rgb, 0), (Rgb{30, 20, 10}));
    EXPECT_EQ(rgbAt(rgb, 1), (Rgb{60, 50, 40}));
    EXPECT_EQ(channelOf(*withAlpha), (std::vector<uint8_t>{0x80, 0xFF}));

    auto noAlpha = loaded("n.tga", tgaFile(24, 2, 1, 0x20, {10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(channelOf(*noAlpha), (std::vector<uint8_t>{10, 40}));
}

// Depth 15 passes the load with result 0, but neither conversion writes: both outputs keep the
// values they held before the call.
TEST(TgaReader, UnsupportedDepthWritesNothing) {
    auto reader = loaded("d.tga", tgaFile(15, 2, 1, 0x20, {1, 2, 3, 4}));
    EXPECT_EQ(rgbOf(*reader), std::vector<uint32_t>(2, kUnwritten));
    EXPECT_EQ(channelOf(*reader), std::vector<uint8_t>(2, 0xEE));
}

TEST(TgaReader, RefusesFilesItCannotReadSafely) {
    // Built with no pixels and trimmed by one byte, the file ends one byte inside the header.
    std::vector<uint8_t> headerOnly = tgaFile(24, 2, 2, 0x20, {});
    headerOnly.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int result; // damaged, or a picture larger than the game reads
    };
    // Damage is what the bytes themselves contradict: 11 pixel bytes where 2 × 2 × 3 = 12 are
    // needed, or a colour map of 10 bytes where 768 are. Sizes over the limits are unsupported
    // whatever the bytes hold: 65535 × 65535 is refused from the header alone, and 40000 is wider
    // than 32767. Zero width and depth 0 count as damage.
    const std::vector<Case> cases = {
        {"shorter than the header", headerOnly, kImageDamaged},
        {"one pixel byte short", tgaFile(24, 2, 2, 0x20, std::vector<uint8_t>(11, 0)), kImageDamaged},
        {"colour map flagged but missing",
         tgaFile(8, 2, 1, 0x20, std::vector<uint8_t>(2, 0), std::vector<uint8_t>(10, 0)), kImageDamaged},
        {"65535 x 65535 in a few bytes", tgaFile(32, 65535, 65535, 0x20, std::vector<uint8_t>(64, 0)),
         kImageUnsupported},
        {"wider than a sprite can be", tgaFile(8, 40000, 1, 0x20, std::vector<uint8_t>(40000, 0)),
         kImageUnsupported},
        {"zero width", tgaFile(24, 0, 5, 0x20, {}), kImageDamaged},
        {"pixel depth 0", tgaFile(0, 2048, 2048, 0x20, {}), kImageDamaged},
    };
    // Each case reloads into a reader holding the good 2 × 2 picture. The checks show that a
    // refusal clears width and height, and that a later conversion returns 0 and writes nothing.
    for (const Case& c : cases) {
        // A reader that held a good picture forgets it on a refused load.
        auto reader = loaded("r.tga", tgaFile(24, 2, 2, 0x20, kRows24));
        EXPECT_EQ(reader->loadFromMemory(c.file), c.result) << c.what;
        EXPECT_EQ(reader->width(), 0) << c.what;
        EXPECT_EQ(reader->height(), 0) << c.what;
        uint16_t pixel = 0x1234;
        EXPECT_EQ(reader->convertToFormat(&pixel, 0, 2, 2, 5, 6, 5, 0, 11, 5, 0, 0, 1, 1), 0);
        EXPECT_EQ(pixel, 0x1234) << c.what;
    }
}

// Builds one-pixel 24-bit frames, three bytes each: frame f is blue f, green 10 + f, red 20 + f,
// so a frame's colours identify it.
std::vector<uint8_t> frameColours(int frames) {
    std::vector<uint8_t> pixels;
    for (int f = 0; f < frames; ++f)
        pixels.insert(pixels.end(), {uint8_t(f), uint8_t(10 + f), uint8_t(20 + f)});
    return pixels;
}

// As the assertions confirm, the header gives period 200 and 2 frames of 4 × 3 pixels at 24 bits.
// So 2 × 4 × 3 × 3 = 72 pixel bytes after an 18-byte header make 90, and only that length loads
// with 0.
TEST(TvaReader, AcceptsOnlyTheExactSize) {
    const auto file = tvaFile(200, 2, 4, 3, 24, 0x20, std::vector<uint8_t>(72, 9));
    ASSERT_EQ(file.size(), 90u);
    auto exact = loaded("x.tva", file);
    EXPECT_EQ(exact->width(), 4);
    EXPECT_EQ(exact->height(), 3);
    EXPECT_EQ(exact->frames(), 2);
    EXPECT_EQ(exact->period(), 200);

    for (int delta : {-1, +1}) {
        auto sized = file;
        sized.resize(file.size() + delta, 0);
        // Either wrong length returns 1 from the load. The conversion below then returns -1 and
        // leaves all 12 destination slots as they were filled.
        auto reader = loaded("x.tva", sized, 1);
        // The header still describes the picture, but no frame is delivered.
        EXPECT_EQ(reader->width(), 4);
        EXPECT_EQ(reader->frames(), 2);
        EXPECT_EQ(reader->period(), 200);
        std::vector<uint32_t> out(12, kUnwritten);
        EXPECT_EQ(reader->convertToFormat(out.data(), 0, 4, 16, 8, 8, 8, 0, 16, 8, 0, 0, 4, 3), -1);
        EXPECT_EQ(out, std::vector<uint32_t>(12, kUnwritten));
    }
}

// Every case leaves width and frame count at 0. 64 frames of 1024 × 1024 make 67,108,864 pixels,
// sixteen times the 4,194,304 the size limit allows, so that header is unsupported. No frames,
// negative frames and depth 0 are damage.
TEST(TvaReader, RefusesHeadersThatCannotDescribeAPicture) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int result; // damaged, or a picture larger than the game reads
    };
    const std::vector<Case> cases = {
        {"shorter than the header", std::vector<uint8_t>(17, 0), kImageDamaged},
        {"no frames", tvaFile(100, 0, 1, 1, 24, 0x20, {}), kImageDamaged},
        {"negative frame count", tvaFile(100, -3, 1, 1, 24, 0x20, {}), kImageDamaged},
        // 2^31 - 1 frames of one pixel would wrap a 32-bit size sum.
        {"absurd frame count", tvaFile(100, 0x7FFFFFFF, 1, 1, 24, 0x20, std::vector<uint8_t>(5, 0)),
         kImageUnsupported},
        {"too many pixels", tvaFile(100, 64, 1024, 1024, 8, 0x20, {}), kImageUnsupported},
        {"pixel depth 0", tvaFile(100, 4, 1024, 1024, 0, 0x20, {}), kImageDamaged},
    };
    for (const Case& c : cases) {
        auto reader = loaded("x.tva", c.file, c.result);
        EXPECT_EQ(reader->width(), 0) << c.what;
        EXPECT_EQ(reader->frames(), 0) << c.what;
    }
}

TEST(TvaReader, DeliversTheFrameShownAtATime) {
    // Three 1 x 1 frames: frame f has blue f, green 10 + f, red 20 + f. Over 1000 ms the
    // sprite loader asks for frame i at i x (1000 / 3) = 0, 333, 666.
    struct Case {
        int period, time, frame;
    };
    // The cases agree with wrapping the time into 0 to period − 1 (−50 becomes 250), dividing by
    // period / frames in whole numbers, and holding the last frame when that overshoots. For 1000
    // ms, 1000 / 3 = 333, so 333 gives frame 1 and 999 gives 3, held at 2.
    for (const Case& c :
         {Case{300, 0, 0}, Case{300, 99, 0}, Case{300, 100, 1}, Case{300, 200, 2}, Case{300, 299, 2},
          Case{300, 300, 0}, Case{300, 750, 1}, Case{300, -50, 2}, Case{1000, 333, 1}, Case{1000, 666, 2},
          Case{1000, 998, 2}, Case{1000, 999, 2}, Case{1000, 1333, 1}}) {
        auto reader = loaded("x.tva", tvaFile(c.period, 3, 1, 1, 24, 0x20, frameColours(3)));
        EXPECT_EQ(rgbAt(rgbOf(*reader, c.time), 0), (Rgb{20 + c.frame, 10 + c.frame, c.frame}))
            << "period " << c.period << ", t = " << c.time;
        // At 24 bits the channel is blue, which here equals the frame number.
        EXPECT_EQ(channelOf(*reader, c.time), std::vector<uint8_t>{uint8_t(c.frame)}) << c.time;
    }

    // A still TVA (period 0) always shows its first frame.
    auto still = loaded("x.tva", tvaFile(0, 2, 1, 1, 24, 0x20, frameColours(2)));
    EXPECT_EQ(rgbAt(rgbOf(*still, 500), 0), (Rgb{20, 10, 0}));
}

TEST(TvaReader, FramesAreStoredLikeTgaPixels) {
    // Two 1 x 2 frames at 32 bits, bottom row first: each frame is flipped on its own.
    const std::vector<uint8_t> pixels = {1, 1, 1, 0x11, 2, 2, 2, 0x22,  // frame 0: bottom, top
                                         3, 3, 3, 0x33, 4, 4, 4, 0x44}; // frame 1
    // At time 50 of a 100 ms period with 2 frames, 50 / (100 / 2) = 1 selects frame 1. With
    // descriptor 0, each frame's second stored row is its top, hence 0x22 before 0x11.
    auto reader = loaded("x.tva", tvaFile(100, 2, 1, 2, 32, 0x00, pixels));
    EXPECT_EQ(reader->bits(), 32);
    EXPECT_EQ(channelOf(*reader, 0), (std::vector<uint8_t>{0x22, 0x11}));
    EXPECT_EQ(channelOf(*reader, 50), (std::vector<uint8_t>{0x44, 0x33}));
    EXPECT_EQ(rgbAt(rgbOf(*reader, 50), 0), (Rgb{4, 4, 4}));

    // 8-bit frames are grey levels.
    auto grey = loaded("x.tva", tvaFile(100, 2, 2, 1, 8, 0x20, {5, 6, 7, 8}));
    // Time 60 of 100 over 2 frames selects frame 1, bytes 7 and 8; its second pixel is 8.
    EXPECT_EQ(rgbAt(rgbOf(*grey, 60), 1), (Rgb{8, 8, 8}));
}

// Gives each test an empty tree under GIFTFALL_HOME, with a content root and a home root installed
// as the game's path roots. The variable must be set, and the tree is deleted after each test.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(std::getenv("GIFTFALL_HOME")) / "imagefile-files";
        // Cleared first so files left by an earlier run cannot change what a test finds.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "content");
        std::filesystem::create_directories(root_ / "home");
        gamepath::setRoots((root_ / "content").string(), (root_ / "home").string());
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path root_;
};

// The sprite loader reads only a file's start at load time and the whole file on first use:
// the header must judge every file as the whole load does, and deliver nothing itself.
TEST(TgaFamilyHeader, AgreesWithAWholeLoad) {
    // The 90-byte TVA that loads, plus copies one byte longer and one shorter, which a header
    // check can tell apart only through the recorded length.
    const auto tva = tvaFile(200, 2, 4, 3, 24, 0x20, std::vector<uint8_t>(72, 9));
    auto tvaLong = tva, tvaShort = tva;
    tvaLong.push_back(0);
    tvaShort.pop_back();
    auto tgaShort = tgaFile(24, 2, 2, 0x20, kRows24);
    tgaShort.pop_back();
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    const std::vector<Case> cases = {
        {"a.tga", tgaFile(24, 2, 2, 0x20, kRows24)},
        {"a.tga", tgaFile(32, 2, 2, 0x00, std::vector<uint8_t>(16, 7))},
        {"a.tga", tgaFile(8, 2, 1, 0x20, std::vector<uint8_t>(2, 0), std::vector<uint8_t>(768, 0))},
        {"a.tga", tgaFile(8, 2, 1, 0x20, std::vector<uint8_t>(2, 0), std::vector<uint8_t>(10, 0))},
        {"a.tga", tgaShort},
        {"a.tga", std::vector<uint8_t>(17, 0)},
        {"a.tga", tgaFile(32, 65535, 65535, 0x20, std::vector<uint8_t>(64, 0))},
        {"a.tga", tgaFile(0, 2048, 2048, 0x20, {})},
        {"a.tva", tva},
        {"a.tva", tvaLong},
        {"a.tva", tvaShort},
        {"a.tva", tvaFile(100, 0, 1, 1, 24, 0x20, {})},
        {"a.tva", tvaFile(100, 64, 1024, 1024, 8, 0x20, {})},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Fills FileStart as a file read would: size is the whole length, and count is the bytes
        // copied, no more than the buffer holds.
        FileStart start;
        start.size = static_cast<int64_t>(c.file.size());
        start.count = std::min(c.file.size(), sizeof start.bytes);
        std::copy_n(c.file.begin(), start.count, start.bytes);
        auto whole = createImageFile(c.name), header = createImageFile(c.name);
        const int wholeResult = whole->loadFromMemory(c.file);
        // The header reader gets a null first argument and only these bytes, yet must return the
        // whole load's result. That includes damage seen only in the length or in missing pixels.
        EXPECT_EQ(header->loadHeader(nullptr, start), wholeResult) << "case " << i;
        EXPECT_EQ(header->width(), whole->width()) << "case " << i;
        EXPECT_EQ(header->height(), whole->height()) << "case " << i;
        EXPECT_EQ(header->bits(), whole->bits()) << "case " << i;
        EXPECT_EQ(header->frames(), whole->frames()) << "case " << i;
        EXPECT_EQ(header->period(), whole->period()) << "case " << i;
        uint16_t pixel = 0x1234;
        // Even for a file the whole load accepts, the header-only reader must leave the
        // destination pixel as it was.
        header->convertToFormat(&pixel, 0, 2, 2, 5, 6, 5, 0, 11, 5, 0, 0, 1, 1);
        EXPECT_EQ(pixel, 0x1234) << "case " << i;
    }
}

// The names looked up differ in letter case from the saved ones, and reading still succeeds. An
// empty file gives kFileEmpty; a folder carrying a picture's name and a missing file both give
// kFileCannotOpen.
TEST_F(ImageFiles, FileStartReadsTheHeadAndLengthOfReadableFilesOnly) {
    const auto file = tgaFile(24, 2, 2, 0x20, kRows24);
    ASSERT_EQ(fileSaveWhole("data\\pics\\pic.tga", file.data(), file.size()), 0);
    ASSERT_EQ(fileSaveWhole("data\\pics\\empty.tga", "", 0), 0);
    // A folder named like a picture, which must not be read as one.
    std::filesystem::create_directories(root_ / "home" / "data" / "pics" / "folder.tga");
    gamepath::forgetCache();

    FileStart start;
    ASSERT_EQ(readFileStart("DATA\\Pics\\PIC.TGA", start), kFileOk);
    EXPECT_EQ(start.size, static_cast<int64_t>(file.size()));
    ASSERT_EQ(start.count, std::min(sizeof start.bytes, file.size()));
    EXPECT_TRUE(std::equal(start.bytes, start.bytes + start.count, file.begin()));
    EXPECT_EQ(readFileStart("data\\pics\\empty.tga", start), kFileEmpty);
    EXPECT_EQ(readFileStart("data\\pics\\folder.tga", start), kFileCannotOpen);
    EXPECT_EQ(readFileStart("data\\pics\\none.tga", start), kFileCannotOpen);
    // A failed read leaves count at 0, even though the earlier successful read had filled the
    // buffer.
    EXPECT_EQ(start.count, 0u);
}

// A game path in a different letter case than the saved file loads with 0 and gives the picture. A
// file that does not exist returns 1 and leaves width at 0.
TEST_F(ImageFiles, LoadFromFileReadsGamePaths) {
    const auto file = tgaFile(24, 2, 2, 0x20, kRows24);
    ASSERT_EQ(fileSaveWhole("data\\pics\\pic.tga", file.data(), file.size()), 0);
    gamepath::forgetCache();

    auto reader = createImageFile("DATA\\Pics\\PIC.TGA");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->loadFromFile("DATA\\Pics\\PIC.TGA"), 0);
    EXPECT_EQ(reader->width(), 2);
    EXPECT_EQ(rgbAt(rgbOf(*reader), 0), kRed);

    auto missing = createImageFile("data\\pics\\_pic.tga");
    EXPECT_EQ(missing->loadFromFile("data\\pics\\_pic.tga"), 1);
    EXPECT_EQ(missing->width(), 0);
}

} // namespace
