// The window's icon: the picture read into straight ARGB pixels the desktop is handed.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "shell/windowicon.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own content root with a data folder. The home folder is named but not
// created.
class WindowIcon : public ::testing::Test {
protected:
    void SetUp() override {
        scratch =
            fs::temp_directory_path() / ("giftfall-icon-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(scratch / "content" / "data");
        gamepath::setRoots((scratch / "content").string(), (scratch / "home").string());
    }
    void TearDown() override { fs::remove_all(scratch); }

    fs::path scratch;
};

// Pixels are row-major with row 0 at the top. The size_t(y) cast keeps the index product out of
// int arithmetic.
uint32_t at(const platform::IconImage& icon, int x, int y) { return icon.pixels[size_t(y) * icon.width + x]; }

TEST_F(WindowIcon, ChannelsAndRowsComeOutAsTheDesktopReadsThem) {
    // A 2 x 2 TGA with alpha, stored bottom row first, each pixel blue, green, red, alpha.
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    // Stored first in the file, this row becomes row y=1 of the loaded icon.
    const uint8_t bottom[] = {0x30, 0x20, 0x10, 0xFF, 0x00, 0x00, 0xFF, 0x80};
    // Stored second, this row becomes row y=0, the top of the loaded icon.
    const uint8_t top[] = {0xFF, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x40};
    tga.insert(tga.end(), bottom, bottom + 8);
    tga.insert(tga.end(), top, top + 8);
    std::ofstream(scratch / "content" / "data" / "icon.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
    // Cached lookups are dropped so the icon just written is found.
    gamepath::forgetCache();

    platform::IconImage icon;
    ASSERT_TRUE(loadIconPicture(kWindowIconPicture, icon));
    ASSERT_EQ(icon.width, 2);
    ASSERT_EQ(icon.height, 2);
    // The first pixel of top[] is B=FF, G=00, R=00, A=00, and it packs as A,R,G,B into 0x000000FF.
    // Its colour survives at zero alpha, so the pixels are straight, not premultiplied.
    EXPECT_EQ(at(icon, 0, 0), 0x000000FFu); // blue, clear
    EXPECT_EQ(at(icon, 1, 0), 0x40030201u);
    // The first pixel of bottom[] is B=30, G=20, R=10, A=FF, which becomes 0xFF102030.
    EXPECT_EQ(at(icon, 0, 1), 0xFF102030u);
    EXPECT_EQ(at(icon, 1, 1), 0x80FF0000u); // red, half clear
}

// A missing file makes the load return false and clears the image. Width is preset to 3 to show
// that it gets reset to 0.
TEST_F(WindowIcon, AMissingPictureLeavesNoIcon) {
    platform::IconImage icon;
    icon.width = 3;
    EXPECT_FALSE(loadIconPicture(kWindowIconPicture, icon));
    EXPECT_EQ(icon.width, 0);
    EXPECT_TRUE(icon.pixels.empty());
}

TEST_F(WindowIcon, TheShippedIconIsAGiftOnAClearGround) {
    // Reads the generated content instead of the scratch copy, so this test fails until that
    // content is built.
    gamepath::setRoots(GIFTFALL_CONTENT_ROOT, (scratch / "home").string());
    platform::IconImage icon;
    ASSERT_TRUE(loadIconPicture(kWindowIconPicture, icon)) << "build the content target";
    ASSERT_EQ(icon.width, 64);
    ASSERT_EQ(icon.height, 64);
    // All four corners must have zero alpha.
    for (const auto& corner : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}})
        EXPECT_EQ(at(icon, corner.first, corner.second) >> 24, 0u)
            << "corner " << corner.first << "," << corner.second;
    // The box's red left of the ribbon, opaque; the gold ribbon down the middle.
    const uint32_t box = at(icon, 20, 48), ribbon = at(icon, 32, 48);
    EXPECT_EQ(box >> 24, 0xFFu);
    // The red channel must exceed twice the green, so the box reads as red.
    EXPECT_GT((box >> 16) & 0xFF, 2 * ((box >> 8) & 0xFF)) << std::hex << box;
    EXPECT_EQ(ribbon >> 24, 0xFFu);
    // The green channel must exceed twice the blue, a warm gold rather than white.
    EXPECT_GT((ribbon >> 8) & 0xFF, 2 * (ribbon & 0xFF)) << std::hex << ribbon;
}

} // namespace
