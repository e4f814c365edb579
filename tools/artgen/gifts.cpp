// The gifts: eight ordinary kinds told apart by colour, silhouette and ribbon pattern, the bad
// gift (a cracked lump of coal) and the rainbow gift. Each has a 20-frame idle loop (a gentle
// sway with a glint of light sweeping over it) and a 15-frame hint loop (a pulsing halo).
#include <cmath>
#include <cstdio>

#include "art.h"

namespace art {
namespace {

constexpr int kCell = 48;

void outline(cairo_t* cr, Rgb base, double width = 1.3) {
    setRgb(cr, darker(base, 0.6), 0.95);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A shape filled with the top-left light, outlined in its own darker tone.
void litShape(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1) {
    fillLit(cr, base, x0, y0, x1, y1);
    outline(cr, base);
}

// A ribbon bow: two petal loops and two short tails around a round knot.
void bow(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + side * s * 0.45, cy + s * 0.75);
        cairo_line_to(cr, cx + side * s * 0.2, cy + s * 0.85);
        cairo_close_path(cr);
        litShape(cr, darker(c, 0.1), cx - s, cy, cx + s, cy + s);
    }
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, cy);
        cairo_curve_to(cr, cx + side * s * 0.15, cy - s * 0.95, cx + side * s * 1.15, cy - s * 0.85,
                       cx + side * s * 1.0, cy - s * 0.12);
        cairo_curve_to(cr, cx + side * s * 0.9, cy + s * 0.3, cx + side * s * 0.35, cy + s * 0.2, cx, cy);
        cairo_close_path(cr);
        litShape(cr, c, cx - s, cy - s, cx + s, cy + s * 0.3);
        // the fold inside the loop
        cairo_move_to(cr, cx + side * s * 0.2, cy - s * 0.1);
        cairo_curve_to(cr, cx + side * s * 0.45, cy - s * 0.5, cx + side * s * 0.75, cy - s * 0.45,
                       cx + side * s * 0.78, cy - s * 0.15);
        setRgb(cr, darker(c, 0.45), 0.55);
        cairo_set_line_width(cr, std::max(0.8, s * 0.12));
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy - s * 0.05, s * 0.24, 0, 2 * kPi);
    litShape(cr, lighter(c, 0.15), cx - 3, cy - 3, cx + 3, cy + 3);
}

// ---- the eight ordinary gifts ---------------------------------------------------------------------
const Rgb kRed = hex(0xD8262E), kBlue = hex(0x2F6FE8), kGreen = hex(0x25A84C), kYellow = hex(0xF5C431),
          kPurple = hex(0x9440D8), kOrange = hex(0xF28A1E), kCyan = hex(0x22C3D2), kPink = hex(0xF062B0),
          kGold = hex(0xF7CF48), kWhite = hex(0xF4F4F8), kSilver = hex(0xCBD6E6);

// 0: square red box, gold ribbon cross and a big bow.
void squareBox(cairo_t* cr) {
    cairo_rectangle(cr, 8, 17, 32, 25);
    litShape(cr, kRed, 8, 17, 40, 42);
    cairo_rectangle(cr, 6, 12, 36, 8);
    litShape(cr, lighter(kRed, 0.08), 6, 12, 42, 20);
    cairo_rectangle(cr, 21, 12, 6, 30);
    litShape(cr, kGold, 21, 12, 27, 42);
    bow(cr, 24, 11, 9, kGold);
}

// 1: tall blue box with white diagonal stripes and a silver bow.
void tallBox(cairo_t* cr) {
    cairo_rectangle(cr, 14, 12, 20, 32);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillLit(cr, kBlue, 14, 12, 34, 44);
    cairo_new_path(cr);
    for (int i = -4; i < 6; ++i) {
        double x = 14 + i * 8;
        cairo_move_to(cr, x, 44);
        cairo_line_to(cr, x + 4, 44);
        cairo_line_to(cr, x + 36, 12);
        cairo_line_to(cr, x + 32, 12);
        cairo_close_path(cr);
    }
    setRgb(cr, kWhite, 0.85);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, 14, 12, 20, 32);
    outline(cr, kBlue);
    cairo_rectangle(cr, 12, 8, 24, 7);
    litShape(cr, lighter(kBlue, 0.1), 12, 8, 36, 15);
    bow(cr, 24, 7, 7, kSilver);
}

