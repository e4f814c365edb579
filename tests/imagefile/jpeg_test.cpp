// The JPEG reader on pictures made with libjpeg's own compressor, whole, damaged and odd.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "imagefile/imagefile.h"

namespace {

// 16 x 8 RGB: left half red, right half blue.
std::vector<uint8_t> redBlueSamples() {
    std::vector<uint8_t> samples;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            samples.insert(samples.end(), x < 8 ? std::initializer_list<uint8_t>{255, 0, 0}
                                                : std::initializer_list<uint8_t>{0, 0, 255});
    return samples;
}

void expectNear(const Rgb& actual, const Rgb& expected, const char* what) {
    EXPECT_NEAR(actual.red, expected.red, 6) << what;
    EXPECT_NEAR(actual.green, expected.green, 6) << what;
    EXPECT_NEAR(actual.blue, expected.blue, 6) << what;
}

// Every JPEG test gets its reader from this same name.
std::unique_ptr<ImageFile> jpegReader() { return createImageFile("DATA\\BACK\\pic.jpg"); }

// Pixel 112 (7 * 16) is the first pixel of the last row. Red there and at pixel 0 shows the top
// row is decoded first.
TEST(JpegReader, DecodesColourTopRowFirst) {
    auto reader = jpegReader();
    ASSERT_EQ(reader->loadFromMemory(jpegFile(16, 8, 3, redBlueSamples())), 0);
    EXPECT_EQ(reader->width(), 16);
    EXPECT_EQ(reader->height(), 8);
    EXPECT_EQ(reader->bits(), 24);
    EXPECT_EQ(reader->frames(), 1);
    EXPECT_EQ(reader->period(), 0);
    const auto rgb = rgbOf(*reader);
    expectNear(rgbAt(rgb, 0), {255, 0, 0}, "top-left");
    expectNear(rgbAt(rgb, 15), {0, 0, 255}, "top-right");
    expectNear(rgbAt(rgb, 7 * 16), {255, 0, 0}, "bottom-left");

    // Into the display's 5-6-5 layout.
    std::vector<uint16_t> display(16 * 8, 0);
    // Two bytes per pixel and a 32-byte stride (16 * 2). The sizes -1, -1 ask for the source's own
    // size.
    EXPECT_EQ(reader->convertToFormat(display.data(), 0, 2, 32, 5, 6, 5, 0, 11, 5, 0, 0, -1, -1), 0);
    EXPECT_EQ(display[0] & 0xF800, 0xF800);
    // The green and blue bits of a red pixel are allowed a little noise from lossy compression,
    // but must stay under 0x100.
    EXPECT_LT(display[0] & 0x07FF, 0x0100);
    EXPECT_EQ(display[15] & 0x001F, 0x001F);

    // JPEG has no alpha.
    uint8_t mask = 0xEE;
    // The reader reports -1 and the guard byte is not checked, since JPEG has no alpha channel.
    EXPECT_EQ(reader->extractChannel(&mask, 0, 1, 16, 8, 0, 16, 8), -1);
}

// Columns 0 to 3 are 40 and columns 4 to 7 are 200. The checked pixels 0, 7 and 63 fall in columns
// 0, 7 and 7.
TEST(JpegReader, GreyPicturesSpreadOverRedGreenBlue) {
    std::vector<uint8_t> samples;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) samples.push_back(uint8_t(x < 4 ? 40 : 200));
    auto reader = jpegReader();
    ASSERT_EQ(reader->loadFromMemory(jpegFile(8, 8, 1, samples)), 0);
    EXPECT_EQ(reader->bits(), 8);
    const auto rgb = rgbOf(*reader);
    for (size_t i : {size_t(0), size_t(7), size_t(63)}) {
        const Rgb pixel = rgbAt(rgb, i);
        EXPECT_EQ(pixel.red, pixel.green);
        EXPECT_EQ(pixel.red, pixel.blue);
        EXPECT_NEAR(pixel.red, i % 8 < 4 ? 40 : 200, 6) << i;
    }
}

// 32 x 32 RGB noise, so that most of the file is picture data.
std::vector<uint8_t> noiseJpeg() {
    std::vector<uint8_t> samples(32 * 32 * 3);
    uint32_t state = 12345;
    for (uint8_t& s : samples) {
        // A linear congruential step. Bits 16 to 23 of the state become each sample, so the
        // picture compresses poorly.
        state = state * 214013u + 2531011u;
        s = uint8_t(state >> 16);
    }
    return jpegFile(32, 32, 3, samples, 90);
}

