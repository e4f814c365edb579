#include "imagefile/pixelconvert.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// One channel's path from a source value to its place in the destination pixel.
struct ChannelPlan {
    uint32_t srcMask = 0;
    int srcShift = 32; // 32 and above: the channel reads as 0
    int narrow = 0;    // wide source channels drop this many low bits to keep 8
    int widen = 0;     // narrow source channels move up this many bits to reach 8
    int destBits = 0;  // 0: not written
    int destShift = 0;
};

uint32_t lowMask(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1; }

ChannelPlan planChannel(PixelChannel src, PixelChannel dest) {
    ChannelPlan plan;
    const int srcBits = std::clamp(src.bits, 0, 32);
    plan.srcMask = lowMask(srcBits);
    plan.srcShift = std::clamp(src.shift, 0, 32);
    plan.narrow = srcBits > 8 ? srcBits - 8 : 0;
    plan.widen = srcBits < 8 ? 8 - srcBits : 0;
    plan.destBits = std::clamp(dest.bits, 0, 24);
    plan.destShift = std::clamp(dest.shift, 0, 31);
    return plan;
}

// The channels of one source pixel, without a branch per channel: a channel shifted out of
// the pixel reads as 0 through an empty mask.
template <int count>
struct ChannelSplit {
    int shift[count];
    uint32_t mask[count];
    int narrow[count];

    explicit ChannelSplit(const ChannelPlan (&plans)[count]) {
        for (int i = 0; i < count; ++i) {
            const bool inside = plans[i].srcShift < 32;
            shift[i] = inside ? plans[i].srcShift : 0;
            mask[i] = inside ? plans[i].srcMask : 0;
            narrow[i] = plans[i].narrow;
        }
    }
    void operator()(uint32_t pixel, uint32_t* values) const {
        for (int i = 0; i < count; ++i) values[i] = ((pixel >> shift[i]) & mask[i]) >> narrow[i];
    }
};

uint32_t readPixel(const uint8_t* p, int bytesPerPixel) {
    uint32_t value = 0;
    for (int i = 0; i < bytesPerPixel; ++i) value |= uint32_t(p[i]) << (8 * i);
    return value;
}

void writePixel(uint8_t* p, int bytesPerPixel, uint32_t value) {
    for (int i = 0; i < bytesPerPixel; ++i) p[i] = uint8_t(value >> (8 * i));
}

// Reads or writes one little-endian pixel of a size known when compiling (0: given at run time).
template <int Size>
uint32_t readPixelOf(const uint8_t* p, int runtimeSize) {
    if constexpr (Size == 0) {
        return readPixel(p, runtimeSize);
    } else if constexpr (Size == 3) {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    } else if constexpr (std::endian::native == std::endian::little) {
        // One load instead of a byte at a time.
        std::conditional_t<Size == 1, uint8_t, std::conditional_t<Size == 2, uint16_t, uint32_t>> value;
        std::memcpy(&value, p, Size);
        return value;
    } else {
        return readPixel(p, Size);
    }
}

template <int Size>
void writePixelOf(uint8_t* p, int runtimeSize, uint32_t value) {
    if constexpr (Size == 0) return writePixel(p, runtimeSize, value);
    for (int i = 0; i < Size; ++i) p[i] = uint8_t(value >> (8 * i));
}

// Same size and source channels of at most 8 bits (every picture the game loads): each channel
// value maps to its destination bits through a table built with the box walk's own arithmetic
// (a box of one pixel), so the result is identical at a fraction of the cost.
// `channels(in, values)` gives the channel values of the source pixel at `in`.
template <int count, int DestBpp, typename Channels>
void convertSameSize(const PixelTarget& dest, const uint32_t (&tables)[count][256], uint32_t untouched,
                     const PixelSource& src, int srcBpp, int destBpp, int64_t width, int64_t height,
                     Channels channels) {
    const auto* srcBytes = static_cast<const uint8_t*>(src.pixels);
    auto* destRow = static_cast<uint8_t*>(dest.pixels);
    const int64_t colStep = (src.width < 0 ? -1 : 1) * int64_t(srcBpp);
    for (int64_t y = 0; y < height; ++y, destRow += dest.pitch) {
        const int64_t storedRow = src.height < 0 ? height - 1 - y : y;
        const uint8_t* in = srcBytes + storedRow * src.pitch + (src.width < 0 ? (width - 1) * srcBpp : 0);
        uint8_t* out = destRow;
        for (int64_t x = 0; x < width; ++x, out += destBpp, in += colStep) {
            uint32_t values[count];
            channels(in, values);
            uint32_t pixel = untouched ? readPixelOf<DestBpp>(out, destBpp) & untouched : 0;
            for (int i = 0; i < count; ++i) pixel |= tables[i][values[i] & 0xFF];
            writePixelOf<DestBpp>(out, destBpp, pixel);
        }
    }
}

