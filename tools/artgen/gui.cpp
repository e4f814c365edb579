// Pictures of the screen layouts, drawn from the list the layouts share with this generator:
// each line names a game path, a kind and a size. Backdrops, pop-up panels, buttons and check
// boxes in their states, entry fields, slider tracks and knobs, icon buttons, illustrations and
// titles; a kind this generator does not know still gets a decorated plate, so no layout ever
// points at a missing picture.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "art.h"

namespace art {
namespace {

// Colours shared by several drawers below; kNavyP is also passed to out.write for every picture
// that drawItem writes.
const Rgb kGold = hex(0xF2C64A), kDeepGold = hex(0x8A5A10), kRedV = hex(0xB01C28), kNavyP = hex(0x14204A);

// One parsed line of the layout list: the output path, the kind string that drawItem dispatches
// on, and the pixel size, which addGuiJobs only accepts in the range 1 to 4096.
struct Item {
    std::string path, kind;
    int w, h;
};

// Checks the length first, so the compare never starts before the beginning of s; an empty tail
// always matches.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The state a picture shows, from its kind, or for icons from the "_a" / "_p" name ending.
int stateOf(const Item& it) {
    // Cuts from the last dot on. With no dot, find_last_of gives npos and substr keeps the whole
    // path. Example: "ui/ok_a.tga" gives "ui/ok_a", so the picture shows state 1.
    std::string stem = it.path.substr(0, it.path.find_last_of('.'));
    // Hover is tested before pressed, so a kind ending in "_hover" wins over a "_p" stem; a name
    // that matches neither is state 0.
    if (endsWith(it.kind, "_hover") || endsWith(stem, "_a")) return 1;
    if (endsWith(it.kind, "_pressed") || endsWith(stem, "_p")) return 2;
    return 0;
}

// Xor-then-multiply hash over the bytes, wrapping modulo 2^32. Equal strings always give equal
// seeds, so each run draws the same random details for the same path or text.
uint32_t seedOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

// Draws shape into a scratch canvas the size of c, fills it with a nearly black tint at alpha,
// blurs it, then paints it onto c shifted by (dx, dy). Callers draw the real shape afterwards, so
// the shape covers its own shadow.
void softShadow(Canvas& c, const std::function<void(cairo_t*)>& shape, double dx, double dy, int blur,
                double alpha) {
    Canvas s(c.width, c.frameHeight);
    shape(s.cr);
    setRgb(s.cr, {0, 0, 0.05}, alpha);
    cairo_fill(s.cr);
    blurSurface(s.surface, blur);
    cairo_set_source_surface(c.cr, s.surface, dx, dy);
    cairo_paint(c.cr);
}

// Fills the current path (keeping it for a stroke) with a top-to-bottom gradient.
void fillDown(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1) {
    // The gradient runs from y0 to y1 only. Outside that span cairo pads with the end colours, so
    // a path taller than the span still gets filled.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The preserve keeps the path so the caller can stroke the same outline next. The pattern can
    // be destroyed straight away because the source holds its own reference.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// The pop-up panel: a shadowed rounded body with a gradient and a gold double rim, clipped
// snowfall inside, a snow drift along the top edge and holly in both top corners. The 8 px margin
// leaves room for the shadow.
void panel(Canvas& c) {
    double w = c.width, h = c.frameHeight, m = 8;
    auto shape = [&](cairo_t* cr) { roundedRect(cr, m, m, w - 2 * m, h - 2 * m, 22); };
    softShadow(c, shape, 3, 5, 4, 0.55);
    cairo_t* cr = c.cr;
    shape(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.17, 0.27, 0.58, 0.97);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.05, 0.08, 0.24, 0.97);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, m + 7, m + 7, w - 2 * m - 14, h - 2 * m - 14, 16);
    setRgb(cr, kGold, 0.4);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The seed mixes in the width, so panels of the same width get identical snow and different
    // widths get different snow.
    Random rnd(seedOf("panel") + unsigned(w));
    cairo_save(cr);
    // The clip sits 1 px inside the inner rim, so flakes never cover either gold line.
    roundedRect(cr, m + 8, m + 8, w - 2 * m - 16, h - 2 * m - 16, 15);
    cairo_clip(cr);
    // The flake count scales with area: a 400x300 panel gets 120000 / 2500 = 48 flakes.
    snowfall(cr, rnd, 0, 0, w, h, int(w * h / 2500), 1.4, 0.22);
    cairo_restore(cr);
    // snow resting on the top edge: a scalloped drift, lit from above, with a crisp rim
    Random drift(seedOf("snowcap") + unsigned(w) * 7u + unsigned(h));
    // The drift spans the top edge 12 px in from each side of the body; base is the baseline that
    // the scallops bulge up from.
    double x0 = m + 12, x1 = w - m - 12, base = m + 2.5;
    cairo_move_to(cr, x0, base + 1);
    // The loop stops within 1 px of x1. That keeps it from adding vanishing arcs when the clamp
    // below would leave almost no room.
    for (double x = x0; x < x1 - 1;) {
        // The radius is random between 2.5 and 6, but never more than half of what is left.
        // Example: at x = x1 - 4 it is clamped to 2, so the last bump ends exactly on x1.
        double r = std::min(2.5 + 3.5 * drift.unit(), (x1 - x) / 2);
        // Cairo angles run clockwise on screen, so pi to 2*pi is the upper half circle: each
        // scallop bulges upward. Because the path already has a current point, each arc joins on
        // with a line.
        cairo_arc(cr, x + r, base, r, kPi, 2 * kPi);
        x += 2 * r;
    }
    cairo_line_to(cr, x1, base + 1.5);
    // The underside sags 4.5 px below the baseline in one curve and returns to the start, closing
    // the drift into one shape.
    cairo_curve_to(cr, x1 - 10, base + 4.5, x0 + 10, base + 4.5, x0, base + 1);
    cairo_close_path(cr);
    // The gradient spans 6 px above to 4 px below the base, which covers the tallest scallop
    // (radius 6) and the sag.
    fillDown(cr, base - 6, base + 4, {1, 1, 1}, {0.76, 0.84, 0.96});
    setRgb(cr, hex(0x8FA4CC), 0.9);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // holly in the two top corners
    for (double cx : {m + 20.0, w - m - 20.0}) {
        for (int i = 0; i < 2; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx + (i ? 8 : -8), m + 8);
            cairo_rotate(cr, i ? 0.5 : -0.5);
            // A unit circle scaled 11 by 5 gives the leaf ellipse. The restore comes before the
            // fill and stroke. The path keeps its scaled shape, but the 1 px stroke is then drawn
            // unscaled and is not stretched with it.
            cairo_scale(cr, 11, 5);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            fillLit(cr, hex(0x2E8C3A), cx - 20, m, cx + 20, m + 16);
            setRgb(cr, hex(0x0F3A18));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        for (int i = -1; i <= 1; ++i) {
            // Three berries 4.5 px apart; the middle one is raised 3 px.
            cairo_arc(cr, cx + i * 4.5, m + 9 + (i == 0 ? -3 : 0), 3.6, 0, 2 * kPi);
            fillLit(cr, hex(0xD81E2A), cx - 5, m + 4, cx + 5, m + 14);
            // Cleared after each berry, so the next arc starts with no current point and no
            // earlier outline.
            cairo_new_path(cr);
        }
    }
}

// A rounded festive plate: red velvet with a gold rim; hover glows, pressed sinks.
void button(Canvas& c, int state) {
    // r is half the inner height, which makes the ends fully round: h = 48 gives r = 21.
    double w = c.width, h = c.frameHeight, m = 3;
    cairo_t* cr = c.cr;
    double r = (h - 2 * m) / 2;
    auto shape = [&](cairo_t* k) { roundedRect(k, m, m, w - 2 * m, h - 2 * m, r); };
    // A pressed button gets no shadow, so it looks sunk into the surface.
    if (state != 2) softShadow(c, shape, 1.5, 2.5, 2, 0.5);
    if (state == 1) {
        // The hover glow is a thick stroke blurred on a scratch canvas and painted before the
        // body, so only the halo outside the plate shows.
        Canvas g(c.width, c.frameHeight);
        shape(g.cr);
        setRgb(g.cr, hex(0xFFD860), 0.9);
        cairo_set_line_width(g.cr, 5);
        cairo_stroke(g.cr);
        blurSurface(g.surface, 2);
        cairo_set_source_surface(cr, g.surface, 0, 0);
        cairo_paint(cr);
    }
    shape(cr);
    Rgb base = state == 1 ? lighter(kRedV, 0.12) : state == 2 ? darker(kRedV, 0.25) : kRedV;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, m, 0, h - m);
    // Pressed reverses the gradient, darker at the top and lighter at the bottom, for a concave
    // look. The other states are lit from above.
    Rgb top = state == 2 ? darker(base, 0.25) : lighter(base, 0.3);
    Rgb bottom = state == 2 ? lighter(base, 0.1) : darker(base, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, state == 1 ? hex(0xFFE890) : kGold);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // The faint inner rim sits 4 px inside the outer one, with its radius reduced to match.
    roundedRect(cr, m + 4, m + 4, w - 2 * m - 8, h - 2 * m - 8, r - 4);
    setRgb(cr, kGold, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (state != 2) { // gloss on the upper half
        roundedRect(cr, m + 6, m + 3, w - 2 * m - 12, (h - 2 * m) * 0.42, r * 0.7);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, m, 0, m + (h - 2 * m) * 0.45);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.02);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // the ornaments keep close to the rounded ends, leaving the middle to the caption
    for (double x : {m + r * 0.62, w - m - r * 0.62}) {
        // Pressed moves the stars 1 px down, matching the sunken body and the icon symbol.
        starPath(cr, x, h / 2 + (state == 2 ? 1 : 0), 4.5, 1.8, 4);
        setRgb(cr, hex(0xFFE8A0), state == 1 ? 1.0 : 0.75);
        cairo_fill(cr);
    }
}

