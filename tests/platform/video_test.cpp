#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/pngwriter.h"
#include "platform/video.h"

namespace {

using platform::CursorImage;
using platform::Event;

void put16(std::vector<uint8_t>& v, unsigned x) { v.push_back(x & 0xFF), v.push_back((x >> 8) & 0xFF); }
void put32(std::vector<uint8_t>& v, uint32_t x) { put16(v, x & 0xFFFF), put16(v, x >> 16); }

// A cursor file with one image: directory, entry, then `image`.
std::vector<uint8_t> cursorFile(int w, int h, int hotX, int hotY, const std::vector<uint8_t>& image) {
    std::vector<uint8_t> f;
    put16(f, 0), put16(f, 2), put16(f, 1);
    f.push_back(static_cast<uint8_t>(w)), f.push_back(static_cast<uint8_t>(h)), f.push_back(0),
        f.push_back(0);
    put16(f, hotX), put16(f, hotY);
    put32(f, static_cast<uint32_t>(image.size())), put32(f, 22);
    f.insert(f.end(), image.begin(), image.end());
    return f;
}

// Writes pixels to a PNG file and reads it back as the image of a cursor file.
CursorImage throughPng(const uint16_t* pixels, int w, int h, int pitch) {
    const std::string path = std::string(GIFTFALL_BUILD_DIR) + "/video_test.png";
    CursorImage img;
    if (!platform::writePngRgb565(path, pixels, w, h, pitch)) return img;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto bytes = cursorFile(w, h, 0, 0, png);
    platform::parseCursorFile(bytes.data(), bytes.size(), img);
    return img;
}

std::vector<uint8_t> dibHeader(int w, int h, int bpp, int paletteCount) {
    std::vector<uint8_t> d;
    put32(d, 40), put32(d, static_cast<uint32_t>(w)), put32(d, static_cast<uint32_t>(2 * h));
    put16(d, 1), put16(d, bpp);
    put32(d, 0), put32(d, 0), put32(d, 0), put32(d, 0), put32(d, static_cast<uint32_t>(paletteCount)),
        put32(d, 0);
    return d;
}

// 2 x 2, 1 bit: palette black/white; rows bottom up, each padded to 4 bytes. Top row: white,
// black; bottom row: black with mask (see-through), white with mask (inverting).
std::vector<uint8_t> monochromeCursor() {
    std::vector<uint8_t> d = dibHeader(2, 2, 1, 2);
    put32(d, 0x000000), put32(d, 0xFFFFFF);
    const uint8_t colour[2][4] = {{0x40, 0, 0, 0}, {0x80, 0, 0, 0}}; // bottom row, top row
    const uint8_t mask[2][4] = {{0xC0, 0, 0, 0}, {0x00, 0, 0, 0}};
    for (auto& r : colour) d.insert(d.end(), r, r + 4);
    for (auto& r : mask) d.insert(d.end(), r, r + 4);
    return cursorFile(2, 2, 1, 0, d);
}

TEST(CursorFile, MonochromeWithMask) {
    const auto bytes = monochromeCursor();
    CursorImage img;
    ASSERT_TRUE(platform::parseCursorFile(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.hotX, 1);
    EXPECT_EQ(img.hotY, 0);
    ASSERT_EQ(img.pixels.size(), 4u);
    EXPECT_EQ(img.pixels[0], 0xFFFFFFFFu); // top left: white
    EXPECT_EQ(img.pixels[1], 0xFF000000u); // top right: black
    EXPECT_EQ(img.pixels[2] >> 24, 0u);    // see-through
    EXPECT_EQ(img.pixels[3], 0xFF000000u); // inverting drawn as black
}

TEST(CursorFile, ThirtyTwoBitKeepsItsAlpha) {
    std::vector<uint8_t> d = dibHeader(1, 2, 32, 0);
    put32(d, 0x80112233); // bottom
    put32(d, 0xFF445566); // top
    put32(d, 0), put32(d, 0);
    const auto bytes = cursorFile(1, 2, 0, 1, d);
    CursorImage img;
    ASSERT_TRUE(platform::parseCursorFile(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.pixels[0], 0xFF445566u);
    EXPECT_EQ(img.pixels[1], 0x80112233u);
    EXPECT_EQ(img.hotY, 1);
}

TEST(CursorFile, EmbeddedPng) {
    const uint16_t px[2] = {0xF800, 0x001F};
    const CursorImage img = throughPng(px, 2, 1, 4);
    ASSERT_EQ(img.pixels.size(), 2u);
    EXPECT_EQ(img.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(img.pixels[1], 0xFF0000FFu);
}

TEST(CursorFile, RejectsBrokenFiles) {
    const auto good = monochromeCursor();
    CursorImage img;
    // Every truncation fails cleanly.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(platform::parseCursorFile(good.data(), n, img)) << n;
    struct Patch {
        size_t at;
        uint8_t value;
    };
    const Patch patches[] = {
        {2, 1},        // an icon, not a cursor
        {4, 0},        // no images
        {18, 0xF0},    // image offset past the end
        {22 + 14, 16}, // 16 bits per pixel is not a cursor depth
        {22 + 16, 1},  // compressed bitmap
        {22 + 4, 0},   // width 0
    };
    for (const Patch& p : patches) {
        auto bad = good;
        bad[p.at] = p.value;
        EXPECT_FALSE(platform::parseCursorFile(bad.data(), bad.size(), img)) << p.at;
        EXPECT_TRUE(img.pixels.empty());
    }
    EXPECT_FALSE(platform::parseCursorFile(nullptr, 100, img));
}

// PNG chunks, built by hand: the decoder ignores the CRC, so it is left 0.
void putChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data,
              uint32_t statedLength) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(statedLength >> shift));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    png.insert(png.end(), 4, 0);
}

struct PngShape {
    int width = 2, height = 1;
    bool emptyDataFirst = false;  // an IDAT of no bytes before the real one
    uint32_t dataLengthExtra = 0; // added to the real IDAT's stated length
    bool end = true;              // the IEND chunk
};

// An RGBA PNG of opaque red pixels, its zlib stream one stored (uncompressed) block. A picture
// larger than a pointer gets the pixels of its first rows only.
std::vector<uint8_t> pngFile(const PngShape& shape) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < std::min(shape.height, 2); ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < std::min(shape.width, 300); ++x) raw.insert(raw.end(), {0xFF, 0x00, 0x00, 0xFF});
    }
    std::vector<uint8_t> zlib = {0x78, 0x01, 0x01};
    const auto n = static_cast<uint16_t>(raw.size());
    zlib.insert(zlib.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    const uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8) zlib.push_back(static_cast<uint8_t>(adler >> shift));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    for (uint32_t side : {uint32_t(shape.width), uint32_t(shape.height)})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(side >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA
    putChunk(png, "IHDR", header, 13);
    if (shape.emptyDataFirst) putChunk(png, "IDAT", {}, 0);
    putChunk(png, "IDAT", zlib, static_cast<uint32_t>(zlib.size()) + shape.dataLengthExtra);
    if (shape.end) putChunk(png, "IEND", {}, 0);
    return png;
}