// Picks a loop compiled for the common pixel sizes; the rest take the run-time sizes. Whole-byte
// 8-bit channels (the usual BGR, BGRA and grey layouts) are read straight from their bytes.
template <int count, typename Split>
void dispatchSameSize(const PixelTarget& dest, const uint32_t (&tables)[count][256], uint32_t untouched,
                      const PixelSource& src, int srcBpp, int destBpp, int64_t width, int64_t height,
                      Split split, const int* byteOf) {
    auto run = [&]<int S, int D>() {
        if (byteOf) {
            convertSameSize<count, D>(dest, tables, untouched, src, srcBpp, destBpp, width, height,
                                      [&](const uint8_t* in, uint32_t* values) {
                                          for (int i = 0; i < count; ++i) values[i] = in[byteOf[i]];
                                      });
        } else {
            convertSameSize<count, D>(
                dest, tables, untouched, src, srcBpp, destBpp, width, height,
                [&](const uint8_t* in, uint32_t* values) { split(readPixelOf<S>(in, srcBpp), values); });
        }
    };
    switch (srcBpp * 8 + destBpp) {
    case 3 * 8 + 2: return run.template operator()<3, 2>();
    case 4 * 8 + 2: return run.template operator()<4, 2>();
    case 1 * 8 + 2: return run.template operator()<1, 2>();
    case 2 * 8 + 2: return run.template operator()<2, 2>();
    case 4 * 8 + 1: return run.template operator()<4, 1>();
    case 1 * 8 + 1: return run.template operator()<1, 1>();
    case 3 * 8 + 1: return run.template operator()<3, 1>();
    default: return run.template operator()<0, 0>();
    }
}