void checkbox(Canvas& c, int look) { // 0 normal, 1 hover, 2 checked, 3 disabled
    double w = c.width, h = c.frameHeight;
    cairo_t* cr = c.cr;
    auto shape = [&](cairo_t* k) { roundedRect(k, 4, 4, w - 8, h - 8, 7); };
    softShadow(c, shape, 1, 2, 1, 0.45);
    shape(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 4, 0, h - 4);
    // Disabled scales every gradient channel by 0.45, darkening the box without changing its hue.
    double dim = look == 3 ? 0.45 : 1.0;
    cairo_pattern_add_color_stop_rgb(p, 0, 0.05 * dim, 0.08 * dim, 0.22 * dim);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.16 * dim, 0.24 * dim, 0.5 * dim);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, look == 3 ? hex(0x707480) : look == 1 ? hex(0xFFE890) : kGold);
    cairo_set_line_width(cr, look == 1 ? 2.6 : 2);
    cairo_stroke(cr);
    if (look == 2) {
        // The tick is placed in fractions of the box, so it scales with any size.
        cairo_move_to(cr, w * 0.26, h * 0.52);
        cairo_line_to(cr, w * 0.44, h * 0.7);
        cairo_line_to(cr, w * 0.78, h * 0.24);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setRgb(cr, hex(0x3A1A04));
        cairo_set_line_width(cr, 6);
        // A wide dark stroke, then a narrower bright one on the same path, gives the tick a 1.2 px
        // outline on each side.
        cairo_stroke_preserve(cr);
        setRgb(cr, hex(0xFFD640));
        cairo_set_line_width(cr, 3.6);
        cairo_stroke(cr);
    }
    if (look == 3) {
        // A disabled box shows a horizontal dash 10 px in from each side.
        cairo_move_to(cr, 10, h / 2);
        cairo_line_to(cr, w - 10, h / 2);
        setRgb(cr, hex(0x9098A8), 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// An entry field: a dark rounded well at alpha 0.92 with a gold rim.
void field(Canvas& c) {
    double w = c.width, h = c.frameHeight;
    cairo_t* cr = c.cr;
    roundedRect(cr, 2, 2, w - 4, h - 4, 9);
    fillDown(cr, 2, h - 2, {0.02, 0.04, 0.14}, {0.09, 0.14, 0.34}, 0.92);
    setRgb(cr, kGold, 0.9);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // A dark line just under the top rim makes the well look sunken.
    cairo_move_to(cr, 8, 5);
    cairo_line_to(cr, w - 8, 5);
    setRgb(cr, {0, 0, 0}, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// One part of a slider track: the filled look is used for track_left and the empty look for
// track_right.
void track(Canvas& c, bool filled) {
    double w = c.width, h = c.frameHeight;
    cairo_t* cr = c.cr;
    // The bar takes 62% of the height, centred, with radius th/2 so the ends are round. Example: h
    // = 20 gives th = 12.4 and y = 3.8.
    double th = h * 0.62, y = (h - th) / 2;
    roundedRect(cr, 1, y, w - 2, th, th / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + th);
    if (filled) {
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.95, 0.7);
        cairo_pattern_add_color_stop_rgb(p, 0.5, 0.96, 0.72, 0.2);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.7, 0.38, 0.05);
    } else {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.02, 0.03, 0.1);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.14, 0.2, 0.42);
    }
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, filled ? hex(0x6A3A08) : hex(0x8898C8), 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Highlights every 22 px from x = 10, stopping short of the last 6 px.
    if (filled)
        for (double x = 10; x < w - 6; x += 22)
            radialGlow(cr, x, h / 2 - th * 0.15, th * 0.35, {1, 1, 1}, 0.4);
}

