/*
 * Builds picture files in memory for the reader tests and reads a reader's frame back into plain
 * buffers. tgaFile and tvaFile write an 18-byte little-endian header through put16 and put32, then
 * append the given bytes unchanged. jpegFile runs libjpeg's compressor into a memory buffer and
 * copies the result into a vector. rgbOf and channelOf size a buffer from the magnitudes of the
 * reader's width and height, fill it with a guard value, and ask the reader to write its frame
 * into it.
 */
#include "fixtures.h"

// jpeglib.h uses size_t and FILE without declaring them.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdio>

namespace {

// Stores the low 16 bits low byte first, so 300 becomes 0x2C then 0x01.
void put16(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

// Casting to uint32_t first gives negative values their two's-complement bytes, so -1 becomes four
// 0xFF bytes.
void put32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(uint32_t(value) >> (8 * i));
}

} // namespace

// The header starts with 18 zero bytes. Only the colour-map type, the image type, the size, the
// depth and the descriptor are set.
std::vector<uint8_t> tgaFile(int bits, int width, int height, uint8_t descriptor,
                             const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& colourMap) {
    std::vector<uint8_t> file(18, 0);
    file[1] = colourMap.empty() ? 0 : 1;
    // A colour map gives image type 1. Without one, 8 bits gives type 3 and any other depth gives
    // type 2.
    file[2] = colourMap.empty() ? (bits == 8 ? 3 : 2) : 1;
    put16(file, 12, width);
    put16(file, 14, height);
    file[16] = uint8_t(bits);
    file[17] = descriptor;
    file.insert(file.end(), colourMap.begin(), colourMap.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Always image type 2 with no colour map. Period and frame count sit at bytes 4 and 8, where a TGA
// keeps its colour-map fields and its origin.
std::vector<uint8_t> tvaFile(int32_t period, int32_t frames, int width, int height, int bits,
                             uint8_t descriptor, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> file(18, 0);
    file[2] = 2;
    put32(file, 4, period);
    put32(file, 8, frames);
    put16(file, 12, width);
    put16(file, 14, height);
    file[16] = uint8_t(bits);
    file[17] = descriptor;
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

std::vector<uint8_t> jpegFile(int width, int height, int components, const std::vector<uint8_t>& samples,
                              int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // Errors go to libjpeg's standard manager, so a failure ends the process instead of returning
    // here.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    // Any count other than 1 or 3 is treated as CMYK.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // samples must hold width * components bytes per row. For a 16-wide RGB picture, row 2
        // starts at byte 96.
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data()) + size_t(cinfo.next_scanline) * size_t(width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

// width * 4 is the row stride in bytes. The buffer uses the magnitudes of the sizes because a
// reader may report them negative.
std::vector<uint32_t> rgbOf(ImageFile& reader, int timeMs) {
    const int width = std::abs(reader.width());
    const int height = std::abs(reader.height());
    std::vector<uint32_t> out(size_t(width) * size_t(height), kUnwritten);
    reader.convertToFormat(out.data(), timeMs, 4, width * 4, 8, 8, 8, 0, 16, 8, 0, 0, width, height);
    return out;
}

Rgb rgbAt(const std::vector<uint32_t>& pixels, size_t index) {
    // at() throws on an index past the frame. 0x7FC83264 gives red 0xC8, green 0x32 and blue 0x64,
    // and the top byte is dropped.
    const uint32_t p = pixels.at(index);
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

std::vector<uint8_t> channelOf(ImageFile& reader, int timeMs) {
    const int width = std::abs(reader.width());
    const int height = std::abs(reader.height());
    std::vector<uint8_t> out(size_t(width) * size_t(height), 0xEE);
    reader.extractChannel(out.data(), timeMs, 1, width, 8, 0, width, height);
    return out;
}
