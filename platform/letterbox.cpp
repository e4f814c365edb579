/*
 * Fits an RGB565 picture into an area and copies it there. letterbox picks the centred box that
 * keeps the picture's aspect, and areaToPicture maps area points back with the same centre rule
 * (sourceIndex) that the sharp copy uses. makePixelTables must run first for the destination's
 * masks: its tables, and for byte-aligned 32-bit channels its shifts, drive convertPixels, the
 * nearest-pixel scaleRows and the bilinear smoothRows. scalePicture chooses among these by scaling
 * and pixel size. A Band carries the changed picture rows in and the written box rows out, so a
 * caller repaints only what changed.
 */
#include "platform/letterbox.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// The picture rows that changed, and the box rows written for them (first, end).
struct Band {
    // Picture rows [top, bottom) that changed; a box row showing none of them keeps its old
    // pixels.
    int top = 0, bottom = 0;
    // first starts high so that first >= end means no box row was written, which scalePicture
    // turns into an empty rect.
    int first = 1 << 30, end = 0;
    bool shows(int row) const { return row >= top && row < bottom; }
    void wrote(int j) {
        first = std::min(first, j);
        end = std::max(end, j + 1);
    }
};

// Holds v inside [0, limit): -1 becomes 0, and anything at or past limit becomes limit - 1.
int clampTo(int v, int limit) { return v < 0 ? 0 : (v >= limit ? limit - 1 : v); }

// The source index under the centre of destination index i when `length` pixels show `size`.
int sourceIndex(int i, int length, int size) {
    // floor((i + 1/2) x size / length) in integers, widened to 64 bits so the product cannot
    // overflow. Example: length 1440, size 800, i = 3 gives 7 x 800 / 2880 = 1.
    return static_cast<int>((int64_t{2} * i + 1) * size / (int64_t{2} * length));
}

// An 8-bit channel value moved into a channel of the destination format.
uint32_t place(uint32_t value8, uint32_t mask) {
    // A channel the format lacks gets no bits.
    if (!mask) return 0;
    const int bits = std::popcount(mask);
    const int shift = std::countr_zero(mask);
    // Wider channels shift the 8 bits up, and narrower ones keep the top bits. Example: mask
    // 0xF800 has 5 bits at shift 11, so 255 becomes 31 << 11 = 0xF800.
    const uint32_t fitted = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return fitted << shift;
}

// A row of 5-6-5 pixels into 32-bit pixels of whole-byte channels: the tables' values, eight
// pixels at a time.
void widenRow(const uint16_t* in, uint32_t* out, int n, const PixelTables& t) {
    int i = 0;
#if defined(__SSE2__)
    // Eight 16-bit pixels per iteration: each channel is pulled out, widened by repeating its top
    // bits (as kWiden5 and kWiden6 do), zero-extended to 32 bits in two halves of four, shifted
    // into place and ORed with alpha.
    const __m128i m5 = _mm_set1_epi16(31), m6 = _mm_set1_epi16(63), zero = _mm_setzero_si128();
    const __m128i rs = _mm_cvtsi32_si128(t.redShift), gs = _mm_cvtsi32_si128(t.greenShift),
                  bs = _mm_cvtsi32_si128(t.blueShift);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(t.alpha));
    for (; i + 8 <= n; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // A logical shift leaves red's five bits alone, so no mask is needed.
        const __m128i r5 = _mm_srli_epi16(p, 11);
        const __m128i g6 = _mm_and_si128(_mm_srli_epi16(p, 5), m6);
        const __m128i b5 = _mm_and_si128(p, m5);
        const __m128i r = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
        const __m128i g = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
        const __m128i b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
        const auto join = [&](__m128i r32, __m128i g32, __m128i b32) {
            return _mm_or_si128(_mm_or_si128(_mm_sll_epi32(r32, rs), _mm_sll_epi32(g32, gs)),
                                _mm_or_si128(_mm_sll_epi32(b32, bs), alpha));
        };
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + i),
            join(_mm_unpacklo_epi16(r, zero), _mm_unpacklo_epi16(g, zero), _mm_unpacklo_epi16(b, zero)));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + i + 4),
            join(_mm_unpackhi_epi16(r, zero), _mm_unpackhi_epi16(g, zero), _mm_unpackhi_epi16(b, zero)));
    }
