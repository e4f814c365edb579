#include "render/font.h"

#include <cstring>
#include <string>
#include <vector>

#include "config/fileio.h"

namespace {

// The metrics scanner: a number starts at a digit or '-', is read as a decimal integer, and
// then every following digit, '.' and '-' is passed over; any other byte separates numbers.
class NumberScanner {
public:
    NumberScanner(const uint8_t* text, size_t size) : p_(text), end_(text + size) {}

    bool next(int& value) {
        while (p_ < end_ && !isStart(*p_)) ++p_;
        if (p_ >= end_) return false;
        bool negative = false;
        const uint8_t* q = p_;
        if (*q == '-') {
            negative = true;
            ++q;
        }
        // Saturates instead of overflowing; metrics numbers are small.
        int64_t magnitude = 0;
        for (; q < end_ && *q >= '0' && *q <= '9'; ++q)
            magnitude = std::min<int64_t>(magnitude * 10 + (*q - '0'), int64_t{1} << 31);
        value = static_cast<int>(negative ? -magnitude : std::min<int64_t>(magnitude, INT32_MAX));
        p_ = q;
        while (p_ < end_ && (isDigit(*p_) || *p_ == '.' || *p_ == '-')) ++p_;
        return true;
    }

private:
    static bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
    static bool isStart(uint8_t c) { return isDigit(c) || c == '-'; }
    const uint8_t* p_;
    const uint8_t* end_;
};

// A cell height that keeps text drawable when the metrics are missing or broken.
int16_t fallbackCellHeight(const Font& font) { return font.height > 0 ? font.height : 1; }

} // namespace

bool fontMetricsName(const char* path, char* out, int size) {
    std::string result(path);
    const size_t slash = result.find_last_of('\\');
    const size_t dot = result.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        result.replace(dot + 1, std::string::npos, "fh");
    else
        result += ".fh";
    if (result.size() + 1 > static_cast<size_t>(size)) return false;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

void Font::resetGlyphs() {
    for (int code = 0; code < 256; ++code) {
        glyphPositions[code] = {0, static_cast<int16_t>(code * height)};
        glyphWidths[code] = {0, static_cast<int8_t>(width & 0xFF), 0};
    }
}

void Font::applyMetrics(const uint8_t* text, size_t size) {
    resetGlyphs();
    NumberScanner scan(text, size);
    int unused = 0, cell = 0, count = 0;
    // A missing or zero cell height would divide by zero and hide every glyph: the whole
    // picture height stands in for it.
    if (!scan.next(unused) || !scan.next(cell) || cell <= 0 || cell > 32767) cell = fallbackCellHeight(*this);
    cellHeight = static_cast<int16_t>(cell);
    variants = height / cellHeight;
    bool whole = scan.next(count);
    for (int i = 0; whole && i < count; ++i) {
        int r[6];
        int got = 0;
        while (got < 6 && scan.next(r[got])) ++got;
        whole = got == 6;
        // Records for codes outside 0..255 have no glyph to describe.
        if (!whole || r[0] < 0 || r[0] > 255) continue;
        glyphPositions[r[0]] = {static_cast<int16_t>(r[1]), static_cast<int16_t>(r[2])};
        glyphWidths[r[0]] = {static_cast<int8_t>(r[3]), static_cast<int8_t>(r[4]), static_cast<int8_t>(r[5])};
    }
    // A number after the records is the typeface's own blank; without one (or with one that
    // could not be a blank of this cell) a blank is half a cell, as it always was.
    int blank = 0;
    const bool ownBlank = whole && scan.next(blank) && blank >= 1 && blank <= cellHeight;
    spaceWidth = static_cast<int16_t>(ownBlank ? blank : cellHeight / 2);
}

void Font::load() {
    loadPicture();
    char metricsName[80];
    std::vector<uint8_t> bytes;
    if (fontMetricsName(name, metricsName, sizeof metricsName)) fileLoadWhole(metricsName, bytes);
    applyMetrics(bytes.data(), bytes.size());
}

int Font::textWidth(const char* text, int maxChars) const {
    int total = 0;
    for (int i = 0; text && text[i] && i < maxChars; ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (b <= 32)
            total += spaceWidth;
        else
            total += glyphWidths[b].pre + glyphWidths[b].width + glyphWidths[b].post;
    }
    return total;
}

Font* loadFont(const char* path) {
    if (!path || !*path) return nullptr;
    // A picture already loaded as a plain sprite has no glyph table: no font comes of it.
    if (Sprite* known = findSprite(path)) return dynamic_cast<Font*>(known);
    auto* font = new Font();
    registerSprite(font);
    nameSprite(font, path);
    font->load();
    return font;
}

namespace {

// Walks a text from x: a byte up to 32 advances by the blank's width, any other is handed to
// `draw(left, width record, sheet position)` and advances by pre + width + post.
template <typename Draw>
void forEachGlyph(const Font& font, int x, const char* text, Draw draw) {
    for (const char* p = text; *p; ++p) {
        const auto b = static_cast<uint8_t>(*p);
        if (b <= 32) {
            x += font.spaceWidth;
            continue;
        }
        const GlyphWidth& g = font.glyphWidths[b];
        draw(x, g, font.glyphPositions[b]);
        x += g.pre + g.width + g.post;
    }
}

} // namespace

void drawText(Sprite* destination, Font* font, int x, int y, const char* text, int style, int halign,
              int valign) {
    if (!destination || !font || !text) return;
    int row;
    if (font->variants == 2)
        row = style > 1 ? 1 : 0;
    else if (font->variants == 3)
        row = style > 0 ? style - 1 : 0;
    else
        row = style;
    const int offset = row * font->cellHeight;
    if (halign == 0)
        x -= font->textWidth(text) / 2;
    else if (halign > 0)
        x -= font->textWidth(text);
    if (style == 3) y += 1;
    if (valign == 0)
        y -= font->cellHeight / 2;
    else if (valign > 0)
        y -= font->cellHeight;
    forEachGlyph(*font, x, text, [&](int left, const GlyphWidth& g, const GlyphPosition& at) {
        destination->blitPart(left + g.pre, y, g.width, font->cellHeight, font, at.x, at.y + offset, OP_GLYPH,
                              0);
    });
}

void drawTextWithAlpha(Sprite* destination, Font* font, int x, int y, const char* text) {
    if (!destination || !font || !text) return;
    forEachGlyph(*font, x, text, [&](int left, const GlyphWidth& g, const GlyphPosition& at) {
        destination->blitPartWithAlpha(left + g.pre - 1, y, font, at.x, at.y, g.width, font->cellHeight);
    });
}
