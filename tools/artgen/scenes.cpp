// Winter night scenes: the six episode backgrounds, the puzzle and cube backgrounds, the side
// panels of the game screen, and the quest decorations that are built up one level at a time
// (a tree dressed, a snowman built, a gingerbread house, a stack of presents, a snow castle, a
// festive cake), each with the ghost of its finished shape.
#include <cmath>
#include <cstdio>
#include <functional>

#include "art.h"
#include "tests/content/manifest.h"

namespace art {

namespace {
// Each look keeps its four colours as packed 0xRRGGBB values that winterScene turns into Rgb
// through hex(); the feature number alone decides which extras are drawn, so two looks with the
// same feature differ only in colour.
struct SceneLook {
    uint32_t skyTop, skyBottom, hills, accent;
    int feature; // 0 forest, 1 village, 2 lake, 3 mountains, 4 aurora, 5 castle, 6 candy, 7 roofs
};
// One look per quest episode (Snowy Woods, Toy Workshop, Candy Lane, Frozen Lake, Starlit Roofs,
// North Pole), then the puzzle and the cube backgrounds.
const SceneLook kLooks[8] = {
    {0x071238, 0x2C4C9A, 0xDCE8FA, 0xFFD27A, 0}, {0x0A0F30, 0x3A3A8C, 0xE6ECFA, 0xFFC060, 1},
    {0x1A0C38, 0x6A3A8A, 0xF6E6F2, 0xFF90C0, 6}, {0x041C34, 0x1E5A86, 0xD8F0FA, 0x7CFFC8, 2},
    {0x050A26, 0x263C7A, 0xE4EAF8, 0xFFD890, 7}, {0x0B0A2C, 0x3C2A70, 0xEAE6F8, 0x60FFB0, 5},
    {0x03122A, 0x154064, 0xDDEEF6, 0x60FFB0, 4}, {0x101040, 0x304A9A, 0xE2E8FA, 0xA0D0FF, 3},
};

// Builds one open path, a shaft from base up to base-h and then an arc from angle pi round to 0 of
// radius 0.16h, which bends the crook over the top and down to the right. The path is stroked
// twice: stroke_preserve keeps it for a narrower white stroke inside the wider dark one, which
// leaves a thin rim.
void candyCane(cairo_t* cr, double x, double base, double h) {
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, base - h);
    cairo_arc(cr, x + h * 0.16, base - h, h * 0.16, kPi, 0);
    setRgb(cr, hex(0x5A0C14), 0.6);
    cairo_set_line_width(cr, h * 0.11);
    cairo_stroke_preserve(cr);
    setRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, h * 0.08);
    cairo_stroke(cr);
    // Six short diagonal stripes are all collected into one path and stroked once; with h = 100
    // they sit 8, 24, 40, 56, 72 and 88 px above the base.
    for (int i = 0; i < 6; ++i) {
        double y = base - h * (0.08 + i * 0.16);
        cairo_move_to(cr, x - h * 0.04, y);
        cairo_line_to(cr, x + h * 0.04, y - h * 0.05);
    }
    setRgb(cr, hex(0xE02030));
    cairo_set_line_width(cr, h * 0.035);
    cairo_stroke(cr);
}

// Close rooftops across the bottom of the scene: gables with snow, chimneys, lit windows.
void rooftops(cairo_t* cr, double w, double h, Random& rnd) {
    // Starting at -20 lets the first building run past the left edge, and the loop stops only once
    // x reaches w, so the last building always runs past the right edge.
    double x = -20;
    while (x < w) {
        // Each building is 16% to 24% of the width wide, and its roof apex lies between 60% and
        // 72% of the height down; the random draws come in a fixed order, so the same generator
        // state gives the same skyline.
        double rw = w * (0.16 + 0.08 * rnd.unit()), top = h * (0.6 + 0.12 * rnd.unit());
        Rgb wall = mix(hex(0x1A1638), hex(0x2A2450), rnd.unit());
        // The wall starts just under the eaves and is h tall, so it always reaches past the bottom
        // of the scene whatever top was chosen.
        cairo_rectangle(cr, x, top + rw * 0.3, rw, h);
        setRgb(cr, wall);
        cairo_fill(cr);
        // The chimney sits 60% to 80% across its building, and its top starts above the roof apex
        // so the snowy roof drawn next covers its foot.
        double cx = x + rw * (0.6 + 0.2 * rnd.unit());
        cairo_rectangle(cr, cx, top - rw * 0.05, rw * 0.1, rw * 0.3);
        setRgb(cr, darker(wall, 0.2));
        cairo_fill(cr);
        radialGlow(cr, cx + rw * 0.05, top - rw * 0.15, rw * 0.12, {0.8, 0.84, 0.92}, 0.35);
        // The snowy roof overhangs the wall by 6% of the width on each side, and its eaves at top
        // + 0.32rw fall below the wall's top edge at top + 0.3rw, so no gap shows between roof and
        // wall.
        cairo_move_to(cr, x - rw * 0.06, top + rw * 0.32);
        cairo_line_to(cr, x + rw / 2, top);
        cairo_line_to(cr, x + rw * 1.06, top + rw * 0.32);
        cairo_close_path(cr);
        setRgb(cr, hex(0xEEF3FF));
        cairo_fill(cr);
        for (int i = 0; i < 2; ++i) {
            double wx = x + rw * (0.22 + 0.38 * i), wy = top + rw * 0.45;
            radialGlow(cr, wx + rw * 0.08, wy + rw * 0.1, rw * 0.25, hex(0xFFB040), 0.35);
            cairo_rectangle(cr, wx, wy, rw * 0.16, rw * 0.2);
            // Roughly three windows in four come out lit; the glow is drawn before the pane, so a
            // dark pane still has the warm halo around it.
            setRgb(cr, rnd.unit() < 0.75 ? hex(0xFFD070) : hex(0x3A3050));
            cairo_fill(cr);
        }
        // Stepping by 0.92 of the width makes each building overlap the previous one by 8%, and
        // the newer building is painted over it.
        x += rw * 0.92;
    }
}

// Three triangular tiers, each wider and lower than the one before and painted over it. With h =
// 100 the tiers run from base-100 to base-44 (half width 20), base-75 to base-28 (30) and base-50
// to base-12 (40).
void pine(cairo_t* cr, double x, double base, double h, Rgb col, double snow) {
    for (int tier = 0; tier < 3; ++tier) {
        double top = base - h + tier * h * 0.25, bottom = base - h * 0.12 - (2 - tier) * h * 0.16;
        double half = h * (0.2 + tier * 0.1);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + half, bottom);
        cairo_line_to(cr, x - half, bottom);
        cairo_close_path(cr);
        setRgb(cr, col);
        cairo_fill(cr);
        // A snow value of zero or less skips the highlight; otherwise it is the alpha of a small
        // wedge on each tier's upper slope.
        if (snow > 0) {
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + half * 0.45, top + (bottom - top) * 0.45);
            cairo_line_to(cr, x - half * 0.2, top + (bottom - top) * 0.4);
            cairo_close_path(cr);
            setRgb(cr, {0.92, 0.96, 1}, snow);
            cairo_fill(cr);
        }
    }
    // The trunk runs from base-0.13h to the base, so it starts just above the lowest tier's bottom
    // edge at base-0.12h and shows no gap.
    cairo_rectangle(cr, x - h * 0.04, base - h * 0.13, h * 0.08, h * 0.13);
    setRgb(cr, darker(col, 0.3));
    cairo_fill(cr);
}