// Walks the destination, sums each channel over the source box that feeds a pixel, scales the
// sums to the destination bit counts and merges them into the old destination pixel.
// `split(pixel, values)` gives one source pixel's channel values.
template <int count, typename Split>
void convertBoxes(const PixelTarget& dest, const ChannelPlan (&plans)[count], const PixelSource& src,
                  int srcBytesPerPixel, Split split) {
    if (!dest.pixels || !src.pixels) return;
    const int64_t srcW = src.width < 0 ? -int64_t(src.width) : src.width;
    const int64_t srcH = src.height < 0 ? -int64_t(src.height) : src.height;
    const int64_t destW = dest.width < 0 ? srcW : dest.width;
    const int64_t destH = dest.height < 0 ? srcH : dest.height;
    if (srcW == 0 || srcH == 0 || destW == 0 || destH == 0) return;
    const int destBpp = std::clamp(dest.bytesPerPixel, 1, 4);

    const uint64_t stepX = uint64_t(srcW * 65536 / destW);
    const uint64_t stepY = uint64_t(srcH * 65536 / destH);
    const int64_t boxW = stepX >= 65536 ? int64_t(stepX >> 16) : 1;
    const int64_t boxH = stepY >= 65536 ? int64_t(stepY >> 16) : 1;
    const uint64_t norm = 65536 / uint64_t(boxW * boxH);

    uint32_t untouched = 0xFFFFFFFFu;
    for (const ChannelPlan& plan : plans) untouched &= ~(lowMask(plan.destBits) << plan.destShift);

    bool narrowChannels = true;
    for (const ChannelPlan& plan : plans) narrowChannels = narrowChannels && plan.srcMask <= 0xFF;
    if (destW == srcW && destH == srcH && narrowChannels) {
        uint32_t tables[count][256];
        for (int i = 0; i < count; ++i) {
            const ChannelPlan& plan = plans[i];
            for (uint32_t v = 0; v < 256; ++v) {
                const uint32_t scaled = uint32_t((uint64_t(v) << plan.widen) * norm);
                tables[i][v] = plan.destBits == 0
                                   ? 0
                                   : ((scaled >> (24 - plan.destBits)) & lowMask(plan.destBits))
                                         << plan.destShift;
            }
        }
        int byteOf[count];
        bool wholeBytes = std::is_same_v<Split, ChannelSplit<count>>;
        for (int i = 0; i < count; ++i) {
            byteOf[i] = plans[i].srcShift / 8;
            wholeBytes = wholeBytes && plans[i].srcMask == 0xFF && plans[i].srcShift % 8 == 0 &&
                         byteOf[i] < srcBytesPerPixel;
        }
        dispatchSameSize(dest, tables, untouched, src, srcBytesPerPixel, destBpp, destW, destH, split,
                         wholeBytes ? byteOf : nullptr);
        return;
    }

    const auto* srcBytes = static_cast<const uint8_t*>(src.pixels);
    auto* destRow = static_cast<uint8_t*>(dest.pixels);
    for (int64_t y = 0; y < destH; ++y, destRow += dest.pitch) {
        const int64_t top = int64_t((uint64_t(y) * stepY) >> 16);
        uint8_t* out = destRow;
        for (int64_t x = 0; x < destW; ++x, out += destBpp) {
            const int64_t left = int64_t((uint64_t(x) * stepX) >> 16);
            uint64_t sums[count] = {};
            for (int64_t r = top; r < top + boxH; ++r) {
                const int64_t storedRow = src.height < 0 ? srcH - 1 - r : r;
                const uint8_t* row = srcBytes + storedRow * src.pitch;
                for (int64_t c = left; c < left + boxW; ++c) {
                    const int64_t storedCol = src.width < 0 ? srcW - 1 - c : c;
                    uint32_t values[count];
                    split(readPixel(row + storedCol * srcBytesPerPixel, srcBytesPerPixel), values);
                    for (int i = 0; i < count; ++i) sums[i] += values[i];
                }
            }
            uint32_t pixel = readPixel(out, destBpp) & untouched;
            for (int i = 0; i < count; ++i) {
                const ChannelPlan& plan = plans[i];
                if (plan.destBits == 0) continue;
                const uint32_t scaled = uint32_t((sums[i] << plan.widen) * norm);
                const uint32_t value = (scaled >> (24 - plan.destBits)) & lowMask(plan.destBits);
                pixel |= value << plan.destShift;
            }
            writePixel(out, destBpp, pixel);
        }
    }
}

} // namespace

void convertOneChannel(const PixelTarget& dest, PixelChannel destChannel, const PixelSource& src,
                       PixelChannel srcChannel) {
    const ChannelPlan plans[1] = {planChannel(srcChannel, destChannel)};
    convertBoxes(dest, plans, src, std::clamp(src.bytesPerPixel, 1, 4), ChannelSplit<1>(plans));
}

void convertThreeChannels(const PixelTarget& dest, const PixelChannel destRgb[3], const PixelSource& src,
                          const PixelChannel srcRgb[3]) {
    const ChannelPlan plans[3] = {planChannel(srcRgb[0], destRgb[0]), planChannel(srcRgb[1], destRgb[1]),
                                  planChannel(srcRgb[2], destRgb[2])};
    convertBoxes(dest, plans, src, std::clamp(src.bytesPerPixel, 1, 4), ChannelSplit<3>(plans));
}

void convertPalette(const PixelTarget& dest, const PixelChannel destRgb[3], const PixelSource& src,
                    const uint8_t palette[768]) {
    if (!palette) return;
    // Palette entries are full bytes: the plans only carry the destination side.
    const PixelChannel byte{8, 0};
    const ChannelPlan plans[3] = {planChannel(byte, destRgb[0]), planChannel(byte, destRgb[1]),
                                  planChannel(byte, destRgb[2])};
    convertBoxes(dest, plans, src, 1, [&](uint32_t index, uint32_t* values) {
        const uint8_t* entry = palette + 3 * index; // blue, green, red
        values[0] = entry[2];
        values[1] = entry[1];
        values[2] = entry[0];
    });
}