#endif
    // The pixels left over after the eight-wide loop, or all of them without SSE2, go through the
    // byte tables.
    for (; i < n; ++i) out[i] = t.low[in[i] & 0xFF] | t.high[in[i] >> 8];
}

// Nearest-pixel copy into the box, instantiated for each destination pixel size.
template <typename Pixel>
void scaleRows(const uint16_t* source, int pictureWidth, int pictureHeight, int sourcePitch, uint8_t* dest,
               int destPitch, const AreaRect& box, const PixelTables& tables, Band& band) {
    // The source column for each box column, worked out once for all rows.
    std::vector<int> columns(static_cast<size_t>(box.w));
    for (int i = 0; i < box.w; ++i) columns[static_cast<size_t>(i)] = sourceIndex(i, box.w, pictureWidth);
    const size_t rowBytes = static_cast<size_t>(box.w) * sizeof(Pixel);
    const bool wide = sizeof(Pixel) == 4 && tables.wholeBytes;
    // Scratch for one whole source row in the destination format, used only on the wide path.
    std::vector<uint32_t> widened(wide ? static_cast<size_t>(pictureWidth) : 0);
    const uint8_t* previous = nullptr;
    int previousSource = -1;
    for (int j = 0; j < box.h; ++j) {
        uint8_t* row = dest + static_cast<std::ptrdiff_t>(box.y + j) * destPitch +
                       static_cast<std::ptrdiff_t>(box.x) * static_cast<std::ptrdiff_t>(sizeof(Pixel));
        const int sy = sourceIndex(j, box.h, pictureHeight);
        // Skipped box rows keep what they showed. sy never decreases as j grows, so rows that
        // share a source row are adjacent.
        if (!band.shows(sy)) continue;
        band.wrote(j);
        // previousSource starts at -1, so the first written row is always converted.
        if (sy == previousSource) {
            // Enlarged: this row repeats the one above.
            std::memcpy(row, previous, rowBytes);
            continue;
        }
        const uint16_t* in = source + static_cast<std::ptrdiff_t>(sy) * sourcePitch;
        auto* out = reinterpret_cast<Pixel*>(row);
        // At the picture's own width sourceIndex(i, w, w) is i, so the row converts straight
        // across.
        if (box.w == pictureWidth) {
            convertPixels(in, row, box.w, sizeof(Pixel), tables);
        } else if (wide) {
            // Each source row widened once, then spread over the columns.
            convertPixels(in, reinterpret_cast<uint8_t*>(widened.data()), pictureWidth, 4, tables);
            for (int i = 0; i < box.w; ++i)
                out[i] = static_cast<Pixel>(widened[static_cast<size_t>(columns[static_cast<size_t>(i)])]);
        } else {
            // Other cases look up each picked pixel in the byte tables.
            for (int i = 0; i < box.w; ++i) {
                const uint16_t p = in[columns[static_cast<size_t>(i)]];
                out[i] = static_cast<Pixel>(tables.low[p & 0xFF] | tables.high[p >> 8]);
            }
        }
        previous = row;
        previousSource = sy;
    }
}

// One axis of the smooth copy: for a destination index, the two source neighbours and the
// second one's weight in 1/256 (the first weighs the rest).
struct Tap {
    int first = 0, second = 0;
    uint32_t weight = 0;
};