// 2: green drum with a gold zigzag band.
void drum(cairo_t* cr) {
    const double cx = 24, rx = 20, ry = 6, top = 19, bottom = 35; // squat: unlike the boxes
    cairo_move_to(cr, cx - rx, top);
    cairo_line_to(cr, cx - rx, bottom);
    cairo_save(cr);
    cairo_translate(cr, cx, bottom);
    cairo_scale(cr, rx, ry);
    cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
    cairo_restore(cr);
    cairo_line_to(cr, cx + rx, top);
    cairo_close_path(cr);
    fillLit(cr, kGreen, cx - rx, 0, cx + rx, 0, 0.4, 0.5);
    outline(cr, kGreen);
    // zigzag band
    cairo_move_to(cr, cx - rx, 29);
    for (int i = 0; i <= 8; ++i) cairo_line_to(cr, cx - rx + i * rx / 4, (i % 2) ? 25.5 : 32.5);
    setRgb(cr, kGold);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    litShape(cr, lighter(kGreen, 0.25), cx - rx, top - ry, cx + rx, top + ry);
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_scale(cr, rx * 0.55, ry * 0.55);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setRgb(cr, kGold, 0.9);
    cairo_fill(cr);
}

// 3: gold star with a red jewel.
void starGift(cairo_t* cr) {
    starPath(cr, 24, 25, 21, 9.5, 5);
    litShape(cr, kYellow, 6, 6, 42, 44);
    starPath(cr, 24, 25, 12, 5.4, 5);
    setRgb(cr, lighter(kYellow, 0.45), 0.7);
    cairo_fill(cr);
    cairo_arc(cr, 24, 25, 4.2, 0, 2 * kPi);
    litShape(cr, kRed, 20, 21, 28, 29);
}

// 4: purple heart with a pink diagonal ribbon.
void heartGift(cairo_t* cr) {
    heartPath(cr, 24, 25, 19);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillLit(cr, kPurple, 6, 6, 42, 44, 0.4, 0.4);
    cairo_new_path(cr);
    cairo_move_to(cr, 4, 16);
    cairo_line_to(cr, 10, 10);
    cairo_line_to(cr, 44, 40);
    cairo_line_to(cr, 38, 46);
    cairo_close_path(cr);
    fillLit(cr, hex(0xFF9AD5), 4, 10, 44, 46);
    cairo_new_path(cr);
    cairo_restore(cr);
    heartPath(cr, 24, 25, 19);
    outline(cr, kPurple);
    bow(cr, 13, 15, 6, hex(0xFF9AD5));
}

// 5: orange sack tied with a brown cord, a ruffled top.
void sack(cairo_t* cr) {
    cairo_move_to(cr, 19, 16);
    cairo_curve_to(cr, 6, 22, 6, 43, 24, 43);
    cairo_curve_to(cr, 42, 43, 42, 22, 29, 16);
    cairo_close_path(cr);
    litShape(cr, kOrange, 8, 16, 40, 44);
    // ruffle
    cairo_move_to(cr, 19, 16);
    cairo_curve_to(cr, 12, 12, 14, 5, 18, 7);
    cairo_curve_to(cr, 20, 4, 24, 4, 24, 7);
    cairo_curve_to(cr, 25, 4, 30, 4, 31, 7);
    cairo_curve_to(cr, 35, 5, 36, 12, 29, 16);
    cairo_close_path(cr);
    litShape(cr, lighter(kOrange, 0.12), 14, 4, 35, 16);
    // cord
    cairo_move_to(cr, 17.5, 16.5);
    cairo_curve_to(cr, 22, 18.5, 26, 18.5, 30.5, 16.5);
    setRgb(cr, hex(0x6B3A12));
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    cairo_move_to(cr, 24, 18);
    cairo_curve_to(cr, 22, 22, 20, 24, 19, 27);
    cairo_move_to(cr, 24, 18);
    cairo_curve_to(cr, 26, 22, 28, 24, 30, 26);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // a gold patch star on the sack
    starPath(cr, 24, 32, 5.5, 2.4, 5);
    setRgb(cr, lighter(kGold, 0.2), 0.95);
    cairo_fill(cr);
}