// The roof triangle is h wide plus 12% of w on each side and 0.5w tall, painted after the wall so
// it covers the wall's top edge. Each of the two windows draws once from rnd, so the caller's
// generator advances by exactly two per house.
void house(cairo_t* cr, double x, double base, double w, double h, Random& rnd) {
    Rgb wall = hex(0x2A2040);
    cairo_rectangle(cr, x, base - h, w, h);
    setRgb(cr, wall);
    cairo_fill(cr);
    cairo_move_to(cr, x - w * 0.12, base - h);
    cairo_line_to(cr, x + w / 2, base - h - w * 0.5);
    cairo_line_to(cr, x + w * 1.12, base - h);
    cairo_close_path(cr);
    setRgb(cr, hex(0xE8F0FF));
    cairo_fill(cr);
    for (int i = 0; i < 2; ++i) {
        double wx = x + w * (0.2 + 0.4 * i), wy = base - h * 0.7;
        radialGlow(cr, wx + w * 0.1, wy + h * 0.15, w * 0.35, hex(0xFFB040), 0.35);
        cairo_rectangle(cr, wx, wy, w * 0.2, h * 0.3);
        setRgb(cr, rnd.unit() < 0.8 ? hex(0xFFD070) : hex(0xFF9A40));
        cairo_fill(cr);
    }
}

// Three ribbons start at 12%, 20% and 28% of the height. The upper edge is traced left to right
// through 11 sine points and the lower edge back right to left about 0.1h lower, with a shifted
// phase so the ribbon's thickness varies.
void aurora(cairo_t* cr, double w, double h, Rgb col, double alpha) {
    for (int band = 0; band < 3; ++band) {
        double y0 = h * (0.12 + band * 0.08);
        cairo_move_to(cr, 0, y0);
        for (int i = 0; i <= 10; ++i)
            cairo_line_to(cr, w * i / 10.0, y0 + std::sin(i * 0.9 + band) * h * 0.05);
        for (int i = 10; i >= 0; --i)
            cairo_line_to(cr, w * i / 10.0, y0 + h * 0.1 + std::sin(i * 0.9 + band + 0.7) * h * 0.04);
        cairo_close_path(cr);
        // The vertical gradient runs from transparent at the top, up to alpha at 60% and back to
        // transparent, so each ribbon has soft edges above and below.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y0 - h * 0.05, 0, y0 + h * 0.15);
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.6, col.r, col.g, col.b, alpha);
        cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// A closed polygon from the bottom-left corner along a 21-point ridge to the bottom-right corner.
// The ridge is a main wave of amplitude amp moved by phase plus a smaller ripple at 0.3amp that
// ignores phase, so two calls with different phases still share the ripple.
void hills(cairo_t* cr, double w, double h, double y, double amp, Rgb col, double phase) {
    cairo_move_to(cr, 0, h);
    for (int i = 0; i <= 20; ++i)
        cairo_line_to(cr, w * i / 20.0, y + std::sin(i * 0.5 + phase) * amp + std::sin(i * 1.3) * amp * 0.3);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // The fill runs from col at the highest possible crest (y-amp) down to col blended 45% toward
    // a blue at the bottom edge, which darkens the slopes toward the viewer.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - amp, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, col.r, col.g, col.b);
    Rgb d = mix(col, hex(0x6070B0), 0.45);
    cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}
// A soft darkening where the board lies, so the gifts stay the brightest things.
void calmBoardArea(cairo_t* cr, double w, double h) {
    // The darkening is centred at 60% across and 45% down. It holds alpha 0.45 out to radius 0.1h
    // and fades to nothing by radius 0.6h, so cairo_paint leaves the edges of the scene untouched.
    cairo_pattern_t* v = cairo_pattern_create_radial(w * 0.6, h * 0.45, h * 0.1, w * 0.6, h * 0.45, h * 0.6);
    cairo_pattern_add_color_stop_rgba(v, 0, 0.02, 0.03, 0.10, 0.45);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.02, 0.03, 0.10, 0.0);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}
} // namespace

