// Draws one scene with every drawing operation into the back buffer, presents it on the
// headless window and writes it to render_demo.png in the build folder (for a person to
// look at); checks a few pixels of each part.
#include <cmath>
#include <cstring>
#include <string>

#include "render/font.h"
#include "render_fixture.h"

namespace {

// 5 x 7 letters, one row per byte (bit 4 the left column).
struct Letter {
    char code;
    uint8_t rows[7];
};
constexpr Letter kLetters[] = {
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
};
constexpr int kCell = 16, kGlyphW = 10, kSlot = 12;

class DemoScene : public RenderTest {
protected:
    // A two-variant font (white, then gold) with an alpha plane whose edges are soft.
    Font* makeFont() {
        auto* f = new Font();
        registerSprite(f);
        const int n = static_cast<int>(std::size(kLetters));
        f->width = static_cast<int16_t>(n * kSlot);
        f->height = 2 * kCell;
        f->loadPicture();
        giveAlpha(f, 0);
        std::string metrics = "0 " + std::to_string(kCell) + " " + std::to_string(n) + "\n";
        for (int i = 0; i < n; ++i) {
            for (int variant = 0; variant < 2; ++variant)
                for (int y = 0; y < 14; ++y)
                    for (int x = 0; x < kGlyphW; ++x) {
                        const bool on = (kLetters[i].rows[y / 2] >> (4 - x / 2)) & 1;
                        const int px = i * kSlot + 1 + x, py = variant * kCell + 1 + y;
                        set(f, px, py, on ? (variant ? 0xFE60 : 0xFFFF) : 0);
                        f->alpha[py * f->width + px] = on ? 255 : 0;
                    }
            metrics += std::to_string(static_cast<unsigned char>(kLetters[i].code)) + " " +
                       std::to_string(i * kSlot + 1) + " 0 1 " + std::to_string(kGlyphW) + " 1\n";
        }
        f->applyMetrics(reinterpret_cast<const uint8_t*>(metrics.data()), metrics.size());
        return f;
    }

    // A ball with a soft rim: opaque inside, blended over the last few pixels.
    static Sprite* makeBall(int size, uint32_t colour) {
        Sprite* s = memorySprite(size, size, 0);
        giveAlpha(s, 0);
        const float r = size / 2.0f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = x + 0.5f - r, dy = y + 0.5f - r;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float shade = 1.0f - 0.6f * (dx + dy + 2 * r) / (4 * r);
                const auto c = static_cast<uint32_t>(shade * 255);
                const uint32_t argb = (((colour >> 16 & 255) * c / 255) << 16) |
                                      (((colour >> 8 & 255) * c / 255) << 8) | ((colour & 255) * c / 255);
                set(s, x, y, colorToPixel(argb));
                const float edge = std::clamp((r - d) / 4.0f, 0.0f, 1.0f);
                s->alpha[y * size + x] = static_cast<uint8_t>(edge * 255);
            }
        return s;
    }

    // A glow: the additive light falls off from the centre; black outside.
    static Sprite* makeGlow(int size, uint32_t colour) {
        Sprite* s = memorySprite(size, size, 0);
        const float r = size / 2.0f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
                const float k = std::max(0.0f, 1.0f - d);
                const auto c = [&](int shift) {
                    return static_cast<uint32_t>(((colour >> shift) & 255) * k * k);
                };
                set(s, x, y, colorToPixel((c(16) << 16) | (c(8) << 8) | c(0)));
            }
        return s;
    }
};