// The bilinear taps for each of `length` destination indices along one axis over a source of
// `size` pixels.
std::vector<Tap> smoothTaps(int length, int size) {
    std::vector<Tap> taps(static_cast<size_t>(length));
    // Positions in units of 1 / (2 length) source pixels, so that the centre rule is exact.
    const int64_t unit = int64_t{2} * length;
    for (int i = 0; i < length; ++i) {
        // (i + 1/2) x size / length - 1/2, scaled by 2 x length. Example: length 1600, size 800, i
        // = 2 gives 2400 in a unit of 3200, so first is 0 and the weight is (2400 x 256 + 1600) /
        // 3200 = 192, that is 0.75.
        const int64_t position = (int64_t{2} * i + 1) * size - length;
        Tap tap;
        // A position at or before the first pixel's centre takes that pixel whole.
        if (position > 0) {
            int64_t first = position / unit;
            // Adding length, half the unit, rounds the weight half up.
            int64_t weight = ((position % unit) * 256 + length) / unit;
            // A fraction that rounds up to a whole pixel moves on to the next pixel at weight 0.
            if (weight == 256) {
                ++first;
                weight = 0;
            }
            tap.first = static_cast<int>(first);
            tap.weight = static_cast<uint32_t>(weight);
        }
        // At or past the last pixel's centre the last pixel is taken whole, so second never
        // reaches size.
        if (tap.first >= size - 1) {
            tap.first = size - 1;
            tap.weight = 0;
        }
        // A zero weight names the same pixel twice, rather than a neighbour that may not exist.
        tap.second = tap.weight ? tap.first + 1 : tap.first;
        taps[static_cast<size_t>(i)] = tap;
    }
    return taps;
}

// 5 and 6-bit channels widened to 8 bits by repeating their top bits.
constexpr auto kWiden5 = [] {
    std::array<uint8_t, 32> t{};
    // Example: 31 becomes 248 | 7 = 255 and 0 stays 0, so both ends of the range reach 0 and 255.
    for (uint32_t v = 0; v < 32; ++v) t[v] = static_cast<uint8_t>((v << 3) | (v >> 2));
    return t;
}();
constexpr auto kWiden6 = [] {
    std::array<uint8_t, 64> t{};
    for (uint32_t v = 0; v < 64; ++v) t[v] = static_cast<uint8_t>((v << 2) | (v >> 4));
    return t;
}();

// One source row blended across: each channel as a sum of 8-bit values weighted in 1/256.
struct BlendedRow {
    // -1 marks a slot that holds no row yet.
    int source = -1;
    // Sums peak at 255 x 256 = 65280, which fits 16 bits.
    std::vector<uint16_t> red, green, blue;
};

void blendRow(const uint16_t* in, const std::vector<Tap>& taps, BlendedRow& row) {
    for (size_t i = 0; i < taps.size(); ++i) {
        const Tap& t = taps[i];
        // A weight of 0 makes second equal first (see smoothTaps), so no column beyond the row is
        // read.
        const uint32_t p = in[t.first], q = in[t.second];
        const uint32_t w1 = t.weight, w0 = 256 - w1;
        row.red[i] = static_cast<uint16_t>(kWiden5[p >> 11] * w0 + kWiden5[q >> 11] * w1);
        row.green[i] = static_cast<uint16_t>(kWiden6[(p >> 5) & 63] * w0 + kWiden6[(q >> 5) & 63] * w1);
        row.blue[i] = static_cast<uint16_t>(kWiden5[p & 31] * w0 + kWiden5[q & 31] * w1);
    }
}