// A winter night scene filling w x h: sky, stars, moon, the look's feature, hills and snow.
void winterScene(cairo_t* cr, double w, double h, int look, uint32_t seed, bool calmCentre, double moonX) {
    // Callers pass look 0 to 5 for the episodes and 6 and 7 for the puzzle and cube screens; look
    // % 8 wraps any larger value back into the table.
    const SceneLook& L = kLooks[look % 8];
    // Every random choice below comes from this one generator in a fixed order. The same seed
    // therefore always gives the same picture, and inserting a new draw changes everything drawn
    // after it.
    Random rnd(seed);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb a = hex(L.skyTop), b = hex(L.skyBottom);
    cairo_pattern_add_color_stop_rgb(sky, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, b.r, b.g, b.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The star count follows the area: 620 x 570 / 1800 gives 196 stars, all kept in the top 65%
    // of the height.
    for (int i = 0; i < int(w * h / 1800); ++i) {
        double sx = rnd.unit() * w, sy = rnd.unit() * h * 0.65, r = 0.5 + rnd.unit() * 1.1;
        radialGlow(cr, sx, sy, r * 2.2, {1, 1, 0.95}, 0.35 + 0.5 * rnd.unit());
    }
    Rgb accent = hex(L.accent);
    // Features 2, 4 and 5 get the aurora, which with this table means the lake, aurora and castle
    // looks.
    if (L.feature == 2 || L.feature == 4 || L.feature == 5) aurora(cr, w, h, accent, 0.32);
    if (L.feature == 7) // the starlit sky: a few big bright stars over the roofs
        for (int i = 0; i < int(w * h / 20000) + 3; ++i) {
            double sx = rnd.unit() * w, sy = rnd.unit() * h * 0.5, r = 3 + 4 * rnd.unit();
            radialGlow(cr, sx, sy, r * 2, hex(0xFFF0C0), 0.5);
            starPath(cr, sx, sy, r, r * 0.25, 4);
            setRgb(cr, {1, 1, 0.92});
            cairo_fill(cr);
        }
    // The random x is drawn even when moonX overrides it, so the rest of the random sequence, and
    // with it every later feature, stays the same whichever moon position is asked for.
    double mx = w * (0.2 + 0.6 * rnd.unit()), my = h * 0.16;
    // A moonX of zero or more sets the moon's centre at that fraction of the width; a negative
    // value keeps the random position.
    if (moonX >= 0) mx = w * moonX;
    radialGlow(cr, mx, my, h * 0.12, hex(0xFFF4D0), 0.35);
    // a crescent: the moon's disc less a disc shifted toward the top right
    cairo_save(cr);
    // With the even-odd rule, the clip covers only the points inside exactly one of the two
    // circles. The second disc pokes out past the moon's rim (its centre is 0.019h away and its
    // radius 0.031h, which together exceed 0.035h), so the clip alone is not a crescent.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, mx, my, h * 0.035, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, mx + h * 0.016, my - h * 0.01, h * 0.031, 0, 2 * kPi);
    cairo_clip(cr);
    // Filling the moon's own disc through that clip drops the part of the shifted disc outside the
    // moon and leaves only the crescent; cairo_restore then clears both the clip and the fill
    // rule.
    cairo_arc(cr, mx, my, h * 0.035, 0, 2 * kPi);
    setRgb(cr, hex(0xFFF6DC));
    cairo_fill(cr);
    cairo_restore(cr);
    // Four peaks with their bases on the line at 0.7h, starting at -5%, 25%, 55% and 85% of the
    // width and each 35% wide, so neighbours overlap; the heights alternate 0.25h and 0.33h.
    // cairo_fill closes the open triangles by itself.
    if (L.feature == 3) {
        for (int i = 0; i < 4; ++i) {
            double px = w * (i * 0.3 - 0.05), pw = w * 0.35, ph = h * (0.25 + 0.08 * (i % 2));
            cairo_move_to(cr, px, h * 0.7);
            cairo_line_to(cr, px + pw / 2, h * 0.7 - ph);
            cairo_line_to(cr, px + pw, h * 0.7);
            setRgb(cr, mix(b, hex(0x8080C0), 0.3));
            cairo_fill(cr);
            cairo_move_to(cr, px + pw / 2, h * 0.7 - ph);
            cairo_line_to(cr, px + pw * 0.62, h * 0.7 - ph * 0.7);
            cairo_line_to(cr, px + pw * 0.4, h * 0.7 - ph * 0.75);
            setRgb(cr, {0.95, 0.97, 1}, 0.9);
            cairo_fill(cr);
        }
    }
    // Three towers stand at cx-0.11w, cx and cx+0.11w, with the middle one 0.3h tall and the side
    // ones 0.2h. Each tower's body, pointed roof and the joining wall all go into one path and are
    // filled once in a single colour.
    if (L.feature == 5) {
        double cx = w * 0.62, base = h * 0.68;
        for (int t = -1; t <= 1; ++t) {
            double tw = w * 0.07, th = h * (t == 0 ? 0.3 : 0.2);
            cairo_rectangle(cr, cx + t * w * 0.11 - tw / 2, base - th, tw, th);
            cairo_move_to(cr, cx + t * w * 0.11 - tw * 0.7, base - th);
            cairo_line_to(cr, cx + t * w * 0.11, base - th - tw * 1.3);
            cairo_line_to(cr, cx + t * w * 0.11 + tw * 0.7, base - th);
        }
        cairo_rectangle(cr, cx - w * 0.11, base - h * 0.12, w * 0.22, h * 0.12);
        setRgb(cr, hex(0x342C66));
        cairo_fill(cr);
        // snow on the roofs
        for (int t = -1; t <= 1; ++t) {
            // The tower sizes are computed again here, so they must stay equal to the ones in the
            // loop above or the snow caps will no longer sit on the roof tips.
            double tw = w * 0.07, th = h * (t == 0 ? 0.3 : 0.2), tx = cx + t * w * 0.11;
            cairo_move_to(cr, tx, base - th - tw * 1.3);
            cairo_line_to(cr, tx + tw * 0.45, base - th - tw * 0.45);
            cairo_line_to(cr, tx - tw * 0.45, base - th - tw * 0.45);
            cairo_close_path(cr);
        }
        setRgb(cr, {0.93, 0.96, 1}, 0.9);
        cairo_fill(cr);
        // Six small glows are spread 0.035w apart around the castle's centre, cycling through
        // three heights. Their radius is a fixed 4 px, so it does not scale with the scene.
        for (int i = 0; i < 6; ++i)
            radialGlow(cr, cx + (i - 2.5) * w * 0.035, base - h * (0.06 + 0.08 * (i % 3)), 4, hex(0xFFC860),
                       0.9);
    }
    // The rooftops feature replaces both hill layers and all the pines. It still draws the
    // snowfall and the calm area itself before returning, because the shared tail below is
    // skipped.
    if (L.feature == 7) {
        rooftops(cr, w, h, rnd);
        snowfall(cr, rnd, 0, 0, w, h, int(w * h / 2500), 2.2, 0.75);
        if (calmCentre) calmBoardArea(cr, w, h);
        return;
    }
    // The far hills lie at 0.72h with a 0.035h swell, their colour blended 35% toward the sky's
    // bottom colour so they recede; the phase is random between 0 and 6.
    hills(cr, w, h, h * 0.72, h * 0.035, mix(hex(L.hills), b, 0.35), rnd.unit() * 6);
    // Fourteen pines stand along the far ridge with their bases between 0.76h and 0.80h, heights
    // 0.1h to 0.22h, and the same sky blend.
    if (L.feature == 0 || L.feature == 4 || L.feature == 5)
        for (int i = 0; i < 14; ++i) {
            double px = rnd.unit() * w, ph = h * (0.1 + 0.12 * rnd.unit());
            pine(cr, px, h * 0.76 + rnd.unit() * h * 0.04, ph, mix(hex(0x0E2A2A), b, 0.25), 0.8);
        }
    // Six houses start at 4% of the width and step by 16.5%; the last starts at 86.5%, and even at
    // its widest (11%) it ends by 97.5%, inside the scene.
    if (L.feature == 1 || L.feature == 6)
        for (int i = 0; i < 6; ++i)
            house(cr, w * (0.04 + i * 0.165), h * 0.78, w * (0.08 + 0.03 * rnd.unit()),
                  h * (0.07 + 0.03 * rnd.unit()), rnd);
    // A translucent strip from 0.8h to 0.9h is drawn between the two hill layers, so the near
    // hills at 0.86h cover its lower part and only an upper band of ice stays visible.
    if (L.feature == 2) {
        cairo_save(cr);
        cairo_scale(cr, 1, 1);
        cairo_rectangle(cr, 0, h * 0.8, w, h * 0.1);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, h * 0.8, 0, h * 0.9);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.7, 0.85, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.4, 0.6, 0.9, 0.25);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
    // The near hills use the look's own hill colour with no sky blend, so they read as closer than
    // the far row.
    hills(cr, w, h, h * 0.86, h * 0.025, hex(L.hills), rnd.unit() * 6);
    // Seven canes 0.16h tall are spaced 15% of the width apart, with every other base 0.02h lower.
    if (L.feature == 6)
        for (int i = 0; i < 7; ++i)
            candyCane(cr, w * (0.05 + i * 0.15), h * (0.95 + 0.02 * (i % 2)), h * 0.16);
    // Only two foreground pines are drawn for the candy look, so they hide less of the canes;
    // every other look gets five.
    for (int i = 0; i < (L.feature == 6 ? 2 : 5); ++i)
        pine(cr, rnd.unit() * w, h * 0.93 + rnd.unit() * h * 0.05, h * (0.14 + 0.08 * rnd.unit()),
             hex(0x163C32), 0.9);
    // The flake count grows with the area, 141 for 620 x 570; it is drawn after the scenery so
    // flakes fall in front of everything.
    snowfall(cr, rnd, 0, 0, w, h, int(w * h / 2500), 2.2, 0.75);
    // This runs last, so the darkening also dims any flakes over the board area.
    if (calmCentre) calmBoardArea(cr, w, h);
}

