// Canvases, shapes, fonts and the picture writers shared by every art family.
#include "art.h"

#include <ft2build.h>

#include <cairo-ft.h>

#include "tests/content/manifest.h"
#include FT_FREETYPE_H
// jpeglib.h uses size_t and FILE without declaring them.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace art {

// Font files are looked up relative to this folder the first time a thread needs a face. A change
// made after a face is cached has no effect on that thread.
std::string gFontDir = "/usr/share/fonts/truetype";

// Splits 0xRRGGBB into channels from 0 to 1. For example, 0xFF8000 gives (1, 0.502, 0).
Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}
// Linear blend: t=0 gives a and t=1 gives b. Values of t outside 0..1 extrapolate, since nothing
// clamps them.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }
void setRgb(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// One xorshift step, shifting by 13, 17 and 5. A state of 0 would return 0 forever.
uint32_t Random::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}
// Uses the top 24 bits of next() over 2^24, so the result lies in [0, 1) and never reaches 1.
double Random::unit() { return (next() >> 8) / double(1 << 24); }
double Random::range(double lo, double hi) { return lo + (hi - lo) * unit(); }

// All frames share one surface stacked top to bottom, so frame f occupies rows f*fh up to
// (f+1)*fh.
Canvas::Canvas(int w, int fh, int n) : width(w), frameHeight(fh), frames(n) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, fh * n);
    cr = cairo_create(surface);
}
Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
// Must be paired with endFrame, which restores the state saved here. For example, with f=2 and a
// frame height of 64, drawing is clipped to rows 128..191 and coordinates are shifted so the
// frame's top-left corner is (0,0).
void Canvas::beginFrame(int f) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, f * frameHeight, width, frameHeight);
    cairo_clip(cr);
    cairo_translate(cr, 0, f * frameHeight);
}
void Canvas::endFrame() { cairo_restore(cr); }

