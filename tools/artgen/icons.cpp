// The game's icon: the red gift with its gold ribbon and bow, in the gifts' style (lit fills,
// outlines in a darker tone of their own colour). Each size of the desktop's icon theme is drawn
// on its own pixel grid, edges on whole pixels and details left out where they would only blur;
// the scalable SVG is the largest drawing as vectors, and the window icon is a picture the game
// loads.
#include <cmath>
#include <filesystem>
#include <vector>

#include <cairo-svg.h>

#include "art.h"

namespace art {
namespace {

// The sizes an icon theme's hicolor folders hold, and the window icon's.
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int kWindowIconSize = 64;
constexpr int kDesign = 64; // the drawing's own grid: 64 units square

// The square gift's colours.
const Rgb kBoxRed = hex(0xD8262E), kRibbonGold = hex(0xF7CF48);

// One size's grid: design units to pixels, and what that size can show.
struct IconGrid {
    explicit IconGrid(int size)
        : size(size), unit(double(size) / kDesign), line(std::max(1.0, std::round(size / 48.0))),
          smooth(size >= 48), shadow(size >= 32), sparkle(size >= 48) {}
    double px(double units) const { return std::round(units * unit); }

    int size;
    double unit;  // pixels per design unit
    double line;  // outline width, whole pixels
    bool smooth;  // a curved bow with folds and tails (else loops on whole pixels)
    bool shadow;  // a soft shadow under the gift
    bool sparkle; // twinkles beside the gift
};

// A rectangle between whole pixels, lit from the top left; the outline lies inside its edges,
// so neither blurs. A band too narrow for an outline and colour both is left plain.
void crispRect(cairo_t* cr, const IconGrid& g, double l, double t, double r, double b, Rgb c) {
    const bool outlined = std::min(r - l, b - t) >= 3 * g.line;
    const double inset = outlined ? g.line / 2 : 0;
    cairo_rectangle(cr, l + inset, t + inset, r - l - 2 * inset, b - t - 2 * inset);
    fillLit(cr, c, l, t, r, b);
    if (outlined) {
        setRgb(cr, darker(c, 0.6), 0.95);
        cairo_set_line_width(cr, g.line);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

// A path (pixels), filled lit over the box given in pixels and outlined in its own darker tone.
void litPath(cairo_t* cr, const IconGrid& g, Rgb c, double x0, double y0, double x1, double y1) {
    fillLit(cr, c, x0, y0, x1, y1);
    setRgb(cr, darker(c, 0.6), 0.95);
    cairo_set_line_width(cr, g.line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The bow of the gifts: two loops, two tails and a round knot at (x, y), s the loop's reach
// in pixels.
void curvedBow(cairo_t* cr, const IconGrid& g, double x, double y, double s) {
    for (int side : {-1, 1}) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + side * s * 0.5, y + s * 0.8);
        cairo_line_to(cr, x + side * s * 0.2, y + s * 0.9);
        cairo_close_path(cr);
        litPath(cr, g, darker(kRibbonGold, 0.1), x - s, y, x + s, y + s);
    }
    for (int side : {-1, 1}) {
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + side * s * 0.15, y - s * 0.95, x + side * s * 1.15, y - s * 0.85, x + side * s,
                       y - s * 0.12);
        cairo_curve_to(cr, x + side * s * 0.9, y + s * 0.3, x + side * s * 0.35, y + s * 0.2, x, y);
        cairo_close_path(cr);
        litPath(cr, g, kRibbonGold, x - s, y - s, x + s, y + s * 0.3);
        // the fold inside the loop
        cairo_move_to(cr, x + side * s * 0.2, y - s * 0.1);
        cairo_curve_to(cr, x + side * s * 0.45, y - s * 0.5, x + side * s * 0.75, y - s * 0.45,
                       x + side * s * 0.78, y - s * 0.15);
        setRgb(cr, darker(kRibbonGold, 0.45), 0.55);
        cairo_set_line_width(cr, std::max(1.0, g.line * 0.6));
        cairo_stroke(cr);
    }
    cairo_arc(cr, x, y - s * 0.05, s * 0.24, 0, 2 * kPi);
    litPath(cr, g, lighter(kRibbonGold, 0.15), x - s * 0.25, y - s * 0.3, x + s * 0.25, y + s * 0.2);
}

// The bow of a small icon on whole pixels: two square loops resting on the lid either side of
// the ribbon's knot.
void pixelBow(cairo_t* cr, const IconGrid& g, double ribbonLeft, double ribbonRight, double lidTop) {
    const double loopWidth = std::round(g.size * 0.22), loopHeight = std::round(g.size * 0.17);
    const double top = lidTop - loopHeight + g.line; // the loops' outline merges with the lid's
    crispRect(cr, g, ribbonLeft - loopWidth, top, ribbonLeft, lidTop + g.line, kRibbonGold);
    crispRect(cr, g, ribbonRight, top, ribbonRight + loopWidth, lidTop + g.line, kRibbonGold);
    crispRect(cr, g, ribbonLeft, top + g.line, ribbonRight, lidTop + g.line, lighter(kRibbonGold, 0.2));
}

// A four-pointed twinkle of golden light.
void twinkle(cairo_t* cr, const IconGrid& g, double cx, double cy, double r) {
    const double x = cx * g.unit, y = cy * g.unit, reach = r * g.unit;
    radialGlow(cr, x, y, reach * 0.9, hex(0xFFC830), 0.5);
    starPath(cr, x, y, reach, reach * 0.24, 4);
    setRgb(cr, kRibbonGold);
    cairo_fill(cr);
    starPath(cr, x, y, reach * 0.6, reach * 0.16, 4);
    setRgb(cr, hex(0xFFFBEA));
    cairo_fill(cr);
}

// The whole icon at `size` pixels square, top-left corner at the origin. The box's sides and
// the ribbon lie on whole pixels, symmetric about the middle.
void drawIcon(cairo_t* cr, int size) {
    const IconGrid g(size);
    if (g.shadow) {
        // a soft shadow on the ground under the gift
        cairo_save(cr);
        cairo_translate(cr, size / 2.0, 57.5 * g.unit);
        cairo_scale(cr, 1, 0.16);
        radialGlow(cr, 0, 0, 27 * g.unit, hex(0x05050F), 0.55);
        cairo_restore(cr);
    }
    double ribbon = std::max(2.0, g.px(8));
    if ((size - int(ribbon)) % 2) ribbon += 1;
    const double ribbonLeft = (size - ribbon) / 2, ribbonRight = ribbonLeft + ribbon;
    const double body = g.px(10), lid = g.px(7);
    const double lidTop = g.px(20), lidBottom = g.px(31), bodyTop = g.px(28), bodyBottom = g.px(57);
    crispRect(cr, g, body, bodyTop, size - body, bodyBottom, kBoxRed);
    crispRect(cr, g, ribbonLeft, bodyTop, ribbonRight, bodyBottom, kRibbonGold);
    crispRect(cr, g, lid, lidTop, size - lid, lidBottom, lighter(kBoxRed, 0.08));
    crispRect(cr, g, ribbonLeft, lidTop, ribbonRight, lidBottom, kRibbonGold);
    if (g.smooth)
        curvedBow(cr, g, size / 2.0, 19 * g.unit, 14 * g.unit);
    else
        pixelBow(cr, g, ribbonLeft, ribbonRight, lidTop);
    if (g.sparkle) {
        twinkle(cr, g, 54, 9, 7);
        twinkle(cr, g, 10, 12, 4);
    }
}

cairo_surface_t* iconSurface(int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr, size);
    cairo_destroy(cr);
    return surface;
}

// Every size side by side on a light and a dark ground, and the small ones enlarged, to look at.
void writeIconSheet(const std::vector<cairo_surface_t*>& icons, const std::string& path) {
    constexpr int kGap = 12, kZoom = 8, kSmall = 4; // the first four sizes are enlarged
    int width = kGap, zoomWidth = kGap;
    for (size_t i = 0; i < icons.size(); ++i) width += kThemeSizes[i] + kGap;
    for (int i = 0; i < kSmall; ++i) zoomWidth += kThemeSizes[i] * kZoom + kGap;
    const int row = 512 + 2 * kGap, zoomRow = 32 * kZoom + 2 * kGap;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, zoomWidth), 2 * row + zoomRow);
    cairo_t* cr = cairo_create(sheet);
    for (int band = 0; band < 2; ++band) {
        setRgb(cr, band == 0 ? hex(0xF2F2F2) : hex(0x2B2B33));
        cairo_rectangle(cr, 0, band * row, std::max(width, zoomWidth), row);
        cairo_fill(cr);
        int x = kGap;
        for (size_t i = 0; i < icons.size(); ++i) {
            cairo_set_source_surface(cr, icons[i], x, band * row + kGap + 512 - kThemeSizes[i]);
            cairo_paint(cr);
            x += kThemeSizes[i] + kGap;
        }
    }
    setRgb(cr, hex(0x8A8F99));
    cairo_rectangle(cr, 0, 2 * row, std::max(width, zoomWidth), zoomRow);
    cairo_fill(cr);
    int x = kGap;
    for (int i = 0; i < kSmall; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x, 2 * row + kGap);
        cairo_scale(cr, kZoom, kZoom);
        cairo_set_source_surface(cr, icons[i], 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        x += kThemeSizes[i] * kZoom + kGap;
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, path.c_str());
    cairo_surface_destroy(sheet);
}

} // namespace

