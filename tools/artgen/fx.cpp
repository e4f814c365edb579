// Effect pictures (sparks, gems, glows, the splash ring, chunks, confetti) and the pointers.
// Pictures drawn additively are stored with their colour already weighed by alpha, so black
// adds nothing; every strip plays once over the particle's life.
#include <cmath>
#include <cstdio>

#include "art.h"

namespace art {
namespace {

const uint32_t kKindColours[8] = {0xFF4040, 0x4A8CFF, 0x3CD860, 0xFFD840,
                                  0xB060FF, 0xFF9A30, 0x40E0F0, 0xFF70C0};

void sparkStrip(const Output& out, int k) {
    Canvas c(24, 24, 6);
    // Kinds 0 to 6 take their own entry from kKindColours; kind 7, and any kind from 8 up, take a
    // pale cream instead.
    Rgb col = k < 8 && k != 7 ? hex(kKindColours[k]) : hex(0xFFF2C0);
    for (int f = 0; f < 6; ++f) {
        // life falls from 1 at frame 0 to 1/6 at frame 5 and never reaches zero, so the last frame
        // still shows a faint spark. At frame 0 the glow has radius 11 and alpha 1.0; at frame 5
        // it has radius about 6.8 and alpha about 0.33.
        double life = 1.0 - f / 6.0;
        c.beginFrame(f);
        radialGlow(c.cr, 12, 12, 6 + 5 * life, col, 0.8 * life + 0.2);
        // The four-pointed star shrinks from outer radius 11 to about 4.3 over the strip, and
        // turns 0.25 rad per frame.
        starPath(c.cr, 12, 12, 3 + 8 * life, 1 + 0.8 * life, 4, -kPi / 2 + f * 0.25);
        setRgb(c.cr, lighter(col, 0.55), 0.5 + 0.5 * life);
        cairo_fill(c.cr);
        radialGlow(c.cr, 12, 12, 3 + 2 * life, {1, 1, 1}, 0.9 * life + 0.1);
        c.endFrame();
    }
    char path[32];
    // The 32-byte buffer holds the path for the spark kinds 0 to 7 that addFxJobs passes.
    std::snprintf(path, sizeof path, "data\\fx\\spark%d.tga", k);
    out.write(path, c, Format::Tga32Add);
}

void diamondStrip(const Output& out, int d, bool big) {
    // Index 0 is never read, because addFxJobs passes d from 1 to 4 only.
    static const uint32_t colours[5] = {0, 0x7FE8FF, 0xFF3A5C, 0x3AE07A, 0xC070FF};
    int size = big ? 36 : 24;
    Canvas c(size, size, 15);
    for (int f = 0; f < 15; ++f) {
        c.beginFrame(f);
        // turn covers one full revolution in steps of f/15. A sixteenth frame would match frame 0,
        // so the strip loops without a jump.
        double turn = 2 * kPi * f / 15.0;
        drawGem(c.cr, size / 2.0, size / 2.0 + 1, size * 0.42, hex(colours[d]), turn);
        // a glint that flashes once per turn
        double flash = std::max(0.0, std::cos(turn));
        radialGlow(c.cr, size * 0.36, size * 0.34, size * 0.18, {1, 1, 1}, 0.9 * flash * flash);
        c.endFrame();
    }
    char path[40];
    std::snprintf(path, sizeof path, big ? "data\\fx\\diamond_big%d.tga" : "data\\fx\\diamond_small%d.tga",
                  d);
    out.write(path, c, Format::Tga32);
}

void glows(const Output& out) {
    Canvas g(64, 64);
    radialGlow(g.cr, 32, 32, 31, hex(0xFFD070), 0.85);
    radialGlow(g.cr, 32, 32, 14, hex(0xFFF6D8), 0.8);
    out.write("data\\fx\\glow.tga", g, Format::Tga32Add);
    // Two five-frame ring strips follow, green when which is 0 and blue when which is 1.
    for (int which = 0; which < 2; ++which) {
        Canvas c(80, 80, 5);
        Rgb col = which ? hex(0x4A90FF) : hex(0x40E070);
        for (int f = 0; f < 5; ++f) {
            // t runs from 0 to exactly 1 across the five frames. fade falls from 1 to 0.25, so the
            // final ring is still faintly visible.
            double t = f / 4.0, fade = 1 - 0.75 * t;
            c.beginFrame(f);
            radialGlow(c.cr, 40, 40, 20 + 19 * t, col, 0.9 * fade);
            // The ring grows from radius 12 to 36, which stays inside the 80-pixel frame.
            cairo_arc(c.cr, 40, 40, 12 + 24 * t, 0, 2 * kPi);
            setRgb(c.cr, lighter(col, 0.6), 0.7 * fade);
            cairo_set_line_width(c.cr, 3 - 1.5 * t);
            cairo_stroke(c.cr);
            radialGlow(c.cr, 40, 40, 10, {1, 1, 1}, 0.7 * fade);
            c.endFrame();
        }
        out.write(which ? "data\\fx\\glow_blue.tga" : "data\\fx\\glow_green.tga", c, Format::Tga32Add);
    }
}

void splash(const Output& out) {
    Canvas c(64, 64, 8);
    for (int f = 0; f < 8; ++f) {
        // Across eight frames, t = f/7 reaches 1 and fade drops to 0.15. The ring's line width
        // goes from 4.8 to about 1.4, and its radius from 6 to 30.
        double t = f / 7.0, fade = 1 - 0.85 * t;
        c.beginFrame(f);
        radialGlow(c.cr, 32, 32, 10 + 12 * t, hex(0xCFE8FF), 0.7 * fade);
        cairo_arc(c.cr, 32, 32, 6 + 24 * t, 0, 2 * kPi);
        setRgb(c.cr, {1, 1, 1}, 0.85 * fade);
        cairo_set_line_width(c.cr, 4 * fade + 0.8);
        cairo_stroke(c.cr);
        // Eight droplets sit at 45-degree steps, offset by 0.3 rad. They travel outward from
        // radius 8 to 31 as the ring spreads.
        for (int i = 0; i < 8; ++i) {
            double a = i * kPi / 4 + 0.3;
            double r = 8 + 23 * t;
            radialGlow(c.cr, 32 + r * std::cos(a), 32 + r * std::sin(a), 3.5 * fade + 1, {1, 1, 0.9},
                       0.9 * fade);
        }
        c.endFrame();
    }
    out.write("data\\fx\\splash.tga", c, Format::Tga32Add);
}

void chunks(const Output& out) {
    static const double shard[][2] = {{3, 6}, {9, 2}, {14, 7}, {12, 13}, {5, 14}};
    for (int i = 0; i < 3; ++i) {
        Canvas c(16, 16);
        cairo_move_to(c.cr, shard[0][0], shard[0][1]);
        // For i == 1 the corner points are mirrored about x = 8 (16 - x), so chunk1 is the mirror
        // image of chunk0.
        for (auto& p : shard) cairo_line_to(c.cr, i == 1 ? 16 - p[0] : p[0], p[1]);
        cairo_close_path(c.cr);
        if (i < 2) {
            Rgb col = i ? hex(0xA8E0FF) : hex(0xFFD060);
            fillLit(c.cr, col, 2, 2, 14, 14, 0.5, 0.2);
            setRgb(c.cr, {1, 1, 1}, 0.8);
            cairo_set_line_width(c.cr, 0.8);
            cairo_stroke(c.cr);
            out.write(i ? "data\\fx\\chunk1.tga" : "data\\fx\\chunk0.tga", c, Format::Tga32Add);
        } else {
            fillLit(c.cr, hex(0x3B3540), 2, 2, 14, 14, 0.3, 0.5);
            setRgb(c.cr, hex(0x120E14));
            cairo_set_line_width(c.cr, 1);
            cairo_stroke(c.cr);
            cairo_move_to(c.cr, 6, 7);
            cairo_line_to(c.cr, 9, 10);
            setRgb(c.cr, hex(0xFF7A2A), 0.8);
            cairo_stroke(c.cr);
            out.write("data\\fx\\chunk2.tga", c, Format::Tga32);
        }
    }
}

// A paper piece tumbling in the air: it turns about its long axis and spins slowly.
void confetti(const Output& out, int k, bool big) {
    // Entries 0 and 3 are zero. addFxJobs only passes kinds 1, 2, 4, 5 and 6.
    static const uint32_t colours[7] = {0, 0xE8283A, 0xF6C431, 0, 0x3A7CF0, 0x2EB85A, 0xF2F2FF};
    int size = big ? 16 : 10;
    Canvas c(size, size, 15);
    Rgb col = hex(colours[k]);
    for (int f = 0; f < 15; ++f) {
        double t = f / 15.0;
        // flip makes one full cosine cycle over the 15 frames. When it is positive the front
        // colour shows; otherwise the darkened back shows.
        double flip = std::cos(2 * kPi * t);
        c.beginFrame(f);
        cairo_translate(c.cr, size / 2.0, size / 2.0);
        // The piece rotates by half a turn over the strip, plus k radians so each colour starts at
        // a different angle. The rectangle is centred and looks the same after half a turn, so the
        // loop stays seamless.
        cairo_rotate(c.cr, 2 * kPi * t * 0.5 + k);
        // The 0.12 floor keeps the piece from shrinking to zero height. At frame 4, flip is about
        // -0.10, so it is clamped to 0.12 and the back face shows.
        cairo_scale(c.cr, 1, std::max(0.12, std::fabs(flip)));
        double w = size * 0.8, h = size * 0.45;
        cairo_rectangle(c.cr, -w / 2, -h / 2, w, h);
        Rgb face = flip > 0 ? col : darker(col, 0.3);
        setRgb(c.cr, lighter(face, 0.15 * std::fabs(flip)));
        cairo_fill_preserve(c.cr);
        setRgb(c.cr, darker(col, 0.5), 0.6);
        cairo_set_line_width(c.cr, 0.6);
        cairo_stroke(c.cr);
        c.endFrame();
    }
    char path[40];
    std::snprintf(path, sizeof path, big ? "data\\fx\\konfeti_big%d.tga" : "data\\fx\\konfeti_small%d.tga",
                  k);
    out.write(path, c, Format::Tga32);
}

// The pointer arrow, its tip at (tx, ty), in a given scale.
void arrowPath(cairo_t* cr, double tx, double ty, double s) {
    // At s = 1 the outline reaches 13.6 pixels right of the tip and 22.5 pixels below it.
    cairo_move_to(cr, tx, ty);
    cairo_line_to(cr, tx, ty + 19 * s);
    cairo_line_to(cr, tx + 4.6 * s, ty + 14.8 * s);
    cairo_line_to(cr, tx + 8.2 * s, ty + 22.5 * s);
    cairo_line_to(cr, tx + 11.2 * s, ty + 21 * s);
    cairo_line_to(cr, tx + 7.6 * s, ty + 13.6 * s);
    cairo_line_to(cr, tx + 13.6 * s, ty + 13.2 * s);
    cairo_close_path(cr);
}

void drawArrow(cairo_t* cr, double tx, double ty, double s, bool shadow) {
    // The shadow is filled first, offset by (2, 2.5), so that the arrow drawn next covers all of
    // it except the rim.
    if (shadow) {
        arrowPath(cr, tx + 2, ty + 2.5, s);
        setRgb(cr, {0, 0, 0.05}, 0.35);
        cairo_fill(cr);
    }
    arrowPath(cr, tx, ty, s);
    fillLit(cr, hex(0xF6CC4C), tx, ty, tx + 12 * s, ty + 22 * s, 0.5, 0.3);
    setRgb(cr, hex(0x5A1810));
    // The outline stays 1.3 wide up to s = 1.25 and thickens beyond that. For the pointer's s =
    // 1.15, 0.8 * s is 0.92, so the width stays 1.3.
    cairo_set_line_width(cr, 1.3 * std::max(1.0, s * 0.8));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // a red stripe like a candy cane
    cairo_move_to(cr, tx + 1.8 * s, ty + 7 * s);
    cairo_line_to(cr, tx + 6.5 * s, ty + 11.5 * s);
    setRgb(cr, hex(0xD42030), 0.9);
    cairo_set_line_width(cr, 1.6 * s);
    cairo_stroke(cr);
}

void pointers(const Output& out) {
    // the game's drawn pointer: tip at (19, 19), a twinkle at the tip
    Canvas cur(48, 48);
    radialGlow(cur.cr, 19, 19, 9, hex(0xFFF0B0), 0.7);
    drawArrow(cur.cr, 19, 19, 1.15, true);
    starPath(cur.cr, 19, 19, 5, 1.2, 4);
    setRgb(cur.cr, {1, 1, 1}, 0.95);
    cairo_fill(cur.cr);
    // The matte colour passed here is the same dark red as the arrow's outline.
    out.write("data\\custom_cursor.jpg", cur, Format::JpegAlpha, hex(0x5A1810));

    // the magic wand: the star at the hotspot (13, 13), the stick down to the bottom right
    Canvas wand(48, 48);
    cairo_t* cr = wand.cr;
    // The dark stick is stroked first with round caps. The striped bands drawn next use butt caps
    // and are 4.5 long on a 5-pixel pitch, which leaves thin dark seams between them.
    cairo_move_to(cr, 17, 17);
    cairo_line_to(cr, 42, 42);
    setRgb(cr, hex(0x201018));
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_move_to(cr, 17 + i * 5, 17 + i * 5);
        cairo_line_to(cr, 21.5 + i * 5, 21.5 + i * 5);
        setRgb(cr, (i % 2) ? hex(0xF4F4F8) : hex(0x7A3AD0));
        cairo_set_line_width(cr, 3.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr);
    }
    // The glow and the star come after the stick, so the star covers its upper end.
    radialGlow(cr, 13, 13, 13, hex(0xFFE080), 0.8);
    starPath(cr, 13, 13, 10, 4.2, 5);
    fillLit(cr, hex(0xFFD640), 3, 3, 23, 23, 0.6, 0.2);
    setRgb(cr, hex(0x7A4A08));
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    for (auto [x, y, r] : {std::tuple{26.0, 6.0, 2.6}, {6.0, 27.0, 2.2}, {30.0, 15.0, 1.6}}) {
        starPath(cr, x, y, r * 1.8, r * 0.5, 4);
        setRgb(cr, {1, 1, 0.9});
        cairo_fill(cr);
    }
    out.write("data\\magic_wand.tga", wand, Format::Tga32);