// A tall ornate panel: navy plate, gold frame, holly at the top, snowflakes.
void sidePanel(cairo_t* cr, double w, double h, Rgb tint, uint32_t seed) {
    // A diagonal gradient from a lighter navy at the top-left to a darker one at the bottom-right,
    // with the tint blended in at 25% and 12%, so each panel's tint shows mostly near the top.
    Random rnd(seed);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    Rgb a = mix(hex(0x1C2C64), tint, 0.25), b = mix(hex(0x080E2A), tint, 0.12);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // For a 150 x 570 panel the count works out to 57.
    snowfall(cr, rnd, 0, 0, w, h, int(w * h / 1500), 1.5, 0.35);
    // Two rounded frames, a 3 px line inset 4 px and a fainter 1 px line inset 9 px, are stroked
    // after the snow so no flake covers them.
    roundedRect(cr, 4, 4, w - 8, h - 8, 12);
    setRgb(cr, hex(0xF2C64A));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, 9, 9, w - 18, h - 18, 9);
    setRgb(cr, hex(0xF2C64A), 0.45);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // ribbon bands that frame the HUD's fields
    // between the HUD's groups: level and score, lives and wands, the buttons
    for (double y : {h * 0.237, h * 0.49, h * 0.75}) {
        cairo_move_to(cr, 14, y);
        cairo_line_to(cr, w - 14, y);
        setRgb(cr, hex(0xF2C64A), 0.35);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        starPath(cr, w / 2, y, 5, 2, 4);
        setRgb(cr, hex(0xFFE8A0), 0.8);
        cairo_fill(cr);
    }
    // holly in the two top corners, clear of the HUD's first caption in the middle
    for (double cx : {22.0, w - 22}) {
        for (int i = 0; i < 2; ++i) {
            // Each leaf is a unit circle drawn under a rotate by ±0.5 and a scale of 9 by 4, so it
            // becomes an 18 x 8 ellipse. The path keeps that shape after cairo_restore, while the
            // stroke uses the restored matrix, so the 1 px outline is not stretched.
            cairo_save(cr);
            cairo_translate(cr, cx + (i ? 7 : -7), 10);
            cairo_rotate(cr, i ? 0.5 : -0.5);
            cairo_scale(cr, 9, 4);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            fillLit(cr, hex(0x2E8C3A), cx - 16, 2, cx + 16, 18);
            setRgb(cr, hex(0x0F3A18));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        for (int i = -1; i <= 1; ++i) {
            // Three berries, the middle one 3 px higher; each path is cleared after it is filled
            // so the next arc does not join it.
            cairo_arc(cr, cx + i * 4, 11 + (i == 0 ? -3 : 0), 3.2, 0, 2 * kPi);
            fillLit(cr, hex(0xD81E2A), cx - 5, 6, cx + 5, 15);
            cairo_new_path(cr);
        }
    }
}

