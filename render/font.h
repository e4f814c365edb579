// Bitmap fonts: a sprite holding the glyphs (optionally several colour variants stacked one
// cell height apart) plus the metrics file beside it, and the text drawing built on blitPart.
#pragma once
#include <cstddef>
#include <cstdint>

#include "render/sprite.h"

struct GlyphPosition {
    int16_t x, y;
};

struct GlyphWidth {
    int8_t pre, width, post;
};

struct Font : Sprite {
    GlyphPosition glyphPositions[256] = {};
    GlyphWidth glyphWidths[256] = {};
    int16_t cellHeight = 0;
    int16_t spaceWidth = 0;
    int32_t variants = 0;

    // The picture, then the metrics file beside it.
    virtual void load();
    // Every glyph back to its default: position (0, code x picture height), the picture's width.
    void resetGlyphs();
    // Takes the numbers of a metrics file image (see the scanner in font.cpp): an unused one,
    // the cell height, the record count, the records, and optionally the blank's advance.
    void applyMetrics(const uint8_t* text, size_t size);

    // Pixel width of at most `maxChars` characters of the text.
    int textWidth(const char* text, int maxChars = 0xFFFFFFF) const;
};

// The registry's sprite of that name (a Font when this call loaded it), or a new Font.
Font* loadFont(const char* path);

// The metrics file's path: the text after the last dot replaced by "fh" (or ".fh" added).
bool fontMetricsName(const char* path, char* out, int size);

// Text on the destination sprite. Alignments: 0 centre, positive right (bottom), negative left
// (top). Style: 0 plain, 1 normal, 2 hover, 3 pressed (one pixel lower).
void drawText(Sprite* destination, Font* font, int x, int y, const char* text, int style, int halign,
              int valign);
// No variants and no alignment; the glyphs' alpha goes into the destination's alpha plane.
void drawTextWithAlpha(Sprite* destination, Font* font, int x, int y, const char* text);