    // the window's own pointer file
    Canvas win(32, 32);
    // The tip at (1.5, 1.5) lies in pixel (1, 1), which are the values passed to encodeCursor.
    drawArrow(win.cr, 1.5, 1.5, 1.0, true);
    out.writeBytes("DATA\\game.cur", encodeCursor(win, 1, 1));
    recordForSheet("DATA\\game.cur", win);
}

} // namespace

void addFxJobs(std::vector<Job>& jobs) {
    // Each job pairs a name with a callable that receives the Output. This job writes eight spark
    // strips.
    jobs.push_back({"sparks", [](const Output& out) {
                        for (int k = 0; k < 8; ++k) sparkStrip(out, k);
                    }});
    jobs.push_back({"diamonds", [](const Output& out) {
                        // Gem colours 1 to 4 are each drawn at both sizes, giving eight strips.
                        for (int d = 1; d <= 4; ++d) {
                            diamondStrip(out, d, false);
                            diamondStrip(out, d, true);
                        }
                    }});
    jobs.push_back({"glows", [](const Output& out) {
                        glows(out);
                        splash(out);
                        chunks(out);
                    }});
    jobs.push_back({"confetti", [](const Output& out) {
                        // The five confetti colours are each drawn at both sizes, giving ten
                        // strips.
                        for (int k : {1, 2, 4, 5, 6}) {
                            confetti(out, k, true);
                            confetti(out, k, false);
                        }
                    }});
    jobs.push_back({"pointers", pointers});
}

} // namespace art