// The radius is capped at half the shorter side so opposite corner arcs never overlap. The path
// then runs clockwise from the top-right corner.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Emits 2*points vertices spaced pi/points apart, alternating between the outer and inner radius.
// With rotation 0, the first outer point lies on the +x axis.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation + i * kPi / points;
        double r = (i % 2) ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A symmetric outline of four curves, with the tip at cy+0.95s and the lobes reaching about cy-s.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.6, cx - s * 1.05, cy + s * 0.2, cx - s * 0.95,
                   cy - s * 0.35);
    cairo_curve_to(cr, cx - s * 0.85, cy - s * 0.95, cx - s * 0.15, cy - s * 1.0, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.15, cy - s * 1.0, cx + s * 0.85, cy - s * 0.95, cx + s * 0.95,
                   cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 1.05, cy + s * 0.2, cx + s * 0.35, cy + s * 0.6, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

// Alpha falls to 55% at 35% of the radius and to zero at the edge. This replaces the context's
// source. The pattern is destroyed once the fill is done.
void radialGlow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The gradient runs from a lightened base at (x0,y0), through the base at 0.45, to a darkened base
// at (x1,y1). The current path is kept so the caller can stroke it afterwards.
void fillLit(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1, double light, double dark) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    Rgb a = lighter(base, light), b = darker(base, dark);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// A box blur of width 2*radius+1, applied across and then down, done twice. It averages the
// premultiplied bytes directly.
void blurSurface(cairo_surface_t* s, int radius) {
    if (radius < 1) return;
    // Flushes pending drawing before the raw bytes are read; mark_dirty at the end tells cairo
    // they changed.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Stride in whole pixels, not bytes.
    int stride = cairo_image_surface_get_stride(s) / 4;
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    // Each line is copied out first because the results are written back in place and must not
    // feed into their neighbours' sums.
    std::vector<uint32_t> line(std::max(w, h));
    // count is the number of pixels per line, step is the distance between them, and lineStep is
    // the distance between lines. Rows use (w, 1, stride) and columns use (h, stride, 1).
    auto pass = [&](int count, int step, int lineStep, int lines) {
        for (int l = 0; l < lines; ++l) {
            uint32_t* base = px + l * lineStep;
            for (int i = 0; i < count; ++i) line[i] = base[i * step];
            for (int i = 0; i < count; ++i) {
                uint32_t sum[4] = {0, 0, 0, 0};
                for (int k = -radius; k <= radius; ++k) {
                    int j = std::clamp(i + k, 0, count - 1);
                    // Positions past either end contribute 0. For example, with radius 2 at i=0,
                    // the terms for k=-2 and k=-1 add nothing, so edges fade toward transparent.
                    uint32_t v = (j == i + k) ? line[j] : 0;
                    for (int c = 0; c < 4; ++c) sum[c] += (v >> (8 * c)) & 255;
                }
                uint32_t out = 0;
                // The sum is always divided by the full window, counting the out-of-range zeros as
                // well.
                for (int c = 0; c < 4; ++c) out |= (sum[c] / (2 * radius + 1)) << (8 * c);
                base[i * step] = out;
            }
        }
    };
    for (int n = 0; n < 2; ++n) {
        pass(w, 1, stride, h);
        pass(h, stride, 1, w);
    }
    cairo_surface_mark_dirty(s);
}

// Each flake is a white glow of radius 2.2r. Multiplying two unit draws biases r toward its
// minimum of 0.6, so most flakes are small.
void snowfall(cairo_t* cr, Random& rnd, double x, double y, double w, double h, int count, double maxSize,
              double alpha) {
    for (int i = 0; i < count; ++i) {
        double sx = x + rnd.unit() * w, sy = y + rnd.unit() * h;
        double r = 0.6 + rnd.unit() * rnd.unit() * maxSize;
        radialGlow(cr, sx, sy, r * 2.2, {1, 1, 1}, alpha * (0.4 + 0.6 * rnd.unit()));
    }
}

// ---- text ---------------------------------------------------------------------------------------
namespace {
// Faces stay alive with cairo's font caches until the process ends.
struct FaceCache {
    FT_Library lib = nullptr;
    std::map<Face, cairo_font_face_t*> faces;
};
// Each thread keeps its own FreeType library and face map, so threads never share or lock them.
thread_local FaceCache tCache;

// Paths are relative to gFontDir. The return after the switch covers values outside the listed
// faces.
const char* faceFile(Face f) {
    switch (f) {
    case Face::SansBold: return "dejavu/DejaVuSans-Bold.ttf";
    case Face::Sans: return "dejavu/DejaVuSans.ttf";
    case Face::Display: return "freefont/FreeSerifBold.ttf";
    }
    return "dejavu/DejaVuSans.ttf";
}

// The first request for a face loads it; later requests return the cached face. If the file cannot
// be opened, the whole process exits with status 1.
cairo_font_face_t* faceFor(Face f) {
    auto it = tCache.faces.find(f);
    if (it != tCache.faces.end()) return it->second;
    if (!tCache.lib) FT_Init_FreeType(&tCache.lib);
    FT_Face ft = nullptr;
    std::string path = gFontDir + "/" + faceFile(f);
    if (FT_New_Face(tCache.lib, path.c_str(), 0, &ft) != 0) {
        std::fprintf(stderr, "artgen: cannot open font %s\n", path.c_str());
        std::exit(1);
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
    tCache.faces[f] = cf;
    return cf;
}
} // namespace

// Grey antialiasing and slight hinting are used, with metrics left unhinted so that textWidth
// scales in step with size.
void setFace(cairo_t* cr, Face face, double size) {
    cairo_set_font_face(cr, faceFor(face));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// Adds the glyph outlines to the path with their baseline at (x, y); nothing is filled or stroked
// here.
void textPath(cairo_t* cr, const std::string& s, double x, double y) {
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
}

// Returns the advance width, which includes side bearings and is not the ink width.
double textWidth(cairo_t* cr, const std::string& s) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

// Turns one byte code into UTF-8. Codes 0x80..0x9F go through the table; a table entry of 0, code
// 0 and 0x7F give an empty string. Codes below 0x800 take two bytes: for example, 0xE9 becomes C3
// A9.
std::string latin1ToUtf8(int code) {
    // The upper control range carries the Windows punctuation the texts may use.
    static const uint16_t cp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    unsigned u = unsigned(code);
    if (code >= 0x80 && code < 0xA0) u = cp1252[code - 0x80];
    if (u == 0 || u == 0x7F) return std::string();
    std::string out;
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 63));
    } else {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 63));
        out += char(0x80 | (u & 63));
    }
    return out;
}

