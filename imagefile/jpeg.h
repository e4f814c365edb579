// Reader of JPEG pictures (backgrounds and other large images): decodes the whole file once
// with libjpeg into top-first RGB (or grey) rows, then converts like any other picture.
#pragma once
#include "imagefile/imagefile.h"

class JpegImage final : public ImageFile {
public:
    JpegImage();
    ~JpegImage() override;
    // Damaged for any decoding error or a truncated picture, unsupported for a colour space
    // other than grey or RGB or too large a picture; nothing is kept then.
    int loadFromMemory(std::vector<uint8_t> bytes) override;
    // Reads the whole file but only its header: errors in the compressed data show only when
    // it is loaded.
    int loadHeader(const char* path, const FileStart& start) override;
    int releasePixels() override;
    // Colour pictures convert their RGB; grey pictures give the grey level to all three channels.
    int convertToFormat(void* destination, int timeMs, int bytesPerPixel, int pitch, int redBits,
                        int greenBits, int blueBits, int fourthBits, int redShift, int greenShift,
                        int blueShift, int fourthShift, int destWidth, int destHeight) override;

private:
    // Without `pixels`, stops after the header.
    int decode(const uint8_t* data, size_t size, bool pixels);

    std::unique_ptr<uint8_t[]> pixels_;
};
