// The playing field: the cell plate, the layer and bonus cells (and the pieces they break into),
// the locks, the selection frame, the teleport overlay, the twenty border tiles, the hint
// bubble, the lit time bar and the gem collector's slot and gem.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art.h"

namespace art {
namespace {

// Draws the playing-field pictures and registers five jobs for them: cells, select, teleport,
// tiles and hud. Each job builds its own Canvas, draws on it with the shared cairo helpers and
// hands it to Output::write in a chosen format. The jobs share no state, only the constants and
// helpers here, so they can run in any order. The cell plate (field), the layer and bonus drawings
// (drawLayer), the lock and the gem are also exported through drawBoardCell, drawLockOverlay and
// drawGem for other picture families. The border tiles are the exception: they are computed pixel
// by pixel from a distance field rather than drawn as paths.
constexpr int kCell = 48;
const Rgb kGoldC = hex(0xF2C64A), kNavy = hex(0x14204A);

// The plate fills a rounded square inset 1 pixel with a diagonal gradient that stays slightly
// see-through (alpha 0.80 to 0.84). The outline is then stroked over the same path.
void field(cairo_t* cr) {
    roundedRect(cr, 1, 1, 46, 46, 6);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 48, 48);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.20, 0.30, 0.58, 0.80);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.07, 0.11, 0.28, 0.84);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, hex(0x6F8AD0), 0.55);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // inner bevel: light top-left edge, dark bottom-right edge
    cairo_move_to(cr, 3, 40);
    cairo_line_to(cr, 3, 8);
    cairo_curve_to(cr, 3, 5, 5, 3, 8, 3);
    cairo_line_to(cr, 40, 3);
    setRgb(cr, {1, 1, 1}, 0.18);
    cairo_stroke(cr);
    cairo_move_to(cr, 45, 8);
    cairo_line_to(cr, 45, 40);
    cairo_curve_to(cr, 45, 43, 43, 45, 40, 45);
    cairo_line_to(cr, 8, 45);
    setRgb(cr, {0, 0, 0.05}, 0.35);
    cairo_stroke(cr);
}

