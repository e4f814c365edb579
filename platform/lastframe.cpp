#include "platform/lastframe.h"

#include <cstring>

namespace platform {

bool LastFrame::replace(const uint16_t* pixels, int width, int height, int pitchBytes) {
    const auto* source = reinterpret_cast<const uint8_t*>(pixels);
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    int row = 0;
    if (width == width_ && height == height_) {
        // Equal rows need no copy either: only the rows from the first difference on are taken.
        while (row < height && std::memcmp(&pixels_[static_cast<size_t>(row) * width],
                                           source + static_cast<size_t>(row) * pitchBytes, rowBytes) == 0)
            ++row;
        if (row == height) return false;
    } else {
        pixels_.resize(static_cast<size_t>(width) * height);
        width_ = width;
        height_ = height;
    }
    for (; row < height; ++row)
        std::memcpy(&pixels_[static_cast<size_t>(row) * width],
                    source + static_cast<size_t>(row) * pitchBytes, rowBytes);
    return true;
}

} // namespace platform
