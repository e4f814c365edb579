// Development aid: a mock game screen composed from the pictures just drawn (background, side
// panel, decoration, cells, gifts, border tiles), to judge the art together as a player sees it.
#include <cstdio>
#include <map>

#include "art.h"

namespace art {
namespace {

// A loaded picture and how many equal frames are stacked top to bottom in it; a null surface
// stands for a picture that was not found, and every drawing helper then leaves it out.
struct Pic {
    cairo_surface_t* s = nullptr;
    int frames = 1;
};

// Folds only the ASCII capitals, so paths written as DATA, Data or data all map to the same key of
// the picture map.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Draws one frame of a frame strip with its top-left corner at (x, y); nothing is drawn when the
// picture is missing.
void put(cairo_t* cr, const Pic& p, double x, double y, int frame = 0) {
    if (!p.s) return;
    // Frames share the picture's height equally: a 240-pixel strip of 5 frames gives 48-pixel
    // frames.
    int h = cairo_image_surface_get_height(p.s) / p.frames;
    int w = cairo_image_surface_get_width(p.s);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // Shifting the source up by frame * h brings the wanted frame under the clip rectangle, so
    // frame 3 of that strip shows rows 144 to 191.
    cairo_set_source_surface(cr, p.s, x, y - frame * h);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A font read back from its sheet and metrics file, drawing text the way the game does.
struct SheetFont {
    // The font's sheet picture; draw reads glyphs straight from this surface.
    Pic sheet;
    // Height of one text row in the sheet; a blank advances half of it.
    int cell = 0;
    // Per character code: the glyph's left edge in the sheet, the space before it, its width and
    // the space after it.
    int x[256] = {}, pre[256] = {}, width[256] = {}, post[256] = {};
    // Returns false when the metrics file cannot be opened or the sheet picture is missing; the
    // sheet is kept either way.
    bool load(const Pic& p, const std::string& metricsPath) {
        sheet = p;
        FILE* f = std::fopen(metricsPath.c_str(), "rb");
        if (!f || !p.s) return f ? (std::fclose(f), false) : false;
        long n[2000];
        int count = 0;
        long v;
        char sep;
        while (count < 2000 && std::fscanf(f, "%ld%c", &v, &sep) >= 1) n[count++] = v;
        std::fclose(f);
        // The file is read as numbers, each followed by one separator character: n[1] is the cell
        // height, n[2] the number of glyph rows, and each row of six numbers from n[3] on gives
        // the code and then its sheet position and spacing.
        cell = int(n[1]);
        // Rows stop early when the file holds fewer numbers than n[2] promises, so a short file
        // leaves the remaining glyphs at zero.
        for (int r = 0; r < n[2] && 3 + r * 6 + 5 < count; ++r) {
            const long* g = &n[3 + r * 6];
            x[g[0]] = int(g[1]), pre[g[0]] = int(g[3]), width[g[0]] = int(g[4]), post[g[0]] = int(g[5]);
        }
        return true;
    }
    int textWidth(const std::string& t) const {
        int w = 0;
        // Space and control characters take half a cell, so with a 20-pixel cell each one adds 10
        // pixels.
        for (unsigned char c : t) w += c <= 32 ? cell / 2 : pre[c] + width[c] + post[c];
        return w;
    }
    // centred on (cx, cy), in a variant row
    void draw(cairo_t* cr, const std::string& t, double cx, double cy, int row) const {
        // Both halves use integer division, so an odd width or cell height puts the text half a
        // pixel left or up of the exact centre.
        double px = cx - textWidth(t) / 2, py = cy - cell / 2;
        for (unsigned char c : t) {
            if (c <= 32) {
                px += cell / 2;
                continue;
            }
            cairo_save(cr);
            // The clip is the glyph's own box after its leading space, so neighbouring glyphs in
            // the sheet never bleed in.
            cairo_rectangle(cr, px + pre[c], py, width[c], cell);
            cairo_clip(cr);
            // Moves the sheet so that column x[c] lands at the glyph's box, and lifts it by row
            // cells to pick the variant row.
            cairo_set_source_surface(cr, sheet.s, px + pre[c] - x[c], py - row * cell);
            cairo_paint(cr);
            cairo_restore(cr);
            px += pre[c] + width[c] + post[c];
        }
    }
};

} // namespace

// Root of the drawn content tree, where the fonts' metrics files are read from.
std::string gPreviewRoot;

// A mock menu: backdrop, logo, a panel with buttons in their three states, texts in every font.
void writeMenuPreview(std::map<std::string, Pic>& pics, const std::string& pngPath) {
    // std::map's operator[] inserts an empty Pic for a path that is absent, so a missing picture
    // quietly draws nothing.
    auto pic = [&](const std::string& path) { return pics[lower(path)]; };
    auto font = [&](const std::string& path, const std::string& fh) {
        SheetFont f;
        f.load(pic(path), realPath(gPreviewRoot, fh));
        return f;
    };
    SheetFont menu = font("DATA\\fonts\\fontmenu.tga", "DATA\\fonts\\fontmenu.fh");
    SheetFont stat = font("DATA\\fonts\\fontStatic.tga", "DATA\\fonts\\fontStatic.fh");
    SheetFont dark = font("DATA\\fonts\\font_dark.tga", "DATA\\fonts\\font_dark.fh");
    SheetFont help = font("DATA\\fonts\\font_help.tga", "DATA\\fonts\\font_help.fh");
    SheetFont combo = font("DATA\\fonts\\combo.jpg", "DATA\\fonts\\combo.fh");
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
    cairo_t* cr = cairo_create(screen);
    put(cr, pic("data\\menu\\gfx\\menuback.jpg"), 0, 0);
    put(cr, pic("data\\menu\\gfx\\logo_small.tga"), 40, 80);
    put(cr, pic("data\\menu\\gfx\\nameplate.tga"), 361, 77);
    stat.draw(cr, "Welcome, Anna!", 512, 125, 0);
    const char* captions[8] = {"Quest", "Action", "Cube", "Puzzle", "Options", "Scores", "Rules", "Exit"};
    for (int i = 0; i < 8; ++i) {
        static const char* looks[3] = {"data\\menu\\gfx\\btn_wide.tga", "data\\menu\\gfx\\btn_wide_a.tga",
                                       "data\\menu\\gfx\\btn_wide_p.tga"};
        // Button 1 is shown active and button 6 pressed; the state also picks the caption's font
        // row.
        int state = i == 1 ? 1 : i == 6 ? 2 : 0;
        double bx = i < 4 ? 120 : 420, by = 225 + (i % 4) * 65;
        put(cr, pic(looks[state]), bx, by);
        // A pressed caption sits one pixel lower than the others.
        menu.draw(cr, captions[i], bx + 130, by + 25 + 4 + (state == 2), state);
    }
    stat.draw(cr, "Static text: Score 12 345  Lives 5  \xC9pisode \xE0 l'\xE9t\xE9", 400, 498, 0);
    help.draw(cr, "Help text: match three gifts in a row or a column.", 400, 518, 0);
    put(cr, pic("data\\menu\\gfx\\check_p.tga"), 200, 532);
    put(cr, pic("data\\menu\\gfx\\slider_right.tga"), 260, 538);
    put(cr, pic("data\\menu\\gfx\\slider_left.tga"), 260, 538);
    put(cr, pic("data\\menu\\gfx\\knob.tga"), 350, 532);
    dark.draw(cr, "Press any key", 620, 550, 0);
    combo.draw(cr, "SUPER COMBO!", 400, 40, 0);
    cairo_destroy(cr);
    cairo_surface_write_to_png(screen, pngPath.c_str());
    cairo_surface_destroy(screen);
}

void writePreview(const std::vector<SheetEntry>& entries, const std::string& pngPath) {
    std::map<std::string, Pic> pics;
    // Pictures are keyed by their lower-cased game paths, with their frame counts, so put can
    // slice frame strips.
    for (const SheetEntry& e : entries) pics[lower(e.gamePath)] = {e.surface, e.frames};
    auto pic = [&](const std::string& path) { return pics[lower(path)]; };

    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
    cairo_t* cr = cairo_create(screen);
    put(cr, pic("data\\menu\\gfx\\gameback.jpg"), 0, 0);
    put(cr, pic("data\\BACK\\back1.jpg"), 15, 15);
    put(cr, pic("DATA\\BACK\\adventure_right.jpg"), 635, 15);
    put(cr, pic("data\\BACK\\1\\gift1shadow.tga"), 5, 179);
    put(cr, pic("data\\BACK\\1\\gift02.jpg"), 5, 179);

    // a small level: 7 x 9 cells with a few holes, so every kind of border piece shows
    const int W = 7, H = 9, ox = 272, oy = 64;
    // Rows of the small level, top to bottom: # is a playing cell and . a hole.
    const char* mask[H] = {"..###..", ".#####.", "#######", "###.###", "#######",
                           "#######", "##...##", "#######", "#######"};
    // Out-of-range indices count as holes, so the border rules can look one step past the grid's
    // top and bottom.
    auto A = [&](int i) { return i >= 0 && i < W * H && mask[i / W][i % W] == '#'; };
    auto tile = [&](int t, int col, int row) {
        char path[32];
        // Tile numbers under 10 are zero-padded: 5 gives 05.tga and 12 gives 12.tga.
        std::snprintf(path, sizeof path, t < 10 ? "data\\tiles\\0%d.tga" : "data\\tiles\\%d.tga", t);
        put(cr, pic(path), ox + 48 * col, oy + 48 * row);
    };
    // A fixed seed, so each run places the same gifts and the preview can be compared from run to
    // run.
    Random rnd(5);
    for (int i = 0; i < W * H; ++i) {
        if (!A(i)) continue;
        int x = ox + 48 * (i % W), y = oy + 48 * (i / W);
        put(cr, pic("data\\field.tga"), x, y);
        int layer = (i == 17 || i == 18) ? 0 : i == 31 ? 1 : i == 44 ? 2 : i == 46 ? 3 : -1;
        static const char* layers[4] = {"data\\cell0.tga", "data\\cell1.tga", "data\\cell_score.tga",
                                        "data\\cell_wand.tga"};
        if (layer >= 0) put(cr, pic(layers[layer]), x, y);
        int kind = int(rnd.unit() * 8);
        if (i == 24) kind = 8;
        char path[40];
        std::snprintf(path, sizeof path, "data\\gifts\\NONE\\active%d.tga", kind);
        // Cell 38 shows the special gift picture in place of a random one.
        put(cr, i == 38 ? pic("data\\Gifts\\raduga.tga") : pic(path), x, y);
        if (i == 23) put(cr, pic("data\\locked0.tga"), x, y);
        if (i == 36) put(cr, pic("data\\locked1.tga"), x, y);
        // The selection marker is drawn at its frame 5.
        if (i == 30) put(cr, pic("data\\select.tga"), x, y, 5);
    }
    // the border, placed by the board's own frame rules
    for (int i = 0; i < W * H; ++i) {
        // The border is only drawn around holes inside the grid; the loops after this one handle
        // the ring just outside it.
        if (A(i)) continue;
        int m = i % W, r = i / W;
        // A hole with a filled cell to its right gets three stacked pieces, chosen by whether the
        // cells below and above are filled.
        if (m < W - 1 && A(i + 1)) {
            tile(10, m, r);
            tile(r < H - 1 ? (A(i + W) ? 5 : 12) : 12, m, r);
            tile(r > 0 && A(i - W) ? 6 : 13, m, r);
        } else if (m < W - 1 && r < H - 1 && !A(i + W) && A(i + W + 1)) {
            tile(1, m, r);
        }
        if (m < W - 1 && r > 0 && !A(i + 1) && !A(i - W) && A(i - W + 1)) tile(2, m, r);
        if (m > 0 && A(i - 1)) {
            tile(8, m, r);
            tile(r < H - 1 ? (A(i + W) ? 4 : 15) : 15, m, r);
            tile(r > 0 && A(i - W) ? 7 : 14, m, r);
        } else if (m > 0 && r < H - 1 && !A(i + W) && A(i + W - 1)) {
            tile(0, m, r);
        }
        if (m > 0 && r > 0 && !A(i - W) && A(i - W - 1) && !A(i - 1)) tile(3, m, r);
        if (r < H - 1 && A(i + W)) {
            tile(9, m, r);
            if (m == W - 1 || !A(i + 1)) tile(17, m, r);
            if (m == 0 || !A(i - 1)) tile(16, m, r);
        }
        if (r > 0 && A(i - W)) {
            tile(11, m, r);
            if (m == W - 1 || !A(i + 1)) tile(19, m, r);
            if (m == 0 || !A(i - 1)) tile(18, m, r);
        }
    }
    // Row -1 above the grid and row H below it: filled edge cells get three pieces, while holes
    // beside a filled cell get a single corner piece.
    for (int j = 0; j < W; ++j) {
        if (A(j)) {
            tile(17, j, -1), tile(9, j, -1), tile(16, j, -1);
        } else {
            if (j > 0 && A(j - 1)) tile(0, j, -1);
            if (j < W - 1 && A(j + 1)) tile(1, j, -1);
        }
        int k = W * (H - 1) + j;
        if (A(k)) {
            tile(19, j, H), tile(11, j, H), tile(18, j, H);
        } else {
            if (j > 0 && A(k - 1)) tile(3, j, H);
            if (j < W - 1 && A(k + 1)) tile(2, j, H);
        }
    }
    // Column -1 to the left and column W to the right of each filled cell in the first or last
    // column get their three side pieces.
    for (int r = 0; r < H; ++r) {
        if (A(r * W)) tile(10, -1, r), tile(12, -1, r), tile(13, -1, r);
        if (A(r * W + W - 1)) tile(14, W, r), tile(15, W, r), tile(8, W, r);
    }
    // Where the first or last column changes between filled and empty from row r to row r + 1, a
    // corner piece closes the outside edge.
    for (int r = 0; r < H - 1; ++r) {
        int f = r * W, g = r * W + W - 1;
        if (!A(f) && A(f + W))
            tile(1, -1, r);
        else if (A(f) && !A(f + W))
            tile(2, -1, r + 1);
        if (A(g) && !A(g + W))
            tile(3, W, r + 1);
        else if (!A(g) && A(g + W))
            tile(0, W, r);
    }
    // Outer corners of the ring, drawn only when the grid's own corner cell is filled.
    if (A(0)) tile(1, -1, -1);
    if (A(W - 1)) tile(0, W, -1);
    if (A(W * H - W)) tile(2, -1, H);
    if (A(W * H - 1)) tile(3, W, H);

    put(cr, pic("data\\menu\\gfx\\timebar_right.tga"), 268, 535);
    put(cr, pic("data\\menu\\gfx\\timebar_left.tga"), 268, 535);
    for (int i = 0; i < 3; ++i) {
        // The collectors sit 48 pixels apart starting at x = 358; only the first two get the lit
        // overlay, offset by (18, 13).
        put(cr, pic("DATA\\fx\\diamond_collector.jpg"), 398 - 72 + 32 + 48 * i, 10);
        if (i < 2) put(cr, pic("DATA\\fx\\diamond_collector_a.jpg"), 398 - 72 + 32 + 48 * i + 18, 23);
    }
    // the head-up display in the right column, as the game screen's layout places it
    SheetFont stat, menuFont;
    stat.load(pic("DATA\\fonts\\fontStatic.tga"), realPath(gPreviewRoot, "DATA\\fonts\\fontStatic.fh"));
    menuFont.load(pic("DATA\\fonts\\fontmenu.tga"), realPath(gPreviewRoot, "DATA\\fonts\\fontmenu.fh"));
    const char* labels[4][2] = {
        {"Level", "Snowy Woods"}, {"Score", "12 345"}, {"Lives", "5"}, {"Wands", "3"}};
    for (int i = 0; i < 4; ++i) {
        stat.draw(cr, labels[i][0], 710, 36 + 68 * i, 0);
        // The wands value sits 29 pixels left of the other values, clear of the check mark drawn
        // at x = 727.
        stat.draw(cr, labels[i][1], i == 3 ? 681 : 710, 64 + 68 * i, 0);
    }
    put(cr, pic("data\\menu\\gfx\\check.tga"), 727, 252);
    const char* buttons[4] = {"Undo", "Reset", "Menu", "Help"};
    const int buttonY[4] = {310, 364, 470, 524};
    for (int i = 0; i < 4; ++i) {
        put(cr, pic(i == 2 ? "data\\menu\\gfx\\btn_small_a.tga" : "data\\menu\\gfx\\btn_small.tga"), 640,
            buttonY[i]);
        // Only the Menu button uses the active look, and its caption uses font row 1 to match.
        menuFont.draw(cr, buttons[i], 710, buttonY[i] + 22 + 4, i == 2 ? 1 : 0);
    }
    put(cr, pic("data\\hint.tga"), 440 - 58, 330 - 140);
    // Placed so that the point 19 pixels in from the cursor's top-left corner falls on (520, 420).
    put(cr, pic("data\\custom_cursor.jpg"), 520 - 19, 420 - 19);
    cairo_destroy(cr);
    cairo_surface_write_to_png(screen, pngPath.c_str());
    cairo_surface_destroy(screen);
    std::string menuPath = pngPath;
    // Swaps the five characters just before the last four for _menu, so a name ending in _game.png
    // becomes _menu.png.
    menuPath.replace(menuPath.size() - 9, 5, "_menu");
    writeMenuPreview(pics, menuPath);

    // the quest map with two episodes finished and the third one open
    cairo_surface_t* map = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
    cairo_t* mc = cairo_create(map);
    put(mc, pic("data\\menu\\gfx\\questmap.jpg"), 0, 0);
    // Positions of all six episodes; only the first three are drawn.
    const int pos[6][2] = {{70, 60}, {314, 60}, {558, 60}, {558, 294}, {314, 294}, {70, 294}};
    for (int e = 1; e <= 6; ++e) {
        char path[40];
        std::snprintf(path, sizeof path,
                      e < 3 ? "data\\menu\\gfx\\ep%d_done.tga" : "data\\menu\\gfx\\ep%d.tga", e);
        // Episodes 1 and 2 use their finished pictures, episode 3 its open one, and later episodes
        // are left off the map.
        if (e <= 3) put(mc, pic(path), pos[e - 1][0], pos[e - 1][1]);
    }
    // word pictures as the result pop-ups build them: letters side by side, 30 pixels a blank
    auto word = [&](const std::string& text, double x, double y) {
        // A blank adds a fixed 30 pixels; every other character advances by its own letter
        // picture's width.
        for (char c : text) {
            if (c == ' ') {
                x += 30;
                continue;
            }
            // Each character names its own picture, so a letter picture that is absent neither
            // draws nor advances the pen.
            Pic p = pic(std::string("data\\letters\\") + c + ".tga");
            put(mc, p, x, y);
            if (p.s) x += cairo_image_surface_get_width(p.s);
        }
    };
    word("bonus 12500", 40, 400);
    word("time up!", 400, 490);
    cairo_destroy(mc);
    std::string questPath = pngPath;
    // The same swap with _quest, six characters in place of five, so the name grows by one.
    questPath.replace(questPath.size() - 9, 5, "_quest");
    cairo_surface_write_to_png(map, questPath.c_str());
    cairo_surface_destroy(map);
}

} // namespace art
