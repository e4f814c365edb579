#include "platform/lastframe.h"

#include <cstring>

namespace platform {

bool LastFrame::replace(const uint16_t* pixels, int width, int height, int pitchBytes) {
    const auto* source = reinterpret_cast<const uint8_t*>(pixels);
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    const auto same = [&](int row) {
        return std::memcmp(&pixels_[static_cast<size_t>(row) * width],
                           source + static_cast<size_t>(row) * pitchBytes, rowBytes) == 0;
    };
    int top = 0, bottom = height;
    if (width == width_ && height == height_) {
        // Equal rows need no copy either: only the rows from the first difference to the last
        // are taken.
        while (top < height && same(top)) ++top;
        if (top == height) return false;
        while (bottom > top + 1 && same(bottom - 1)) --bottom;
    } else {
        pixels_.resize(static_cast<size_t>(width) * height);
        width_ = width;
        height_ = height;
    }
    for (int row = top; row < bottom; ++row)
        std::memcpy(&pixels_[static_cast<size_t>(row) * width],
                    source + static_cast<size_t>(row) * pitchBytes, rowBytes);
    changedTop_ = top;
    changedBottom_ = bottom;
    return true;
}

} // namespace platform