// Bilinear copy: each needed source row is blended across once into a slot, and each box row then
// blends two slots vertically.
template <typename Pixel>
void smoothRows(const uint16_t* source, int pictureWidth, int pictureHeight, int sourcePitch, uint8_t* dest,
                int destPitch, const AreaRect& box, const PixelTables& tables, Band& band) {
    const std::vector<Tap> columns = smoothTaps(box.w, pictureWidth);
    const std::vector<Tap> rows = smoothTaps(box.h, pictureHeight);
    BlendedRow upper, lower;
    for (BlendedRow* r : {&upper, &lower}) {
        r->red.resize(static_cast<size_t>(box.w));
        r->green.resize(static_cast<size_t>(box.w));
        r->blue.resize(static_cast<size_t>(box.w));
    }
    // Rows move down the picture: each source row is blended once, into whichever of the two
    // slots no longer holds a row still needed.
    auto blended = [&](int sy, BlendedRow& slot, BlendedRow& other) -> BlendedRow& {
        if (slot.source == sy) return slot;
        // The row sits in the other slot: swapping moves it where the caller wants it without
        // blending it again.
        if (other.source == sy) {
            std::swap(slot, other);
            return slot;
        }
        // Otherwise the slot is overwritten; callers pass as slot the one whose row the current
        // box row no longer needs.
        blendRow(source + static_cast<std::ptrdiff_t>(sy) * sourcePitch, columns, slot);
        slot.source = sy;
        return slot;
    };
    for (int j = 0; j < box.h; ++j) {
        const Tap& t = rows[static_cast<size_t>(j)];
        // A box row is written when either of its two source rows changed.
        if (!band.shows(t.first) && !band.shows(t.second)) continue;
        band.wrote(j);
        const BlendedRow& a = blended(t.first, upper, lower);
        // With a zero weight both taps name one row, which is blended only once.
        const BlendedRow& b = t.second == t.first ? a : blended(t.second, lower, upper);
        const uint32_t w1 = t.weight, w0 = 256 - w1;
        auto* out = reinterpret_cast<Pixel*>(dest + static_cast<std::ptrdiff_t>(box.y + j) * destPitch +
                                             static_cast<std::ptrdiff_t>(box.x) *
                                                 static_cast<std::ptrdiff_t>(sizeof(Pixel)));
        for (int i = 0; i < box.w; ++i) {
            const auto k = static_cast<size_t>(i);
            // The vertical blend of the horizontal sums is at most 65280 x 256 + 32768, under
            // 2^24; adding half of 2^16 before the shift rounds to 8 bits half up.
            const uint32_t r = (a.red[k] * w0 + b.red[k] * w1 + 32768) >> 16;
            const uint32_t g = (a.green[k] * w0 + b.green[k] * w1 + 32768) >> 16;
            const uint32_t bl = (a.blue[k] * w0 + b.blue[k] * w1 + 32768) >> 16;
            // Each 8-bit table carries the alpha mask too, so the OR keeps it.
            out[i] = static_cast<Pixel>(tables.red[r] | tables.green[g] | tables.blue[bl]);
        }
    }
}

} // namespace

AreaRect letterbox(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    AreaRect box;
    // Any empty size gives the all-zero box.
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return box;
    // Cross products compare aspects without division; an area relatively narrower or equal fills
    // its width. Example: area 1920 x 1080 and picture 800 x 600 give 1152000 > 864000, so the box
    // is 1440 x 1080 at x = 240, y = 0.
    if (int64_t{areaWidth} * pictureHeight <= int64_t{areaHeight} * pictureWidth) {
        box.w = areaWidth;
        box.h = static_cast<int>(int64_t{areaWidth} * pictureHeight / pictureWidth);
    } else {
        box.h = areaHeight;
        box.w = static_cast<int>(int64_t{areaHeight} * pictureWidth / pictureHeight);
    }
    // A very thin area would otherwise round one side down to 0.
    if (box.w < 1) box.w = 1;
    if (box.h < 1) box.h = 1;
    box.x = (areaWidth - box.w) / 2;
    box.y = (areaHeight - box.h) / 2;
    return box;
}

void areaToPicture(const AreaRect& box, int pictureWidth, int pictureHeight, int& x, int& y) {
    // With no box there is nothing to map onto.
    if (box.w <= 0 || box.h <= 0) {
        x = y = 0;
        return;
    }
    // The same centre rule the copy uses, so the pointer names the pixel shown under it.
    x = clampTo(x < box.x ? -1 : sourceIndex(x - box.x, box.w, pictureWidth), pictureWidth);
    y = clampTo(y < box.y ? -1 : sourceIndex(y - box.y, box.h, pictureHeight), pictureHeight);
}