void knob(Canvas& c, int state) {
    double w = c.width, h = c.frameHeight;
    cairo_t* cr = c.cr;
    // The glow radius is half the larger side, so it reaches the canvas edges.
    if (state == 1) radialGlow(cr, w / 2, h / 2, std::max(w, h) / 2, hex(0xFFE070), 0.7);
    // The margin shrinks on narrow knobs: w = 14 gives 2.1 instead of 3.
    double m = std::min(3.0, w * 0.15);
    // The radius is half the smaller inner side, which gives a circle or a pill.
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, std::min(w, h) / 2 - m);
    Rgb base = state == 2 ? hex(0xC89028) : state == 1 ? hex(0xFFE070) : hex(0xF2C64A);
    fillLit(cr, base, m, m, w - m, h - m, 0.5, 0.35);
    setRgb(cr, kDeepGold);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // The centre dot is only drawn when w >= 16; smaller knobs stay plain.
    if (w >= 16) {
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.18, 0, 2 * kPi);
        fillLit(cr, kRedV, w / 2 - 4, h / 2 - 4, w / 2 + 4, h / 2 + 4);
        cairo_new_path(cr);
    }
}

// Builds the path for a named symbol, then outlines it dark. Arrows and the star are filled;
// "close" and "ok" are open lines, so they are stroked twice instead.
void iconSymbol(cairo_t* cr, const std::string& name, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // One right-pointing triangle is rotated per name: "up" -pi/2, "down" pi/2, "prev" pi, and
    // "next" 0.
    double angle = name == "up" ? -kPi / 2 : name == "down" ? kPi / 2 : name == "prev" ? kPi : 0;
    if (name == "up" || name == "down" || name == "prev" || name == "next") {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, s * 0.55, 0);
        cairo_line_to(cr, -s * 0.35, -s * 0.5);
        cairo_line_to(cr, -s * 0.35, s * 0.5);
        cairo_close_path(cr);
        // The restore keeps the triangle where it was built in the rotated frame, because cairo
        // stores the path in device space.
        cairo_restore(cr);
    } else if (name == "close") {
        cairo_move_to(cr, cx - s * 0.4, cy - s * 0.4);
        cairo_line_to(cr, cx + s * 0.4, cy + s * 0.4);
        cairo_move_to(cr, cx + s * 0.4, cy - s * 0.4);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.4);
    } else if (name == "ok") {
        cairo_move_to(cr, cx - s * 0.45, cy);
        cairo_line_to(cr, cx - s * 0.1, cy + s * 0.38);
        cairo_line_to(cr, cx + s * 0.5, cy - s * 0.4);
    } else {
        // Any other name, including names this code does not know, gets a five-pointed star.
        starPath(cr, cx, cy, s * 0.6, s * 0.25, 5);
    }
    setRgb(cr, hex(0x3A1004));
    // The outline width is 0.34 of the size. For filled shapes the fill then covers the inner half
    // of that stroke.
    cairo_set_line_width(cr, s * 0.34);
    cairo_stroke_preserve(cr);
    setRgb(cr, hex(0xFFF0C0));
    // This width only matters for the stroked "close" and "ok" symbols.
    cairo_set_line_width(cr, s * 0.2);
    bool filled = name != "close" && name != "ok";
    if (filled)
        cairo_fill(cr);
    else
        cairo_stroke(cr);
}

// A round icon button: the radius is half the smaller side less 3, leaving room for the shadow and
// the hover glow.
void icon(Canvas& c, const std::string& name, int state) {
    double w = c.width, h = c.frameHeight, r = std::min(w, h) / 2 - 3;
    cairo_t* cr = c.cr;
    auto shape = [&](cairo_t* k) { cairo_arc(k, w / 2, h / 2, r, 0, 2 * kPi); };
    softShadow(c, shape, 1.5, 2, 2, 0.5);
    if (state == 1) radialGlow(cr, w / 2, h / 2, r + 3, hex(0xFFE070), 0.8);
    shape(cr);
    Rgb base = state == 1 ? lighter(kRedV, 0.15) : state == 2 ? darker(kRedV, 0.25) : kRedV;
    fillLit(cr, base, 0, 0, w, h, 0.35, 0.4);
    setRgb(cr, state == 1 ? hex(0xFFE890) : kGold);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // The symbol size is 0.9 r; pressed moves it 1 px down.
    iconSymbol(cr, name, w / 2, h / 2 + (state == 2 ? 1 : 0), r * 0.9);
}

