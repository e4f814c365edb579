#include "platform/lastframe.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool LastFrame::replace(const uint16_t* pixels, int width, int height, int pitchBytes) {
    const auto* source = reinterpret_cast<const uint8_t*>(pixels);
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    const auto kept = [&](int row) {
        return reinterpret_cast<uint8_t*>(&pixels_[static_cast<size_t>(row) * width]);
    };
    const auto given = [&](int row) { return source + static_cast<size_t>(row) * pitchBytes; };
    const auto same = [&](int row) { return std::memcmp(kept(row), given(row), rowBytes) == 0; };
    int top = 0, bottom = height;
    const bool resized = width != width_ || height != height_;
    if (!resized) {
        // Equal rows need no copy either: only the rows from the first difference to the last
        // are taken.
        while (top < height && same(top)) ++top;
        if (top == height) return false;
        while (bottom > top + 1 && same(bottom - 1)) --bottom;
    } else {
        pixels_.resize(static_cast<size_t>(width) * height);
        width_ = width;
        height_ = height;
        chunksPerRow_ = (width + kChunk - 1) / kChunk;
        changedChunks_.assign(static_cast<size_t>(chunksPerRow_) * static_cast<size_t>(height), 1);
    }
    // Within those rows only the runs that differ are taken, and noted for the window.
    for (int row = top; row < bottom; ++row) {
        uint8_t* flags = &changedChunks_[static_cast<size_t>(row) * static_cast<size_t>(chunksPerRow_)];
        uint8_t* to = kept(row);
        const uint8_t* from = given(row);
        for (int chunk = 0; chunk < chunksPerRow_; ++chunk) {
            const size_t at = static_cast<size_t>(chunk) * kChunk * 2;
            const size_t bytes = std::min<size_t>(kChunk * 2, rowBytes - at);
            const bool differs = resized || std::memcmp(to + at, from + at, bytes) != 0;
            if (differs) std::memcpy(to + at, from + at, bytes);
            flags[chunk] = differs ? 1 : 0;
        }
    }
    changedTop_ = top;
    changedBottom_ = bottom;
    return true;
}

} // namespace platform