PixelTables makePixelTables(const PixelMasks& masks) {
    PixelTables t{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        // Low byte: blue and the low three bits of green; high byte: red and green's top three.
        const uint32_t blue5 = byte & 31, greenLow = byte >> 5;
        const uint32_t red5 = byte >> 3, greenHigh = byte & 7;
        // Widened green is g << 2 | g >> 4. The low byte supplies greenLow << 2, and the high byte
        // supplies greenHigh << 5 plus greenHigh's top two bits. These bits do not overlap, so
        // placing each part and ORing them equals placing the whole.
        t.low[byte] =
            place((blue5 << 3) | (blue5 >> 2), masks.blue) | place(greenLow << 2, masks.green) | masks.alpha;
        t.high[byte] = place((red5 << 3) | (red5 >> 2), masks.red) |
                       place((greenHigh << 5) | (greenHigh >> 1), masks.green) | masks.alpha;
        // Tables for 8-bit channel values, as smoothRows produces them.
        t.red[byte] = place(byte, masks.red) | masks.alpha;
        t.green[byte] = place(byte, masks.green) | masks.alpha;
        t.blue[byte] = place(byte, masks.blue) | masks.alpha;
    }
    const auto byteShift = [](uint32_t mask) { return std::countr_zero(mask); };
    const auto wholeByte = [&](uint32_t mask) {
        // True only for a mask of exactly eight set bits starting on a byte boundary, for example
        // 0x00FF0000 at shift 16.
        return mask && mask == 0xFFu << byteShift(mask) && byteShift(mask) % 8 == 0;
    };
    if (wholeByte(masks.red) && wholeByte(masks.green) && wholeByte(masks.blue)) {
        t.wholeBytes = true;
        t.redShift = byteShift(masks.red);
        t.greenShift = byteShift(masks.green);
        t.blueShift = byteShift(masks.blue);
        t.alpha = masks.alpha;
    }
    return t;
}

void convertPixels(const uint16_t* source, uint8_t* dest, int n, int bytesPerPixel,
                   const PixelTables& tables) {
    // A 32-bit destination with byte-aligned channels goes through widenRow; any bytesPerPixel
    // other than 2 or 4 writes nothing.
    if (bytesPerPixel == 4 && tables.wholeBytes) {
        widenRow(source, reinterpret_cast<uint32_t*>(dest), n, tables);
    } else if (bytesPerPixel == 4) {
        auto* out = reinterpret_cast<uint32_t*>(dest);
        for (int i = 0; i < n; ++i) out[i] = tables.low[source[i] & 0xFF] | tables.high[source[i] >> 8];
    } else if (bytesPerPixel == 2) {
        auto* out = reinterpret_cast<uint16_t*>(dest);
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<uint16_t>(tables.low[source[i] & 0xFF] | tables.high[source[i] >> 8]);
    }
}

AreaRect scalePicture(const uint16_t* source, int pictureWidth, int pictureHeight, int sourcePitch,
                      uint8_t* dest, int destPitch, int bytesPerPixel, const AreaRect& box,
                      const PixelTables& tables, Scaling scaling, int changedTop, int changedBottom) {
    // Null pointers or any empty size write nothing and return the empty rect.
    if (!source || !dest || box.w <= 0 || box.h <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
    // The written rows start empty, and the row functions widen them as they write.
    Band band{changedTop, changedBottom};
    // At the picture's own size every weight is 0: the smooth copy is the plain one.
    const bool smooth = scaling == Scaling::Smooth && (box.w != pictureWidth || box.h != pictureHeight);
    // Any bytesPerPixel other than 2 or 4 writes nothing and returns the empty rect.
    if (bytesPerPixel == 4 && smooth)
        smoothRows<uint32_t>(source, pictureWidth, pictureHeight, sourcePitch, dest, destPitch, box, tables,
                             band);
    else if (bytesPerPixel == 2 && smooth)
        smoothRows<uint16_t>(source, pictureWidth, pictureHeight, sourcePitch, dest, destPitch, box, tables,
                             band);
    else if (bytesPerPixel == 4)
        scaleRows<uint32_t>(source, pictureWidth, pictureHeight, sourcePitch, dest, destPitch, box, tables,
                            band);
    else if (bytesPerPixel == 2)
        scaleRows<uint16_t>(source, pictureWidth, pictureHeight, sourcePitch, dest, destPitch, box, tables,
                            band);
    else
        return {};
    // No box row showed a changed picture row.
    if (band.first >= band.end) return {};
    // The written rows in destination coordinates: the box's full width, from first to end offset
    // by box.y.
    return {box.x, box.y + band.first, box.w, band.end - band.first};
}

} // namespace platform
