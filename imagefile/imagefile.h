// Picture file readers: the ImageFile interface the sprite loader talks to, and the factory that
// picks a reader (TGA, TVA, JPEG, or a refusing AVI/BMP/RDR placeholder) from a file name.
// A reader owns the file bytes handed to it and writes frames into memory its caller owns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Largest picture a reader accepts: each side must fit the sprite's signed 16-bit size fields,
// and all frames together at most 4M pixels (2048 x 2048; 8 MB as 16-bit sprite pixels, several
// times the largest background). Anything larger is refused like a broken file (width 0), so a
// damaged header cannot make the sprite loader ask for gigabytes.
inline constexpr int kMaxPictureSide = 32767;
inline constexpr int64_t kMaxPicturePixels = int64_t(1) << 22;

// True when frames of width x height pixels are within the limits above (sides and frames >= 1).
bool pictureSizeAllowed(int64_t width, int64_t height, int64_t frames);

// What a reader's load answers. Damaged: the file ends early or its bytes contradict its header
// (no sides, no depth, a length its header does not give). Unsupported: a whole picture the game
// does not read (larger than the limits above, a colour model without a conversion, a kind
// without a reader). Anything else nonzero counts as unsupported.
enum ImageResult : int { kImageOk = 0, kImageDamaged = 1, kImageUnsupported = 2 };
// The judgement of frames of width x height pixels by the limits above: damaged without a side
// or a frame, unsupported when too large.
ImageResult pictureSizeResult(int64_t width, int64_t height, int64_t frames);

enum class ImageKind { Tga, Avi, Bmp, Jpeg, Rdr, Tva };

// The first bytes of a file and its length: what a reader needs to judge its header.
struct FileStart {
    uint8_t bytes[32] = {};
    size_t count = 0; // bytes read into `bytes`
    int64_t size = 0; // the whole file's length
};

// Reads the start of a game-path file: kFileOk, or kFileCannotOpen or kFileEmpty for a file
// fileLoadWhole could not read either (missing, not a regular file, empty).
int readFileStart(const char* path, FileStart& start);

class ImageFile {
public:
    virtual ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // 0 on success. Reads the whole game-path file, 1 when it cannot be read, otherwise the
    // result of loadFromMemory on its bytes (an ImageResult).
    virtual int loadFromFile(const char* path);
    // Parses a whole file image and takes the bytes over (move them in); an ImageResult (-1 for
    // the kinds that read nothing). A refused file leaves width 0 (the sprite loader's sign of a
    // picture that failed to load).
    virtual int loadFromMemory(std::vector<uint8_t> bytes);
    // Size, depth, frames and period as loadFromFile would give them, from the file's start
    // and length (`path` names the same file, for a reader that must look further), without
    // decoding: 0 when loadFromFile would accept the file as far as its header and length tell.
    // Delivers no frames; a later loadFromFile does.
    virtual int loadHeader(const char* path, const FileStart& start);
    // Frees the file bytes and decoded pixels; 0.
    virtual int releasePixels();
    // Writes one channel of the frame shown at timeMs (the sprite asks for 1 byte per pixel,
    // 8 bits, shift 0: the alpha plane). A negative destination width or height means the
    // picture's own. 0 when handled, -1 when this kind has no such output.
    virtual int extractChannel(void* destination, int timeMs, int bytesPerPixel, int pitch, int bits,
                               int shift, int destWidth, int destHeight);
    // Writes red, green and blue of the frame shown at timeMs into the destination layout
    // (the display's 16-bit format). The fourth bit count and shift are not read.
    virtual int convertToFormat(void* destination, int timeMs, int bytesPerPixel, int pitch, int redBits,
                                int greenBits, int blueBits, int fourthBits, int redShift, int greenShift,
                                int blueShift, int fourthShift, int destWidth, int destHeight);

    // Signed sizes: callers take the absolute values. bits 32 means an alpha channel.
    int width() const { return width_; }
    int height() const { return height_; }
    int bits() const { return bits_; }
    int frames() const { return frames_; }
    // Length of the whole animation in ms; 0 for a still picture.
    int period() const { return period_; }
    ImageKind kind() const { return kind_; }

protected:
    explicit ImageFile(ImageKind kind) : kind_(kind) {}
    // Frame shown at timeMs: (time mod period) in slots of period / frames ms (the times the
    // sprite loader asks at), the last slot running to the period's end; 0 for a still picture.
    int frameAt(int timeMs) const;

    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
    int frames_ = 0;
    int period_ = 0;

private:
    ImageKind kind_;
};

// A new reader chosen by the first of ".tga", ".avi", ".bmp", ".jpg", ".rdr", ".tva" found
// anywhere in the lower-cased path; null for none of them.
std::unique_ptr<ImageFile> createImageFile(const char* path);