// A centred caption with a blurred halo, random small stars in the top band and a large star on
// each side of the text.
void title(Canvas& c, const std::string& text) {
    double w = c.width, h = c.frameHeight;
    cairo_t* cr = c.cr;
    double size = h * 0.6;
    setFace(cr, Face::Display, size);
    // Shrinks the font by 8% a step until the text fits 86% of the width, stopping once size is 8
    // or less. Example: h = 80 starts at 48; a text 600 px wide at that size, on a 500 px canvas,
    // takes four steps to about 34 px, if its width scales with size.
    while (textWidth(cr, text) > w * 0.86 && size > 8) {
        size *= 0.92;
        setFace(cr, Face::Display, size);
    }
    // A warm halo hugging the letters. A wide glow behind the whole caption would show as a
    // pale patch with a visible rim, since the game skips the faintest alpha when it blends.
    {
        Canvas halo(c.width, c.frameHeight);
        setFace(halo.cr, Face::Display, size);
        // The halo uses the same font size and baseline as the caption drawn below, so the two
        // line up.
        cairo_move_to(halo.cr, w / 2 - textWidth(halo.cr, text) / 2, h / 2 + size * 0.33);
        cairo_text_path(halo.cr, text.c_str());
        setRgb(halo.cr, hex(0xFFA830), 0.85);
        // Stroking and filling the letters grows the halo past the glyph edges before the blur
        // softens it.
        cairo_set_line_width(halo.cr, std::max(3.0, size * 0.12));
        cairo_stroke_preserve(halo.cr);
        cairo_fill(halo.cr);
        blurSurface(halo.surface, std::max(2, int(size * 0.12)));
        cairo_set_source_surface(cr, halo.surface, 0, 0);
        cairo_paint_with_alpha(cr, 0.55);
    }
    fancyText(cr, text, w / 2, h / 2 + size * 0.33, size, hex(0xFFF8D0), hex(0xF0A020), hex(0x6A0E0E),
              std::max(2.0, size * 0.045));
    // snow caps and stars around the caption
    Random rnd(seedOf(text));
    for (int i = 0; i < 7; ++i) {
        // Stars fall between 8% and 92% of the width and between 8% and 28% of the height, above
        // the caption.
        double x = w * (0.08 + 0.84 * rnd.unit()), y = h * (0.08 + 0.2 * rnd.unit());
        starPath(cr, x, y, 3 + 4 * rnd.unit(), 1.2, 4);
        setRgb(cr, {1, 1, 0.9}, 0.9);
        cairo_fill(cr);
    }
    double tw = textWidth(cr, text);
    for (int s : {-1, 1}) {
        double x = w / 2 + s * (tw / 2 + 14);
        // A side star is only drawn when its centre is more than 10 px inside both edges; with
        // long text it is dropped.
        if (x > 10 && x < w - 10) {
            starPath(cr, x, h / 2, 10, 4, 5);
            fillLit(cr, hex(0xFFD040), x - 10, h / 2 - 10, x + 10, h / 2 + 10, 0.6, 0.3);
            cairo_new_path(cr);
        }
    }
}

// A decorated plate for illustrations the generator has no special drawing for.
void plate(Canvas& c, bool star) {
    double w = c.width, h = c.frameHeight;
    cairo_t* cr = c.cr;
    double m = std::min(4.0, std::min(w, h) * 0.1);
    roundedRect(cr, m, m, w - 2 * m, h - 2 * m, std::min(w, h) * 0.18);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.3, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.06, 0.09, 0.28);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // A slim gold rim and a faint inner line: a heavy frame outweighs the small scene inside.
    setRgb(cr, kGold);
    cairo_set_line_width(cr, std::max(1.0, std::min(w, h) * 0.018));
    cairo_stroke(cr);
    roundedRect(cr, m + 4, m + 4, w - 2 * m - 8, h - 2 * m - 8, std::min(w, h) * 0.18 - 4);
    setRgb(cr, kGold, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!star) return;
    // The star and its glow scale with the smaller side: 0.28 of it for the star, 1.6 times that
    // for the glow.
    double s = std::min(w, h) * 0.28;
    radialGlow(cr, w / 2, h / 2, s * 1.6, hex(0xFFE080), 0.45);
    starPath(cr, w / 2, h / 2, s, s * 0.42, 5);
    fillLit(cr, hex(0xFFD040), w / 2 - s, h / 2 - s, w / 2 + s, h / 2 + s, 0.6, 0.3);
    cairo_new_path(cr);
}