TEST_F(DemoScene, EveryOperationInOnePicture) {
    Sprite* bb = BackBuffer;
    // Background: a dusk gradient of opaque fills.
    for (int y = 0; y < 600; y += 4) {
        const int t = y * 255 / 600;
        bb->fillRect(0, y, 800, y + 4,
                     0xFF000000u | (static_cast<uint32_t>(20 + t / 4) << 16) |
                         (static_cast<uint32_t>(30 + t / 5) << 8) | static_cast<uint32_t>(90 + t / 3));
    }
    // A checkerboard so blending shows.
    for (int y = 40; y < 260; y += 20)
        for (int x = 20; x < 380; x += 20)
            if (((x + y) / 20) % 2) bb->fillRect(x, y, x + 20, y + 20, 0xFFE0E0E0);

    // Soft-edged balls (alpha plane), and faded ones beside them.
    Sprite* red = makeBall(64, 0xFF3030);
    Sprite* green = makeBall(64, 0x30E040);
    bb->blit(40, 60, red, OP_ALPHA, 0);
    bb->blit(80, 90, green, OP_ALPHA, 0);
    for (int i = 0; i < 3; ++i) bb->blitFaded(170 + i * 70, 60, red, 64 + i * 70, 0);
    // Scaled: a small ball stretched wide, and a shrunk one.
    bb->blitScaled(40, 170, 200, 70, green, 0, 0, 64, 64, OP_ALPHA, 0);
    bb->blitScaled(260, 180, 32, 32, red, 0, 0, 64, 64, OP_ALPHA, 0);

    // Additive particles on a dark panel.
    bb->fillRect(420, 40, 780, 260, 0xFF101018);
    Sprite* glowBlue = makeGlow(32, 0x4080FF);
    Sprite* glowGold = makeGlow(32, 0xFFB040);
    for (int i = 0; i < 60; ++i) {
        const float a = i * 0.37f, r = 20.0f + i * 1.4f;
        bb->blit(600 + static_cast<int>(std::cos(a) * r) - 16,
                 150 + static_cast<int>(std::sin(a) * r * 0.9f) - 16, i % 2 ? glowBlue : glowGold, OP_ADD, 0);
    }

    // Rotated textures: a 64 x 64 arrow with a transparent background.
    Sprite* arrow = memorySprite(64, 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool shaft = y >= 26 && y < 38 && x >= 6 && x < 40;
            const bool head = x >= 40 && x < 60 && std::abs(y - 32) <= (60 - x);
            if (shaft || head) set(arrow, x, y, x < 20 ? 0xFFE0 : 0xFD20);
        }
    for (int i = 0; i < 6; ++i) bb->blitRotated(80 + i * 110, 340, arrow, i * 3.14159265f / 6);

    // A translucent panel, a darkened strip, lines.
    bb->fillRect(20, 420, 380, 580, 0x80000060);
    bb->darkenRect(420, 420, 780, 580, 160);
    for (int i = 0; i <= 16; ++i)
        bb->drawLine(600, 500, 600 + static_cast<int>(170 * std::cos(i * 3.14159265f / 8)),
                     500 + static_cast<int>(75 * std::sin(i * 3.14159265f / 8)), 0x40FFFF);
    bb->drawLine(20, 400, 780, 400, 0x00FFFFFF);

    // Text: plain, hover variant, pressed, and a caption composed with its alpha then blended.
    Font* font = makeFont();
    drawText(bb, font, 200, 450, "GIFTFALL", 1, 0, 0);
    drawText(bb, font, 200, 480, "RENDER TEST", 2, 0, 0);
    drawText(bb, font, 200, 510, "FADED", 3, 0, 0);
    Sprite* caption = createSpriteWithAlpha(160, 16, "", 0);
    caption->fillRect(0, 0, 160, 16, 0xFF000000);
    drawTextWithAlpha(caption, font, 2, 0, "GIFTS");
    bb->blitFaded(120, 540, caption, 200, 0);

    present();
    const std::string path = std::string(GIFTFALL_BUILD_DIR) + "/render_demo.png";
    ASSERT_TRUE(window.writeLastFramePng(path));

    const std::vector<uint16_t>& frame = window.lastFrame();
    auto px = [&](int x, int y) { return frame[static_cast<size_t>(y) * 800 + x]; };
    EXPECT_EQ(px(72, 92), at(red, 32, 32)) << "opaque middle of a ball";
    EXPECT_NE(px(600, 150), 0) << "particles light the panel";
    EXPECT_EQ(px(400, 300), bb->pixels[300 * 800 + 400]);
    // The pressed caption sits one row lower than its plain position would.
    int textTop = -1;
    for (int y = 500; y < 530 && textTop < 0; ++y)
        for (int x = 150; x < 250; ++x)
            if (px(x, y) == 0xFE60) {
                textTop = y;
                break;
            }
    EXPECT_EQ(textTop, 510 - kCell / 2 + 1 + 1);
}

} // namespace