// Centred on cx by advance width, with y as the baseline. A shadow is drawn first, then an outline
// stroked at 2*ow, then the gradient fill over it, so about ow of the outline shows outside the
// letters.
void fancyText(cairo_t* cr, const std::string& s, double cx, double y, double size, Rgb top, Rgb bottom,
               Rgb outline, double ow) {
    setFace(cr, Face::Display, size);
    double w = textWidth(cr, s);
    double x = cx - w / 2;
    // soft shadow below right
    cairo_save(cr);
    // The shadow is offset right and down in proportion to size, and its stroke and fill are black
    // at 45%.
    textPath(cr, s, x + size * 0.05, y + size * 0.07);
    setRgb(cr, {0, 0, 0}, 0.45);
    cairo_set_line_width(cr, ow * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    textPath(cr, s, x, y);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, ow * 2);
    setRgb(cr, outline);
    cairo_stroke_preserve(cr);
    // A vertical gradient from 0.75*size above the baseline down to the baseline.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - size * 0.75, 0, y);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, mix(top, bottom, 0.5).r, mix(top, bottom, 0.5).g,
                                     mix(top, bottom, 0.5).b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // top highlight inside the letters
    cairo_save(cr);
    // Clips to the letter path kept by fill_preserve, so the white band lights only the upper part
    // of the glyphs. The restore call then lifts the clip again.
    cairo_clip(cr);
    cairo_rectangle(cr, x - 10, y - size, w + 20, size * 0.38);
    setRgb(cr, {1, 1, 1}, 0.28);
    cairo_fill(cr);
    cairo_restore(cr);
    // Clears any path left over so later drawing starts fresh.
    cairo_new_path(cr);
}

// ---- writers ------------------------------------------------------------------------------------
std::string realPath(const std::string& root, const std::string& gamePath) {
    // One spelling on disk: lower case and forward slashes; the game's resolver ignores case.
    std::string p = gamePath;
    // Turns backslashes into slashes and ASCII capitals into lower case. For example, root "out"
    // with "Data\Icon.TGA" gives "out/data/icon.tga".
    for (char& c : p) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return root + "/" + p;
}

namespace {
// Straight colour of a premultiplied pixel.
inline void unpremultiply(uint32_t v, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) {
    a = uint8_t(v >> 24);
    uint32_t pr = (v >> 16) & 255, pg = (v >> 8) & 255, pb = v & 255;
    if (a == 0) {
        r = g = b = 0;
        return;
    }
    r = uint8_t(std::min(255u, (pr * 255 + a / 2) / a));
    g = uint8_t(std::min(255u, (pg * 255 + a / 2) / a));
    b = uint8_t(std::min(255u, (pb * 255 + a / 2) / a));
}

// Writes the low byte first, as TGA and Windows headers expect.
void putLe16(std::vector<uint8_t>& v, int x) {
    v.push_back(uint8_t(x & 255));
    v.push_back(uint8_t((x >> 8) & 255));
}
void putLe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t((x >> (8 * i)) & 255));
}

// Flushes so pending drawing is in memory. The stride comes back in pixels, and the pointer stays
// valid while the canvas lives.
const uint32_t* pixelsOf(const Canvas& c, int& stride) {
    cairo_surface_flush(c.surface);
    stride = cairo_image_surface_get_stride(c.surface) / 4;
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(c.surface));
}
} // namespace

