// The picture manifest: path patterns of the game's loaders expanded into single pictures.
#include <cstdio>

#include "manifest.h"

namespace content {
namespace {

using F = PictureFormat;

// Formats a pattern with up to two integers into a 128-byte buffer; longer results are cut short
// by snprintf, and b defaults to 0 for patterns with a single placeholder.
std::string fmt(const char* pattern, int a, int b = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Builds the manifest in a fixed order, section by section, expanding each loader's path pattern
// into one entry per file.
std::vector<PictureSpec> build() {
    std::vector<PictureSpec> m;
    // Appends one entry; w and h are the size of a single frame, and the strip height is h times
    // frames.
    auto add = [&](std::string path, int w, int h, int frames, F f) {
        m.push_back({std::move(path), w, h, frames, f});
    };
    // Board: cells, overlays, gifts (20-frame idle loop, 15-frame hint loop), border tiles.
    for (const char* p : {"data\\field.tga", "data\\cell0.tga", "data\\cell1.tga", "data\\cell_score.tga",
                          "data\\cell_wand.tga", "data\\locked0.tga", "data\\locked1.tga"})
        add(p, 48, 48, 1, F::Tga32);
    add("data\\select.tga", 48, 48, 11, F::Tga32);
    for (int k = 0; k <= 8; ++k) {
        add(fmt("data\\gifts\\NONE\\active%d.tga", k), 48, 48, 20, F::Tga32);
        add(fmt("data\\gifts\\HELP\\help%d.tga", k), 48, 48, 15, F::Tga32);
    }
    add("data\\Gifts\\raduga.tga", 48, 48, 20, F::Tga32);
    // Tile names are two digits wide: t = 7 gives "07.tga" and t = 12 gives "12.tga".
    for (int t = 0; t < 20; ++t)
        add(fmt(t < 10 ? "data\\tiles\\0%d.tga" : "data\\tiles\\%d.tga", t), 48, 48, 1, F::Tga32);
    add("data\\fx\\teleport.tga", 48, 48, 6, F::Tga32);

    // Game screen: backgrounds, side panels, the lit time bar, the tutorial bubble, gem slots.
    for (int e = 1; e <= 6; ++e) add(fmt("data\\BACK\\back%d.jpg", e), 620, 570, 1, F::Jpeg);
    add("DATA\\BACK\\puzzle.jpg", 620, 570, 1, F::Jpeg);
    add("DATA\\BACK\\quad.jpg", 620, 570, 1, F::Jpeg);
    for (const char* p :
         {"DATA\\BACK\\adventure_right.jpg", "DATA\\BACK\\puzzle_right.jpg", "DATA\\BACK\\quad_right.jpg"})
        add(p, 150, 570, 1, F::Jpeg);
    // Decoration size per episode, indexed directly by episode number, so index 0 is unused;
    // episode 3, for example, is 210 by 360.
    static const int decoW[7] = {0, 200, 200, 210, 200, 200, 200};
    static const int decoH[7] = {0, 400, 430, 360, 420, 400, 460};
    for (int e = 1; e <= 6; ++e) {
        add(fmt("data\\BACK\\%d\\gift%dshadow.tga", e, e), decoW[e], decoH[e], 1, F::Tga32);
        // One stage picture per level, numbered from 0: episode 1 has five levels, so it gets
        // gift00 to gift04, all with the shadow's size.
        for (int p = 0; p < episodeLevelCount(e); ++p)
            add(fmt("data\\BACK\\%d\\gift0%d.jpg", e, p), decoW[e], decoH[e], 1, F::JpegAlpha);
    }
    add("data\\timebar_n.jpg", 360, 20, 1, F::JpegAlpha);
    add("data\\hint.tga", 300, 150, 1, F::Tga32);
    add("DATA\\fx\\diamond_collector.jpg", 48, 48, 1, F::JpegAlpha);
    add("DATA\\fx\\diamond_collector_a.jpg", 12, 12, 1, F::JpegAlpha);

    // Effects.
    for (int s = 0; s < 8; ++s) add(fmt("data\\fx\\spark%d.tga", s), 24, 24, 6, F::Tga32);
    for (int d = 1; d <= 4; ++d) {
        add(fmt("data\\fx\\diamond_small%d.tga", d), 24, 24, 15, F::Tga32);
        add(fmt("data\\fx\\diamond_big%d.tga", d), 36, 36, 15, F::Tga32);
    }
    for (const char* p : {"data\\fx\\cell0.tga", "data\\fx\\cell1.tga", "data\\fx\\cell_score.tga",
                          "data\\fx\\cell_wand.tga"})
        add(p, 48, 48, 1, F::Tga32);
    add("data\\fx\\glow.tga", 64, 64, 1, F::Tga32);
    add("data\\fx\\glow_green.tga", 80, 80, 5, F::Tga32);
    add("data\\fx\\glow_blue.tga", 80, 80, 5, F::Tga32);
    add("data\\fx\\splash.tga", 64, 64, 8, F::Tga32);
    for (int c = 0; c < 3; ++c) add(fmt("data\\fx\\chunk%d.tga", c), 16, 16, 1, F::Tga32);
    for (int k : {1, 2, 4, 5, 6}) {
        add(fmt("data\\fx\\konfeti_big%d.tga", k), 16, 16, 15, F::Tga32);
        add(fmt("data\\fx\\konfeti_small%d.tga", k), 10, 10, 15, F::Tga32);
    }

    // Pointers.
    add("data\\custom_cursor.jpg", 48, 48, 1, F::JpegAlpha);
    add("data\\magic_wand.tga", 48, 48, 1, F::Tga32);

    // The window's icon.
    add("data\\icon.tga", 64, 64, 1, F::Tga32);

    // Word-picture letters: one height, widths of their own.
    for (char c : letterCharacters()) add(std::string("data\\letters\\") + c + ".tga", 0, 64, 1, F::Tga32);

    // Font sheets: one row of glyphs per variant.
    for (const FontSpec& f : fontManifest())
        add(f.path, 0, 0, 1, f.path.ends_with(".jpg") ? F::JpegAlpha : F::Tga32);
    // The letters and font sheets come last and carry width 0, so only their depth and companion
    // alpha are checked against a fixed shape.
    return m;
}

} // namespace

// Built once, on the first call, as a function-local static; building it calls episodeLevelCount,
// letterCharacters and fontManifest.
const std::vector<PictureSpec>& pictureManifest() {
    static const std::vector<PictureSpec> m = build();
    return m;
}

const std::vector<FontSpec>& fontManifest() {
    // The variants value is the number of glyph rows the sheet must hold; only fontmenu has three
    // rows, and every other font has one.
    static const std::vector<FontSpec> f = {
        {"DATA\\fonts\\fontmenu.tga", 3},  {"DATA\\fonts\\fontStatic.tga", 1},
        {"DATA\\fonts\\font_dark.tga", 1}, {"DATA\\fonts\\font_help.tga", 1},
        {"DATA\\fonts\\combo.jpg", 1},     {"DATA\\fonts\\fonttitle.tga", 1},
    };
    return f;
}

const std::string& letterCharacters() {
    // Each character becomes one file name under data\letters, so every character must be usable
    // in a file name.
    static const std::string s = "abcdefghijklmnopqrstuvwxyz0123456789!?+-.,:'";
    return s;
}

int episodeLevelCount(int episode) {
    // Index 0 is unused, so the episode number indexes the table directly; any episode outside
    // 1..6 gets 0, which makes the level loops run zero times.
    static const int counts[7] = {0, 5, 6, 6, 7, 8, 8};
    return episode >= 1 && episode <= 6 ? counts[episode] : 0;
}

// "DATA\fonts\fontmenu.tga" becomes "DATA\fonts\fontmenu.fh". A path with no dot, or whose last
// dot lies in a folder name before the last backslash, gets ".fh" appended instead.
std::string fontMetricsPath(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".fh";
    return path.substr(0, dot + 1) + "fh";
}

// "data\timebar_n.jpg" becomes "data\_timebar_n.tga". A path with no backslash gets only the
// underscore prefix, and a file name without a dot keeps its whole name.
std::string companionAlphaPath(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return folder + "_" + (dot == std::string::npos ? file : file.substr(0, dot)) + ".tga";
}

} // namespace content
