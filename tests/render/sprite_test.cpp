// jpeglib.h uses size_t and FILE without declaring them.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "frame_check.h"
#include "render/font.h"
#include "render_fixture.h"

namespace {

using Sprites = RenderTest;

// The cases show the rule: insert an underscore before the file's base name and replace its last
// extension with .tga, adding one when there is none. Dots in folder names do not count, and a
// bare name gets a leading backslash.
TEST(CompanionAlpha, NameRule) {
    const char* cases[][2] = {
        {"data\\gifts\\NONE\\active0.tga", "data\\gifts\\NONE\\_active0.tga"},
        {"DATA\\fonts\\combo.jpg", "DATA\\fonts\\_combo.tga"},
        {"picture.jpg", "\\_picture.tga"},
        {"a.b\\noext", "a.b\\_noext.tga"},
        {"a\\b.c.d", "a\\_b.c.tga"},
    };
    for (const auto& c : cases) {
        char out[64];
        ASSERT_TRUE(companionAlphaName(c[0], out, sizeof out)) << c[0];
        EXPECT_STREQ(out, c[1]);
    }
    char tiny[8];
    // "data\\_long.tga" plus its terminator needs 15 bytes, so an 8-byte buffer makes the call
    // fail.
    EXPECT_FALSE(companionAlphaName("data\\long.tga", tiny, sizeof tiny));
}

TEST_F(Sprites, RegistryReusesFreedSlotsAndGrowsByHalf) {
    // Counts the slots in use before the test; a, b and c then take base, base + 1 and base + 2.
    const int base = spriteRegistryCount(); // the back buffer
    Sprite* a = createSprite(2, 2, "");
    Sprite* b = createSprite(2, 2, "");
    Sprite* c = createSprite(2, 2, "");
    EXPECT_EQ(spriteRegistrySlot(base + 1), b);
    releaseSprite(b);
    EXPECT_EQ(spriteRegistrySlot(base + 1), nullptr);
    Sprite* d = createSprite(2, 2, "");
    // The freed slot is reused before the registry grows, so the count is still base + 3.
    EXPECT_EQ(spriteRegistrySlot(base + 1), d);
    EXPECT_EQ(spriteRegistryCount(), base + 3);
    Sprite stranger;
    // A sprite never registered is ignored, and the slots of a and c are untouched.
    releaseSprite(&stranger); // not registered: nothing happens
    EXPECT_EQ(spriteRegistrySlot(base), a);
    EXPECT_EQ(spriteRegistrySlot(base + 2), c);

    // Capacity grows by half each time the count reaches it: 1000, then 1500, then 2250.
    EXPECT_EQ(spriteRegistryCapacity(), 1000);
    while (spriteRegistryCount() < 1000) createSprite(1, 1, "");
    EXPECT_EQ(spriteRegistryCapacity(), 1500);
    while (spriteRegistryCount() < 1500) createSprite(1, 1, "");
    EXPECT_EQ(spriteRegistryCapacity(), 2250);
}

// An empty name gives a blank surface sprite. It prints nothing, is already locked with pixels
// set, clips to its full size and has no alpha plane.
TEST_F(Sprites, BlankSpriteIsALockedSurfaceWithoutMessage) {
    testing::internal::CaptureStderr();
    Sprite* s = createSprite(800, 600, "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(s->lpSurface, nullptr);
    EXPECT_NE(s->pixels, nullptr);
    EXPECT_EQ(s->clipRight, 800);
    EXPECT_EQ(s->clipBottom, 600);
    EXPECT_EQ(s->alpha, nullptr);
}

TEST_F(Sprites, LoadByNameIgnoresCaseAndMissingFilesReportOnce) {
    writeTga("data\\fonts\\x.tga", 2, 1, 24, {0x00FFFFFF, 0x00FF0000});
    Sprite* a = loadSprite("data\\fonts\\x.tga");
    // Lookup ignores case and returns the same Sprite. Its 24-bit pure red pixel becomes 565 red,
    // 0xF800.
    EXPECT_EQ(loadSprite("DATA\\Fonts\\X.TGA"), a);
    EXPECT_EQ(a->width, 2);
    EXPECT_EQ(at(a, 1, 0), 0xF800);
    EXPECT_EQ(loadSprite(""), nullptr);

    testing::internal::CaptureStderr();
    Sprite* missing = loadSprite("data\\none.tga");
    Sprite* again = loadSprite("DATA\\NONE.TGA");
    const std::string err = testing::internal::GetCapturedStderr();
    // A missing file still yields a registered sprite of width 0. Loading it again by any case of
    // the name finds that sprite, so the message is printed once.
    EXPECT_EQ(missing, again);
    EXPECT_EQ(missing->width, 0);
    EXPECT_EQ(err, "file not found: data\\none.tga\n");
}

TEST_F(Sprites, OverlongPathIsCutAndFoundAgain) {
    const std::string path = "data\\" + std::string(80, 'x') + ".tga";
    testing::internal::CaptureStderr();
    // The 89-character name is cut to 63 characters when stored, and the second load finds the
    // stored name.
    Sprite* first = loadSprite(path.c_str());
    Sprite* second = loadSprite(path.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::strlen(first->name), 63u);
    // Equal first and last positions rule out a second message.
    EXPECT_EQ(err.find("file not found"), err.rfind("file not found")); // one box only
}

// A file in the player's folder with these bytes.
void writeBytes(const char* gamePath, const std::string& bytes) {
    std::string real;
    ASSERT_TRUE(gamepath::resolveWrite(gamePath, real));
    std::ofstream(real, std::ios::binary | std::ios::trunc) << bytes;
    // Clears gamepath's cache so the next lookup sees the file just written.
    gamepath::forgetCache();
}

// A picture that is there but cannot be shown is named with the reason, in one box: never as a
// missing file.
TEST_F(Sprites, APictureThatFailsIsNamedWithItsReason) {
    // Width and height bytes of 0xFF give a 65535 x 65535 header followed by only 64 data bytes.
    std::string huge(18 + 64, '\0'); // a 65535 x 65535 32-bit header over a few bytes
    huge[2] = 2;
    huge[12] = huge[13] = huge[14] = huge[15] = '\xFF';
    huge[16] = 32;
    std::string noise(300, '\0');
    // A fixed pattern, so the damaged file is the same on every run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 37 + 11) % 251);
    noise[12] = 40, noise[13] = 0, noise[14] = 40, noise[15] = 0, noise[16] = 24; // 40 x 40, 4800 bytes short
    const struct {
        const char* path;
        const char* bytes; // null: no file
        size_t size;
        const char* box;
    } cases[] = {
        {"pics\\none.tga", nullptr, 0, "file not found: pics\\none.tga\n"},
        {"pics\\empty.tga", "", 0, "damaged file: pics\\empty.tga\n"},
        {"pics\\noise.tga", noise.data(), noise.size(), "damaged file: pics\\noise.tga\n"},
        {"pics\\huge.tga", huge.data(), huge.size(), "unsupported picture: pics\\huge.tga\n"},
        {"pics\\clip.avi", "RIFF", 4, "unsupported picture: pics\\clip.avi\n"},
        {"pics\\thing.xyz", "hello", 5, "unknown file format: pics\\thing.xyz\n"},
    };
    for (const auto& c : cases) {
        // The empty case still writes a file, of zero bytes, and so must be reported as damaged
        // rather than missing.
        if (c.bytes) writeBytes(c.path, std::string(c.bytes, c.size));
        testing::internal::CaptureStderr();
        Sprite* s = loadSprite(c.path);
        // The message text tells apart a missing file, damaged data, a picture type the loader
        // refuses and an unknown extension.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.box) << c.path;
        EXPECT_EQ(s->width, 0) << c.path;
    }
    // A font picture is a picture like any other.
    writeBytes("pics\\font.tga", noise);
    testing::internal::CaptureStderr();
    // loadFont reports a bad picture with the same message as loadSprite.
    loadFont("pics\\font.tga");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "damaged file: pics\\font.tga\n");
}

TEST_F(Sprites, ColourKeyAlphaPlaneAndSurfaceByPictureKind) {
    writeTga("pics\\black.tga", 2, 2, 24, {0x00101010, 0x00000000, 0x00202020, 0x00303030});
    writeTga("pics\\grey.tga", 2, 2, 24, {0x00101010, 0x00101010, 0x00202020, 0x00303030});
    writeTga("pics\\alpha.tga", 2, 2, 32, {0x80FFFFFF, 0xFF000000, 0x00FFFFFF, 0x10FFFFFF});

    Sprite* black = loadSprite("pics\\black.tga");
    // Called directly because loading does not decode; bMask, alpha and lpSurface are set by
    // decoding.
    black->decode();
    // The 24-bit picture holding a pure black pixel gets the colour key and a surface but no alpha
    // plane.
    EXPECT_TRUE(black->bMask);
    EXPECT_NE(black->lpSurface, nullptr);
    EXPECT_EQ(black->alpha, nullptr);

    Sprite* grey = loadSprite("pics\\grey.tga");
    grey->decode();
    // grey.tga has no pure black pixel, so no colour key.
    EXPECT_FALSE(grey->bMask);

    Sprite* withAlpha = loadSprite("pics\\alpha.tga");
    withAlpha->decode();
    // A 32-bit picture keeps its alpha bytes in a plane and gets neither a surface nor a colour
    // key.
    EXPECT_EQ(withAlpha->lpSurface, nullptr);
    ASSERT_NE(withAlpha->alpha, nullptr);
    EXPECT_EQ(withAlpha->alpha[0], 0x80);
    EXPECT_EQ(withAlpha->alpha[1], 0xFF);
    EXPECT_EQ(withAlpha->alpha[3], 0x10);
    EXPECT_FALSE(withAlpha->bMask);
}

// A grey JPEG picture with a black band down its middle.
void writeJpeg(const char* gamePath) {
    std::string real;
    ASSERT_TRUE(gamepath::resolveWrite(gamePath, real));
    FILE* f = std::fopen(real.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 24;
    c.image_height = 8;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    uint8_t row[24 * 3];
    // Columns 8 to 15 are black, the rest grey 160; the same row is written for all eight
    // scanlines.
    for (int x = 0; x < 24; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = x >= 8 && x < 16 ? 0 : 160;
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    gamepath::forgetCache();
}

TEST_F(Sprites, JpegPictureNeverGetsTheColourKey) {
    writeJpeg("back\\band.jpg");
    Sprite* s = loadSprite("back\\band.jpg");
    ASSERT_EQ(s->width, 24);
    EXPECT_EQ(at(s, 12, 4), 0x0000); // pure black is there ...
    EXPECT_FALSE(s->bMask);          // ... and still drawn
    // A JPEG's companion alpha name is still derived, with the .jpg replaced by .tga.
    EXPECT_STREQ(s->alphaName, "back\\_band.tga");
}

// A JPEG whose header is whole but whose data is cut short is found out only when decoded: it
// then becomes a picture that failed to load, named as damaged, and draws nothing.
TEST_F(Sprites, PictureFoundBrokenWhenDecodedIsAMissingPicture) {
    writeJpeg("back\\cut.jpg");
    std::string real;
    ASSERT_TRUE(gamepath::resolveWrite("back\\cut.jpg", real));
    std::vector<char> bytes;
    {
        std::ifstream in(real, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string scanStart("\xFF\xDA");
    // 0xFF 0xDA is the JPEG start-of-scan marker; keeping only 20 bytes from it leaves the header
    // whole and the image data cut short.
    const auto scan = std::search(bytes.begin(), bytes.end(), scanStart.begin(), scanStart.end());
    ASSERT_NE(scan, bytes.end());
    bytes.erase(scan + 20, bytes.end());
    std::ofstream(real, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));

    testing::internal::CaptureStderr();
    Sprite* s = loadSprite("back\\cut.jpg");
    // Loading reads only the header, so nothing is reported yet and the width is already known.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(s->width, 24);

    Sprite* d = memorySprite(24, 8, 0x1234);
    testing::internal::CaptureStderr();
    // The first blit decodes the picture. Decoding fails, empties the sprite to size 0 and draws
    // nothing, so d keeps its 0x1234.
    d->blit(0, 0, s, 0, 0);
    // (after the decoder's own warning)
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.ends_with("damaged file: back\\cut.jpg\n")) << err;
    EXPECT_EQ(s->width, 0);
    EXPECT_EQ(s->height, 0);
    EXPECT_EQ(s->pixels, nullptr);
    EXPECT_EQ(at(d, 12, 4), 0x1234);
    testing::internal::CaptureStderr();
    d->blit(0, 0, s, 0, 0);
    // The failure is reported only once, however often the emptied sprite is drawn.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // one box only
}

TEST_F(Sprites, CompanionPictureSuppliesTheAlpha) {
    writeTga("a\\b.tga", 2, 2, 24, {0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000});
    writeTga("a\\_b.tga", 2, 2, 24, {0x00000080, 0x00000080, 0x000000FF, 0x00000000});
    writeTga("a\\c.tga", 2, 2, 24, {0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000});

    Sprite* b = loadSprite("a\\b.tga");
    b->decode();
    EXPECT_STREQ(b->alphaName, "a\\_b.tga");
    ASSERT_NE(b->alpha, nullptr);
    // A 24-bit companion gives its blue byte.
    EXPECT_EQ(b->alpha[0], 0x80);
    EXPECT_EQ(b->alpha[2], 0xFF);
    EXPECT_EQ(b->alpha[3], 0x00);

    Sprite* c = loadSprite("a\\c.tga");
    c->decode();
    // a\\c.tga has no a\\_c.tga beside it, so it gets no alpha plane.
    EXPECT_EQ(c->alpha, nullptr);

    // With its alpha, the picture now blends.
    Sprite* d = memorySprite(2, 2, 0x0000);
    d->blit(0, 0, b, OP_ALPHA, 0);
    // (0,1) is pixel 2, alpha 0xFF, so it takes the source red; (1,1) is pixel 3, alpha 0, so it
    // keeps the destination black.
    EXPECT_EQ(at(d, 0, 0), blendPixel(0x0000, 0xF800, 0x80, currentPixelFormat));
    EXPECT_EQ(at(d, 0, 1), 0xF800);
    EXPECT_EQ(at(d, 1, 1), 0x0000);
}

// An animation whose frame count does not divide its length: frame i is read at
// i x (1000 / 3) ms, and every frame of the strip must still be the file's own frame i.
TEST_F(Sprites, AnimationFramesLandInTheirOwnRows) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    // Written at bytes 4–7 and 8–11 in host byte order, with one pixel per frame stored top row
    // first.
    const int32_t period = 1000, frames = 3;
    std::memcpy(&bytes[4], &period, 4);
    std::memcpy(&bytes[8], &frames, 4);
    bytes[12] = 1;
    bytes[14] = 1;
    bytes[16] = 24;
    bytes[17] = 0x20;
    // Pixels are stored blue, green, red, so each frame is pure red at 0x40, 0x80 or 0xC0.
    for (uint8_t red : {0x40, 0x80, 0xC0}) bytes.insert(bytes.end(), {0, 0, red});
    std::string real;
    ASSERT_TRUE(gamepath::resolveWrite("anim\three.tva", real));
    FILE* f = std::fopen(real.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    gamepath::forgetCache();

    Sprite* s = loadSprite("anim\three.tva");
    ASSERT_EQ(s->frames, 3);
    EXPECT_EQ(s->period, 1000);
    // Frame i is row i, and 0x400000 times (i + 1) is the same red value as the file's frame i.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(s, 0, i), colorToPixel(0x400000u * (i + 1))) << "frame " << i;
}

// A picture is read at once but decoded on its first use: layouts have its size before, and a
// strip its user cuts into frames before then still shows the file's rows as its frames.
TEST_F(Sprites, PicturesAreDecodedOnFirstUseInTheFilesLayout) {
    const std::vector<uint32_t> reds = {0x00400000, 0x00800000, 0x00C00000, 0x00FF0000};
    writeTga("lazy\\strip.tga", 1, 4, 24, reds);
    Sprite* s = loadSprite("lazy\\strip.tga");
    EXPECT_EQ(s->width, 1);
    EXPECT_EQ(s->height, 4);
    // Right after loading, only the size is known: there are no pixels and no surface.
    EXPECT_EQ(s->pixels, nullptr);
    EXPECT_EQ(s->lpSurface, nullptr);

    // Cuts the 1x4 picture into four 1-row frames of 100 ms each, so time i x 100 picks frame i.
    s->frames = 4;
    s->height = 1;
    s->period = 400;
    Sprite* d = memorySprite(1, 1);
    for (int i = 0; i < 4; ++i) {
        d->blit(0, 0, s, 0, i * 100);
        EXPECT_EQ(at(d, 0, 0), colorToPixel(reds[i])) << "frame " << i;
    }
    // The first blit decoded the picture into a surface.
    EXPECT_NE(s->lpSurface, nullptr);
}

TEST_F(Sprites, CompanionOfAnotherSizeIsIgnored) {
    writeTga("m\\p.tga", 2, 2, 24, {0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000});
    writeTga("m\\_p.tga", 4, 4, 24, std::vector<uint32_t>(16, 0x80));
    Sprite* p = loadSprite("m\\p.tga");
    p->decode();
    EXPECT_EQ(p->width, 2);
    // The 4x4 companion does not match the 2x2 picture, so it gives no alpha, and the picture
    // keeps its own size.
    EXPECT_EQ(p->alpha, nullptr);
}

TEST_F(Sprites, CreateSpriteReadsAFileOrStaysBlank) {
    writeTga("pics\\file.tga", 3, 1, 24, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF});
    Sprite* fromFile = createSprite(10, 10, "pics\\file.tga");
    // A file's own size wins over the requested 10x10, and each call makes a new sprite rather
    // than reusing one, unlike loadSprite.
    EXPECT_EQ(fromFile->width, 3);
    EXPECT_NE(fromFile, createSprite(10, 10, "pics\\file.tga"));
    testing::internal::CaptureStderr();
    Sprite* blank = createSprite(5, 4, "pics\\absent.tga");
    // The missing-file message is captured only to keep it out of the output; the sprite falls
    // back to a blank surface of the requested 5x4.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(blank->width, 5);
    EXPECT_NE(blank->lpSurface, nullptr);

    Sprite* withAlpha = createSpriteWithAlpha(3, 2, "", 77);
    ASSERT_NE(withAlpha->alpha, nullptr);
    // Index 5 is the last of the 3x2 pixels, so the whole plane holds 77.
    EXPECT_EQ(withAlpha->alpha[5], 77);
}

TEST_F(Sprites, ReleaseDisplayFreesEverySprite) {
    createSprite(4, 4, "");
    writeTga("pics\\r.tga", 1, 1, 24, {0x00FFFFFF});
    loadSprite("pics\\r.tga");
    // Frees every sprite, the back buffer included, and removes the registry.
    releaseDisplay();
    EXPECT_EQ(BackBuffer, nullptr);
    EXPECT_FALSE(spriteRegistryExists());
    // A new display starts from scratch.
    setDisplayMode(800, 600, 16, 0, &window);
    // The new display's registry holds only the new back buffer.
    EXPECT_EQ(spriteRegistryCount(), 1);
}

TEST_F(Sprites, PresentShowsTheBackBuffer) {
    BackBuffer->fillRect(0, 0, 800, 600, 0xFF0000FF);
    BackBuffer->fillRect(10, 20, 11, 21, 0xFFFFFFFF);
    present();
    ASSERT_EQ(window.framesPresented(), 1);
    ASSERT_EQ(window.frameWidth(), 800);
    // The opaque blue fill becomes 565 blue, 0x001F. Frame rows are 800 pixels, so (10, 20) is at
    // 20 x 800 + 10.
    EXPECT_EQ(window.lastFrame()[0], 0x001F);
    EXPECT_EQ(window.lastFrame()[20 * 800 + 10], 0xFFFF);
    // The fourth argument 1 asks for full screen, which the window and displayFullScreen both
    // report.
    setDisplayMode(800, 600, 16, 1, &window);
    EXPECT_TRUE(window.fullScreen());
    EXPECT_EQ(displayFullScreen(), 1);
}

TEST_F(Sprites, TheBackBufferIsWrittenAsAPngWhateverTheFramesLastOperationLeftUnlocked) {
    // A whole-screen fill goes through the surface and leaves the back buffer unlocked.
    BackBuffer->fillRect(0, 0, 800, 600, 0xFF0000FF);
    BackBuffer->fillRect(10, 20, 11, 21, 0xFFFFFFFF);
    const std::string path = std::string(GIFTFALL_BUILD_DIR) + "/render_backbuffer.png";
    ASSERT_TRUE(writeBackBufferPng(path));
    const frame_check::Frame frame = frame_check::readPng(path);
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    const auto rgb = [&](int x, int y) {
        // Three bytes per pixel, rows of 800 pixels.
        const uint8_t* p = &frame.rgb[(static_cast<size_t>(y) * 800 + x) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(rgb(0, 0), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(rgb(10, 20), (std::array<int, 3>{255, 255, 255}));
    // A folder that cannot be written makes the call return false.
    EXPECT_FALSE(writeBackBufferPng("/nonexistent-folder/frame.png"));
}

} // namespace
