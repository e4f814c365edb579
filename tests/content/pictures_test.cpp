// The generated pictures and fonts, read back through the game's own readers: every picture the
// code asks for exists with the frames, frame size and depth its drawing expects, strips really
// animate, fonts carry a usable glyph for every byte, and the art keeps its promises (gifts told
// apart by shape, additive pictures black where empty, decorations that grow level by level).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "imagefile/imagefile.h"
#include "tests/content/manifest.h"

namespace {

using content::PictureFormat;
using content::PictureSpec;

// The roots are set once for the whole suite, so every test resolves game paths against the same
// content tree.
class PicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* data = std::getenv("GIFTFALL_DATA");
        const char* home = std::getenv("GIFTFALL_HOME");
        // An environment variable is used only when it is set and non-empty; otherwise the
        // build-time default applies.
        gamepath::setRoots(data && *data ? data : GIFTFALL_CONTENT_ROOT,
                           home && *home ? home : GIFTFALL_BUILD_DIR "/test-home/content");
        // Drops any path resolutions cached under earlier roots.
        gamepath::forgetCache();
    }
};

// A picture read through the game's reader, with its whole alpha plane.
struct Loaded {
    // The reader stays alive inside the result so that tests can still convert its colour after
    // loading.
    std::unique_ptr<ImageFile> reader;
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

// On a missing reader or a failed load the result keeps width 0, which is what callers test. The
// alpha plane has one byte per pixel with a row stride equal to the width.
Loaded load(const std::string& path, bool withAlpha) {
    Loaded l;
    l.reader = createImageFile(path.c_str());
    if (!l.reader || l.reader->loadFromFile(path.c_str()) != 0) return l;
    // Absolute values are taken, so a signed size reported by the reader still counts as the
    // picture's extent.
    l.width = std::abs(l.reader->width());
    l.height = std::abs(l.reader->height());
    if (withAlpha) {
        l.alpha.assign(size_t(l.width) * l.height, 0);
        l.reader->extractChannel(l.alpha.data(), 0, 1, l.width, 8, 0, l.width, l.height);
    }
    return l;
}

// Raw bytes of a generated file (for checks the readers do not expose, such as colour under
// zero alpha, or the cursor file).
std::vector<uint8_t> raw(const std::string& gamePath) {
    std::vector<uint8_t> bytes;
    fileLoadWhole(gamePath.c_str(), bytes);
    return bytes;
}

// Frame f covers pixels from f·frameHeight·width up to the next frame. For 48 by 48 frames and f =
// 2 that is indices 4608 to 6911. Any alpha above 32 counts as ink, and the caller must have
// loaded the picture with alpha.
bool frameHasInk(const Loaded& l, int frameHeight, int f) {
    for (size_t i = size_t(f) * frameHeight * l.width; i < size_t(f + 1) * frameHeight * l.width; ++i)
        if (l.alpha[i] > 32) return true;
    return false;
}

TEST_F(PicturesTest, EveryPictureHasTheShapeItsCodeExpects) {
    for (const PictureSpec& p : content::pictureManifest()) {
        SCOPED_TRACE(p.path);
        // Only Tga32 entries are expected at 32 bits with alpha; Tga24, Jpeg and JpegAlpha entries
        // are all expected at 24 bits.
        bool hasAlpha = p.format == PictureFormat::Tga32;
        Loaded l = load(p.path, hasAlpha);
        ASSERT_TRUE(l.reader) << "no reader";
        // An assertion inside the loop ends the whole test, so pictures after the first missing
        // one go unchecked.
        ASSERT_GT(l.width, 0) << "missing or unreadable";
        EXPECT_EQ(l.reader->bits(), hasAlpha ? 32 : 24);
        if (p.width) {
            EXPECT_EQ(l.width, p.width);
        }
        if (p.frameHeight) {
            // The strip height is the frame height times the frame count; select.tga, for example,
            // must be 48 × 11 = 528 pixels tall.
            EXPECT_EQ(l.height, p.frameHeight * p.frames);
        }
        for (int f = 0; hasAlpha && p.frameHeight && f < p.frames; ++f) {
            EXPECT_TRUE(frameHasInk(l, p.frameHeight, f)) << "frame " << f << " is empty";
        }
        // The companion alpha picture must match the colour picture's size and contain both fully
        // hidden (0) and fully shown (255) pixels.
        if (p.format == PictureFormat::JpegAlpha) {
            Loaded a = load(content::companionAlphaPath(p.path), true);
            ASSERT_GT(a.width, 0) << "companion alpha picture missing";
            EXPECT_EQ(a.width, l.width);
            EXPECT_EQ(a.height, l.height);
            std::set<uint8_t> levels(a.alpha.begin(), a.alpha.end());
            EXPECT_TRUE(levels.count(0) && levels.count(255))
                << "a companion alpha picture should hide something and show something";
        }
    }
}

TEST_F(PicturesTest, AnimationStripsChangeFromFrameToFrame) {
    for (const PictureSpec& p : content::pictureManifest()) {
        if (p.frames < 2) continue;
        SCOPED_TRACE(p.path);
        Loaded l = load(p.path, true);
        ASSERT_GT(l.width, 0);
        // frameBytes is really the pixel count of one frame, for example 48 × 48 = 2304. It steps
        // the 16-bit colour pointer by pixels, and twice that many bytes are then taken as the
        // frame's colour.
        size_t frameBytes = size_t(p.width) * p.frameHeight;
        std::set<std::vector<uint8_t>> distinct;
        std::vector<uint16_t> colour(size_t(l.width) * l.height);
        // Converts to 16-bit pixels with red at bit 11, green at bit 5 and blue at bit 0, so that
        // frames can be compared by colour as well as by alpha.
        l.reader->convertToFormat(colour.data(), 0, 2, l.width * 2, 5, 6, 5, 0, 11, 5, 0, 0, l.width,
                                  l.height);
        for (int f = 0; f < p.frames; ++f) {
            const uint8_t* c = reinterpret_cast<const uint8_t*>(colour.data() + f * frameBytes);
            // Each frame's key is its alpha bytes followed by its colour bytes; identical keys
            // collapse in the set.
            std::vector<uint8_t> frame(l.alpha.begin() + long(f * frameBytes),
                                       l.alpha.begin() + long((f + 1) * frameBytes));
            frame.insert(frame.end(), c, c + frameBytes * 2);
            distinct.insert(frame);
        }
        // a loop may come back to where it started, but most of its frames must differ
        EXPECT_GE(int(distinct.size()), (p.frames + 1) / 2);
    }
}

// Pictures drawn with additive light: black adds nothing, so every hidden pixel must be black.
TEST_F(PicturesTest, AdditivePicturesAreBlackWhereTheyAreEmpty) {
    // These files are read raw. Byte 16 of the 18-byte header must say 32 bits per pixel, and the
    // data that follows is walked as 4-byte pixels with alpha last.
    for (const char* path : {"data\\fx\\spark0.tga", "data\\fx\\spark7.tga", "data\\fx\\splash.tga",
                             "data\\fx\\glow.tga", "data\\fx\\glow_green.tga", "data\\fx\\glow_blue.tga",
                             "data\\fx\\teleport.tga", "data\\fx\\chunk0.tga", "data\\fx\\chunk1.tga"}) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> b = raw(path);
        ASSERT_GT(b.size(), 18u);
        ASSERT_EQ(b[16], 32);
        size_t bright = 0;
        for (size_t i = 18; i + 3 < b.size(); i += 4) {
            if (b[i + 3] == 0) {
                ASSERT_EQ(b[i] | b[i + 1] | b[i + 2], 0) << "offset " << i;
            }
            // A pixel counts as bright when its three colour bytes add up to more than 300 out of
            // 765, whatever its alpha.
            bright += b[i] + b[i + 1] + b[i + 2] > 300;
        }
        EXPECT_GT(bright, 0u) << "nothing bright to add";
    }
}

