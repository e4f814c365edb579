// Windows cursor files: a small directory of images, each a BMP without its file header
// (colour bitmap and 1-bit AND mask stacked in a double-height DIB) or a whole PNG.
#include <cstring>

#include "platform/video.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace platform {
namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

constexpr int kMaxCursorSide = 256;

// stb_image believes a chunk's stated length (it reserves up to 2 GB for a few bytes of file
// before it finds the data missing) and copies an empty first IDAT into a null buffer. So the
// chunks are walked first: each must lie inside the file up to IEND, and no IDAT be empty (our
// writer never makes one).
bool pngChunksSound(const uint8_t* data, size_t size) {
    constexpr size_t kChunkFrame = 12; // length, type, CRC
    for (size_t at = 8; size - at >= kChunkFrame;) {
        const uint32_t length = be32(data + at);
        const uint8_t* type = data + at + 4;
        if (length > size - at - kChunkFrame) return false;
        if (std::memcmp(type, "IDAT", 4) == 0 && length == 0) return false;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += kChunkFrame + length;
    }
    return false;
}

bool parsePng(const uint8_t* data, size_t size, CursorImage& out) {
    if (size > 0x7FFFFFFF || !pngChunksSound(data, size)) return false;
    int w = 0, h = 0, n = 0;
    // The size from the header first: decoding reserves the whole picture before reading it.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) || w > kMaxCursorSide ||
        h > kMaxCursorSide)
        return false;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!rgba) return false;
    bool ok = w > 0 && h > 0 && w <= kMaxCursorSide && h <= kMaxCursorSide;
    if (ok) {
        out.width = w;
        out.height = h;
        out.pixels.resize(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < out.pixels.size(); ++i) {
            const stbi_uc* p = rgba + i * 4;
            out.pixels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    }
    stbi_image_free(rgba);
    return ok;
}

bool parseDib(const uint8_t* data, size_t size, CursorImage& out) {
    if (size < 40) return false;
    const uint32_t headerSize = le32(data);
    const int32_t width = static_cast<int32_t>(le32(data + 4));
    const int32_t dibHeight = static_cast<int32_t>(le32(data + 8));
    const unsigned bpp = le16(data + 14);
    const uint32_t compression = le32(data + 16);
    uint32_t paletteCount = le32(data + 32);
    if (headerSize < 40 || headerSize > size || compression != 0) return false;
    // The height counts the colour bitmap and the mask together; rows run bottom up.
    const int height = dibHeight / 2;
    if (width <= 0 || height <= 0 || width > kMaxCursorSide || height > kMaxCursorSide) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    if (bpp <= 8 && (paletteCount == 0 || paletteCount > (1u << bpp))) paletteCount = 1u << bpp;
    if (bpp > 8) paletteCount = 0;

    const size_t paletteOffset = headerSize;
    const size_t colourOffset = paletteOffset + size_t{paletteCount} * 4;
    const size_t colourStride = ((size_t{static_cast<uint32_t>(width)} * bpp + 31) / 32) * 4;
    const size_t maskStride = ((size_t{static_cast<uint32_t>(width)} + 31) / 32) * 4;
    const size_t maskOffset = colourOffset + colourStride * height;
    if (maskOffset > size) return false;
    // A 32-bit image carries its own alpha; some writers leave the mask out then.
    const bool hasMask = maskOffset + maskStride * height <= size;
    if (!hasMask && bpp != 32) return false;

    bool anyAlpha = false;
    if (bpp == 32)
        for (int y = 0; y < height && !anyAlpha; ++y)
            for (int x = 0; x < width && !anyAlpha; ++x)
                anyAlpha = data[colourOffset + y * colourStride + x * 4 + 3] != 0;

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + colourOffset + colourStride * (height - 1 - y);
        const uint8_t* mask = data + maskOffset + maskStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = 0;
            uint32_t a = 255;
            if (bpp <= 8) {
                const unsigned bitPos = static_cast<unsigned>(x) * bpp;
                const unsigned index = (row[bitPos / 8] >> (8 - bpp - bitPos % 8)) & ((1u << bpp) - 1);
                if (index < paletteCount) rgb = le32(data + paletteOffset + index * 4) & 0xFFFFFF;
            } else if (bpp == 24) {
                const uint8_t* p = row + x * 3;
                rgb = p[0] | (p[1] << 8) | (p[2] << 16);
            } else {
                const uint8_t* p = row + x * 4;
                rgb = p[0] | (p[1] << 8) | (p[2] << 16);
                if (anyAlpha) a = p[3];
            }
            const bool maskSet = hasMask && ((mask[x / 8] >> (7 - x % 8)) & 1);
            // Mask 1 with colour 0 is "see through"; mask 1 with a colour would invert the
            // screen, which a colour pointer cannot do: it is drawn as opaque black.
            if (!anyAlpha && maskSet) {
                a = rgb == 0 ? 0 : 255;
                rgb = 0;
            }
            out.pixels[static_cast<size_t>(y) * width + x] = (a << 24) | rgb;
        }
    }
    return true;
}

} // namespace

bool parseCursorFile(const uint8_t* bytes, size_t size, CursorImage& out) {
    out = CursorImage{};
    if (!bytes || size < 6 + 16) return false;
    if (le16(bytes) != 0 || le16(bytes + 2) != 2 || le16(bytes + 4) == 0) return false;
    const uint8_t* entry = bytes + 6;
    const uint32_t length = le32(entry + 8);
    const uint32_t offset = le32(entry + 12);
    if (offset > size || length > size - offset || length < 8) return false;
    const uint8_t* image = bytes + offset;
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const bool ok = std::memcmp(image, kPngSignature, 8) == 0 ? parsePng(image, length, out)
                                                              : parseDib(image, length, out);
    if (!ok) {
        out = CursorImage{};
        return false;
    }
    out.hotX = le16(entry + 4) < out.width ? le16(entry + 4) : 0;
    out.hotY = le16(entry + 6) < out.height ? le16(entry + 6) : 0;
    return true;
}

} // namespace platform