void addIconJobs(std::vector<Job>& jobs) {
    jobs.push_back({"window icon", [](const Output& o) {
                        Canvas c(kWindowIconSize, kWindowIconSize);
                        drawIcon(c.cr, kWindowIconSize);
                        o.write("data\\icon.tga", c, Format::Tga32);
                    }});
}

bool writeDesktopIcons(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    bool ok = true;
    std::vector<cairo_surface_t*> icons;
    for (int size : kThemeSizes) {
        const fs::path dir =
            fs::path(folder) / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code error;
        fs::create_directories(dir, error);
        icons.push_back(iconSurface(size));
        ok = cairo_surface_write_to_png(icons.back(), (dir / (name + ".png")).c_str()) ==
                 CAIRO_STATUS_SUCCESS &&
             ok;
    }
    const fs::path scalable = fs::path(folder) / "hicolor" / "scalable" / "apps";
    std::error_code error;
    fs::create_directories(scalable, error);
    cairo_surface_t* svg = cairo_svg_surface_create((scalable / (name + ".svg")).c_str(), 512, 512);
    cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(svg);
    drawIcon(cr, 512);
    cairo_destroy(cr);
    cairo_surface_finish(svg);
    ok = cairo_surface_status(svg) == CAIRO_STATUS_SUCCESS && ok;
    cairo_surface_destroy(svg);
    writeIconSheet(icons, (fs::path(folder) / "icon_sheet.png").string());
    for (cairo_surface_t* icon : icons) cairo_surface_destroy(icon);
    return ok;
}

} // namespace art