// Three segments through the centre, at 0°, 60° and 120°, give a six-armed star of arm length r.
// All three go into one path and are stroked once.
void frostCrystal(cairo_t* cr, double x, double y, double r, double alpha) {
    for (int i = 0; i < 3; ++i) {
        double a = i * kPi / 3;
        cairo_move_to(cr, x - r * std::cos(a), y - r * std::sin(a));
        cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    setRgb(cr, {1, 1, 1}, alpha);
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Layer cells: the gift sits on top, so each reads by its rim and its corners.
void iceLayer(cairo_t* cr, bool thick) {
    // Thick ice raises the gradient alpha from 0.5 to 0.78, widens the rim, and adds an inner ring
    // and cracks. The middle of the cell is kept light because the gift is drawn over it.
    roundedRect(cr, 2, 2, 44, 44, 7);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 48, 48);
    // The middle stop uses 0.8·a, so the centre is a little clearer than the corners (thick: 0.78,
    // 0.624, 0.78).
    double a = thick ? 0.78 : 0.5;
    cairo_pattern_add_color_stop_rgba(p, 0, 0.86, 0.95, 1.0, a);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 0.55, 0.78, 0.98, a * 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.35, 0.55, 0.9, a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, {1, 1, 1}, 0.9);
    cairo_set_line_width(cr, thick ? 2.5 : 1.6);
    cairo_stroke(cr);
    if (thick) {
        roundedRect(cr, 6, 6, 36, 36, 5);
        setRgb(cr, {1, 1, 1}, 0.75);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        // cracks of the heavy ice
        cairo_move_to(cr, 4, 30);
        cairo_line_to(cr, 9, 33);
        cairo_line_to(cr, 8, 39);
        cairo_move_to(cr, 44, 12);
        cairo_line_to(cr, 39, 14);
        cairo_line_to(cr, 40, 19);
        setRgb(cr, hex(0x2E5A9E), 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // Frost crystals sit 8 pixels in from each corner, with radius 3.5 for thin ice and 4.5 for
    // thick.
    for (auto [x, y] : {std::pair{8.0, 8.0}, {40.0, 8.0}, {8.0, 40.0}, {40.0, 40.0}})
        frostCrystal(cr, x, y, thick ? 4.5 : 3.5, 0.95);
    // gloss along the top-left
    cairo_move_to(cr, 6, 20);
    cairo_curve_to(cr, 6, 9, 9, 6, 20, 6);
    setRgb(cr, {1, 1, 1}, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The radial gradient runs from radius 6 to 34 around the cell centre, with alpha 0.15 to 0.75.
// The middle stays faint and the rim carries the tint. Wand cells get four-pointed white stars and
// a line at the bottom; score cells get five-pointed yellow stars and coin dots.
void bonusCell(cairo_t* cr, Rgb tint, bool wand) {
    roundedRect(cr, 2, 2, 44, 44, 7);
    cairo_pattern_t* p = cairo_pattern_create_radial(24, 24, 6, 24, 24, 34);
    cairo_pattern_add_color_stop_rgba(p, 0, tint.r, tint.g, tint.b, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 1, tint.r, tint.g, tint.b, 0.75);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, lighter(tint, 0.5));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // Each corner star is filled, then outlined in a darker tint using the path kept by
    // fill_preserve.
    for (auto [x, y] : {std::pair{8.5, 8.5}, {39.5, 8.5}, {8.5, 39.5}, {39.5, 39.5}}) {
        if (wand) {
            starPath(cr, x, y, 5.5, 1.8, 4);
            setRgb(cr, {1, 0.95, 1});
        } else {
            starPath(cr, x, y, 6, 2.6, 5);
            setRgb(cr, hex(0xFFF0A0));
        }
        cairo_fill_preserve(cr);
        setRgb(cr, darker(tint, 0.4), 0.8);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    if (wand) {
        // a tiny wand along the bottom edge
        cairo_move_to(cr, 16, 44);
        cairo_line_to(cr, 32, 44);
        setRgb(cr, {1, 1, 1}, 0.9);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else {
        // coin dots along the edges
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 18 + i * 6, 44, 1.5, 0, 2 * kPi);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 18 + i * 6, 4, 1.5, 0, 2 * kPi);
            cairo_new_sub_path(cr);
        }
        setRgb(cr, hex(0xFFF0A0));
        cairo_fill(cr);
    }
}

// Layer 0 is thin ice, 1 thick ice, 2 the gold score cell; every other value falls to the violet
// wand cell.
void drawLayer(cairo_t* cr, int layer) {
    switch (layer) {
    case 0: iceLayer(cr, false); break;
    case 1: iceLayer(cr, true); break;
    case 2: bonusCell(cr, hex(0xE0A020), false); break;
    default: bonusCell(cr, hex(0xA040E0), true); break;
    }
}

// Chain links along a line, alternately seen face-on and edge-on.
void chain(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb metal) {
    // The link count is n = floor(len / 7), and links are placed at t = i/n for i = 0..n, so both
    // ends get a link. For the lock's diagonal from (3,5) to (45,43), len ≈ 56.6, so n = 8 and 9
    // links sit about 7.1 pixels apart.
    double len = std::hypot(x1 - x0, y1 - y0), ang = std::atan2(y1 - y0, x1 - x0);
    int n = int(len / 7);
    for (int i = 0; i <= n; ++i) {
        double t = i / double(n);
        // save and restore keep each link's translate and rotate from piling onto the next link.
        cairo_save(cr);
        cairo_translate(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        cairo_rotate(cr, ang);
        // Even links are face-on rings, stroked wide in the dark shade and then narrow in the
        // metal colour for an outlined look. Odd links are thin edge-on bars, outlined and then
        // filled lighter.
        if (i % 2 == 0) {
            roundedRect(cr, -5, -3.5, 10, 7, 3.5);
            setRgb(cr, darker(metal, 0.6));
            cairo_set_line_width(cr, 3.6);
            cairo_stroke_preserve(cr);
            setRgb(cr, metal);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        } else {
            roundedRect(cr, -5, -1.3, 10, 2.6, 1.3);
            setRgb(cr, darker(metal, 0.6));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke_preserve(cr);
            setRgb(cr, lighter(metal, 0.3));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
}

void padlock(cairo_t* cr, double cx, double cy, Rgb body) {
    // Because arc_negative from 0 to π runs through −π/2, the shackle is the upper half circle
    // above cy−3, ending on the body's top edge.
    cairo_arc_negative(cr, cx, cy - 3, 4.5, 0, kPi);
    setRgb(cr, hex(0x40464F));
    cairo_set_line_width(cr, 3.4);
    cairo_stroke_preserve(cr);
    setRgb(cr, hex(0xD8DEE8));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    roundedRect(cr, cx - 7, cy - 3, 14, 11, 2.5);
    // fillLit keeps the path, so the stroke below outlines the same body rectangle.
    fillLit(cr, body, cx - 7, cy - 3, cx + 7, cy + 8);
    setRgb(cr, darker(body, 0.6));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The keyhole is a small circle plus a slot down to cy+5, both stroked rather than filled.
    cairo_arc(cr, cx, cy + 1.5, 1.6, 0, 2 * kPi);
    cairo_move_to(cr, cx, cy + 1.5);
    cairo_line_to(cr, cx, cy + 5);
    setRgb(cr, darker(body, 0.7));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
}

void lockOverlay(const Output& out, const std::string& path, bool twice) {
    Canvas c(kCell, kCell);
    drawLockOverlay(c.cr, twice);
    out.write(path, c, Format::Tga32);
}

void selection(const Output& out) {
    // There are 11 frames. pulse = 0.5 − 0.5·cos(2πf/11) is 0 at f = 0, nearly 1 at f = 5 and 6,
    // and back near 0 at f = 10, so the loop wraps without a jump. The bracket inset follows it
    // from 1.5 to 3.5.
    Canvas c(kCell, kCell, 11);
    for (int f = 0; f < 11; ++f) {
        double pulse = 0.5 - 0.5 * std::cos(2 * kPi * f / 11.0);
        c.beginFrame(f);
        cairo_t* cr = c.cr;
        double in = 1.5 + 2.0 * pulse, len = 13;
        // The brackets are stroked twice: first a wide translucent orange halo, then a narrow
        // bright line on top. The path is rebuilt on each pass because cairo_stroke clears it.
        for (int pass = 0; pass < 2; ++pass) {
            for (int corner = 0; corner < 4; ++corner) {
                // Bit 0 of corner picks the right edge and bit 1 the bottom. For corner 3: sx = sy
                // = 48 − in and dx = dy = −1, so the 13-pixel arms run up and left from the
                // bottom-right corner.
                double sx = (corner & 1) ? 48 - in : in, sy = (corner & 2) ? 48 - in : in;
                double dx = (corner & 1) ? -1 : 1, dy = (corner & 2) ? -1 : 1;
                cairo_move_to(cr, sx, sy + dy * len);
                cairo_line_to(cr, sx, sy);
                cairo_line_to(cr, sx + dx * len, sy);
            }
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            if (pass == 0) {
                setRgb(cr, hex(0xFFB020), 0.35 + 0.3 * pulse);
                cairo_set_line_width(cr, 5.5);
            } else {
                setRgb(cr, lighter(hex(0xFFD84A), 0.5 * pulse));
                cairo_set_line_width(cr, 2.4);
            }
            cairo_stroke(cr);
        }
        roundedRect(cr, 3, 3, 42, 42, 6);
        setRgb(cr, {1, 0.95, 0.7}, 0.25 + 0.25 * pulse);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        c.endFrame();
    }
    out.write("data\\select.tga", c, Format::Tga32);
}

// A swirl of violet and cyan motes turning around the gift; drawn additively.
void teleport(const Output& out) {
    // There are six frames of ten motes. The per-frame offset f/60·10/6·0.6 reduces to f/60 of a
    // turn (6° per frame), so the frames cover 0° to 30°.
    Canvas c(kCell, kCell, 6);
    for (int f = 0; f < 6; ++f) {
        c.beginFrame(f);
        for (int i = 0; i < 10; ++i) {
            double a = 2 * kPi * (i / 10.0 + f / 60.0 * 10.0 / 6.0 * 0.6);
            // sin(3a) makes the orbit radius wobble between 13 and 19, with three bulges per turn.
            double r = 16 + 3 * std::sin(a * 3);
            Rgb col = (i % 2) ? hex(0x9A60FF) : hex(0x40D8FF);
            radialGlow(c.cr, 24 + r * std::cos(a), 24 + r * std::sin(a), 5.5, col, 0.9);
            radialGlow(c.cr, 24 + r * std::cos(a), 24 + r * std::sin(a), 2, {1, 1, 1}, 0.8);
        }
        cairo_arc(c.cr, 24, 24, 19, 0, 2 * kPi);
        setRgb(c.cr, hex(0x7A70FF), 0.45);
        cairo_set_line_width(c.cr, 1.5);
        cairo_stroke(c.cr);
        c.endFrame();
    }
    // Tga32Add premultiplies colour by alpha, so the empty parts of the frame are black and add
    // nothing when drawn additively.
    out.write("data\\fx\\teleport.tga", c, Format::Tga32Add);
}

// ---- border tiles ------------------------------------------------------------------------------
// Each tile is one piece of a carved band hugging the outside of the active cells. A tile is
// drawn from a distance field of the active neighbours that make the board draw it, clipped to
// the part of the cell the tile owns (a side's middle, or a corner square).
struct TileSpec {
    int active[4][2];   // neighbour offsets (column, row) that are active, {9,9} ends the list
    int x0, y0, x1, y1; // owned part of the cell
};

// E = 36 is where the far band of the cell begins, so each owned part is a 12-pixel strip or a
// 12×12 corner square.
constexpr int T = 12; // band thickness
constexpr int E = 48 - T;
// Outer corners list one diagonal neighbour; inner corners list two sides plus their shared
// diagonal; sides list one neighbour. Tiles 12 to 19 reuse a side's neighbour but own only one end
// square; tile 12, for example, has its right neighbour active and owns the square from 36 to 48.
const TileSpec kTiles[20] = {
    {{{-1, 1}, {9, 9}}, 0, E, T, 48},                   // 0 outer corner, bottom-left
    {{{1, 1}, {9, 9}}, E, E, 48, 48},                   // 1 outer corner, bottom-right
    {{{1, -1}, {9, 9}}, E, 0, 48, T},                   // 2 outer corner, top-right
    {{{-1, -1}, {9, 9}}, 0, 0, T, T},                   // 3 outer corner, top-left
    {{{-1, 0}, {0, 1}, {-1, 1}, {9, 9}}, 0, E, T, 48},  // 4 inner corner, bottom-left
    {{{1, 0}, {0, 1}, {1, 1}, {9, 9}}, E, E, 48, 48},   // 5 inner corner, bottom-right
    {{{1, 0}, {0, -1}, {1, -1}, {9, 9}}, E, 0, 48, T},  // 6 inner corner, top-right
    {{{-1, 0}, {0, -1}, {-1, -1}, {9, 9}}, 0, 0, T, T}, // 7 inner corner, top-left
    {{{-1, 0}, {9, 9}}, 0, T, T, E},                    // 8 left side
    {{{0, 1}, {9, 9}}, T, E, E, 48},                    // 9 bottom side
    {{{1, 0}, {9, 9}}, E, T, 48, E},                    // 10 right side
    {{{0, -1}, {9, 9}}, T, 0, E, T},                    // 11 top side
    {{{1, 0}, {9, 9}}, E, E, 48, 48},                   // 12 right side, lower end
    {{{1, 0}, {9, 9}}, E, 0, 48, T},                    // 13 right side, upper end
    {{{-1, 0}, {9, 9}}, 0, 0, T, T},                    // 14 left side, upper end
    {{{-1, 0}, {9, 9}}, 0, E, T, 48},                   // 15 left side, lower end
    {{{0, 1}, {9, 9}}, 0, E, T, 48},                    // 16 bottom side, left end
    {{{0, 1}, {9, 9}}, E, E, 48, 48},                   // 17 bottom side, right end
    {{{0, -1}, {9, 9}}, 0, 0, T, T},                    // 18 top side, left end
    {{{0, -1}, {9, 9}}, E, 0, 48, T},                   // 19 top side, right end
};

void tile(const Output& out, int index) {
    // Each owned pixel is sampled on a 4×4 grid. Each sample takes its distance to the nearest
    // active neighbour cell, which covers [48n, 48n+48] on each axis; the clamps find the closest
    // point of that square. Samples 12 or more pixels away stay transparent.
    const TileSpec& spec = kTiles[index];
    Canvas c(kCell, kCell);
    // flush before writing to the pixel memory directly and mark_dirty afterwards keep cairo's
    // view of the surface in step. The stride is divided by 4 because each ARGB32 pixel is one
    // uint32_t.
    cairo_surface_flush(c.surface);
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(c.surface));
    int stride = cairo_image_surface_get_stride(c.surface) / 4;
    const Rgb band = hex(0x9C1C2A), gold = hex(0xF0C048);
    const double lx = -0.55, ly = -0.6, lz = 0.58; // light from the top-left
    const int ss = 4;
    for (int y = spec.y0; y < spec.y1; ++y)
        for (int x = spec.x0; x < spec.x1; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    double pxf = x + (sx + 0.5) / ss, pyf = y + (sy + 0.5) / ss;
                    double best = 1e9, gx = 0, gy = 0;
                    for (const auto& n : spec.active) {
                        if (n[0] == 9) break;
                        double qx = std::clamp(pxf, 48.0 * n[0], 48.0 * n[0] + 48);
                        double qy = std::clamp(pyf, 48.0 * n[1], 48.0 * n[1] + 48);
                        double d = std::hypot(pxf - qx, pyf - qy);
                        if (d < best) {
                            best = d;
                            gx = d > 1e-9 ? (pxf - qx) / d : 0;
                            gy = d > 1e-9 ? (pyf - qy) / d : 0;
                        }
                    }
                    if (best >= T) continue;
                    // s runs from 0 at the neighbour's edge to 1 at the band's outer rim. slope =
                    // 1.2·cos(πs) is positive near the cell, zero at s = 0.5 and negative beyond,
                    // which gives a rounded ridge. The normal leans along the gradient (gx, gy),
                    // which points away from the active cell.
                    double s = best / T;
                    double slope = std::cos(kPi * s) * 1.2;
                    double nx = -slope * gx, ny = -slope * gy, nz = 1;
                    double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
                    // Lambert shading with the top-left light, whose vector is about unit length,
                    // gives lit.
                    double lit = std::max(0.0, (nx * lx + ny * ly + nz * lz) / nl);
                    // Gold trims run along both edges (s < 0.2, about 2.4 px; s > 0.82, about 2.2
                    // px) with red between. Brightness k ranges from 0.35 to 1.3, and a sharp
                    // lit^12 highlight is added before clamping to 1.
                    Rgb base = (s < 0.2 || s > 0.82) ? gold : band;
                    double k = 0.35 + 0.95 * lit;
                    double spec2 = std::pow(lit, 12) * 0.6;
                    r += std::min(1.0, base.r * k + spec2);
                    g += std::min(1.0, base.g * k + spec2);
                    b += std::min(1.0, base.b * k + spec2);
                    a += 1;
                }
            // a becomes the covered fraction of the 16 samples. For example, 8 covered samples
            // give a = 0.5 and alpha 128, with colour sums over 16 that come out at half strength.
            a /= ss * ss;
            if (a <= 0) continue;
            double n = ss * ss;
            // premultiplied: the colour sums already cover only the inside samples
            auto ch = [](double v) { return uint32_t(std::clamp(v * 255.0 + 0.5, 0.0, 255.0)); };
            // The channels are packed as A, R, G, B from high byte to low, the native layout of a
            // cairo ARGB32 pixel.
            px[y * stride + x] = (ch(a) << 24) | (ch(r / n) << 16) | (ch(g / n) << 8) | ch(b / n);
        }
    cairo_surface_mark_dirty(c.surface);
    char path[32];
    // Tiles 0 to 9 get a leading zero ("00".."09") and 10 to 19 print as they are.
    std::snprintf(path, sizeof path, index < 10 ? "data\\tiles\\0%d.tga" : "data\\tiles\\%d.tga", index);
    out.write(path, c, Format::Tga32);
}

// ---- HUD bits ----------------------------------------------------------------------------------
// The tutorial bubble: the tail's tip is the point it explains (58, 140).
void hintBubble(const Output& out) {
    Canvas c(300, 150);
    cairo_t* cr = c.cr;
    // shape adds the rounded body and the tail triangle as two subpaths, moved by (dx, dy). The
    // body ends at y 114 and the tail starts at y 110, so the two overlap.
    auto shape = [&](double dx, double dy) {
        roundedRect(cr, 4 + dx, 4 + dy, 290, 110, 18);
        cairo_move_to(cr, 40 + dx, 110 + dy);
        cairo_line_to(cr, 58 + dx, 140 + dy);
        cairo_line_to(cr, 78 + dx, 110 + dy);
        cairo_close_path(cr);
    };
    // The shadow is the shape moved by (3, 4) and filled dark. It is copied to a second canvas,
    // blurred with radius 3, and painted back with SOURCE so the blurred copy replaces the sharp
    // one instead of stacking over it.
    shape(3, 4);
    setRgb(cr, {0, 0, 0.05}, 0.45);
    cairo_fill(cr);
    Canvas blurred(300, 150);
    cairo_set_source_surface(blurred.cr, c.surface, 0, 0);
    cairo_paint(blurred.cr);
    blurSurface(blurred.surface, 3);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, blurred.surface, 0, 0);
    cairo_paint(cr);
    // OVER is restored before the bubble itself is drawn, so it blends over the shadow.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    shape(0, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 140);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.16, 0.26, 0.56, 0.96);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.06, 0.10, 0.30, 0.96);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, kGoldC);
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    roundedRect(cr, 9, 9, 280, 100, 14);
    setRgb(cr, {1, 1, 1}, 0.15);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // holly in the top-right corner
    for (int side : {-1, 1}) {
        // Each holly leaf is a unit circle scaled to a 10×4.5 ellipse and rotated by side·0.6 +
        // 0.3. The restore comes before fillLit, so the gradient and the 1-pixel outline use
        // unscaled coordinates while the already-built path is kept.
        cairo_save(cr);
        cairo_translate(cr, 276, 14);
        cairo_rotate(cr, side * 0.6 + 0.3);
        cairo_scale(cr, 10, 4.5);
        cairo_arc(cr, side * 0.9, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        fillLit(cr, hex(0x2E8C3A), 260, 4, 290, 24);
        setRgb(cr, hex(0x0F3A18));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    for (auto [x, y] : {std::pair{272.0, 17.0}, {279.0, 19.0}, {275.0, 11.0}}) {
        cairo_arc(cr, x, y, 3.2, 0, 2 * kPi);
        fillLit(cr, hex(0xD81E2A), x - 3, y - 3, x + 3, y + 3);
        // fillLit keeps the berry's path; new_path drops it so the next arc does not join onto it.
        cairo_new_path(cr);
    }
    out.write("data\\hint.tga", c, Format::Tga32);
}

// The lit time bar: the layout's bar track (a rounded groove 62% of its height) glowing white-gold,
// with a halo around it; its companion alpha keeps everything outside the glow clear.
void timeBarLit(const Output& out) {
    // With h = 20, the track is th = 12.4 high and starts at y = 3.8.
    const double w = 360, h = 20, th = h * 0.62, y = (h - th) / 2;
    Canvas c{int(w), int(h)};
    cairo_t* cr = c.cr;
    Canvas halo{int(w), int(h)};
    // The halo is the track shape grown by a pixel top and bottom, filled gold, blurred with
    // radius 2 and painted underneath the track.
    roundedRect(halo.cr, 2, y - 1, w - 4, th + 2, th / 2 + 1);
    setRgb(halo.cr, hex(0xFFE070), 0.9);
    cairo_fill(halo.cr);
    blurSurface(halo.surface, 2);
    cairo_set_source_surface(cr, halo.surface, 0, 0);
    cairo_paint(cr);
    roundedRect(cr, 1, y, w - 2, th, th / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + th);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 1.0, 0.92);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 1.0, 0.88, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.6, 0.12);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Thirteen white highlights run along the track centre at x = 12, 40, … 348.
    for (int i = 0; i < 13; ++i) radialGlow(cr, 12 + i * 28, h / 2 - 1, 6, {1, 1, 1}, 0.6);
    // The matte passed with JpegAlpha is a gold close to the glow's own colour.
    out.write("data\\timebar_n.jpg", c, Format::JpegAlpha, hex(0xFFD060));
}

void gemShape(cairo_t* cr, double cx, double cy, double r, Rgb col, double turn) {
    // a brilliant-cut gem seen from the side, its facets shifting as it turns
    double w = r * (0.75 + 0.25 * std::cos(turn));
    cairo_move_to(cr, cx - w, cy - r * 0.2);
    cairo_line_to(cr, cx - w * 0.55, cy - r * 0.7);
    cairo_line_to(cr, cx + w * 0.55, cy - r * 0.7);
    cairo_line_to(cr, cx + w, cy - r * 0.2);
    cairo_line_to(cr, cx, cy + r * 0.9);
    cairo_close_path(cr);
    fillLit(cr, col, cx - w, cy - r, cx + w, cy + r, 0.45, 0.45);
    setRgb(cr, darker(col, 0.55));
    cairo_set_line_width(cr, std::max(0.7, r * 0.08));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // fx = sin(turn)·w·0.5 shifts the top of the facet lines sideways: 0 at turn 0, giving a
    // symmetric gem, and 0.375r at turn π/2, where w = 0.75r.
    double fx = std::sin(turn) * w * 0.5;
    cairo_move_to(cr, cx - w, cy - r * 0.2);
    cairo_line_to(cr, cx + w, cy - r * 0.2);
    cairo_move_to(cr, cx + fx, cy - r * 0.7);
    cairo_line_to(cr, cx + fx * 0.6 - w * 0.3, cy - r * 0.2);
    cairo_line_to(cr, cx, cy + r * 0.9);
    cairo_line_to(cr, cx + fx * 0.6 + w * 0.3, cy - r * 0.2);
    cairo_line_to(cr, cx + fx, cy - r * 0.7);
    setRgb(cr, lighter(col, 0.6), 0.7);
    cairo_set_line_width(cr, std::max(0.5, r * 0.05));
    cairo_stroke(cr);
}

void collector(const Output& out) {
    Canvas slot(48, 48);
    cairo_t* cr = slot.cr;
    // The hole lies where the collector puts a diamond: 18 pixels in, 13 down (y 23 on screen
    // for a slot at y 10); the plate around it keeps to the top of the picture.
    const double holeY = 19.3, plateY = 20;
    cairo_arc(cr, 24, plateY, 18.5, 0, 2 * kPi);
    fillLit(cr, kGoldC, 5.5, plateY - 18.5, 42.5, plateY + 18.5, 0.45, 0.45);
    setRgb(cr, hex(0x6A4A10));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, 24, holeY, 10.5, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(22, holeY - 3, 1, 24, holeY, 11);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.10, 0.14, 0.32);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.02, 0.03, 0.10);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, hex(0xFFF0B0), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Eight rivets sit on radius 15, offset by π/8 so none falls on the axes.
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4 + kPi / 8;
        cairo_arc(cr, 24 + 15 * std::cos(a), plateY + 15 * std::sin(a), 1.4, 0, 2 * kPi);
        setRgb(cr, {1, 1, 0.85});
        cairo_fill(cr);
    }
    out.write("DATA\\fx\\diamond_collector.jpg", slot, Format::JpegAlpha, hex(0x6A4A10));

    // The loose gem is drawn on a 12-pixel canvas at radius 5.4 and turn 0.
    Canvas gem(12, 12);
    gemShape(gem.cr, 6, 6.3, 5.4, hex(0x58E0FF), 0);
    out.write("DATA\\fx\\diamond_collector_a.jpg", gem, Format::JpegAlpha, hex(0x1A5A80));
}

} // namespace

