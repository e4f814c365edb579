/*
 * Expands RGB565 pixels into a tightly packed 8-bit RGB buffer, then has stb_image_write encode
 * that buffer and write it as a PNG.
 */
#include "platform/pngwriter.h"

#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

bool writePngRgb565(const std::string& path, const uint16_t* pixels, int width, int height, int pitchBytes) {
    // A pitch shorter than one row of 2-byte pixels would make rows overlap, so it is refused
    // along with null or empty input.
    if (!pixels || width <= 0 || height <= 0 || pitchBytes < width * 2) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        // Rows are stepped in bytes, because the pitch may include padding past width * 2.
        const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                            static_cast<size_t>(y) * pitchBytes);
        for (int x = 0; x < width; ++x) {
            const unsigned p = row[x];
            // Red is the top 5 bits, green the middle 6, blue the low 5; for example, r = 31
            // widens to 248 | 7 = 255.
            const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
            *out++ = static_cast<uint8_t>((r << 3) | (r >> 2));
            *out++ = static_cast<uint8_t>((g << 2) | (g >> 4));
            *out++ = static_cast<uint8_t>((b << 3) | (b >> 2));
        }
    }
    // The stride is width * 3 because the RGB buffer has no padding; stb returns 0 on failure.
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

} // namespace platform
