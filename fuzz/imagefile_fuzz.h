// Shared body of the picture-reader fuzz targets: load arbitrary bytes as the sprite loader
// would, then write every frame into 16-bit pixels and an alpha plane, and once resampled. The
// file's header, read alone as the loader reads it before the first draw, must accept what the
// whole file gives, with the same size and frames.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "imagefile/imagefile.h"
#include "scratch_roots.h"

inline void checkHeaderAgrees(const char* name, const uint8_t* data, size_t size, const ImageFile& whole,
                              int wholeResult) {
    static const std::string& scratch = fuzzing::useScratchRoots(name);
    if (size == 0) return; // the loader never asks an empty file's header
    std::ofstream(scratch + "/content/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FileStart start;
    start.count = std::min(size, sizeof start.bytes);
    std::memcpy(start.bytes, data, start.count);
    start.size = static_cast<int64_t>(size);
    auto header = createImageFile(name);
    const int result = header->loadHeader(name, start);
    // Only a file the whole reader accepts binds the header: a refused TVA or a truncated JPEG
    // keeps the size it read, and its header may fail or pass.
    if (wholeResult != 0) return;
    if (result != 0 || header->width() != whole.width() || header->height() != whole.height() ||
        header->bits() != whole.bits() || header->frames() != whole.frames() ||
        header->period() != whole.period())
        std::abort();
}

inline int fuzzImageReader(const char* name, const uint8_t* data, size_t size) {
    auto reader = createImageFile(name);
    if (!reader) std::abort();
    const int result = reader->loadFromMemory(std::vector<uint8_t>(data, data + size));
    checkHeaderAgrees(name, data, size, *reader, result);
    const int width = std::abs(reader->width());
    const int height = std::abs(reader->height());
    const int frames = reader->frames();
    if (width == 0 || height == 0 || frames < 1) return 0;
    if (!pictureSizeAllowed(width, height, frames)) std::abort();

    // Exactly sized per frame, so any write outside the picture is caught.
    const int step = reader->period() / frames;
    std::vector<uint16_t> pixels(size_t(width) * size_t(height));
    std::vector<uint8_t> alpha(size_t(width) * size_t(height));
    for (int i = 0; i < frames; ++i) {
        // A reader with no frames to deliver says so at once; the rest would say it again.
        if (reader->convertToFormat(pixels.data(), i * step, 2, width * 2, 5, 6, 5, 0, 11, 5, 0, 0, width,
                                    height) < 0)
            break;
        reader->extractChannel(alpha.data(), i * step, 1, width, 8, 0, width, height);
    }
    const int halfWidth = (width + 1) / 2, halfHeight = (height + 1) / 2;
    std::vector<uint16_t> half(size_t(halfWidth) * size_t(halfHeight));
    reader->convertToFormat(half.data(), 0, 2, halfWidth * 2, 5, 5, 5, 0, 10, 5, 0, 0, halfWidth, halfHeight);
    return 0;
}