// Writes an 18-byte header and then every frame as one tall image, starting from the top row.
// Tga32Add and Tga24 write the premultiplied bytes as stored; the other alpha formats write
// straight colour.
std::vector<uint8_t> encodeTga(const Canvas& c, Format format) {
    int w = c.width, h = c.frameHeight * c.frames, stride;
    const uint32_t* px = pixelsOf(c, stride);
    bool alpha = format != Format::Tga24;
    std::vector<uint8_t> out;
    out.reserve(18 + size_t(w) * h * 4);
    out.push_back(0); // no ID field
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    // Five zero bytes fill the colour-map fields, and the next two 16-bit zeros set the image
    // origin.
    for (int i = 0; i < 5; ++i) out.push_back(0);
    putLe16(out, 0);
    putLe16(out, 0);
    putLe16(out, w);
    putLe16(out, h);
    out.push_back(alpha ? 32 : 24);
    // Bit 0x20 sets the origin to the top left; the low bits give 8 alpha bits when alpha is
    // written.
    out.push_back(uint8_t(0x20 | (alpha ? 8 : 0))); // top row first
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t v = px[y * stride + x];
            uint8_t r, g, b, a;
            if (format == Format::Tga32Add || format == Format::Tga24) {
                a = uint8_t(v >> 24);
                r = uint8_t(v >> 16);
                g = uint8_t(v >> 8);
                b = uint8_t(v);
            } else {
                unpremultiply(v, r, g, b, a);
            }
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
            if (alpha) out.push_back(a);
        }
    }
    return out;
}

// Image type 3 is uncompressed greyscale with 8 bits per pixel. Each byte is a pixel's alpha, in
// the same top-first row order as encodeTga.
std::vector<uint8_t> encodeAlphaTga(const Canvas& c) {
    int w = c.width, h = c.frameHeight * c.frames, stride;
    const uint32_t* px = pixelsOf(c, stride);
    std::vector<uint8_t> out = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // uncompressed grey
    putLe16(out, w);
    putLe16(out, h);
    out.push_back(8);
    out.push_back(0x20); // top row first
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(uint8_t(px[y * stride + x] >> 24));
    return out;
}