// 6: cyan cracker with twisted ends and white dots.
void cracker(cairo_t* cr) {
    for (int side : {-1, 1}) {
        double x0 = 24 + side * 11, x1 = 24 + side * 22;
        cairo_move_to(cr, x0, 20);
        cairo_line_to(cr, x0 + side * 4, 22.5);
        cairo_line_to(cr, x1, 15);
        cairo_line_to(cr, x1, 33);
        cairo_line_to(cr, x0 + side * 4, 25.5);
        cairo_line_to(cr, x0, 28);
        cairo_close_path(cr);
        litShape(cr, lighter(kCyan, 0.15), 2, 15, 46, 33);
    }
    roundedRect(cr, 12, 16, 24, 16, 4);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillLit(cr, kCyan, 12, 16, 36, 32, 0.4, 0.45);
    cairo_new_path(cr);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            cairo_arc(cr, 16 + i * 8 + j * 4, 20 + j * 8, 1.8, 0, 2 * kPi);
            cairo_new_sub_path(cr);
        }
    setRgb(cr, kWhite);
    cairo_fill(cr);
    cairo_restore(cr);
    roundedRect(cr, 12, 16, 24, 16, 4);
    outline(cr, kCyan);
    for (double x : {13.0, 35.0}) {
        cairo_rectangle(cr, x - 1.5, 15, 3, 18);
        setRgb(cr, kGold);
        cairo_fill(cr);
    }
}

// 7: pink round box seen from above, a white ribbon cross and a white dotted rim.
void roundBox(cairo_t* cr) {
    cairo_arc(cr, 24, 25, 18.5, 0, 2 * kPi);
    litShape(cr, kPink, 6, 6, 42, 44);
    cairo_arc(cr, 24, 25, 14, 0, 2 * kPi);
    setRgb(cr, lighter(kPink, 0.2), 0.5);
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        double a = i * kPi / 6 + 0.26;
        cairo_arc(cr, 24 + 16 * std::cos(a), 25 + 16 * std::sin(a), 1.3, 0, 2 * kPi);
        cairo_new_sub_path(cr);
    }
    setRgb(cr, kWhite, 0.9);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_arc(cr, 24, 25, 18, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_rectangle(cr, 21, 4, 6, 42);
    cairo_rectangle(cr, 4, 22, 40, 6);
    fillLit(cr, kWhite, 4, 4, 44, 46, 0.2, 0.25);
    cairo_new_path(cr);
    cairo_restore(cr);
    bow(cr, 24, 24, 7, kWhite);
}

// 8: the bad gift: a dark, cracked lump of coal with embers glowing in the cracks.
void badLump(cairo_t* cr, double glow) {
    static const double pts[][2] = {{10, 20}, {16, 10}, {27, 8},  {37, 13}, {42, 24},
                                    {39, 36}, {29, 43}, {16, 42}, {7, 33}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (auto& p : pts) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    fillLit(cr, hex(0x3B3540), 7, 8, 42, 43, 0.25, 0.6);
    setRgb(cr, hex(0x120E14));
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // facets
    cairo_move_to(cr, 16, 10);
    cairo_line_to(cr, 20, 22);
    cairo_line_to(cr, 37, 13);
    cairo_move_to(cr, 20, 22);
    cairo_line_to(cr, 7, 33);
    setRgb(cr, hex(0x6A6272), 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // cracks with embers
    static const double crack[][2] = {{14, 16}, {19, 23}, {17, 28}, {24, 31}, {22, 38}};
    static const double crack2[][2] = {{35, 18}, {30, 24}, {34, 30}, {29, 36}};
    for (auto* c : {&crack[0], &crack2[0]}) {
        int n = (c == &crack[0]) ? 5 : 4;
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, c[0][0], c[0][1]);
            for (int i = 1; i < n; ++i) cairo_line_to(cr, c[i][0], c[i][1]);
            if (pass == 0) {
                setRgb(cr, hex(0xFF5A1A), 0.35 * glow);
                cairo_set_line_width(cr, 4);
            } else {
                setRgb(cr, mix(hex(0x7A1A08), hex(0xFFB040), glow));
                cairo_set_line_width(cr, 1.4);
            }
            cairo_stroke(cr);
        }
    }
}

// 10: the rainbow gift: a ball of rainbow bands turning, with a white star in the middle.
void rainbowBall(cairo_t* cr, double phase) {
    static const uint32_t bands[] = {0xFF3B3B, 0xFF9A2B, 0xFFE53B, 0x44D35A, 0x3BA8FF, 0x8A5BFF};
    cairo_save(cr);
    cairo_arc(cr, 24, 25, 19, 0, 2 * kPi);
    cairo_clip(cr);
    for (int i = -1; i < 7; ++i) {
        double y0 = 4 + (i + phase) * 7;
        cairo_move_to(cr, 0, y0);
        cairo_curve_to(cr, 16, y0 - 6, 32, y0 + 6, 48, y0);
        cairo_line_to(cr, 48, y0 + 7.5);
        cairo_curve_to(cr, 32, y0 + 13.5, 16, y0 + 1.5, 0, y0 + 7.5);
        cairo_close_path(cr);
        setRgb(cr, hex(bands[(i + 6) % 6]));
        cairo_fill(cr);
    }
    // sphere shading
    cairo_pattern_t* p = cairo_pattern_create_radial(17, 17, 2, 24, 25, 21);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.65);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0.1, 0.45);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    cairo_arc(cr, 24, 25, 19, 0, 2 * kPi);
    setRgb(cr, hex(0x2A1E50), 0.9);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    starPath(cr, 24, 25, 8, 3.2, 4, -kPi / 2 + phase * kPi / 4);
    setRgb(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
}

