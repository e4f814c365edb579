// Writes pictures to PNG files on the real file system (screenshots of the headless window,
// test and tool output). Not a game-path writer: the path is used as given.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// RGB565 pixels, rows pitchBytes apart, written as an 8-bit RGB PNG (each channel widened by
// repeating its top bits, so white stays 255). False when the file cannot be written.
bool writePngRgb565(const std::string& path, const uint16_t* pixels, int width, int height, int pitchBytes);

} // namespace platform
