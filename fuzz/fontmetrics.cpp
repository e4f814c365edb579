// Metrics files of bitmap fonts: any bytes must leave a usable font, and measuring and
// drawing text with whatever glyph table they give must stay inside both pictures.
#include <cstddef>
#include <cstdint>

#include "render/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Font* font = [] {
        auto* f = new Font();
        f->width = 64;
        f->height = 48;
        f->loadPicture();
        for (int i = 0; i < 64 * 48; ++i) f->pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
        f->alpha = new uint8_t[64 * 48];
        for (int i = 0; i < 64 * 48; ++i) f->alpha[i] = static_cast<uint8_t>(i * 7);
        return f;
    }();
    static Sprite* target = [] {
        auto* s = new Sprite();
        s->width = 96;
        s->height = 40;
        s->loadPicture();
        s->alpha = new uint8_t[96 * 40]();
        return s;
    }();

    font->applyMetrics(data, size);
    // A blank is the file's own (1 up to a cell) or half a cell.
    const bool halfCell = font->spaceWidth == font->cellHeight / 2;
    const bool ownBlank = font->spaceWidth >= 1 && font->spaceWidth <= font->cellHeight;
    if (font->cellHeight <= 0 || !(halfCell || ownBlank)) __builtin_trap();

    // The text is every byte value once, and the input's own tail.
    char text[300];
    size_t n = 0;
    for (int c = 1; c < 256; ++c) text[n++] = static_cast<char>(c);
    for (size_t i = 0; i < size && n < sizeof text - 1; ++i)
        if (data[i]) text[n++] = static_cast<char>(data[i]);
    text[n] = '\0';
    (void)font->textWidth(text);
    for (int style = 0; style < 4; ++style) drawText(target, font, 48, 20, text, style, style - 1, 1 - style);
    drawTextWithAlpha(target, font, -3, -2, text);
    return 0;
}