void drawKind(cairo_t* cr, int kind, double t) {
    switch (kind) {
    case 0: squareBox(cr); break;
    case 1: tallBox(cr); break;
    case 2: drum(cr); break;
    case 3: starGift(cr); break;
    case 4: heartGift(cr); break;
    case 5: sack(cr); break;
    case 6: cracker(cr); break;
    case 7: roundBox(cr); break;
    case 8: badLump(cr, 0.55 + 0.45 * std::sin(2 * kPi * t)); break;
    default: rainbowBall(cr, t); break;
    }
}

// One frame: the gift on its own layer (swayed, scaled), a glint over it, a soft shadow under it.
void giftFrame(Canvas& out, int frame, int kind, double t, double angle, double scale, double glint,
               double halo) {
    Canvas body(kCell, kCell);
    cairo_t* cr = body.cr;
    cairo_translate(cr, 24, 43);
    cairo_rotate(cr, angle);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -24, -43);
    drawKind(cr, kind, t);
    if (glint >= 0) {
        // a band of light crossing the gift from the top-left, only on the gift itself
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        double c = -20 + glint * 90;
        cairo_pattern_t* p = cairo_pattern_create_linear(c - 10, c - 10, c + 10, c + 10);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 0.95, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    }
    Canvas shadow(kCell, kCell);
    cairo_set_source_surface(shadow.cr, body.surface, 1.5, 2.5);
    cairo_paint(shadow.cr);
    blurSurface(shadow.surface, 1);

    out.beginFrame(frame);
    cairo_t* o = out.cr;
    if (halo > 0) {
        radialGlow(o, 24, 25, 24, hex(0xFFC830), 0.95 * halo);
        radialGlow(o, 24, 25, 14, hex(0xFFF6D0), 0.6 * halo);
    }
    cairo_set_source_rgba(o, 0.02, 0.02, 0.08, 0.4);
    cairo_mask_surface(o, shadow.surface, 0, 0);
    cairo_set_source_surface(o, body.surface, 0, 0);
    cairo_paint(o);
    out.endFrame();
}

void idleStrip(const Output& out, const std::string& path, int kind) {
    Canvas c(kCell, kCell, 20);
    for (int f = 0; f < 20; ++f) {
        double t = f / 20.0;
        double angle = (kind == 8 ? 0.02 : 0.05) * std::sin(2 * kPi * t);
        // the glint crosses during the first half of the loop, then the gift just sways
        double glint = kind == 8 ? -1 : (t < 0.6 ? t / 0.6 : -1);
        giftFrame(c, f, kind, t, angle, 1.0, glint, 0);
    }
    out.write(path, c, Format::Tga32);
}

void hintStrip(const Output& out, const std::string& path, int kind) {
    Canvas c(kCell, kCell, 15);
    for (int f = 0; f < 15; ++f) {
        double t = f / 15.0;
        double pulse = 0.5 - 0.5 * std::cos(2 * kPi * t);
        giftFrame(c, f, kind, t, 0, 1.0 + 0.09 * pulse, -1, 0.35 + 0.65 * pulse);
    }
    out.write(path, c, Format::Tga32);
}

} // namespace

void addGiftJobs(std::vector<Job>& jobs) {
    for (int k = 0; k <= 8; ++k) {
        char idle[64], hint[64];
        std::snprintf(idle, sizeof idle, "data\\gifts\\NONE\\active%d.tga", k);
        std::snprintf(hint, sizeof hint, "data\\gifts\\HELP\\help%d.tga", k);
        jobs.push_back({idle, [k, p = std::string(idle)](const Output& o) { idleStrip(o, p, k); }});
        jobs.push_back({hint, [k, p = std::string(hint)](const Output& o) { hintStrip(o, p, k); }});
    }
    jobs.push_back({"raduga", [](const Output& o) { idleStrip(o, "data\\Gifts\\raduga.tga", 10); }});
}

// Shared with the other families: a gift picture drawn once at a given size (hint bubble,
// decorations, menus).
void drawGiftIcon(cairo_t* cr, int kind, double x, double y, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / kCell, size / kCell);
    drawKind(cr, kind, 0);
    cairo_restore(cr);
}

} // namespace art