// Colour-blind players tell the eight ordinary gifts apart by shape: no two silhouettes match.
TEST_F(PicturesTest, OrdinaryGiftsHaveDistinctSilhouettes) {
    std::vector<std::vector<bool>> shapes;
    for (int k = 0; k < 8; ++k) {
        char path[48];
        std::snprintf(path, sizeof path, "data\\gifts\\NONE\\active%d.tga", k);
        Loaded l = load(path, true);
        // Only the first 48 × 48 pixels are used, which is frame 0, since frames are stacked from
        // the top.
        ASSERT_EQ(l.width, 48) << path;
        std::vector<bool> mask(48 * 48);
        for (int i = 0; i < 48 * 48; ++i) mask[size_t(i)] = l.alpha[size_t(i)] > 160;
        shapes.push_back(mask);
    }
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) {
            int both = 0, either = 0;
            for (size_t i = 0; i < shapes[0].size(); ++i) {
                both += shapes[size_t(a)][i] && shapes[size_t(b)][i];
                either += shapes[size_t(a)][i] || shapes[size_t(b)][i];
            }
            // Overlap is the share of shown pixels the two masks have in common: 900 in both out
            // of 1000 in either gives 0.9, which fails.
            EXPECT_LT(double(both) / either, 0.85) << "gifts " << a << " and " << b << " look alike";
        }
}