// Shared with the effects and the illustrations.
void drawGem(cairo_t* cr, double cx, double cy, double r, Rgb col, double turn) {
    gemShape(cr, cx, cy, r, col, turn);
}

void drawBoardCell(cairo_t* cr, int layer) {
    // Layer −1, or any negative value, leaves the plate alone; 0 to 3 add that layer over it.
    field(cr);
    if (layer >= 0) drawLayer(cr, layer);
}
void drawLockOverlay(cairo_t* cr, bool twice) {
    // The first chain runs from top-left to bottom-right, and the second, when twice is set, along
    // the other diagonal. The padlock at (24, 31) is red for a double lock and gold for a single
    // one.
    Rgb steel = hex(0xB8C4D4);
    chain(cr, 3, 5, 45, 43, steel);
    if (twice) chain(cr, 45, 5, 3, 43, steel);
    padlock(cr, 24, 31, twice ? hex(0xC0202C) : hex(0xE0A92A));
}

void addBoardJobs(std::vector<Job>& jobs) {
    jobs.push_back({"cells", [](const Output& out) {
                        // The cells job writes the bare plate, then for each of the four layers
                        // both the layer alone and, under data\fx, a piece copy. The piece copy
                        // gets an opaque rounded body in that layer's colour under the layer.
                        Canvas f(kCell, kCell);
                        field(f.cr);
                        out.write("data\\field.tga", f, Format::Tga32);
                        static const char* names[4] = {"cell0", "cell1", "cell_score", "cell_wand"};
                        for (int l = 0; l < 4; ++l) {
                            Canvas c(kCell, kCell);
                            drawLayer(c.cr, l);
                            out.write(std::string("data\\") + names[l] + ".tga", c, Format::Tga32);
                            // The falling piece is drawn rotated, where only opaque texels show: give it a
                            // body.
                            static const uint32_t body[4] = {0x6E9CD8, 0x4A78C0, 0xB07818, 0x7A2AB0};
                            Canvas piece(kCell, kCell);
                            roundedRect(piece.cr, 2, 2, 44, 44, 7);
                            setRgb(piece.cr, hex(body[l]));
                            cairo_fill(piece.cr);
                            drawLayer(piece.cr, l);
                            out.write(std::string("data\\fx\\") + names[l] + ".tga", piece, Format::Tga32);
                        }
                        lockOverlay(out, "data\\locked0.tga", false);
                        lockOverlay(out, "data\\locked1.tga", true);
                    }});
    jobs.push_back({"select", selection});
    jobs.push_back({"teleport", teleport});
    jobs.push_back({"tiles", [](const Output& out) {
                        // The loop bound 20 matches the size of kTiles; each index writes its own
                        // numbered file.
                        for (int t = 0; t < 20; ++t) tile(out, t);
                    }});
    jobs.push_back({"hud", [](const Output& out) {
                        hintBubble(out);
                        timeBarLit(out);
                        collector(out);
                    }});
}

} // namespace art
