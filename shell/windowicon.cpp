/*
 * Loads a game picture through the image-file readers and turns it into the width, height and
 * 32-bit pixel vector the platform uses for the window icon. Colour is converted first, and alpha
 * is added in a second pass only for 32-bit pictures.
 */
#include "shell/windowicon.h"

#include <cstdlib>
#include <memory>

#include "imagefile/imagefile.h"

bool loadIconPicture(const char* gamePath, platform::IconImage& out) {
    // Reset first, so every early return leaves `out` empty; the fields are filled only after both
    // conversions succeed.
    out = {};
    std::unique_ptr<ImageFile> picture = createImageFile(gamePath);
    if (!picture || picture->loadFromFile(gamePath) != 0 || picture->width() == 0) return false;
    const int width = std::abs(picture->width());
    const int height = std::abs(picture->height());
    const int pitch = width * 4;
    // Colour fills the low 24 bits; the alpha plane, when there is one, the top 8.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height,
                                 picture->bits() == 32 ? 0u : 0xFF000000u);
    if (picture->convertToFormat(pixels.data(), 0, 4, pitch, 8, 8, 8, 0, 16, 8, 0, 0, width, height) != 0)
        return false;
    if (picture->bits() == 32 &&
        picture->extractChannel(pixels.data(), 0, 4, pitch, 8, 24, width, height) != 0)
        return false;
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}