// Encodes every frame as one baseline JPEG with Huffman tables optimised, into a buffer that
// jpeg_mem_dest allocates.
std::vector<uint8_t> encodeJpeg(const Canvas& c, int quality, Rgb matte) {
    int w = c.width, h = c.frameHeight * c.frames, stride;
    const uint32_t* px = pixelsOf(c, stride);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    // Each channel is truncated when converted, so 0.5 becomes 127.
    uint8_t mr = uint8_t(matte.r * 255), mg = uint8_t(matte.g * 255), mb = uint8_t(matte.b * 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t r, g, b, a;
            unpremultiply(px[y * stride + x], r, g, b, a);
            // Where the companion alpha hides the picture, the matte keeps the edges clean.
            double t = a / 255.0;
            row[x * 3] = uint8_t(r * t + mr * (1 - t) + 0.5);
            row[x * 3 + 1] = uint8_t(g * t + mg * (1 - t) + 0.5);
            row[x * 3 + 2] = uint8_t(b * t + mb * (1 - t) + 0.5);
            if (a > 8) {
                row[x * 3] = r;
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = b;
            }
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the compressor is destroyed, and the buffer from
    // jpeg_mem_dest is released with free.
    std::vector<uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}

// Builds a one-image Windows cursor from frame 0 only. The layout is a 6-byte header, a 16-byte
// entry holding the hotspot, a 40-byte bitmap header, 32-bit BGRA rows from the bottom up, and
// then a 1-bit mask.
std::vector<uint8_t> encodeCursor(const Canvas& c, int hotX, int hotY) {
    int w = c.width, h = c.frameHeight, stride;
    const uint32_t* px = pixelsOf(c, stride);
    // Mask rows are padded to whole 32-bit words: a width of 32 takes 4 bytes, and 33 takes 8.
    int maskStride = ((w + 31) / 32) * 4;
    // For a 32 x 32 cursor this is 40 + 4096 + 128 = 4264 bytes.
    uint32_t imageBytes = uint32_t(40 + w * h * 4 + maskStride * h);
    std::vector<uint8_t> out;
    putLe16(out, 0);
    putLe16(out, 2); // cursor
    putLe16(out, 1);
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(h));
    out.push_back(0);
    out.push_back(0);
    putLe16(out, hotX);
    putLe16(out, hotY);
    putLe32(out, imageBytes);
    // The image starts right after the 6-byte header and the 16-byte entry.
    putLe32(out, 22);
    putLe32(out, 40);
    putLe32(out, uint32_t(w));
    // The height is doubled because the bitmap header counts the colour rows and the mask rows
    // together.
    putLe32(out, uint32_t(h * 2));
    putLe16(out, 1);
    putLe16(out, 32);
    putLe32(out, 0);
    putLe32(out, uint32_t(w * h * 4 + maskStride * h));
    // Four zeros fill the resolution and palette fields.
    for (int i = 0; i < 4; ++i) putLe32(out, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            uint8_t r, g, b, a;
            unpremultiply(px[y * stride + x], r, g, b, a);
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
            out.push_back(a);
        }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(maskStride), 0);
        for (int x = 0; x < w; ++x)
            if ((px[y * stride + x] >> 24) == 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Reads one byte more than the new data, so an old file that is longer cannot count as equal.
// Failing to write exits the process with status 1.
void Output::writeBytes(const std::string& gamePath, const std::vector<uint8_t>& bytes) const {
    std::string path = realPath(contentRoot, gamePath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Only rewrite changed files, so timestamps of unchanged pictures stay put.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::vector<uint8_t> old(bytes.size() + 1);
        size_t n = std::fread(old.data(), 1, old.size(), f);
        std::fclose(f);
        if (n == bytes.size() && std::memcmp(old.data(), bytes.data(), n) == 0) return;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

// Both JPEG formats are written at quality 90 over the given matte. Every picture written is also
// recorded for the contact sheet.
void Output::write(const std::string& gamePath, const Canvas& canvas, Format format, Rgb matte) const {
    if (format == Format::Jpeg || format == Format::JpegAlpha) {
        writeBytes(gamePath, encodeJpeg(canvas, 90, matte));
        if (format == Format::JpegAlpha) {
            // "_name.tga" beside the picture: 8-bit grey levels, the grey being the alpha.
            writeBytes(content::companionAlphaPath(gamePath), encodeAlphaTga(canvas));
        }
    } else {
        writeBytes(gamePath, encodeTga(canvas, format));
    }
    recordForSheet(gamePath, canvas);
}

// ---- contact sheet ------------------------------------------------------------------------------
namespace {
// Guards gSheet, since recordForSheet may be called from several threads.
std::mutex gSheetMutex;
std::vector<SheetEntry> gSheet;
} // namespace

void recordForSheet(const std::string& gamePath, const Canvas& canvas) {
    std::lock_guard<std::mutex> lock(gSheetMutex);
    // Takes its own reference on the surface so it outlives the Canvas. writeContactSheet releases
    // that reference.
    gSheet.push_back({gamePath, cairo_surface_reference(canvas.surface), canvas.frames});
}

std::vector<SheetEntry> takeSheetEntries() {
    std::lock_guard<std::mutex> lock(gSheetMutex);
    std::vector<SheetEntry> out;
    // Swapping empties the shared list, so each entry is handed out only once.
    out.swap(gSheet);
    return out;
}

// Lays the recorded pictures out on shelves in path order, wrapping to a new shelf when a block
// would pass the right edge. It then writes the sheet, its pages and a preview, and releases every
// surface it took.
void writeContactSheet(const std::string& pngPath) {
    std::vector<SheetEntry> entries = takeSheetEntries();
    std::sort(entries.begin(), entries.end(),
              [](const SheetEntry& a, const SheetEntry& b) { return a.gamePath < b.gamePath; });
    const int sheetW = 1600, pad = 8, label = 14;
    struct Place {
        double x, y, scale;
        int frameW, frameH, frames, perRow, rows;
    };
    std::vector<Place> places;
    double x = pad, y = pad, shelf = 0;
    for (auto& e : entries) {
        int w = cairo_image_surface_get_width(e.surface);
        int fh = cairo_image_surface_get_height(e.surface) / e.frames;
        // Shrinks so the larger side is at most 300. For example, a 640 x 480 frame gets s =
        // 0.469.
        double s = std::min(1.0, 300.0 / std::max(w, fh));
        if (w > 1000) // font strips: keep them readable, wrap them instead
            s = std::min(1.0, 64.0 / fh);
        int frames = e.frames, chunkW = w;
        // For example, w = 4000 at s = 1 gives chunkW = 1584 and frames = 3.
        if (w * s > sheetW - 2 * pad) { // cut one wide frame into chunks
            chunkW = int((sheetW - 2 * pad) / s);
            frames = (w + chunkW - 1) / chunkW;
        }
        // Each frame cell adds a 2-pixel gap. There is always at least one per row and never more
        // than there are frames.
        int perRow = std::max(1, int((sheetW - 2 * pad) / ((chunkW * s) + 2)));
        perRow = std::min(perRow, frames);
        int rows = (frames + perRow - 1) / perRow;
        // a block is at least as wide as its label, so labels never run into each other
        double bw = std::max(perRow * (chunkW * s + 2), e.gamePath.size() * 5.6),
               bh = rows * (fh * s + 2) + label;
        if (x + bw > sheetW - pad) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        places.push_back({x, y, s, chunkW, fh, frames, perRow, rows});
        x += bw + pad;
        shelf = std::max(shelf, bh);
    }
    int sheetH = int(y + shelf + pad);
    // The sheet has no alpha, so the checkerboard drawn under each frame shows where pictures are
    // transparent.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
    cairo_paint(cr);
    setFace(cr, Face::Sans, 10);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Place& p = places[i];
        const SheetEntry& e = entries[i];
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.6);
        cairo_move_to(cr, p.x, p.y + 10);
        cairo_show_text(cr, e.gamePath.c_str());
        int w = cairo_image_surface_get_width(e.surface);
        bool chunked = p.frames != e.frames;
        for (int f = 0; f < p.frames; ++f) {
            double fx = p.x + (f % p.perRow) * (p.frameW * p.scale + 2);
            double fy = p.y + label + (f / p.perRow) * (p.frameH * p.scale + 2);
            double bw = p.frameW * p.scale, bh = p.frameH * p.scale;
            // checkerboard
            for (int cy = 0; cy * 8 < bh; ++cy)
                for (int cx = 0; cx * 8 < bw; ++cx) {
                    double g = ((cx + cy) & 1) ? 0.55 : 0.75;
                    cairo_set_source_rgb(cr, g, g, g);
                    cairo_rectangle(cr, fx + cx * 8, fy + cy * 8, std::min(8.0, bw - cx * 8),
                                    std::min(8.0, bh - cy * 8));
                    cairo_fill(cr);
                }
            if (chunked && f * p.frameW >= w) continue;
            cairo_save(cr);
            cairo_rectangle(cr, fx, fy, bw, bh);
            cairo_clip(cr);
            cairo_translate(cr, fx, fy);
            cairo_scale(cr, p.scale, p.scale);
            // A chunk is shifted left by f chunk widths; a normal frame is shifted up by f frame
            // heights.
            double sx = chunked ? -double(f) * p.frameW : 0;
            double sy = chunked ? 0 : -double(f) * p.frameH;
            cairo_set_source_surface(cr, e.surface, sx, sy);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, pngPath.c_str());
    // Pages of the same sheet, small enough to look at one by one.
    for (int page = 0; page * 1000 < sheetH; ++page) {
        int ph = std::min(1000, sheetH - page * 1000);
        cairo_surface_t* ps = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, ph);
        cairo_t* pc = cairo_create(ps);
        cairo_set_source_surface(pc, sheet, 0, -page * 1000.0);
        cairo_paint(pc);
        cairo_destroy(pc);
        std::string name = pngPath;
        name.insert(name.size() - 4, "_" + std::to_string(page + 1));
        cairo_surface_write_to_png(ps, name.c_str());
        cairo_surface_destroy(ps);
    }
    cairo_surface_destroy(sheet);
    std::string preview = pngPath;
    preview.insert(preview.size() - 4, "_game");
    // Must run before the loop below releases the surfaces the entries still point to.
    writePreview(entries, preview);
    for (auto& e : entries) cairo_surface_destroy(e.surface);
}

} // namespace art