TEST(CursorFile, PngAcceptedOnlyWhenItsChunksAreSound) {
    CursorImage img;
    const auto good = cursorFile(2, 1, 0, 0, pngFile({}));
    ASSERT_TRUE(platform::parseCursorFile(good.data(), good.size(), img));
    EXPECT_EQ(img.pixels, std::vector<uint32_t>(2, 0xFFFF0000u));

    // Refused before decoding: the decoder would reserve what a chunk claims (here about a
    // gigabyte) or a picture's size (a few bytes can claim 16384 x 16384) before finding the
    // data missing, and copies an empty first data chunk into a null buffer.
    struct Broken {
        const char* what;
        PngShape shape;
    };
    const Broken broken[] = {
        {"empty data chunk", {.emptyDataFirst = true}},
        {"data chunk longer than the file", {.dataLengthExtra = 0x45000000}},
        {"no end chunk", {.end = false}},
        {"larger than a pointer", {.width = 257}},
        {"a huge picture", {.width = 16384, .height = 16384}},
    };
    for (const Broken& b : broken) {
        const auto bytes = cursorFile(2, 1, 0, 0, pngFile(b.shape));
        EXPECT_FALSE(platform::parseCursorFile(bytes.data(), bytes.size(), img)) << b.what;
        EXPECT_TRUE(img.pixels.empty()) << b.what;
    }
}

TEST(HeadlessWindow, PresentKeepsTheFrameAndWritesIt) {
    platform::HeadlessWindow w;
    EXPECT_FALSE(w.writeLastFramePng(std::string(GIFTFALL_BUILD_DIR) + "/never.png"));
    // A frame with a row pitch wider than the picture: only the picture is kept.
    std::vector<uint16_t> frame(4 * 2, 0xDEAD);
    frame[0] = 0xF800, frame[1] = 0x07E0, frame[2] = 0x001F;
    frame[4] = 0xFFFF, frame[5] = 0x0000, frame[6] = 0x8410;
    ASSERT_TRUE(w.present(frame.data(), 3, 2, 8));
    EXPECT_EQ(w.framesPresented(), 1);
    EXPECT_EQ(w.lastFrame(), (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410}));
    EXPECT_FALSE(w.present(frame.data(), 3, 2, 4)); // pitch shorter than a row

    ASSERT_TRUE(w.writeLastFramePng(std::string(GIFTFALL_BUILD_DIR) + "/headless_frame.png"));
    // Channels widen by repeating their top bits: white stays 255.
    const CursorImage img =
        throughPng(w.lastFrame().data(), w.frameWidth(), w.frameHeight(), w.frameWidth() * 2);
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000,
                                                 0xFF848284}));
    EXPECT_FALSE(platform::writePngRgb565("/nonexistent-folder/x.png", frame.data(), 3, 2, 8));
}