namespace {

// ---- quest decorations ---------------------------------------------------------------------------
using Layer = std::function<void(cairo_t*, double w, double h)>;

// The radial gradient's bright centre is set up and to the left of the middle, so the ball looks
// lit from the top-left. fill_preserve keeps the circle for the darker rim stroke.
void ball(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    Rgb l = lighter(c, 0.5), d = darker(c, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(p, 0.6, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setRgb(cr, darker(c, 0.6), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// The body, a vertical ribbon 14% of the width down the middle, and then a lid 3 px wider on each
// side and 18% of the height tall, drawn last so it covers the tops of the body and ribbon. The
// ribbon's path is cleared so it gets no outline.
void box3d(cairo_t* cr, double x, double y, double w, double h, Rgb c, Rgb ribbon) {
    cairo_rectangle(cr, x, y, w, h);
    fillLit(cr, c, x, y, x + w, y + h);
    setRgb(cr, darker(c, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, x + w / 2 - w * 0.07, y, w * 0.14, h);
    fillLit(cr, ribbon, x, y, x + w, y + h);
    cairo_new_path(cr);
    cairo_rectangle(cr, x - 3, y, w + 6, h * 0.18);
    fillLit(cr, lighter(c, 0.1), x, y, x + w, y + h * 0.2);
    setRgb(cr, darker(c, 0.6));
    cairo_stroke(cr);
}

// Tiers, garland, baubles, lights and star use fixed y values measured from the top, while the
// trunk and pot hang from h. The layers therefore line up only on a canvas close to 400 tall,
// which is the size festiveForeground draws them at.
std::vector<Layer> treeLayers() {
    std::vector<Layer> L;
    L.push_back([](cairo_t* cr, double w, double h) { // the tree
        // The trunk runs from h-60 to h-20 and is drawn before the pot, so the pot covers its
        // lower end.
        cairo_rectangle(cr, w / 2 - 12, h - 60, 24, 40);
        fillLit(cr, hex(0x6A3A1A), w / 2 - 12, 0, w / 2 + 12, 0);
        cairo_new_path(cr);
        // a tapered red pot with a gold band
        cairo_move_to(cr, w / 2 - 36, h - 34);
        cairo_line_to(cr, w / 2 + 36, h - 34);
        cairo_line_to(cr, w / 2 + 27, h - 3);
        cairo_line_to(cr, w / 2 - 27, h - 3);
        cairo_close_path(cr);
        fillLit(cr, hex(0xC02A2A), w / 2 - 36, 0, w / 2 + 36, 0, 0.35, 0.45);
        setRgb(cr, hex(0x5A0C0C));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_rectangle(cr, w / 2 - 38, h - 38, 76, 9);
        fillLit(cr, hex(0xF2C64A), w / 2 - 38, 0, w / 2 + 38, 0, 0.5, 0.35);
        setRgb(cr, hex(0x7A4A08));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Tier t runs from 50 + 70t down to 150 + 72t, with half width 40 + 18t; for t = 3 that is
        // 260 to 366 with half width 94, so the tree stays inside a 200 px wide canvas. Each tier
        // partly covers the one above it.
        for (int t = 0; t < 4; ++t) {
            double top = 50 + t * 70, bottom = 150 + t * 72, half = 40 + t * 18;
            cairo_move_to(cr, w / 2, top);
            cairo_curve_to(cr, w / 2 + half * 0.4, top + 40, w / 2 + half * 0.7, bottom - 20, w / 2 + half,
                           bottom);
            cairo_curve_to(cr, w / 2 + half * 0.3, bottom - 8, w / 2 - half * 0.3, bottom - 8, w / 2 - half,
                           bottom);
            cairo_curve_to(cr, w / 2 - half * 0.7, bottom - 20, w / 2 - half * 0.4, top + 40, w / 2, top);
            fillLit(cr, hex(0x1E7A3C), w / 2 - half, top, w / 2 + half, bottom, 0.3, 0.5);
            setRgb(cr, hex(0x0A3A1A));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // A thick white curve just inside each tier's bottom edge puts snow along its fringe.
            cairo_move_to(cr, w / 2 - half + 6, bottom - 3);
            cairo_curve_to(cr, w / 2 - half * 0.3, bottom - 14, w / 2 + half * 0.3, bottom - 14,
                           w / 2 + half - 6, bottom - 3);
            setRgb(cr, {0.95, 0.97, 1}, 0.9);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    });
    L.push_back([](cairo_t* cr, double w, double) { // garland
        for (int t = 0; t < 4; ++t) {
            // Garland swag t hangs from y = 110 + 71t with half width 30 + 16t, narrower than the
            // tier it lies on.
            double y = 110 + t * 71, half = 30 + t * 16;
            cairo_move_to(cr, w / 2 - half, y);
            cairo_curve_to(cr, w / 2 - half * 0.3, y + 22, w / 2 + half * 0.3, y + 22, w / 2 + half, y + 6);
            setRgb(cr, hex(0xF6D050));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    });
    L.push_back([](cairo_t* cr, double w, double) { // baubles
        // Offsets are measured from the tree's centre line and y from the top; the four colours
        // repeat in turn over the ten baubles.
        static const double pos[][2] = {{-20, 130}, {22, 118}, {-38, 200}, {8, 190},  {40, 205},
                                        {-50, 275}, {-8, 262}, {34, 280},  {62, 290}, {-64, 300}};
        static const uint32_t cols[] = {0xE02830, 0x2F6FE8, 0xF2C431, 0xB040E0};
        for (int i = 0; i < 10; ++i) ball(cr, w / 2 + pos[i][0], pos[i][1], 7, hex(cols[i % 4]));
    });
    L.push_back([](cairo_t* cr, double w, double) { // lights
        // A fixed seed puts the lights in the same places on every call, so each stage and the
        // ghost all show the same lights.
        Random rnd(77);
        for (int i = 0; i < 26; ++i) {
            // The spread widens with height to follow the cone: at y = 90 the lights fall within
            // 27 px of the centre, and at y = 330 within 99 px.
            double y = 90 + rnd.unit() * 240, half = 18 + (y - 60) * 0.3;
            double x = w / 2 + (rnd.unit() * 2 - 1) * half;
            static const uint32_t cols[] = {0xFFE070, 0xFF6060, 0x70C0FF, 0x90FF90};
            radialGlow(cr, x, y, 7, hex(cols[i % 4]), 0.9);
            radialGlow(cr, x, y, 2, {1, 1, 1}, 1);
        }
    });
    L.push_back([](cairo_t* cr, double w, double) { // the star on top
        radialGlow(cr, w / 2, 40, 34, hex(0xFFE080), 0.7);
        starPath(cr, w / 2, 42, 24, 10, 5);
        fillLit(cr, hex(0xFFD040), w / 2 - 24, 18, w / 2 + 24, 66, 0.6, 0.25);
        setRgb(cr, hex(0x8A5A08));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    return L;
}

// The balls are stacked from the bottom of the canvas: radius 68 centred at h-72, 50 at h-182 and
// 36 at h-264, so the balls overlap by 8 and 4 px and no gap opens between them.
std::vector<Layer> snowmanLayers() {
    std::vector<Layer> L;
    // Like ball, but with a fixed white-to-blue gradient instead of one taken from a colour.
    auto snowBall = [](cairo_t* cr, double cx, double cy, double r) {
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r);
        cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(p, 0.7, 0.86, 0.91, 0.98);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.70, 0.88);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setRgb(cr, hex(0x5A6A9A), 0.7);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
    L.push_back([snowBall](cairo_t* cr, double w, double h) { snowBall(cr, w / 2, h - 72, 68); });
    L.push_back([snowBall](cairo_t* cr, double w, double h) { snowBall(cr, w / 2, h - 182, 50); });
    L.push_back([snowBall](cairo_t* cr, double w, double h) { snowBall(cr, w / 2, h - 264, 36); });
    L.push_back([](cairo_t* cr, double w, double h) { // face and buttons
        // Every feature of the face is placed from the head's centre at h-264, so it follows that
        // snowball's position.
        double hy = h - 264;
        for (int s : {-1, 1}) {
            cairo_arc(cr, w / 2 + s * 12, hy - 8, 4, 0, 2 * kPi);
            setRgb(cr, hex(0x1A1A22));
            cairo_fill(cr);
        }
        cairo_move_to(cr, w / 2, hy);
        cairo_line_to(cr, w / 2 + 30, hy + 5);
        cairo_line_to(cr, w / 2, hy + 8);
        cairo_close_path(cr);
        fillLit(cr, hex(0xF07A18), w / 2, hy, w / 2 + 30, hy + 8);
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i) {
            // The mouth dots sit at angles from 0.25pi to 0.75pi on an ellipse 16 by 10 around a
            // point below the nose; with y pointing down, that forms a smile.
            double a = kPi * (0.25 + i * 0.125);
            cairo_arc(cr, w / 2 + 16 * std::cos(a), hy + 6 + 10 * std::sin(a), 2.2, 0, 2 * kPi);
            setRgb(cr, hex(0x1A1A22));
            cairo_fill(cr);
        }
        // The three buttons at h-205, h-181 and h-157 run down the middle ball, whose centre is at
        // h-182.
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, w / 2, h - 205 + i * 24, 4.5, 0, 2 * kPi);
            setRgb(cr, hex(0x1A1A22));
            cairo_fill(cr);
        }
    });
    L.push_back([](cairo_t* cr, double w, double h) { // top hat
        // The brim sits on the top of the head at h-300, and the crown rises 50 px above it, with
        // a red band and a small green ball on the band.
        double y = h - 296;
        roundedRect(cr, w / 2 - 36, y - 4, 72, 10, 4);
        fillLit(cr, hex(0x2A2A38), 0, y - 4, 0, y + 6);
        cairo_new_path(cr);
        cairo_rectangle(cr, w / 2 - 24, y - 52, 48, 50);
        fillLit(cr, hex(0x2A2A38), w / 2 - 24, 0, w / 2 + 24, 0);
        cairo_new_path(cr);
        cairo_rectangle(cr, w / 2 - 24, y - 16, 48, 9);
        setRgb(cr, hex(0xC81E2A));
        cairo_fill(cr);
        ball(cr, w / 2 + 14, y - 12, 5, hex(0x2E8C3A));
    });
    L.push_back([](cairo_t* cr, double w, double h) { // scarf and stick arms
        for (int s : {-1, 1}) {
            // Each arm runs from the middle ball's side up and outward, with a short second stroke
            // branching off near its end as a twig.
            cairo_move_to(cr, w / 2 + s * 44, h - 190);
            cairo_line_to(cr, w / 2 + s * 92, h - 240);
            cairo_move_to(cr, w / 2 + s * 78, h - 226);
            cairo_line_to(cr, w / 2 + s * 96, h - 222);
            setRgb(cr, hex(0x5A3414));
            cairo_set_line_width(cr, 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        // The scarf wraps the neck where the head and middle ball meet, with a tail hanging down
        // on the right and three white stripes across it.
        roundedRect(cr, w / 2 - 40, h - 238, 80, 16, 8);
        fillLit(cr, hex(0xD02030), 0, h - 238, 0, h - 222);
        cairo_new_path(cr);
        cairo_rectangle(cr, w / 2 + 14, h - 226, 16, 50);
        fillLit(cr, hex(0xD02030), w / 2 + 14, 0, w / 2 + 30, 0);
        cairo_new_path(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, w / 2 + 14, h - 212 + i * 14, 16, 4);
            setRgb(cr, {1, 1, 1}, 0.85);
            cairo_fill(cr);
        }
    });
    return L;
}

// The wall block spans 25 to w-25 from h-150 to h-10; every later layer is placed to fit that
// block and the roof above it.
std::vector<Layer> houseLayers() {
    std::vector<Layer> L;
    const Rgb ginger = hex(0xB8682A);
    L.push_back([ginger](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 25, h - 150, w - 50, 140);
        fillLit(cr, ginger, 25, h - 150, w - 25, h);
        setRgb(cr, hex(0x5A2A0A));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    L.push_back([ginger](cairo_t* cr, double w, double h) {
        // The roof's apex is at h-290, and it overhangs the walls by 17 px on each side.
        cairo_move_to(cr, 8, h - 146);
        cairo_line_to(cr, w / 2, h - 290);
        cairo_line_to(cr, w - 8, h - 146);
        cairo_close_path(cr);
        fillLit(cr, darker(ginger, 0.15), 8, h - 290, w - 8, h - 146);
        setRgb(cr, hex(0x5A2A0A));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    L.push_back([](cairo_t* cr, double w, double h) { // snow and icing
        // The snow follows the roof 4 px outside its outline, then comes back along the eaves
        // through 11 points that alternate between h-148 and h-138, which gives a ragged lower
        // edge.
        cairo_move_to(cr, 4, h - 142);
        cairo_line_to(cr, w / 2, h - 296);
        cairo_line_to(cr, w - 4, h - 142);
        for (int i = 10; i >= 0; --i)
            cairo_line_to(cr, 4 + (w - 8) * i / 10.0, h - 142 + ((i % 2) ? 10 : 0) - 6);
        cairo_close_path(cr);
        setRgb(cr, {0.96, 0.98, 1});
        cairo_fill(cr);
        for (int i = 0; i < 9; ++i) {
            // Each arc from 0 to pi is a lower half circle, since y points down, so nine white
            // drops hang under the eaves, spaced (w-60)/8 apart.
            cairo_arc(cr, 30 + i * (w - 60) / 8.0, h - 150, 5, 0, kPi);
            setRgb(cr, {1, 1, 1});
            cairo_fill(cr);
        }
    });
    L.push_back([](cairo_t* cr, double w, double h) { // door and windows, warmly lit
        roundedRect(cr, w / 2 - 20, h - 76, 40, 66, 14);
        fillLit(cr, hex(0x7A3A12), w / 2 - 20, h - 76, w / 2 + 20, h - 10);
        cairo_new_path(cr);
        for (int s : {-1, 1}) {
            radialGlow(cr, w / 2 + s * 58, h - 100, 30, hex(0xFFB040), 0.5);
            roundedRect(cr, w / 2 + s * 58 - 16, h - 116, 32, 32, 4);
            setRgb(cr, hex(0xFFD070));
            cairo_fill_preserve(cr);
            setRgb(cr, {1, 1, 1});
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        radialGlow(cr, w / 2, h - 220, 22, hex(0xFFB040), 0.5);
        cairo_arc(cr, w / 2, h - 220, 14, 0, 2 * kPi);
        setRgb(cr, hex(0xFFD070));
        cairo_fill(cr);
    });
    L.push_back([](cairo_t* cr, double w, double h) { // candy canes and gumdrops
        for (int s : {-1, 1}) {
            // The canes stand 14 px in from each side, and each crook's centre is set toward the
            // house (x - s*10), so both hooks bend inward.
            double x = w / 2 + s * (w / 2 - 14);
            cairo_move_to(cr, x, h - 6);
            cairo_line_to(cr, x, h - 80);
            cairo_arc(cr, x - s * 10, h - 80, 10, kPi, 0);
            setRgb(cr, {1, 1, 1});
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
            for (int i = 0; i < 6; ++i) {
                cairo_move_to(cr, x - 4, h - 14 - i * 12);
                cairo_line_to(cr, x + 4, h - 20 - i * 12);
                setRgb(cr, hex(0xE02030));
                cairo_set_line_width(cr, 3.5);
                cairo_stroke(cr);
            }
        }
        static const uint32_t cols[] = {0xE02830, 0x30C050, 0xF2C431, 0xB040E0, 0x2F8FE8};
        // Five gumdrops run along the eaves line, every other one 4 px higher.
        for (int i = 0; i < 5; ++i) ball(cr, 45 + i * (w - 90) / 4.0, h - 160 - (i % 2) * 4, 6, hex(cols[i]));
    });
    L.push_back([](cairo_t* cr, double w, double h) { // chimney, smoke and lights
        // The chimney stands near the right end of the roof, with a snowy cap 4 px wider on each
        // side; the four smoke puffs drift up and to the left and grow as they rise.
        cairo_rectangle(cr, w - 70, h - 270, 26, 60);
        fillLit(cr, hex(0xA03028), w - 70, 0, w - 44, 0);
        cairo_new_path(cr);
        cairo_rectangle(cr, w - 74, h - 276, 34, 10);
        setRgb(cr, {0.96, 0.98, 1});
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i)
            radialGlow(cr, w - 58 - i * 10, h - 292 - i * 16, 10 + i * 3, {0.85, 0.88, 0.95}, 0.5);
        static const uint32_t cols[] = {0xFFE070, 0xFF6060, 0x70C0FF, 0x90FF90};
        // Eleven lights run along the ground line from x = 30 to w-30.
        for (int i = 0; i < 11; ++i) {
            double x = 30 + i * (w - 60) / 10.0;
            radialGlow(cr, x, h - 8, 6, hex(cols[i % 4]), 0.9);
        }
    });
    return L;
}

std::vector<Layer> stackLayers() {
    std::vector<Layer> L;
    static const uint32_t cols[7] = {0xC82030, 0x2F6FE8, 0x28A850, 0xF2B431, 0x9440D8, 0xF28A1E, 0xE060A8};
    static const uint32_t ribbons[7] = {0xF2C64A, 0xF4F4F8, 0xF2C64A, 0xC82030, 0xFF9AD5, 0x2E8C3A, 0xF4F4F8};
    for (int i = 0; i < 7; ++i)
        L.push_back([i](cairo_t* cr, double w, double h) {
            double y = h - 4, bw = 0;
            for (int k = 0; k <= i; ++k) {
                bw = 176 - k * 18;
                double bh = 62 - k * 3;
                y -= bh;
                if (k == i) {
                    // Boxes are pushed 6 px left or right in turn, so the pile looks stacked by
                    // hand.
                    double x = w / 2 - bw / 2 + ((k % 2) ? 6 : -6);
                    box3d(cr, x, y, bw, bh, hex(cols[k]), hex(ribbons[k]));
                    // Only the seventh box (k = 6), the top of the stack, gets the two bow loops,
                    // each a unit circle scaled to 32 x 18 and tilted ±0.4.
                    if (k == 6) {
                        for (int s : {-1, 1}) {
                            cairo_save(cr);
                            cairo_translate(cr, x + bw / 2 + s * 14, y - 8);
                            cairo_rotate(cr, s * 0.4);
                            cairo_scale(cr, 16, 9);
                            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                            cairo_restore(cr);
                            fillLit(cr, hex(0xF4F4F8), x, y - 20, x + bw, y);
                            cairo_new_path(cr);
                        }
                    }
                }
            }
        });
    return L;
}

std::vector<Layer> castleLayers() {
    std::vector<Layer> L;
    // One ice block with faint horizontal joints every 22 px; the joints start 22 px below the top
    // and stop before the bottom edge.
    auto block = [](cairo_t* cr, double x, double y, double w, double h) {
        cairo_rectangle(cr, x, y, w, h);
        fillLit(cr, hex(0xD8E6F8), x, y, x + w, y + h, 0.5, 0.3);
        setRgb(cr, hex(0x6A80B0));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        for (double yy = y + 22; yy < y + h; yy += 22) {
            cairo_move_to(cr, x, yy);
            cairo_line_to(cr, x + w, yy);
        }
        setRgb(cr, hex(0x8AA0C8), 0.7);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
    // The three blocks step in by 18 px a side: h-90 to h-4, h-170 to h-90, and h-250 to h-170.
    L.push_back([block](cairo_t* cr, double w, double h) { block(cr, 10, h - 90, w - 20, 86); });
    L.push_back([block](cairo_t* cr, double w, double h) { block(cr, 28, h - 170, w - 56, 80); });
    L.push_back([block](cairo_t* cr, double w, double h) { block(cr, 46, h - 250, w - 92, 80); });
    L.push_back([block](cairo_t* cr, double w, double h) { // battlements
        // Five merlons (w-92)/8 wide, stepped (w-92)/4.6 apart; the last one ends at 46 +
        // 0.995(w-92), just inside the top block's right edge at w-46.
        for (int i = 0; i < 5; ++i) block(cr, 46 + i * (w - 92) / 4.6, h - 272, (w - 92) / 8.0, 22);
    });
    L.push_back([](cairo_t* cr, double w, double h) { // door
        roundedRect(cr, w / 2 - 22, h - 70, 44, 66, 20);
        fillLit(cr, hex(0x3A5A9A), w / 2 - 22, h - 70, w / 2 + 22, h);
        cairo_new_path(cr);
    });
    L.push_back([](cairo_t* cr, double w, double h) { // lit windows
        for (auto [x, y] : {std::pair{w / 2 - 40, h - 140.0}, {w / 2 + 40, h - 140.0}, {w / 2, h - 220.0}}) {
            radialGlow(cr, x, y, 20, hex(0xFFC050), 0.5);
            roundedRect(cr, x - 8, y - 12, 16, 24, 8);
            setRgb(cr, hex(0xFFD070));
            cairo_fill(cr);
        }
    });
    L.push_back([](cairo_t* cr, double w, double h) { // flag
        // The pole rises from the top of the battlements at h-272 to h-350, and the pennant is a
        // closed wave shape flying to the right of it.
        cairo_move_to(cr, w / 2, h - 272);
        cairo_line_to(cr, w / 2, h - 350);
        setRgb(cr, hex(0x6A5030));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, w / 2, h - 350);
        cairo_curve_to(cr, w / 2 + 20, h - 356, w / 2 + 30, h - 336, w / 2 + 48, h - 340);
        cairo_line_to(cr, w / 2 + 44, h - 318);
        cairo_curve_to(cr, w / 2 + 28, h - 314, w / 2 + 20, h - 334, w / 2, h - 326);
        cairo_close_path(cr);
        fillLit(cr, hex(0xD82030), w / 2, h - 356, w / 2 + 48, h - 314);
        cairo_new_path(cr);
    });
    L.push_back([](cairo_t* cr, double w, double h) { // icicles and lights
        // Twelve icicles hang from the bottom block's top edge at h-90, with lengths cycling 16,
        // 20 and 24 px.
        for (int i = 0; i < 12; ++i) {
            double x = 14 + i * (w - 28) / 11.0;
            cairo_move_to(cr, x - 3, h - 90);
            cairo_line_to(cr, x, h - 74 + (i % 3) * 4);
            cairo_line_to(cr, x + 3, h - 90);
            setRgb(cr, {0.9, 0.97, 1}, 0.95);
            cairo_fill(cr);
        }
        static const uint32_t cols[] = {0xFFE070, 0xFF6060, 0x70C0FF, 0x90FF90};
        for (int i = 0; i < 9; ++i)
            radialGlow(cr, 50 + i * (w - 100) / 8.0, h - 252, 6, hex(cols[i % 4]), 0.95);
    });
    return L;
}

std::vector<Layer> cakeLayers() {
    std::vector<Layer> L;
    // A cake tier is a body rectangle with a lighter ellipse, w wide and 18 tall, centred on its
    // top edge; the ellipse is a unit circle under a scale, so it stays inside the tier's width.
    auto tier = [](cairo_t* cr, double cx, double y, double w, double h, Rgb c) {
        cairo_rectangle(cr, cx - w / 2, y, w, h);
        fillLit(cr, c, cx - w / 2, 0, cx + w / 2, 0, 0.35, 0.35);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, y);
        cairo_scale(cr, w / 2, 9);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        fillLit(cr, lighter(c, 0.25), cx - w / 2, y - 9, cx + w / 2, y + 9);
        cairo_new_path(cr);
    };
    L.push_back([tier](cairo_t* cr, double w, double h) { // plate and the bottom tier
        cairo_save(cr);
        cairo_translate(cr, w / 2, h - 14);
        // The plate ellipse is 4 px narrower than the canvas on each side, and the bottom tier's
        // body ends at h-14, the plate's centre line.
        cairo_scale(cr, w / 2 - 4, 11);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        fillLit(cr, hex(0xE0E6F2), 0, h - 25, 0, h);
        setRgb(cr, hex(0x8A96B8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        tier(cr, w / 2, h - 110, 176, 96, hex(0x7A4420));
    });
    // The tiers stack without gaps: 176 wide from h-110 to h-14, 132 wide from h-200 to h-110, and
    // 92 wide from h-280 to h-200.
    L.push_back(
        [tier](cairo_t* cr, double w, double h) { tier(cr, w / 2, h - 200, 132, 90, hex(0xF2E4D0)); });
    L.push_back([tier](cairo_t* cr, double w, double h) { tier(cr, w / 2, h - 280, 92, 80, hex(0xE06080)); });
    L.push_back([](cairo_t* cr, double w, double h) { // icing drips
        // The drip half widths 88, 66 and 46 match the tiers' half widths. Eleven points alternate
        // between 20 and 10 px below each tier's top, so the icing hangs in points over the tier's
        // face.
        for (auto [y, half] : {std::pair{h - 110.0, 88.0}, {h - 200.0, 66.0}, {h - 280.0, 46.0}}) {
            cairo_move_to(cr, w / 2 - half, y);
            for (int i = 0; i <= 10; ++i) {
                double x = w / 2 - half + i * half / 5;
                cairo_line_to(cr, x, y + 8 + ((i % 2) ? 12 : 2));
            }
            cairo_line_to(cr, w / 2 + half, y);
            cairo_close_path(cr);
            setRgb(cr, {1, 1, 1}, 0.95);
            cairo_fill(cr);
        }
    });
    L.push_back([](cairo_t* cr, double w, double h) { // holly and berries
        // Each tier gets three berry pairs at its centre and at one half width to each side; the
        // side pairs sit on the tier's edges.
        for (auto [y, half] : {std::pair{h - 70.0, 70.0}, {h - 160.0, 50.0}, {h - 240.0, 30.0}})
            for (int i = -1; i <= 1; ++i) {
                ball(cr, w / 2 + i * half, y, 6, hex(0xD81E2A));
                ball(cr, w / 2 + i * half + 9, y + 3, 5, hex(0xD81E2A));
            }
    });
    L.push_back([](cairo_t* cr, double w, double h) { // candles
        for (int i = -1; i <= 1; ++i) {
            // The middle candle's top is at h-330 and the side ones at h-322; all run down to
            // h-284, inside the top tier's frosting ellipse (h-289 to h-271), so their feet look
            // set into the icing.
            double x = w / 2 + i * 24, top = h - 330 + std::abs(i) * 8;
            cairo_rectangle(cr, x - 5, top, 10, h - 284 - top);
            fillLit(cr, hex(0xF4F0FF), x - 5, 0, x + 5, 0);
            cairo_new_path(cr);
            radialGlow(cr, x, top - 10, 14, hex(0xFFB030), 0.8);
            cairo_move_to(cr, x, top - 20);
            cairo_curve_to(cr, x + 6, top - 10, x + 4, top - 2, x, top - 2);
            cairo_curve_to(cr, x - 4, top - 2, x - 6, top - 10, x, top - 20);
            setRgb(cr, hex(0xFFE890));
            cairo_fill(cr);
        }
    });
    L.push_back([](cairo_t* cr, double w, double h) { // gold ribbons round the tiers
        // The bands run across the bodies 65 px, 65 px and 58 px below each tier's top, with the
        // same half widths as the tiers.
        for (auto [y, half] : {std::pair{h - 45.0, 88.0}, {h - 135.0, 66.0}, {h - 222.0, 46.0}}) {
            cairo_rectangle(cr, w / 2 - half, y, 2 * half, 9);
            fillLit(cr, hex(0xF2C64A), 0, y, 0, y + 9, 0.5, 0.3);
            cairo_new_path(cr);
        }
        ball(cr, w / 2 + 60, h - 41, 6, hex(0xF2C64A));
    });
    L.push_back([](cairo_t* cr, double w, double h) { // the star topper
        // The star sits 110 px above the top tier, clear of the candle flames, which reach up to
        // h-350.
        double y = h - 390;
        radialGlow(cr, w / 2, y, 40, hex(0xFFE080), 0.75);
        starPath(cr, w / 2, y, 26, 11, 5);
        fillLit(cr, hex(0xFFD040), w / 2 - 26, y - 26, w / 2 + 26, y + 26, 0.6, 0.25);
        setRgb(cr, hex(0x8A5A08));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    return L;
}

// Episodes 1 to 5 each get their own decoration; any other value, including 6, gets the cake.
std::vector<Layer> layersOf(int episode) {
    switch (episode) {
    case 1: return treeLayers();
    case 2: return snowmanLayers();
    case 3: return houseLayers();
    case 4: return stackLayers();
    case 5: return castleLayers();
    default: return cakeLayers();
    }
}

void decorations(const Output& out, int episode) {
    // The size of the frames comes from the manifest entry whose path exactly matches the shadow
    // file's path; if more than one matches, the last one wins.
    const content::PictureSpec* spec = nullptr;
    char shadowPath[48];
    std::snprintf(shadowPath, sizeof shadowPath, "data\\BACK\\%d\\gift%dshadow.tga", episode, episode);
    for (const auto& p : content::pictureManifest())
        if (p.path == shadowPath) spec = &p;
    int w = spec->width, h = spec->frameHeight;
    std::vector<Layer> layers = layersOf(episode);
    // The number of stages comes from the episode's level count, not from the number of layers, so
    // the two can differ.
    int stages = content::episodeLevelCount(episode);
    // The ghost of the finished decoration: what the player is building toward.
    {
        // All the layers are drawn at once; only the alpha of that picture is used next, as a
        // mask.
        Canvas full(w, h);
        for (auto& l : layers) l(full.cr, w, h);
        Canvas ghost(w, h);
        // Masking a flat, translucent dark colour by the finished picture's alpha turns it into a
        // single-colour silhouette, which is then softened with a light blur.
        cairo_set_source_rgba(ghost.cr, 0.02, 0.05, 0.18, 0.42);
        cairo_mask_surface(ghost.cr, full.surface, 0, 0);
        blurSurface(ghost.surface, 1);
        out.write(shadowPath, ghost, Format::Tga32);
    }
    for (int p = 0; p < stages; ++p) {
        Canvas c(w, h);
        // Stage p draws layers 0 to p, clamped to the number of layers; if there are more stages
        // than layers, the later stages repeat the full decoration. For the tree's five layers and
        // eight stages, stages 4 to 7 are the same.
        for (int l = 0; l <= p && l < int(layers.size()); ++l) layers[size_t(l)](c.cr, w, h);
        char path[48];
        // The stage number is printed after a literal 0, so stage 3 becomes gift03 and stage 10
        // becomes gift010.
        std::snprintf(path, sizeof path, "data\\BACK\\%d\\gift0%d.jpg", episode, p);
        out.write(path, c, Format::JpegAlpha, hex(0x1A2040));
    }
}

} // namespace

void festiveForeground(cairo_t* cr, double w, double h) {
    std::vector<Layer> tree = treeLayers();
    for (int side = 0; side < 2; ++side) {
        // The tree's 200 x 400 layers are drawn at 0.62 scale, 124 x 248. Each tree is pushed 8 px
        // past its side edge, and its canvas ends 6 px above the bottom of the screen.
        double scale = 0.62, x = side ? w - 200 * scale + 8 : -8, y = h - 400 * scale - 6;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        // The layers are drawn in the 200 x 400 space they assume, under the translate and scale
        // above.
        for (auto& layer : tree) layer(cr, 200, 400);
        cairo_restore(cr);
    }
    // presents piled at the trees' feet
    static const int pile[][3] = {{0, 96, 0}, {3, 140, 6},  {7, 182, 2},
                                  {1, 60, 4}, {5, 124, 30}, {4, 84, 28}};
    for (int side = 0; side < 2; ++side)
        for (const auto& g : pile) {
            // The right side mirrors the left by measuring the offset from the right edge. Any
            // gift lifted more than 20 px goes up another 10, onto the row below it.
            double x = side ? w - g[1] - 52 : g[1] - 6, y = h - 58 - g[2] + (g[2] > 20 ? -10 : 0);
            // Adding 2 to the icon number on the right side, wrapped to the eight icons, keeps the
            // two piles from matching.
            drawGiftIcon(cr, (g[0] + side * 2) % 8, x, y, 52);
        }
}

void addSceneJobs(std::vector<Job>& jobs) {
    for (int e = 1; e <= 6; ++e) {
        // Episode e's background uses look e-1, seed 1000 + e and the calm board area; its
        // decorations are made in a separate job.
        jobs.push_back({"back" + std::to_string(e), [e](const Output& out) {
                            Canvas c(620, 570);
                            winterScene(c.cr, 620, 570, e - 1, 1000u + unsigned(e), true);
                            char path[32];
                            std::snprintf(path, sizeof path, "data\\BACK\\back%d.jpg", e);
                            out.write(path, c, Format::Jpeg);
                        }});
        jobs.push_back({"deco" + std::to_string(e), [e](const Output& out) { decorations(out, e); }});
    }
    // Both screens use the calm board area, with their own looks (6 and 7) and seeds, so neither
    // repeats an episode's sky.
    jobs.push_back({"puzzle/quad", [](const Output& out) {
                        Canvas p(620, 570);
                        winterScene(p.cr, 620, 570, 6, 2001, true);
                        out.write("DATA\\BACK\\puzzle.jpg", p, Format::Jpeg);
                        Canvas q(620, 570);
                        winterScene(q.cr, 620, 570, 7, 2002, true);
                        out.write("DATA\\BACK\\quad.jpg", q, Format::Jpeg);
                    }});
    jobs.push_back({"panels", [](const Output& out) {
                        static const struct {
                            const char* path;
                            uint32_t tint;
                        } panels[3] = {{"DATA\\BACK\\adventure_right.jpg", 0xC02030},
                                       {"DATA\\BACK\\puzzle_right.jpg", 0x20A050},
                                       {"DATA\\BACK\\quad_right.jpg", 0x4080E0}};
                        // Each panel is 150 x 570 with its own tint and seed 3000 + i, so the
                        // three panels' snowflakes differ.
                        for (int i = 0; i < 3; ++i) {
                            Canvas c(150, 570);
                            sidePanel(c.cr, 150, 570, hex(panels[i].tint), 3000u + unsigned(i));
                            out.write(panels[i].path, c, Format::Jpeg);
                        }
                    }});
}

} // namespace art
