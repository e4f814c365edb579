// Fitting the 800 x 600 picture into a window of any size without SDL: the largest centred
// rectangle that keeps its aspect (black bars on the other sides), window points mapped back
// into the picture, and a sharp (nearest) or smooth (bilinear) copy of RGB565 pixels into a 16
// or 32-bit surface.
#pragma once
#include <cstdint>

namespace platform {

struct AreaRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where a pictureWidth x pictureHeight picture goes in an areaWidth x areaHeight area.
AreaRect letterbox(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// A point of the area (relative to its top left) in picture coordinates, clamped into the
// picture, for a picture shown at `box`.
void areaToPicture(const AreaRect& box, int pictureWidth, int pictureHeight, int& x, int& y);

// A destination pixel format by its channel masks (8 bits or fewer per channel); the alpha
// mask is set in every pixel written.
struct PixelMasks {
    uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

// An RGB565 pixel in the destination format is low[p & 0xFF] | high[p >> 8]: each channel's
// widened bits come from one byte alone, or (green) from bit groups that do not overlap. A
// pixel of 8-bit channels is red[r] | green[g] | blue[b].
struct PixelTables {
    uint32_t low[256];
    uint32_t high[256];
    uint32_t red[256];
    uint32_t green[256];
    uint32_t blue[256];
    // Every channel a whole byte of a 32-bit pixel (any X desktop at 24 or 32 bits): the copy
    // then widens eight pixels at once by arithmetic instead of looking each one up.
    bool wholeBytes = false;
    int redShift = 0, greenShift = 0, blueShift = 0;
    uint32_t alpha = 0;
};
PixelTables makePixelTables(const PixelMasks& masks);

// How a picture is enlarged or reduced.
enum class Scaling : uint8_t {
    // Each destination pixel takes the source pixel under its centre.
    Sharp,
    // Bilinear: the source position under a destination pixel's centre, (i + 1/2) x size /
    // length - 1/2 on each axis, held inside the picture; its fraction rounded to 1/256 (half
    // up) weighs the two neighbours on each axis, the channels widened to 8 bits first (top bits
    // repeated), and the weighted sum of the four neighbours rounded once (half up).
    Smooth,
};

// Converts n RGB565 pixels into n pixels of a destination with bytesPerPixel 2 or 4, as the
// picture's own size copy does.
void convertPixels(const uint16_t* source, uint8_t* dest, int n, int bytesPerPixel,
                   const PixelTables& tables);

// Copies a pictureWidth x pictureHeight RGB565 picture (rows sourcePitch pixels apart) into
// `box` of a destination with bytesPerPixel 2 or 4 (rows destPitch bytes apart). A box of the
// picture's own size is a plain copy either way. Touches nothing outside `box`. When only the
// picture's rows [changedTop, changedBottom) changed since the box last showed it, only the
// rows that show one of them are written. Returns the part of the box written.
AreaRect scalePicture(const uint16_t* source, int pictureWidth, int pictureHeight, int sourcePitch,
                      uint8_t* dest, int destPitch, int bytesPerPixel, const AreaRect& box,
                      const PixelTables& tables, Scaling scaling = Scaling::Sharp, int changedTop = 0,
                      int changedBottom = 1 << 30);

} // namespace platform
