#include "platform/lastframe.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// A whole run is compared word by word in line, which the compiler turns into a few vector
// instructions: thousands of runs a frame are compared, and a library call each cost more than
// the comparing.
bool sameRun(const uint8_t* a, const uint8_t* b, size_t bytes) {
    constexpr size_t kRunBytes = LastFrame::kChunk * 2;
    if (bytes != kRunBytes) return std::memcmp(a, b, bytes) == 0;
    uint64_t differ = 0;
    for (size_t i = 0; i < kRunBytes; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        differ |= x ^ y;
    }
    return differ == 0;
}

} // namespace

bool LastFrame::replace(const uint16_t* pixels, int width, int height, int pitchBytes, ChangedRects changed) {
    const auto* source = reinterpret_cast<const uint8_t*>(pixels);
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    const auto kept = [&](int row) {
        return reinterpret_cast<uint8_t*>(&pixels_[static_cast<size_t>(row) * width]);
    };
    const auto given = [&](int row) { return source + static_cast<size_t>(row) * pitchBytes; };
    const auto same = [&](int row) { return std::memcmp(kept(row), given(row), rowBytes) == 0; };
    int top = 0, bottom = height;
    const bool resized = width != width_ || height != height_;
    if (!resized && changed.rects) return replaceInside(source, rowBytes, pitchBytes, changed);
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
            const bool differs = resized || !sameRun(to + at, from + at, bytes);
            if (differs) std::memcpy(to + at, from + at, bytes);
            flags[chunk] = differs ? 1 : 0;
        }
    }
    changedTop_ = top;
    changedBottom_ = bottom;
    return true;
}

bool LastFrame::replaceInside(const uint8_t* source, size_t rowBytes, int pitchBytes, ChangedRects changed) {
    // The runs the rects touch, each compared once: a run taken already is equal by now.
    int top = height_, bottom = 0;
    for (int i = 0; i < changed.count; ++i) {
        top = std::min(top, std::max(changed.rects[i].top, 0));
        bottom = std::max(bottom, std::min(changed.rects[i].bottom, height_));
    }
    for (int row = top; row < bottom; ++row)
        std::fill_n(&changedChunks_[static_cast<size_t>(row) * static_cast<size_t>(chunksPerRow_)],
                    chunksPerRow_, 0);
    int firstChanged = height_, lastChanged = -1;
    for (int i = 0; i < changed.count; ++i) {
        const FrameRect& r = changed.rects[i];
        const int left = std::max(r.left, 0), right = std::min(r.right, width_);
        if (left >= right) continue;
        const int firstChunk = left / kChunk, endChunk = (right - 1) / kChunk + 1;
        for (int row = std::max(r.top, 0); row < std::min(r.bottom, height_); ++row) {
            uint8_t* flags = &changedChunks_[static_cast<size_t>(row) * static_cast<size_t>(chunksPerRow_)];
            auto* to = reinterpret_cast<uint8_t*>(&pixels_[static_cast<size_t>(row) * width_]);
            const uint8_t* from = source + static_cast<size_t>(row) * pitchBytes;
            for (int chunk = firstChunk; chunk < endChunk; ++chunk) {
                if (flags[chunk]) continue;
                const size_t at = static_cast<size_t>(chunk) * kChunk * 2;
                const size_t bytes = std::min<size_t>(kChunk * 2, rowBytes - at);
                if (sameRun(to + at, from + at, bytes)) continue;
                std::memcpy(to + at, from + at, bytes);
                flags[chunk] = 1;
                firstChanged = std::min(firstChanged, row);
                lastChanged = std::max(lastChanged, row);
            }
        }
    }
    if (lastChanged < 0) return false;
    changedTop_ = firstChanged;
    changedBottom_ = lastChanged + 1;
    return true;
}

} // namespace platform