// An episode not reached yet: a frosted plate of the same size with a gold padlock, so the map
// shows where the quest goes before the scene itself is unlocked.
void lockedEpisode(Canvas& c) {
    // The padlock below has a fixed size (40x32 body), whatever the canvas size.
    double w = c.width, h = c.frameHeight, m = 4;
    cairo_t* cr = c.cr;
    auto frame = [&](cairo_t* k) { roundedRect(k, m, m, w - 2 * m, h - 2 * m, 14); };
    softShadow(c, frame, 2, 3, 3, 0.45);
    frame(cr);
    fillDown(cr, m, h - m, {0.16, 0.24, 0.48}, {0.05, 0.08, 0.22}, 0.92);
    setRgb(cr, kGold, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_save(cr);
    frame(cr);
    cairo_clip(cr);
    Random rnd(seedOf("episode_locked"));
    // Snow here is denser than in the panel (one flake per 900 px² of area) and brighter.
    snowfall(cr, rnd, 0, 0, w, h, int(w * h / 900), 1.6, 0.45);
    // frost creeping in from the corners
    for (double cx : {m, w - m})
        for (double cy : {m, h - m}) radialGlow(cr, cx, cy, h * 0.45, {0.85, 0.92, 1}, 0.22);
    cairo_restore(cr);
    // the padlock: shackle, then the body lit from the top left, then the keyhole
    double cx = w / 2, cy = h / 2 + 6, bw = 40, bh = 32;
    // The shackle is the upper half circle above the body, with short 2 px legs that tuck into the
    // body's top. Round caps and two strokes give it an outlined bar.
    cairo_arc(cr, cx, cy - bh / 2, 12, kPi, 2 * kPi);
    cairo_line_to(cr, cx + 12, cy - bh / 2 + 2);
    cairo_move_to(cr, cx - 12, cy - bh / 2 + 2);
    cairo_line_to(cr, cx - 12, cy - bh / 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setRgb(cr, kDeepGold);
    cairo_set_line_width(cr, 7.5);
    cairo_stroke_preserve(cr);
    setRgb(cr, hex(0xE8E0C8));
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    roundedRect(cr, cx - bw / 2, cy - bh / 2, bw, bh, 6);
    fillLit(cr, kGold, cx - bw / 2, cy - bh / 2, cx + bw / 2, cy + bh / 2, 0.45, 0.35);
    // The rectangle is traced again for the rim, since the path of the fill is not relied on.
    roundedRect(cr, cx - bw / 2, cy - bh / 2, bw, bh, 6);
    setRgb(cr, kDeepGold);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // The keyhole: a round top and a tapered slot below it, filled as one path.
    cairo_arc(cr, cx, cy - 2, 4, 0, 2 * kPi);
    cairo_move_to(cr, cx - 2, cy);
    cairo_line_to(cr, cx - 3, cy + 9);
    cairo_line_to(cr, cx + 3, cy + 9);
    cairo_line_to(cr, cx + 2, cy);
    cairo_close_path(cr);
    setRgb(cr, hex(0x3A1A04));
    cairo_fill(cr);
}

// A quest episode: its scene in a gold frame, a plain ribbon band in the bottom 50 pixels where
// the layout writes the caption; the finished look is gilded and wears a gold seal.
void episodePicture(Canvas& c, int episode, bool finished) {
    // band is the 50 px caption strip at the bottom, which the layout writes on.
    double w = c.width, h = c.frameHeight, m = 4, band = 50;
    cairo_t* cr = c.cr;
    auto frame = [&](cairo_t* k) { roundedRect(k, m, m, w - 2 * m, h - 2 * m, 14); };
    softShadow(c, frame, 2, 3, 3, 0.5);
    cairo_save(cr);
    frame(cr);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_translate(cr, m, m);
    // The scene is drawn 10 px taller than the area above the band, so it runs under the band and
    // leaves no gap. The episode number picks the variant (minus 1) and the seed.
    winterScene(cr, w - 2 * m, h - band - m + 10, episode - 1, 500u + unsigned(episode), false);
    cairo_restore(cr);
    if (finished) { // golden sparkles over the finished scene
        // A fixed seed per episode, so the sparkles stay the same from one run to the next.
        Random rnd(900u + unsigned(episode));
        for (int i = 0; i < 14; ++i) {
            // Sparkles stay above the band and inside the frame margin.
            double x = m + rnd.unit() * (w - 2 * m), y = m + rnd.unit() * (h - band - m);
            double r = 2 + 3 * rnd.unit();
            radialGlow(cr, x, y, r * 2.5, hex(0xFFE080), 0.6);
            starPath(cr, x, y, r * 1.6, r * 0.4, 4);
            setRgb(cr, {1, 0.97, 0.8});
            cairo_fill(cr);
        }
    }
    // The band rectangle is full width, but the frame clip rounds its bottom corners.
    cairo_rectangle(cr, 0, h - band, w, band);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h - band, 0, h);
    Rgb a = finished ? hex(0xC8901C) : hex(0xB01C28), b = darker(a, 0.4);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Ends the frame clip, so the divider and rim strokes are not cut in half.
    cairo_restore(cr);
    cairo_move_to(cr, m, h - band);
    cairo_line_to(cr, w - m, h - band);
    setRgb(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    frame(cr);
    setRgb(cr, finished ? hex(0xFFE890) : kGold);
    cairo_set_line_width(cr, finished ? 4 : 3);
    cairo_stroke(cr);
    // the episode number on a small round badge in the scene's top-left corner
    cairo_arc(cr, m + 18, m + 18, 13, 0, 2 * kPi);
    fillLit(cr, kRedV, m + 5, m + 5, m + 31, m + 31);
    setRgb(cr, kGold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    fancyText(cr, std::to_string(episode), m + 18, m + 26, 21, hex(0xFFF8D0), hex(0xF0B030), hex(0x4A0A0A),
              1.2);
    if (finished) {
        // The seal sits in the top-right corner, mirroring the badge.
        double sx = w - m - 22, sy = m + 22;
        radialGlow(cr, sx, sy, 24, hex(0xFFE080), 0.8);
        starPath(cr, sx, sy, 18, 8, 5);
        fillLit(cr, hex(0xFFD040), sx - 18, sy - 18, sx + 18, sy + 18, 0.6, 0.3);
        setRgb(cr, kDeepGold);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
}

// A six-armed snowflake with side branches.
void snowflake(cairo_t* cr, double cx, double cy, double r, double alpha) {
    // The arms are 60 degrees apart. Each has two pairs of side branches, at 45% and 70% along the
    // arm, angled 0.8 rad off it. A branch is 60% of the remaining arm: r = 30 gives 9.9 px at
    // 0.45 and 5.4 px at 0.7.
    for (int i = 0; i < 6; ++i) {
        double a = i * kPi / 3, ca = std::cos(a), sa = std::sin(a);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * ca, cy + r * sa);
        for (double t : {0.45, 0.7}) {
            double bx = cx + r * t * ca, by = cy + r * t * sa, b = r * (1 - t) * 0.6;
            for (int side : {-1, 1}) {
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + b * std::cos(a + side * 0.8), by + b * std::sin(a + side * 0.8));
            }
        }
    }
    setRgb(cr, {0.85, 0.92, 1}, alpha);
    // Everything is stroked in one call. The width grows with r, but is never below 1 px.
    cairo_set_line_width(cr, std::max(1.0, r * 0.07));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// An opaque plate that covers an unused part of the game's right column: the column's navy
// with a thin gold rim and a snowflake, so the empty place looks meant.
void columnPlate(Canvas& c) {
    double w = c.width, h = c.frameHeight;
    cairo_t* cr = c.cr;
    // The whole canvas is painted first, so the corners outside the rounded rectangle are opaque
    // too. That matches the opaque flag drawItem sets for this picture.
    setRgb(cr, hex(0x111A40));
    cairo_paint(cr);
    roundedRect(cr, 3, 3, w - 6, h - 6, 10);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.12, 0.18, 0.42);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.06, 0.09, 0.25);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, kGold, 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Random rnd(seedOf("plate") + unsigned(h));
    // Snow is kept 6 px inside the edges; one flake per 1200 px² of area.
    snowfall(cr, rnd, 6, 6, w - 12, h - 12, int(w * h / 1200), 1.2, 0.3);
    snowflake(cr, w / 2, h / 2, std::min(w, h) * 0.3, 0.35);
}

// A board cell at (x, y) scaled by s, with a layer (-1 none), a gift kind (-1 none), a lock.
void cellAt(cairo_t* cr, double x, double y, double s, int layer, int kind, int lock = 0) {
    // The board drawers work in a 48-unit cell, so s = size / 48 scales them to size pixels at (x,
    // y).
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    drawBoardCell(cr, layer);
    if (kind >= 0) drawGiftIcon(cr, kind, 0, 0, 48);
    // Any lock value above 1 passes true to the overlay.
    if (lock) drawLockOverlay(cr, lock > 1);
    cairo_restore(cr);
}

// Both control points are the midpoint pushed down by bend (negative bends it up). The path is
// drawn twice, dark and wide then bright and narrow.
void curvedArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double bend) {
    double mx = (x0 + x1) / 2, my = (y0 + y1) / 2 + bend;
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    setRgb(cr, hex(0x3A1004));
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setRgb(cr, hex(0xFFD84A));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The end tangent of this curve points from the control point to (x1, y1), so the head follows
    // the curve.
    double a = std::atan2(y1 - my, x1 - mx);
    // The tip is 7 px past the end; the back corners are at ±2.4 rad from the tangent.
    cairo_move_to(cr, x1 + 7 * std::cos(a), y1 + 7 * std::sin(a));
    cairo_line_to(cr, x1 + 7 * std::cos(a + 2.4), y1 + 7 * std::sin(a + 2.4));
    cairo_line_to(cr, x1 + 7 * std::cos(a - 2.4), y1 + 7 * std::sin(a - 2.4));
    cairo_close_path(cr);
    setRgb(cr, hex(0xFFD84A));
    cairo_fill_preserve(cr);
    setRgb(cr, hex(0x3A1004));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// The help and tip illustrations: each rule shown with the board's own pictures.
bool illustrate(Canvas& c, const std::string& name) {
    // Returns true when it knows the name. For unknown names it draws nothing and returns false,
    // and the caller puts a star on the plate instead.
    double w = c.width, h = c.frameHeight;
    cairo_t* cr = c.cr;
    // The layout is designed for 200x150 and scaled by the tighter axis: 400x300 gives s = 2, and
    // 400x150 gives s = 1.
    double s = std::min(w / 200.0, h / 150.0), cx = w / 2, cy = h / 2;
    double big = 72 * s, mid = 56 * s;
    if (name == "swap") {
        cellAt(cr, cx - big, cy - big / 2, big / 48, -1, 0);
        cellAt(cr, cx, cy - big / 2, big / 48, -1, 3);
        // One arrow arcs above the two cells left to right and one below right to left, showing
        // the exchange.
        curvedArrow(cr, cx - big / 2, cy - big / 2 - 2, cx + big / 2, cy - big / 2 - 4, -26 * s);
        curvedArrow(cr, cx + big / 2, cy + big / 2 + 2, cx - big / 2, cy + big / 2 + 4, 26 * s);
    } else if (name == "cube") {
        for (int i = 0; i < 4; ++i)
            cellAt(cr, cx - mid + (i % 2) * mid, cy - mid + (i / 2) * mid, mid / 48, -1, 2);
        roundedRect(cr, cx - mid - 2, cy - mid - 2, 2 * mid + 4, 2 * mid + 4, 6);
        setRgb(cr, hex(0xFFD84A));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    } else if (name == "puzzle" || name == "quest" || name == "action") {
        // One row of nine gift kinds per picture, filling a 3x3 grid in reading order.
        static const int kinds[3][9] = {
            {0, 3, 0, 5, 0, 5, 3, 5, 3}, {1, 1, 4, 6, 2, 1, 6, 4, 4}, {7, 0, 7, 2, 7, 2, 5, 5, 2}};
        int which = name == "puzzle" ? 0 : name == "quest" ? 1 : 2;
        double cs = 40 * s;
        // The grid is raised 6*s to leave space for the progress bar under it. In the quest
        // picture only the centre cell has a layer.
        for (int i = 0; i < 9; ++i)
            cellAt(cr, cx - 1.5 * cs + (i % 3) * cs, cy - 1.5 * cs - 6 * s + (i / 3) * cs, cs / 48,
                   which == 1 && i == 4 ? 0 : -1, kinds[which][i]);
        if (which == 2) { // the progress bar that fills as the player matches
            roundedRect(cr, cx - 1.5 * cs, cy + 1.5 * cs - 2 * s, 3 * cs, 9 * s, 4.5 * s);
            setRgb(cr, hex(0x0A1030));
            cairo_fill(cr);
            // The bar's fill covers two thirds of its length.
            roundedRect(cr, cx - 1.5 * cs, cy + 1.5 * cs - 2 * s, 2 * cs, 9 * s, 4.5 * s);
            fillLit(cr, hex(0xF2B431), 0, cy + 1.5 * cs, 0, cy + 1.5 * cs + 9 * s);
            cairo_new_path(cr);
        }
        if (which == 1) { // a little star: the quest's goal
            starPath(cr, cx + 1.5 * cs + 8 * s, cy - 1.5 * cs, 12 * s, 5 * s, 5);
            fillLit(cr, hex(0xFFD040), cx, cy - 2 * cs, cx + 2 * cs, cy, 0.6, 0.3);
            cairo_new_path(cr);
        }
        if (which == 0) {
            roundedRect(cr, cx - 1.5 * cs, cy - 1.5 * cs - 6 * s, 3 * cs, 3 * cs, 5);
            setRgb(cr, kGold, 0.9);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    } else if (name == "layers") {
        // A layered cell on the left, the same gift with no layer on the right, and an arrow
        // between them.
        cellAt(cr, cx - big - 6 * s, cy - big / 2, big / 48, 0, 4);
        cellAt(cr, cx + 6 * s, cy - big / 2, big / 48, -1, 4);
        curvedArrow(cr, cx - 10 * s, cy, cx + 10 * s, cy, 0);
    } else if (name == "doublelayer") {
        // Layer 1 on the left becomes layer 0 on the right.
        cellAt(cr, cx - big - 6 * s, cy - big / 2, big / 48, 1, 1);
        cellAt(cr, cx + 6 * s, cy - big / 2, big / 48, 0, 1);
        curvedArrow(cr, cx - 10 * s, cy, cx + 10 * s, cy, 0);
    } else if (name == "scorecell") {
        cellAt(cr, cx - big / 2, cy - big / 2, big / 48, 2, 3);
        // Six glows at 1.05 rad steps on an ellipse 48 by 40 (times s) around the cell.
        for (int i = 0; i < 6; ++i)
            radialGlow(cr, cx + 48 * s * std::cos(i * 1.05), cy + 40 * s * std::sin(i * 1.05), 6 * s,
                       hex(0xFFE070), 0.9);
    } else if (name == "wand") {
        cellAt(cr, cx - big / 2 - 20 * s, cy - big / 2 + 6 * s, big / 48, 3, 6);
        cairo_move_to(cr, cx + 10 * s, cy - 10 * s);
        cairo_line_to(cr, cx + 60 * s, cy + 40 * s);
        setRgb(cr, hex(0x201018));
        cairo_set_line_width(cr, 7 * s);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        radialGlow(cr, cx + 6 * s, cy - 14 * s, 22 * s, hex(0xFFE080), 0.85);
        starPath(cr, cx + 6 * s, cy - 14 * s, 16 * s, 7 * s, 5);
        fillLit(cr, hex(0xFFD640), cx - 10 * s, cy - 30 * s, cx + 22 * s, cy + 2 * s, 0.6, 0.2);
        cairo_new_path(cr);
    } else if (name == "raduga" || name == "badgift" || name == "teleport" || name == "locked") {
        // Each name maps to one gift kind; "locked" also gets a lock value of 2.
        int kind = name == "raduga" ? 10 : name == "badgift" ? 8 : name == "teleport" ? 6 : 5;
        if (name == "raduga")
            for (int i = 0; i < 12; ++i) {
                double a = i * kPi / 6;
                cairo_move_to(cr, cx, cy);
                // Each ray is a thin wedge ±0.1 rad wide, 30 degrees apart, 80*s long. The colours
                // cycle through the six entries twice.
                cairo_line_to(cr, cx + 80 * s * std::cos(a - 0.1), cy + 80 * s * std::sin(a - 0.1));
                cairo_line_to(cr, cx + 80 * s * std::cos(a + 0.1), cy + 80 * s * std::sin(a + 0.1));
                cairo_close_path(cr);
                static const uint32_t ray[6] = {0xFF3B3B, 0xFF9A2B, 0xFFE53B, 0x44D35A, 0x3BA8FF, 0x8A5BFF};
                setRgb(cr, hex(ray[i % 6]), 0.35);
                cairo_fill(cr);
            }
        cellAt(cr, cx - big / 2, cy - big / 2, big / 48, -1, kind, name == "locked" ? 2 : 0);
        if (name == "teleport")
            for (int i = 0; i < 12; ++i) {
                double a = i * kPi / 6;
                radialGlow(cr, cx + 44 * s * std::cos(a), cy + 44 * s * std::sin(a), 7 * s,
                           (i % 2) ? hex(0x9A60FF) : hex(0x40D8FF), 0.9);
            }
        if (name == "badgift")
            for (int i = 0; i < 5; ++i)
                radialGlow(cr, cx + (i - 2) * 14 * s, cy - 44 * s - (i % 2) * 6 * s, 10 * s, hex(0x7A7088),
                           0.5);
    } else {
        return false;
    }
    return true;
}

// The quest map's trail: a golden dotted path winding through the six episode places, in the
// order the map's layout sets them out (top row left to right, bottom row right to left).
void questTrail(cairo_t* cr, double w, double h) {
    // Fractions of the canvas, so the trail scales with any backdrop size.
    const double pts[6][2] = {{0.195, 0.23}, {0.5, 0.23}, {0.805, 0.23},
                              {0.805, 0.62}, {0.5, 0.62}, {0.195, 0.62}};
    cairo_move_to(cr, pts[0][0] * w, pts[0][1] * h);
    for (int i = 1; i < 6; ++i) {
        double x0 = pts[i - 1][0] * w, y0 = pts[i - 1][1] * h, x1 = pts[i][0] * w, y1 = pts[i][1] * h;
        // The bend alternates up and down between segments, so the path winds.
        double bend = (i % 2) ? 40 : -40;
        if (i == 3)
            cairo_curve_to(cr, x0 + 110, y0 + 40, x1 + 110, y1 - 40, x1, y1);
        else
            cairo_curve_to(cr, (x0 * 2 + x1) / 3, y0 + bend, (x0 + x1 * 2) / 3, y1 - bend, x1, y1);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setRgb(cr, {0.05, 0.05, 0.15}, 0.35);
    cairo_set_line_width(cr, 16);
    // Three passes on one path: a dark wide shadow, a pale band, then the dots.
    cairo_stroke_preserve(cr);
    setRgb(cr, {0.97, 0.98, 1}, 0.9);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    // Dashes 0.1 long every 18 px, drawn with round caps, become round dots 6 px across.
    double dash[2] = {0.1, 18};
    cairo_set_dash(cr, dash, 2, 0);
    setRgb(cr, hex(0xF2B431));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The dash is reset because the context is shared with later drawing.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void fireworks(cairo_t* cr, double w, double h, uint32_t seed) {
    Random rnd(seed);
    static const uint32_t cols[5] = {0xFF5060, 0xFFD040, 0x60D0FF, 0x80FF90, 0xE080FF};
    // Bursts at the sides, clear of the title and texts in the middle and of the moon at the
    // top right.
    for (int b = 0; b < 6; ++b) {
        // Bursts alternate sides. Left rows sit at 8%, 23% and 38% of the height, right rows at
        // 30%, 41% and 52%, each with up to 5% jitter.
        const bool left = b % 2 == 0;
        double cx = w * (left ? 0.06 + 0.12 * rnd.unit() : 0.82 + 0.12 * rnd.unit());
        double cy = h * (left ? 0.08 + 0.15 * (b / 2) : 0.3 + 0.11 * (b / 2)) + h * 0.05 * rnd.unit();
        double r = 36 + 34 * rnd.unit();
        // Colours are picked by b % 5, so bursts 0 and 5 share a colour.
        Rgb c = hex(cols[b % 5]);
        radialGlow(cr, cx, cy, r * 0.6, c, 0.35);
        for (int i = 0; i < 24; ++i) {
            double a = i * kPi / 12 + rnd.unit() * 0.1;
            for (int k = 1; k <= 4; ++k) {
                double t = k / 4.0;
                // Each spark drops 8*t² px, so the outer ones droop. Alpha fades from 0.855 at t =
                // 0.25 to 0.18 at t = 1.
                radialGlow(cr, cx + r * t * std::cos(a), cy + r * t * std::sin(a) + 8 * t * t, 2.5 + 1.5 * t,
                           c, 0.9 * (1.2 - t));
            }
        }
        radialGlow(cr, cx, cy, 6, {1, 1, 1}, 0.9);
    }
}

// Draws one list entry and writes it. The kind picks the drawer; opaque records whether the
// picture covers every pixel, which decides the JPEG format below.
void drawItem(const Output& out, const Item& it) {
    Canvas c(it.w, it.h);
    int state = stateOf(it);
    const std::string& k = it.kind;
    bool opaque = false;
    if (k == "backdrop") {
        // The end screens' title fills the top middle: the moon keeps to the top right.
        const bool win = it.path.find("win") != std::string::npos;
        // The path's hash chooses one of eight scene variants and the seed. Win screens pass 0.9
        // instead of -1, which is the case the comment above describes.
        winterScene(c.cr, it.w, it.h, int(seedOf(it.path) % 8), seedOf(it.path), false, win ? 0.9 : -1);
        if (it.path.find("questmap") != std::string::npos) questTrail(c.cr, it.w, it.h);
        if (win) fireworks(c.cr, it.w, it.h, seedOf(it.path));
        if (it.path.find("menuback") != std::string::npos || it.path.find("splash") != std::string::npos)
            festiveForeground(c.cr, it.w, it.h);
        opaque = true;
    } else if (k == "panel") {
        panel(c);
    } else if (k.rfind("button", 0) == 0) {
        button(c, state);
    } else if (k == "check" || k == "check_hover" || k == "check_checked" || k == "check_disabled") {
        checkbox(c, k == "check" ? 0 : k == "check_hover" ? 1 : k == "check_checked" ? 2 : 3);
    } else if (k == "field") {
        field(c);
    } else if (k == "track_left" || k == "track_right") {
        track(c, k == "track_left");
    } else if (k.rfind("knob", 0) == 0) {
        knob(c, state);
    } else if (k.rfind("icon:", 0) == 0) {
        icon(c, k.substr(5), state);
    } else if (k.rfind("title:", 0) == 0) {
        title(c, k.substr(6));
    } else if (k.rfind("picture:", 0) == 0) {
        std::string name = k.substr(8);
        // A name containing "map" or "back" anywhere is tested first, so such a name is drawn as a
        // scene even if it starts with "episode".
        if (name.find("map") != std::string::npos || name.find("back") != std::string::npos) {
            winterScene(c.cr, it.w, it.h, int(seedOf(name) % 8), seedOf(name), false);
            opaque = true;
        } else if (name.rfind("episode", 0) == 0 && name.size() >= 8 && name[7] >= '1' && name[7] <= '6') {
            episodePicture(c, name[7] - '0', endsWith(name, "_done") || endsWith(name, "_f"));
        } else if (name == "episode_locked") {
            lockedEpisode(c);
        } else if (name.find("plate") != std::string::npos) {
            columnPlate(c);
            opaque = true;
        } else {
            plate(c, false);
            // The plain plate is drawn first. When illustrate does not know the name, a starred
            // plate is drawn over it.
            if (!illustrate(c, name)) plate(c, true);
        }
    } else {
        // Any other kind still gets a starred plate.
        plate(c, true);
    }
    bool jpeg = endsWith(it.path, ".jpg") || endsWith(it.path, ".JPG");
    // Only a .jpg or .JPG path that is fully opaque uses the plain JPEG format; other JPEG paths
    // use JpegAlpha, and any other path is written as Tga32.
    Format f = jpeg ? (opaque ? Format::Jpeg : Format::JpegAlpha) : Format::Tga32;
    out.write(it.path, c, f, kNavyP);
}

} // namespace

void addGuiJobs(std::vector<Job>& jobs, const std::string& listPath) {
    // An empty path adds no jobs; an unreadable one ends the program with status 1.
    if (listPath.empty()) return;
    std::ifstream in(listPath);
    if (!in) {
        std::fprintf(stderr, "artgen: cannot read %s\n", listPath.c_str());
        std::exit(1);
    }
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' are skipped without a message.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        Item it;
        // The line needs a path, kind, width and height; extra tokens after the height are
        // ignored. A failed read, or a size outside 1 to 4096, skips the line.
        if (!(ls >> it.path >> it.kind >> it.w >> it.h) || it.w <= 0 || it.h <= 0 || it.w > 4096 ||
            it.h > 4096) {
            // Lines made only of spaces, tabs or carriage returns are skipped silently; anything
            // else is reported.
            if (line.find_first_not_of(" \t\r") != std::string::npos)
                std::fprintf(stderr, "artgen: skipping malformed layout picture line: %s\n", line.c_str());
            continue;
        }
        // The Item is captured by value, so each job keeps its own copy after this loop's variable
        // is gone.
        jobs.push_back({it.path, [it](const Output& out) { drawItem(out, it); }});
    }
}

} // namespace art