// The quest decoration grows as the player goes through an episode: every level adds something
// visible, nothing drawn before disappears, and every stage stays inside the ghost of the whole.
TEST_F(PicturesTest, DecorationsGrowLevelByLevel) {
    for (int e = 1; e <= 6; ++e) {
        char ghostPath[48];
        std::snprintf(ghostPath, sizeof ghostPath, "data\\BACK\\%d\\gift%dshadow.tga", e, e);
        Loaded ghost = load(ghostPath, true);
        ASSERT_GT(ghost.width, 0) << ghostPath;
        // Before the first stage nothing counts as shown, so every shown pixel of stage 0 counts
        // as changed.
        std::vector<uint8_t> previousAlpha(ghost.alpha.size(), 0);
        std::vector<uint16_t> previousColour(ghost.alpha.size(), 0);
        for (int p = 0; p < content::episodeLevelCount(e); ++p) {
            char path[48];
            std::snprintf(path, sizeof path, "data\\BACK\\%d\\gift0%d.jpg", e, p);
            SCOPED_TRACE(path);
            Loaded stage = load(path, false);
            ASSERT_EQ(stage.width, ghost.width);
            std::vector<uint16_t> colour(ghost.alpha.size());
            stage.reader->convertToFormat(colour.data(), 0, 2, stage.width * 2, 5, 6, 5, 0, 11, 5, 0, 0,
                                          stage.width, stage.height);
            // The stage's alpha comes from its companion picture and must be the same size as the
            // ghost's.
            std::vector<uint8_t> alpha = load(content::companionAlphaPath(path), true).alpha;
            ASSERT_EQ(alpha.size(), ghost.alpha.size());
            long changed = 0, lost = 0, outside = 0, ink = 0;
            for (size_t i = 0; i < alpha.size(); ++i) {
                bool shown = alpha[i] > 128, before = previousAlpha[i] > 128;
                ink += shown;
                lost += before && !shown;
                outside += shown && ghost.alpha[i] == 0;
                // JPEG noise moves colours a little; count only clear changes
                int dr = std::abs((colour[i] >> 11) - (previousColour[i] >> 11));
                int dg = std::abs(((colour[i] >> 5) & 63) - ((previousColour[i] >> 5) & 63));
                changed += shown && (!before || dr > 4 || dg > 8);
            }
            EXPECT_GT(changed, 100) << "this level adds nothing visible";
            // The tolerances scale with the ink: with 20000 shown pixels, under 201 may vanish and
            // under 401 may fall outside the ghost.
            EXPECT_LT(lost, ink / 100 + 1) << "part of the decoration disappeared";
            EXPECT_LT(outside, ink / 50 + 1) << "the stage reaches outside the finished shape";
            // Each stage is compared with the one just before it, not with the first.
            previousAlpha = alpha;
            previousColour = colour;
        }
    }
}

// Numbers of a metrics file, scanned the way the font loader scans them.
std::vector<long> metricNumbers(const std::vector<uint8_t>& text) {
    // Every run that starts with a digit or '-' yields one strtol value. The skip also passes over
    // '.', so "12.5" gives 12 and its fraction is dropped, and a lone '-' gives 0.
    std::vector<long> out;
    size_t i = 0;
    while (i < text.size()) {
        char c = char(text[i]);
        if ((c >= '0' && c <= '9') || c == '-') {
            out.push_back(std::strtol(reinterpret_cast<const char*>(text.data()) + i, nullptr, 10));
            while (i < text.size() &&
                   ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == '-'))
                ++i;
        } else {
            ++i;
        }
    }
    return out;
}

