#include "platform/letterbox.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

namespace platform {
namespace {

int clampTo(int v, int limit) { return v < 0 ? 0 : (v >= limit ? limit - 1 : v); }

// The source index under the centre of destination index i when `length` pixels show `size`.
int sourceIndex(int i, int length, int size) {
    return static_cast<int>((int64_t{2} * i + 1) * size / (int64_t{2} * length));
}

// An 8-bit channel value moved into a channel of the destination format.
uint32_t place(uint32_t value8, uint32_t mask) {
    if (!mask) return 0;
    const int bits = std::popcount(mask);
    const int shift = std::countr_zero(mask);
    const uint32_t fitted = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return fitted << shift;
}

template <typename Pixel>
void scaleRows(const uint16_t* source, int pictureWidth, int pictureHeight, int sourcePitch, uint8_t* dest,
               int destPitch, const AreaRect& box, const PixelTables& tables) {
    std::vector<int> columns(static_cast<size_t>(box.w));
    for (int i = 0; i < box.w; ++i) columns[static_cast<size_t>(i)] = sourceIndex(i, box.w, pictureWidth);
    const size_t rowBytes = static_cast<size_t>(box.w) * sizeof(Pixel);
    const uint8_t* previous = nullptr;
    int previousSource = -1;
    for (int j = 0; j < box.h; ++j) {
        uint8_t* row = dest + static_cast<std::ptrdiff_t>(box.y + j) * destPitch +
                       static_cast<std::ptrdiff_t>(box.x) * static_cast<std::ptrdiff_t>(sizeof(Pixel));
        const int sy = sourceIndex(j, box.h, pictureHeight);
        if (sy == previousSource) {
            // Enlarged: this row repeats the one above.
            std::memcpy(row, previous, rowBytes);
            continue;
        }
        const uint16_t* in = source + static_cast<std::ptrdiff_t>(sy) * sourcePitch;
        auto* out = reinterpret_cast<Pixel*>(row);
        if (box.w == pictureWidth) {
            for (int i = 0; i < box.w; ++i)
                out[i] = static_cast<Pixel>(tables.low[in[i] & 0xFF] | tables.high[in[i] >> 8]);
        } else {
            for (int i = 0; i < box.w; ++i) {
                const uint16_t p = in[columns[static_cast<size_t>(i)]];
                out[i] = static_cast<Pixel>(tables.low[p & 0xFF] | tables.high[p >> 8]);
            }
        }
        previous = row;
        previousSource = sy;
    }
}

} // namespace

AreaRect letterbox(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    AreaRect box;
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return box;
    if (int64_t{areaWidth} * pictureHeight <= int64_t{areaHeight} * pictureWidth) {
        box.w = areaWidth;
        box.h = static_cast<int>(int64_t{areaWidth} * pictureHeight / pictureWidth);
    } else {
        box.h = areaHeight;
        box.w = static_cast<int>(int64_t{areaHeight} * pictureWidth / pictureHeight);
    }
    if (box.w < 1) box.w = 1;
    if (box.h < 1) box.h = 1;
    box.x = (areaWidth - box.w) / 2;
    box.y = (areaHeight - box.h) / 2;
    return box;
}

void areaToPicture(const AreaRect& box, int pictureWidth, int pictureHeight, int& x, int& y) {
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
        t.low[byte] =
            place((blue5 << 3) | (blue5 >> 2), masks.blue) | place(greenLow << 2, masks.green) | masks.alpha;
        t.high[byte] = place((red5 << 3) | (red5 >> 2), masks.red) |
                       place((greenHigh << 5) | (greenHigh >> 1), masks.green) | masks.alpha;
    }
    return t;
}

void scalePicture(const uint16_t* source, int pictureWidth, int pictureHeight, int sourcePitch, uint8_t* dest,
                  int destPitch, int bytesPerPixel, const AreaRect& box, const PixelTables& tables) {
    if (!source || !dest || box.w <= 0 || box.h <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return;
    if (bytesPerPixel == 4)
        scaleRows<uint32_t>(source, pictureWidth, pictureHeight, sourcePitch, dest, destPitch, box, tables);
    else if (bytesPerPixel == 2)
        scaleRows<uint16_t>(source, pictureWidth, pictureHeight, sourcePitch, dest, destPitch, box, tables);
}

} // namespace platform
