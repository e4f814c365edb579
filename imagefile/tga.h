// Readers of the game's uncompressed TGA pictures and of TVA animations (a TGA-like header
// carrying period and frame count, then every frame's TGA pixel data one after another).
// Both use the pixels in place inside the file buffer they own.
#pragma once
#include "imagefile/imagefile.h"

// Where one frame's pixels sit in a file buffer, stored as TGA stores them: rows of `width`
// pixels without padding, bottom row first when `height` is negative; 8-bit pixels index
// `palette` (256 entries of blue, green, red).
struct TgaPixels {
    const uint8_t* pixels = nullptr;
    int bits = 0;
    int width = 0;
    int height = 0;
    const uint8_t* palette = nullptr;
};

// What the two readers share: frames kept as TGA pixel data inside the file buffer they own,
// frame f starting f x frameStride_ bytes after the first.
class TgaFamilyImage : public ImageFile {
public:
    ~TgaFamilyImage() override;
    int releasePixels() override;
    int loadHeader(const char* path, const FileStart& start) override;
    int extractChannel(void* destination, int timeMs, int bytesPerPixel, int pitch, int bits, int shift,
                       int destWidth, int destHeight) override;
    int convertToFormat(void* destination, int timeMs, int bytesPerPixel, int pitch, int redBits,
                        int greenBits, int blueBits, int fourthBits, int redShift, int greenShift,
                        int blueShift, int fourthShift, int destWidth, int destHeight) override;

protected:
    // noFramesResult: what the writing operations answer while there is nothing to deliver.
    TgaFamilyImage(ImageKind kind, int noFramesResult);
    TgaPixels frameShownAt(int timeMs) const;
    // Takes the fields of a file of `size` bytes that starts with `file` (a whole header when
    // size allows): what loadFromMemory answers for that file, delivering nothing.
    virtual int takeHeader(const uint8_t* file, int64_t size) = 0;

    std::vector<uint8_t> file_;
    TgaPixels firstFrame_; // pixels null: nothing to deliver
    int64_t frameStride_ = 0;

private:
    int noFramesResult_;
};

class TgaImage final : public TgaFamilyImage {
public:
    TgaImage();
    // Refuses (1, width 0) a buffer shorter than its header says, or a picture too large.
    int loadFromMemory(std::vector<uint8_t> bytes) override;

private:
    int takeHeader(const uint8_t* file, int64_t size) override;
};

// Frames are delivered like TGA pixels (8-bit frames through the grey palette); frame i is the
// one shown from time i x (period / frames) on (see ImageFile::frameAt). The writing operations
// answer -1 while there are no frames to deliver (no file, a size mismatch, or a depth other
// than 8, 16, 24 or 32).
class TvaImage final : public TgaFamilyImage {
public:
    TvaImage();
    // 0 when the file is exactly header plus frames; 1 otherwise, with the header's fields still
    // set but no frames to deliver. Too large a picture is refused with width 0.
    int loadFromMemory(std::vector<uint8_t> bytes) override;

private:
    int takeHeader(const uint8_t* file, int64_t size) override;
};