TEST(HeadlessWindow, ScriptedEventsAndVirtualClock) {
    platform::HeadlessWindow w;
    Event e;
    EXPECT_FALSE(w.pollEvent(e));
    Event key;
    key.type = Event::Type::KeyDown;
    key.key = 0x0D;
    key.alt = true;
    Event click;
    click.type = Event::Type::MouseDown;
    click.button = Event::Left;
    click.x = 799, click.y = 0;
    w.queueEvent(key);
    w.queueEvent(click);
    ASSERT_TRUE(w.pollEvent(e));
    EXPECT_EQ(e.type, Event::Type::KeyDown);
    EXPECT_TRUE(e.alt);
    ASSERT_TRUE(w.pollEvent(e));
    EXPECT_EQ(e.button, Event::Left);
    EXPECT_EQ(e.x, 799);
    EXPECT_FALSE(w.pollEvent(e));

    const int64_t start = w.ticks();
    w.sleep(20);
    EXPECT_EQ(w.ticks() - start, 20 * w.ticksPerSecond() / 1000);
    w.waitEvent(100); // nothing queued: the time passes
    EXPECT_EQ(w.ticks() - start, 120 * w.ticksPerSecond() / 1000);
    w.queueEvent(key);
    w.waitEvent(100); // an event is waiting: no time passes
    EXPECT_EQ(w.ticks() - start, 120 * w.ticksPerSecond() / 1000);
}

TEST(Window, HeadlessOnRequestAndMessagesGoToStandardError) {
    setenv("GIFTFALL_HEADLESS", "1", 1);
    platform::WindowPlacement fullScreen;
    fullScreen.fullScreen = true;
    auto w = platform::openWindow("Giftfall", fullScreen);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->headless());
    EXPECT_TRUE(w->fullScreen());
    testing::internal::CaptureStderr();
    platform::messageBox("data\\x.tga", "file not found");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "file not found: data\\x.tga\n");
    unsetenv("GIFTFALL_HEADLESS");
}

// A real SDL window on SDL's dummy video driver (one 1024 x 768 display). The SDL that
// scripts/setup.sh installs has that driver, so a build without it fails here (null) rather
// than leave the SDL window untested.
std::unique_ptr<platform::Window> dummySdlWindow(const platform::WindowPlacement& placement) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto w = platform::openWindow("Giftfall test", placement);
    unsetenv("SDL_VIDEODRIVER");
    if (!w) ADD_FAILURE() << "openWindow gives a window, a headless one at worst";
    if (w && w->headless()) {
        ADD_FAILURE() << "no SDL window on SDL's dummy video driver";
        w.reset();
    }
    return w;
}

TEST(Window, SdlBackendPresentsWhenAVideoDriverWorks) {
    auto w = dummySdlWindow({});
    if (!w) return;
    std::vector<uint16_t> frame(800 * 600, 0x07E0);
    EXPECT_TRUE(w->present(frame.data(), 800, 600, 1600));
    w->setSmoothScaling(true);
    EXPECT_TRUE(w->smoothScaling());
    frame[0] = 0xF800;
    EXPECT_TRUE(w->present(frame.data(), 800, 600, 1600)) << "a new frame, shown smoothly";
    w->setFullScreen(true);
    w->setFullScreen(false);
    EXPECT_FALSE(w->fullScreen());
    EXPECT_GT(w->ticksPerSecond(), 0);
    Event e;
    while (w->pollEvent(e)) {
        if (e.type == Event::Type::MouseMove) {
            EXPECT_GE(e.x, 0);
            EXPECT_LT(e.x, 800);
        }
    }
}

// The window surface of the one SDL window open, or null.
SDL_Surface* openWindowSurface() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return SDL_GetWindowSurface(window);
    return nullptr;
}

