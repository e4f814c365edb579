// Per-pixel arithmetic between picture layouts: one channel (alpha planes), three channels
// (colour into the display's 16-bit layout) and 8-bit palette pictures, with orientation and
// box resampling. Runs once per frame at load time; never allocates.
#pragma once
#include <cstdint>

// A channel inside a little-endian pixel value: (pixel >> shift) & (2^bits - 1).
// Destination channels take 0..24 bits (0 writes nothing). A source channel wider than 8 bits
// contributes its top 8 bits, so a 16-bit channel 0xABCD reads as 0xAB; a channel narrower than
// 8 bits is moved up to 8 bits without repeating its high bits (5-bit 31 reads as 248).
struct PixelChannel {
    int bits = 0;
    int shift = 0;
};

// Memory written by a conversion: rows `pitch` bytes apart, pixels of 1 to 4 bytes. A negative
// width or height stands for the source's own size.
struct PixelTarget {
    void* pixels = nullptr;
    int bytesPerPixel = 2;
    int pitch = 0;
    int width = -1;
    int height = -1;
};

// A picture read by a conversion: a negative width means the stored rows run right to left, a
// negative height that the first stored row is the bottom row. Only |width| x |height| pixels
// at the given pitch are read.
struct PixelSource {
    const void* pixels = nullptr;
    int bytesPerPixel = 1;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// Writes one source channel into one destination channel; other destination bits keep their
// old value.
void convertOneChannel(const PixelTarget& dest, PixelChannel destChannel, const PixelSource& src,
                       PixelChannel srcChannel);

// Writes red, green and blue (in that order in both arrays).
void convertThreeChannels(const PixelTarget& dest, const PixelChannel destRgb[3], const PixelSource& src,
                          const PixelChannel srcRgb[3]);

// Source bytes are indices into 256 palette entries of blue, green, red; src.bytesPerPixel is
// taken as 1. A destination channel of 0 bits is left alone (the alpha use keeps only blue).
void convertPalette(const PixelTarget& dest, const PixelChannel destRgb[3], const PixelSource& src,
                    const uint8_t palette[768]);
