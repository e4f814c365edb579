// The picture generator's shared toolbox: cairo canvases, the writers for the game's picture
// formats (TGA, JPEG with a companion alpha picture, the Windows cursor), a seeded random
// source, the font faces, and the list of drawing jobs every art family registers into.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

// ---- colours and small maths ---------------------------------------------------------------
struct Rgb {
    double r, g, b;
};
Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t); // toward white
Rgb darker(Rgb c, double t);  // toward black
void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);
constexpr double kPi = 3.14159265358979323846;

// Deterministic random numbers: every job seeds its own, so threads never change the output.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    uint32_t next();
    double unit();                      // 0 .. 1
    double range(double lo, double hi); // lo .. hi
private:
    uint32_t state_;
};

// ---- canvases -------------------------------------------------------------------------------
// A premultiplied ARGB32 surface with its drawing context; frames stack top to bottom.
struct Canvas {
    Canvas(int width, int frameHeight, int frames = 1);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // Saves the context and moves the origin to the top-left corner of frame f.
    void beginFrame(int f);
    void endFrame();
    int width, frameHeight, frames;
    cairo_surface_t* surface;
    cairo_t* cr;
};

// ---- shapes -----------------------------------------------------------------------------------
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation = -kPi / 2);
void heartPath(cairo_t* cr, double cx, double cy, double size);
// A soft round light: colour at the centre fading to nothing at the radius.
void radialGlow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha);
// Fills the current path with a top-left lit gradient of the base colour, keeps the path.
void fillLit(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1, double light = 0.35,
             double dark = 0.35);
// Blurs a canvas frame in place (box blur, a few passes): soft shadows and glows.
void blurSurface(cairo_surface_t* s, int radius);
// Scatter of soft snowflakes over a rectangle.
void snowfall(cairo_t* cr, Random& rnd, double x, double y, double w, double h, int count, double maxSize,
              double alpha);

// ---- text ---------------------------------------------------------------------------------------
enum class Face { SansBold, Sans, Display };
// Selects a face and pixel size on the context (each thread keeps its own FreeType faces).
void setFace(cairo_t* cr, Face face, double size);
// Path of a UTF-8 text with its left baseline at (x, y).
void textPath(cairo_t* cr, const std::string& utf8, double x, double y);
double textWidth(cairo_t* cr, const std::string& utf8);
std::string latin1ToUtf8(int code); // byte of the game's code page as UTF-8
// A decorated caption: gold gradient, dark outline, soft shadow, centred on (cx, baseline y).
void fancyText(cairo_t* cr, const std::string& utf8, double cx, double y, double size, Rgb top, Rgb bottom,
               Rgb outline, double outlineWidth);

// ---- output -----------------------------------------------------------------------------------
enum class Format {
    Tga32,    // straight alpha
    Tga32Add, // colour premultiplied by alpha: meant for additive drawing (black adds nothing)
    Tga24,    // opaque; black stays black (colour key)
    Jpeg,     // opaque JPEG
    JpegAlpha // JPEG plus the companion "_name.tga" holding the alpha
};
struct Output {
    std::string contentRoot;
    // Writes a picture under the content root at a game path ("data\fx\glow.tga").
    void write(const std::string& gamePath, const Canvas& canvas, Format format, Rgb matte = {0, 0, 0}) const;
    // Writes a plain file (metrics, cursor).
    void writeBytes(const std::string& gamePath, const std::vector<uint8_t>& bytes) const;
};
std::string realPath(const std::string& root, const std::string& gamePath);

// Encoders, exposed for the contact sheet and the cursor.
std::vector<uint8_t> encodeTga(const Canvas& c, Format format);
// The companion alpha picture: 8-bit grey TGA whose grey level is the alpha.
std::vector<uint8_t> encodeAlphaTga(const Canvas& c);
std::vector<uint8_t> encodeJpeg(const Canvas& c, int quality, Rgb matte);
std::vector<uint8_t> encodeCursor(const Canvas& c, int hotX, int hotY);

// ---- jobs ---------------------------------------------------------------------------------------
struct Job {
    std::string name;
    std::function<void(const Output&)> run;
};
// The families: each appends its jobs.
void addGiftJobs(std::vector<Job>& jobs);
void addBoardJobs(std::vector<Job>& jobs);
void addFxJobs(std::vector<Job>& jobs);
void addFontJobs(std::vector<Job>& jobs);
void addSceneJobs(std::vector<Job>& jobs);
void addGuiJobs(std::vector<Job>& jobs, const std::string& guiListPath);
// The window icon picture the game loads ("data\icon.tga").
void addIconJobs(std::vector<Job>& jobs);

// The desktop icons: <folder>/hicolor/<N>x<N>/apps/<name>.png for every size of the icon
// theme, <folder>/hicolor/scalable/apps/<name>.svg, and <folder>/icon_sheet.png to look at them.
bool writeDesktopIcons(const std::string& folder, const std::string& name);

// A gift drawn once, its 48-pixel design scaled to size, top-left corner at (x, y).
void drawGiftIcon(cairo_t* cr, int kind, double x, double y, double size);

// A 48-pixel board cell: the plate and, for layer 0-3, that layer over it (-1 for none).
void drawBoardCell(cairo_t* cr, int layer);
// The chain and padlock over a locked gift (twice: two chains).
void drawLockOverlay(cairo_t* cr, bool twice);
// A cut gem of radius r centred at (cx, cy), turned by an angle (facets shift as it turns).
void drawGem(cairo_t* cr, double cx, double cy, double r, Rgb col, double turn);

// A winter night scene (looks 0-7) filling w x h; calmCentre darkens the middle for a board.
// moonX: the moon's centre as a fraction of the width; negative lets the seed place it.
void winterScene(cairo_t* cr, double w, double h, int look, uint32_t seed, bool calmCentre,
                 double moonX = -1);
// Two dressed trees at the sides and presents piled at their feet (menu backdrops).
void festiveForeground(cairo_t* cr, double w, double h);
// A tall navy plate with a gold frame and holly, tinted.
void sidePanel(cairo_t* cr, double w, double h, Rgb tint, uint32_t seed);

// Every picture written, for the contact sheet (thread safe).
struct SheetEntry {
    std::string gamePath;
    cairo_surface_t* surface; // owned reference
    int frames;
};
void recordForSheet(const std::string& gamePath, const Canvas& canvas);
std::vector<SheetEntry> takeSheetEntries();
// The sheet (plus pages "_1", "_2"... and a mock game screen "_game" beside it).
void writeContactSheet(const std::string& pngPath);
void writePreview(const std::vector<SheetEntry>& entries, const std::string& pngPath);

} // namespace art