TEST(Window, SdlSurfaceShowsEveryFrameWholeWhenOnlyItsChangesArePainted) {
    setenv("GIFTFALL_PRESENT", "surface", 1);
    auto w = dummySdlWindow({});
    unsetenv("GIFTFALL_PRESENT");
    if (!w) return;
    std::vector<uint16_t> frame(800 * 600);
    for (size_t n = 0; n < frame.size(); ++n) frame[n] = static_cast<uint16_t>(n * 40503u);
    ASSERT_TRUE(w->present(frame.data(), 800, 600, 1600));
    // A few pixels here and there, a whole row, the last pixel: then nothing, then a change back.
    const std::vector<std::vector<size_t>> changes = {
        {5, 801, 1700, 250 * 800 + 399}, {}, {800 * 600 - 1}, {5}};
    for (const auto& change : changes) {
        for (size_t at : change) frame[at] = static_cast<uint16_t>(~frame[at]);
        if (change.size() == 1 && change[0] == 5)
            for (int x = 0; x < 800; ++x) frame[300 * 800 + static_cast<size_t>(x)] ^= 0x0841;
        EXPECT_TRUE(w->present(frame.data(), 800, 600, 1600));
        SDL_Surface* surface = openWindowSurface();
        ASSERT_TRUE(surface);
        ASSERT_EQ(surface->w, 800) << "the fitting size on the 1024 x 768 display";
        ASSERT_EQ(surface->h, 600);
        SDL_PixelFormat* format = surface->format;
        int wrong = 0;
        for (int y = 0; y < 600; ++y) {
            const auto* row = reinterpret_cast<const uint8_t*>(surface->pixels) +
                              static_cast<ptrdiff_t>(y) * surface->pitch;
            for (int x = 0; x < 800; ++x) {
                Uint32 pixel = 0;
                std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * format->BytesPerPixel,
                            format->BytesPerPixel);
                Uint8 r, g, b;
                SDL_GetRGB(pixel, format, &r, &g, &b);
                const uint16_t p = frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
                wrong += (r >> 3) != (p >> 11) || (g >> 2) != ((p >> 5) & 63) || (b >> 3) != (p & 31);
            }
        }
        EXPECT_EQ(wrong, 0) << change.size() << " pixels changed";
    }
}

// The picture fits the dummy display once.
TEST(Window, SdlWindowOpensWhereThePlacementRuleSaysAndComesBackThereFromFullScreen) {
    struct Case {
        const char* what;
        platform::WindowPlacement saved;
        platform::WindowPlacement opened;
    } cases[] = {
        {"never placed", {}, {true, 112, 84, 0, 0}},
        {"the player's place and size", {true, 50, 60, 640, 480}, {true, 50, 60, 640, 480}},
        {"its monitor gone", {true, 5000, 5000, 640, 480}, {true, 112, 84, 0, 0}},
    };
    for (const Case& c : cases) {
        auto w = dummySdlWindow(c.saved);
        if (!w) return;
        for (int round = 0; round < 2; ++round) {
            const platform::WindowPlacement p = w->placement();
            EXPECT_TRUE(p.placed) << c.what;
            EXPECT_EQ(p.x, c.opened.x) << c.what << " round " << round;
            EXPECT_EQ(p.y, c.opened.y) << c.what << " round " << round;
            EXPECT_EQ(p.width, c.opened.width) << c.what << " round " << round;
            EXPECT_EQ(p.height, c.opened.height) << c.what << " round " << round;
            EXPECT_FALSE(p.fullScreen) << c.what;
            w->setFullScreen(true);
            EXPECT_TRUE(w->placement().fullScreen) << c.what;
            w->setFullScreen(false);
        }
    }
}

TEST(Window, SdlWindowLeavesTheScreenSaverToTheDesktopUntilPlayHoldsItOff) {
    auto w = dummySdlWindow({});
    if (!w) return;
    EXPECT_TRUE(w->screenSaverAllowed()) << "SDL holds it off by default; the menus give it back";
    w->allowScreenSaver(false);
    EXPECT_FALSE(w->screenSaverAllowed());
    w->allowScreenSaver(true);
    EXPECT_TRUE(w->screenSaverAllowed());
}

TEST(HeadlessWindow, PlacedOnItsDesktopByTheRuleAndRecordsTheScreenSaver) {
    platform::HeadlessWindow w;
    w.setDesktop({{0, 0, 3840, 2160}});
    w.place({});
    const platform::AreaRect& area = w.area();
    EXPECT_EQ(area.x, 720);
    EXPECT_EQ(area.y, 180);
    EXPECT_EQ(area.w, 2400);
    EXPECT_EQ(area.h, 1800);
    const platform::WindowPlacement p = w.placement();
    EXPECT_TRUE(p.placed);
    EXPECT_EQ(p.x, 720);
    EXPECT_EQ(p.width, 0) << "the fitting size, not one the player chose";

    EXPECT_TRUE(w.screenSaverAllowed());
    w.allowScreenSaver(false);
    w.allowScreenSaver(false);
    w.allowScreenSaver(true);
    EXPECT_EQ(w.screenSaverChanges(), (std::vector<bool>{false, true}));
}

} // namespace
