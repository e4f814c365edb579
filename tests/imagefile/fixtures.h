// Picture files built in memory for the reader tests: TGA and TVA byte images, JPEGs made with
// libjpeg's own compressor, and a reader's frame read back as 8-bit red, green, blue.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imagefile/imagefile.h"

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// A TGA file: header, the colour map when given (768 bytes), then the pixel bytes as stored.
std::vector<uint8_t> tgaFile(int bits, int width, int height, uint8_t descriptor,
                             const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& colourMap = {});

// A TVA file: header with period and frame count, then the frames' pixel bytes.
std::vector<uint8_t> tvaFile(int32_t period, int32_t frames, int width, int height, int bits,
                             uint8_t descriptor, const std::vector<uint8_t>& pixels);

// A baseline JPEG of `components` 1 (grey), 3 (RGB) or 4 (CMYK) interleaved samples per pixel.
std::vector<uint8_t> jpegFile(int width, int height, int components, const std::vector<uint8_t>& samples,
                              int quality = 100);

// The reader's frame at timeMs in a 0x00RRGGBB layout (4 bytes per pixel, every channel 8 bits),
// row by row; pixels not written stay kUnwritten (written ones keep its top byte).
constexpr uint32_t kUnwritten = 0x7F123456;
std::vector<uint32_t> rgbOf(ImageFile& reader, int timeMs = 0);
Rgb rgbAt(const std::vector<uint32_t>& pixels, size_t index);

// The reader's one-channel output at timeMs (1 byte per pixel, 8 bits, shift 0); unwritten
// bytes stay 0xEE.
std::vector<uint8_t> channelOf(ImageFile& reader, int timeMs = 0);