TEST(JpegReader, DamagedFilesAreRefusedAndLeaveNothing) {
    const auto good = jpegFile(16, 8, 3, redBlueSamples());
    const auto noise = noiseJpeg();
    // The file must be large enough that the cuts below fall inside the entropy-coded data and not
    // in the headers.
    ASSERT_GT(noise.size(), 1500u);
    auto nearEnd = noise;
    nearEnd.resize(noise.size() - 40);
    auto midData = noise;
    midData.resize(noise.size() * 3 / 4);
    auto inTables = good;
    // Half of the small red-blue file ends inside its tables, before any picture data.
    inTables.resize(good.size() / 2);
    auto headerOnly = good;
    headerOnly.resize(20);
    auto noStart = good;
    // Byte 1 is the second byte of the start-of-image marker.
    noStart[1] = 0x00; // not a start-of-image marker
    auto badFrame = good;
    // Turn the baseline frame header into an unsupported lossless one.
    for (size_t i = 0; i + 1 < badFrame.size(); ++i)
        if (badFrame[i] == 0xFF && badFrame[i + 1] == 0xC0) {
            badFrame[i + 1] = 0xC3;
            break;
        }
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int result; // damaged, or a whole picture the game does not read
    };
    // libjpeg stops on a frame type it lacks as on any broken data: that reads as damaged.
    const std::vector<Case> cases = {
        {"cut 40 bytes before the end", nearEnd, kImageDamaged},
        {"cut three quarters in", midData, kImageDamaged},
        {"cut inside the tables", inTables, kImageDamaged},
        {"only the start of the headers", headerOnly, kImageDamaged},
        {"no start marker", noStart, kImageDamaged},
        {"unsupported frame type", badFrame, kImageDamaged},
        {"not a JPEG at all", std::vector<uint8_t>(100, 0x55), kImageDamaged},
        {"four-component CMYK", jpegFile(8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 100)), kImageUnsupported},
    };
    // Each reader first loads a good picture. The checks then show that a refused load clears it:
    // sizes and depth read 0, and conversion returns 0 without touching the pixel.
    for (const Case& c : cases) {
        auto reader = jpegReader();
        ASSERT_EQ(reader->loadFromMemory(jpegFile(16, 8, 3, redBlueSamples())), 0);
        EXPECT_EQ(reader->loadFromMemory(c.file), c.result) << c.what;
        EXPECT_EQ(reader->width(), 0) << c.what;
        EXPECT_EQ(reader->height(), 0) << c.what;
        EXPECT_EQ(reader->bits(), 0) << c.what;
        uint16_t pixel = 0x1234;
        EXPECT_EQ(reader->convertToFormat(&pixel, 0, 2, 2, 5, 6, 5, 0, 11, 5, 0, 0, 1, 1), 0);
        EXPECT_EQ(pixel, 0x1234) << c.what;
    }
}

TEST(JpegReader, MissingEndMarkerAloneIsTolerated) {
    auto noise = noiseJpeg();
    // Dropping only the last two bytes removes the end marker, while the whole scan stays intact.
    noise.resize(noise.size() - 2);
    EXPECT_EQ(jpegReader()->loadFromMemory(noise), 0);

    auto file = jpegFile(16, 8, 3, redBlueSamples());
    // These checks make sure the two bytes removed are exactly the FF D9 end marker.
    ASSERT_EQ(file[file.size() - 2], 0xFF);
    ASSERT_EQ(file[file.size() - 1], 0xD9);
    file.resize(file.size() - 2);
    auto reader = jpegReader();
    EXPECT_EQ(reader->loadFromMemory(file), 0);
    expectNear(rgbAt(rgbOf(*reader), 15), {0, 0, 255}, "top-right");
}

TEST(JpegReader, RefusesPicturesLargerThanASpriteCanHold) {
    // A real 8 x 8 picture whose frame header claims 40000 x 8.
    auto file = jpegFile(8, 8, 1, std::vector<uint8_t>(64, 128));
    // The bound i + 8 < size keeps both patched width bytes inside the file.
    for (size_t i = 0; i + 8 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            file[i + 7] = uint8_t(40000 >> 8); // width, big-endian, after length, precision, height
            file[i + 8] = uint8_t(40000 & 0xFF);
            break;
        }
    auto reader = jpegReader();
    // The oversized claim reads as unsupported, not damaged, and the reader still keeps no size.
    EXPECT_EQ(reader->loadFromMemory(file), kImageUnsupported);
    EXPECT_EQ(reader->width(), 0);
}

} // namespace
