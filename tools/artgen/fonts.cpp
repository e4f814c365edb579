// The six bitmap fonts and the word-picture letters. A font sheet holds every character of the
// game's code page (bytes 33-255) in one row of glyph boxes per colour variant; the metrics
// file beside it gives each byte's box (x, y, blank before, width, blank after).
#include <algorithm>
#include <cmath>
#include <sstream>

#include "art.h"
#include "tests/content/manifest.h"

namespace art {
namespace {

struct Style {
    Rgb top, bottom; // fill gradient
    Rgb outline;
    double outlineWidth; // 0 for none
    double outlineAlpha;
    Rgb glow;
    double glowAlpha;   // 0 for none
    double shadowAlpha; // soft shadow down-right
    double highlight;   // white sheen on the upper half
};

struct FontDesign {
    std::string path;
    Face face;
    double size;
    int pad;         // room around the ink for outline and glow
    double extra;    // extra advance between letters
    double capShift; // lifts the glyphs above the lowest place their descenders allow
    // Captions drawn this many pixels below their box's middle (button captions: 4) get a cell
    // whose middle lies as far above the middle of the capitals, so that they sit centred on
    // the box; -1 keeps the tightest cell.
    int anchorDrop;
    std::vector<Style> variants;
    Format format;
    Rgb matte;
};

constexpr int kGap = 8; // blank columns between glyph boxes, so glows never touch a neighbour

struct Glyph {
    int code;
    std::string utf8;
    int x, width, pre, post;
};

void drawStyled(cairo_t* cr, const std::string& s, double x, double y, const Style& st, cairo_t* glowCr,
                double dy) {
    if (st.glowAlpha > 0 && glowCr) {
        cairo_move_to(glowCr, x, y + dy);
        cairo_text_path(glowCr, s.c_str());
        setRgb(glowCr, st.glow, st.glowAlpha);
        cairo_set_line_width(glowCr, st.outlineWidth * 2 + 3);
        cairo_set_line_join(glowCr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(glowCr);
        cairo_fill(glowCr);
    }
    if (st.shadowAlpha > 0) {
        cairo_move_to(cr, x + 1.2, y + dy + 1.6);
        cairo_text_path(cr, s.c_str());
        setRgb(cr, {0, 0, 0.04}, st.shadowAlpha);
        if (st.outlineWidth > 0) {
            cairo_set_line_width(cr, st.outlineWidth * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y + dy);
    cairo_text_path(cr, s.c_str());
    if (st.outlineWidth > 0) {
        setRgb(cr, st.outline, st.outlineAlpha);
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_matrix_t fm;
    cairo_get_font_matrix(cr, &fm);
    double ascent = fm.yy * 0.75;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + dy - ascent, 0, y + dy);
    cairo_pattern_add_color_stop_rgb(p, 0, st.top.r, st.top.g, st.top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, st.bottom.r, st.bottom.g, st.bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (st.highlight > 0) {
        cairo_save(cr);
        cairo_clip(cr);
        cairo_rectangle(cr, x - 50, y + dy - ascent, 200, ascent * 0.42);
        setRgb(cr, {1, 1, 1}, st.highlight);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
}

void makeFont(const Output& out, const FontDesign& d) {
    // Measure with a scratch context.
    Canvas scratch(8, 8);
    setFace(scratch.cr, d.face, d.size);
    cairo_font_extents_t fe;
    cairo_font_extents(scratch.cr, &fe);
    // The cell is as tight as the accents and descenders allow; the baseline sits so the
    // descenders just fit.
    int cellH = int(std::ceil(d.size * 1.22)) + 2 * d.pad;
    double baseline = std::round(cellH - d.pad - fe.descent * 0.85 - d.capShift);
    if (d.anchorDrop >= 0) {
        // Text is drawn cellH / 2 (whole pixels) above its anchor: that half cell must reach the
        // capitals' middle plus the drop, by rows added below the glyphs or above them.
        cairo_text_extents_t cap;
        cairo_text_extents(scratch.cr, "H", &cap);
        const int half = int(std::lround(baseline + cap.y_bearing + cap.height / 2)) + d.anchorDrop;
        if (2 * half >= cellH) {
            cellH = 2 * half;
        } else {
            const int above = cellH - 2 * half;
            baseline += above;
            cellH += above;
        }
    }
    // A blank advances as far as the typeface's own space.
    cairo_text_extents_t blank;
    cairo_text_extents(scratch.cr, " ", &blank);
    const int spaceAdvance = std::max(1, int(std::lround(blank.x_advance + d.extra)));

    std::vector<Glyph> glyphs;
    int x = 2; // columns 0-1 stay blank: the box of characters without ink
    for (int code = 33; code < 256; ++code) {
        std::string s = latin1ToUtf8(code);
        Glyph g{code, s, 0, 1, 0, 0};
        cairo_text_extents_t e{};
        if (!s.empty()) cairo_text_extents(scratch.cr, s.c_str(), &e);
        if (s.empty() || e.width <= 0) {
            g.post = s.empty() ? int(d.size / 3) : int(std::lround(e.x_advance)) - 1;
            glyphs.push_back(g);
            continue;
        }
        int left = int(std::floor(e.x_bearing)) - d.pad;
        int right = int(std::ceil(e.x_bearing + e.width)) + d.pad;
        g.x = x;
        g.width = right - left;
        g.pre = left;
        g.post = int(std::lround(e.x_advance + d.extra)) - right;
        x += g.width + kGap;
        glyphs.push_back(g);
    }
    int sheetW = x;
    int variants = int(d.variants.size());
    Canvas sheet(sheetW, cellH * variants);
    for (int v = 0; v < variants; ++v) {
        // each variant row on its own, so no glow ever spills into the row below
        Canvas ink(sheetW, cellH), glow(sheetW, cellH);
        for (cairo_t* cr : {ink.cr, glow.cr}) setFace(cr, d.face, d.size);
        for (const Glyph& g : glyphs)
            if (g.x > 0) drawStyled(ink.cr, g.utf8, g.x - g.pre, baseline, d.variants[v], glow.cr, 0);
        blurSurface(glow.surface, 2);
        cairo_save(sheet.cr);
        cairo_rectangle(sheet.cr, 0, v * cellH, sheetW, cellH);
        cairo_clip(sheet.cr);
        cairo_set_source_surface(sheet.cr, glow.surface, 0, v * cellH);
        cairo_paint(sheet.cr);
        cairo_set_source_surface(sheet.cr, ink.surface, 0, v * cellH);
        cairo_paint(sheet.cr);
        cairo_restore(sheet.cr);
    }
    // Keep every box to itself: clear the gaps between boxes.
    cairo_set_operator(sheet.cr, CAIRO_OPERATOR_CLEAR);
    int prevEnd = 0;
    for (const Glyph& g : glyphs)
        if (g.x > 0) {
            cairo_rectangle(sheet.cr, prevEnd, 0, g.x - prevEnd, cellH * variants);
            prevEnd = g.x + g.width;
        }
    cairo_rectangle(sheet.cr, prevEnd, 0, sheetW - prevEnd, cellH * variants);
    cairo_fill(sheet.cr);
    cairo_set_operator(sheet.cr, CAIRO_OPERATOR_OVER);
    out.write(d.path, sheet, d.format, d.matte);

    // metrics: (unused) half cell, cell height, record count, then code x y pre width post, and
    // last the blank's advance
    std::ostringstream m;
    m << cellH / 2 << "\r\n" << cellH << "\r\n" << glyphs.size() << "\r\n";
    for (const Glyph& g : glyphs)
        m << g.code << ' ' << g.x << " 0 " << g.pre << ' ' << g.width << ' ' << g.post << "\r\n";
    m << "space " << spaceAdvance << "\r\n";
    std::string text = m.str();
    out.writeBytes(content::fontMetricsPath(d.path), std::vector<uint8_t>(text.begin(), text.end()));
}

const Rgb kInk = hex(0x0C1230);

std::vector<FontDesign> designs() {
    Style cream{hex(0xFFF8E6), hex(0xF0D49A), hex(0x4A140C), 1.8, 1, {}, 0, 0.5, 0.0};
    Style hover{hex(0xFFFCE8), hex(0xFFC42E), hex(0x5A1A06), 1.8, 1, hex(0xFFD060), 0.85, 0.4, 0.2};
    Style pressed{hex(0xF0B040), hex(0xB86A12), hex(0x3A0E04), 1.8, 1, {}, 0, 0.3, 0.0};
    Style stat{hex(0xFFFFFF), hex(0xF2E6C8), kInk, 1.4, 0.95, {}, 0, 0.45, 0};
    // dark letters in a cream rim: read on light plates and on the dark panels alike
    Style dark{hex(0x2A1A50), hex(0x120A28), hex(0xFFF0C8), 1.6, 0.95, {}, 0, 0.3, 0};
    Style help{hex(0xF6F8FF), hex(0xDCE4FF), kInk, 1.1, 0.8, {}, 0, 0.35, 0};
    Style combo{hex(0xFFF6B0), hex(0xFF8A10), hex(0x5A0A08), 3.0, 1, {}, 0, 0.0, 0.3};
    // the screens' titles: cream to gold in a dark red rim with a warm glow
    Style title{hex(0xFFF8D0), hex(0xF0A020), hex(0x6A0E0E), 2.0, 1, hex(0xFFA830), 0.6, 0.45, 0.2};
    return {
        // button captions are anchored 4 pixels below the button's middle
        {"DATA\\fonts\\fontmenu.tga",
         Face::Display,
         23,
         3,
         1,
         4,
         4,
         {cream, hover, pressed},
         Format::Tga32,
         {}},
        {"DATA\\fonts\\fontStatic.tga", Face::SansBold, 14, 2, 0.5, 0, -1, {stat}, Format::Tga32, {}},
        {"DATA\\fonts\\font_dark.tga", Face::SansBold, 14, 2, 0.5, 0, -1, {dark}, Format::Tga32, {}},
        {"DATA\\fonts\\font_help.tga", Face::Sans, 14, 2, 0.3, 0, -1, {help}, Format::Tga32, {}},
        {"DATA\\fonts\\fonttitle.tga", Face::Display, 38, 4, 1, 0, -1, {title}, Format::Tga32, {}},
        {"DATA\\fonts\\combo.jpg",
         Face::SansBold,
         38,
         4,
         1,
         0,
         -1,
         {combo},
         Format::JpegAlpha,
         hex(0x5A0A08)},
    };
}

// Word-picture letters: large gold capitals with a red outline, all of one height.
void letter(const Output& out, char c) {
    const int h = 64;
    std::string s(1, c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    Canvas scratch(8, 8);
    // Sized so that the longest result title ("LEVEL COMPLETE" from x 40) ends left of the HUD
    // column at x 635.
    const double size = 48;
    setFace(scratch.cr, Face::Display, size);
    cairo_text_extents_t e;
    cairo_text_extents(scratch.cr, s.c_str(), &e);
    int w = std::max(12, int(std::ceil(e.x_advance)) + 6);
    Canvas cv(w, h);
    double x = (w - e.x_advance) / 2;
    fancyText(cv.cr, s, x + e.x_advance / 2, 49, size, hex(0xFFF6C0), hex(0xF0A020), hex(0x7A1010), 2.6);
    std::string path = std::string("data\\letters\\") + c + ".tga";
    out.write(path, cv, Format::Tga32);
}

} // namespace

void addFontJobs(std::vector<Job>& jobs) {
    for (const FontDesign& d : designs())
        jobs.push_back({d.path, [d](const Output& out) { makeFont(out, d); }});
    jobs.push_back({"letters", [](const Output& out) {
                        for (char c : content::letterCharacters()) letter(out, c);
                    }});
}

} // namespace art
