// Pointer files (.cur) from arbitrary bytes: a refused file leaves an empty picture; an accepted
// one has a size inside the limits, a pixel per position and its hot spot inside it.
#include <cstddef>
#include <cstdint>

#include "platform/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::CursorImage image;
    if (!platform::parseCursorFile(data, size, image)) {
        if (image.width != 0 || image.height != 0 || !image.pixels.empty()) __builtin_trap();
        return 0;
    }
    if (image.width < 1 || image.height < 1 || image.width > 256 || image.height > 256) __builtin_trap();
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        __builtin_trap();
    if (image.hotX < 0 || image.hotX >= image.width || image.hotY < 0 || image.hotY >= image.height)
        __builtin_trap();
    return 0;
}