TEST_F(PicturesTest, FontsHaveAGlyphForEveryByteInsideTheirSheet) {
    for (const content::FontSpec& f : content::fontManifest()) {
        SCOPED_TRACE(f.path);
        Loaded sheet = load(f.path, f.path.ends_with(".tga"));
        ASSERT_GT(sheet.width, 0);
        if (!f.path.ends_with(".tga")) // the combo font keeps its alpha beside it
            sheet.alpha = load(content::companionAlphaPath(f.path), true).alpha;
        ASSERT_EQ(sheet.alpha.size(), size_t(sheet.width) * sheet.height);
        std::vector<uint8_t> text = raw(content::fontMetricsPath(f.path));
        std::vector<long> n = metricNumbers(text);
        ASSERT_GE(n.size(), 3u);
        // n[1] is the cell height and n[2] the record count; n[0] is not checked.
        long cell = n[1], records = n[2];
        ASSERT_GT(cell, 0);
        EXPECT_EQ(sheet.height, cell * f.variants) << "one row of glyphs per variant";
        // The records, then the typeface's own blank: narrower than the half cell the game
        // would otherwise take.
        ASSERT_EQ(n.size(), size_t(3 + records * 6 + 1));
        const long blank = n.back();
        EXPECT_TRUE(blank >= 1 && blank < cell / 2) << "blank " << blank << ", cell " << cell;
        std::set<long> codes;
        for (long r = 0; r < records; ++r) {
            const long* g = &n[size_t(3 + r * 6)];
            // The fields of a record: character code, sheet x and y, the advance before the glyph,
            // its width, and the advance after it.
            long code = g[0], x = g[1], y = g[2], pre = g[3], width = g[4], post = g[5];
            SCOPED_TRACE("code " + std::to_string(code));
            codes.insert(code);
            for (long v : {pre, width, post}) EXPECT_TRUE(v >= -128 && v <= 127) << "stored as a signed byte";
            EXPECT_GT(pre + width + post, 0) << "the pen must move on";
            // Every glyph lies in the first row, entirely inside the sheet's width; the other
            // variants reuse the same x range further down.
            ASSERT_TRUE(x >= 0 && width >= 1 && x + width <= sheet.width && y == 0);
            // Only letters, digits and codes from 0xC0 up must show ink; punctuation may be faint
            // or empty.
            bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
                          (code >= '0' && code <= '9') || code >= 0xC0;
            // Variant v occupies rows v·cell up to (v+1)·cell, and each one needs more than 3
            // pixels with alpha above 128 inside the glyph box.
            for (int v = 0; letter && v < f.variants; ++v) {
                long ink = 0;
                for (long yy = v * cell; yy < (v + 1) * cell; ++yy)
                    for (long xx = x; xx < x + width; ++xx)
                        ink += sheet.alpha[size_t(yy * sheet.width + xx)] > 128;
                EXPECT_GT(ink, 3) << "variant " << v << " has no glyph";
            }
        }
        // Every byte from 33 to 255 needs a record; 32 is not required here.
        for (long c = 33; c < 256; ++c) EXPECT_TRUE(codes.count(c)) << "no record for byte " << c;
    }
}

// Each line reads as path, kind, width and height. Empty lines, lines starting with '#' and lines
// that do not parse are skipped, and the final count makes sure at least one line was checked.
TEST_F(PicturesTest, LayoutPicturesExistInTheirListedSize) {
    std::ifstream list(std::string(GIFTFALL_SOURCE_DIR) + "/content/gui_pictures.txt");
    ASSERT_TRUE(list.good());
    std::string line;
    int checked = 0;
    while (std::getline(list, line)) {
        std::istringstream ls(line);
        std::string path, kind;
        int w = 0, h = 0;
        if (line.empty() || line[0] == '#' || !(ls >> path >> kind >> w >> h)) continue;
        SCOPED_TRACE(path);
        // A missing picture leaves width 0, which fails the size check without stopping the loop.
        Loaded l = load(path, false);
        EXPECT_EQ(l.width, w);
        EXPECT_EQ(l.height, h);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(PicturesTest, WindowPointerIsAWindowsCursorFile) {
    std::vector<uint8_t> b = raw("DATA\\game.cur");
    ASSERT_GE(b.size(), 62u);
    // The file is read little-endian.
    auto le16 = [&](size_t o) { return b[o] | (b[o + 1] << 8); };
    auto le32 = [&](size_t o) { return uint32_t(le16(o)) | (uint32_t(le16(o + 2)) << 16); };
    // The directory header: reserved 0, type 2, and one image.
    EXPECT_EQ(le16(0), 0);
    EXPECT_EQ(le16(2), 2) << "resource type 2 is a cursor";
    EXPECT_EQ(le16(4), 1);
    // A stored width or height of 0 means 256.
    int w = b[6] ? b[6] : 256, h = b[7] ? b[7] : 256;
    EXPECT_LT(le16(10), w) << "hotspot inside the picture";
    EXPECT_LT(le16(12), h);
    // The single image's byte size and offset must reach exactly to the end of the file.
    uint32_t size = le32(14), offset = le32(18);
    ASSERT_EQ(offset + size, b.size());
    EXPECT_EQ(le32(offset), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(int(le32(offset + 4)), w);
    // The bitmap height is doubled because the colour and mask halves are stacked; the bit count
    // at offset + 14 must be 32.
    EXPECT_EQ(int(le32(offset + 8)), 2 * h) << "colour and mask halves";
    EXPECT_EQ(le16(offset + 14), 32);
}

} // namespace
