/*
 * Reads TGA pictures and TVA animations, which share one 18-byte header layout. takeHeader judges
 * the header against the file length and fills the size fields. loadFromMemory then moves the
 * bytes in and points firstFrame_ into them, so the pixels are never copied. extractChannel and
 * convertToFormat find the frame for a time through frameShownAt and pass it, by depth, to the
 * pixelconvert routines. A TGA holds one frame and may carry a colour map; a TVA stacks frames
 * straight after its header and always uses the grey palette.
 */
#include "imagefile/tga.h"

#include <array>

#include "imagefile/pixelconvert.h"

namespace {

// Width sits at bytes 12 and 13, rows at 14 and 15, depth at 16 and the descriptor at 17.
constexpr size_t kHeaderSize = 18;
constexpr size_t kColourMapSize = 256 * 3;
// Bit 5 of the descriptor byte.
constexpr uint8_t kTopRowFirst = 0x20;

// 8-bit pictures without a colour map show their indices as grey levels.
constexpr std::array<uint8_t, kColourMapSize> kGreyPalette = [] {
    std::array<uint8_t, kColourMapSize> palette{};
    // Each index fills three entries, so blue, green and red are all equal: entries 30 to 32 hold
    // 10.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i / 3);
    return palette;
}();

struct Header {
    int width;
    int rows;
    int bits;
    bool topRowFirst;

    // The height as the conversions take it: negative when the bottom row is stored first.
    int signedHeight() const { return topRowFirst ? rows : -rows; }
    // Depth is rounded up to whole bytes: 100 x 50 at 16 bits gives 10000.
    int64_t frameBytes() const { return int64_t(width) * rows * ((bits + 7) / 8); }
    // Depth 0 would be a picture of any size without a byte of pixels.
    int judge(int64_t frames) const {
        // A width or row count of 0 (or frames below 1) is damaged; more than 32767 on a side, or
        // more than 4M pixels in all, is unsupported.
        return bits == 0 ? kImageDamaged : pictureSizeResult(width, rows, frames);
    }
};

Header readHeader(const uint8_t* file) {
    // Sides are unsigned little-endian 16-bit values, up to 65535, so pictureSizeResult must still
    // refuse sides over 32767.
    return {file[12] | file[13] << 8, file[14] | file[15] << 8, file[16], (file[17] & kTopRowFirst) != 0};
}

int32_t readInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A TVA of any other depth loads without a first frame, so its extract and convert calls answer
// -1.
bool deliverableDepth(int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

PixelSource sourceOf(const TgaPixels& picture) {
    const int bytesPerPixel = (picture.bits + 7) / 8;
    // Rows are packed with no padding; the signed height carries the row order on to the
    // conversions.
    return {picture.pixels, bytesPerPixel, picture.width * bytesPerPixel, picture.width, picture.height};
}

void convertColour(const TgaPixels& picture, const PixelTarget& dest, const PixelChannel rgb[3]) {
    // The 16-bit layout keeps 5 bits per channel with red highest; 24- and 32-bit pixels store
    // blue, green, red from byte 0.
    static constexpr PixelChannel k16[3] = {{5, 10}, {5, 5}, {5, 0}};
    static constexpr PixelChannel k24[3] = {{8, 16}, {8, 8}, {8, 0}};
    if (!picture.pixels) return;
    const PixelSource src = sourceOf(picture);
    switch (picture.bits) {
    case 8: convertPalette(dest, rgb, src, picture.palette); break;
    case 16: convertThreeChannels(dest, rgb, src, k16); break;
    case 24:
    case 32: convertThreeChannels(dest, rgb, src, k24); break;
    default: break;
    }
}

// The alpha of 32-bit pixels; otherwise the blue level, so a grey mask picture means the same
// whatever depth it was saved in (16-bit: its 5-bit blue, 31 reading as 248).
void extractOne(const TgaPixels& picture, const PixelTarget& dest, PixelChannel channel) {
    if (!picture.pixels) return;
    const PixelSource src = sourceOf(picture);
    switch (picture.bits) {
    case 8: {
        // Only the blue destination channel has bits, so the palette's blue entry becomes the
        // written value.
        const PixelChannel blueOnly[3] = {{0, 0}, {0, 0}, channel};
        convertPalette(dest, blueOnly, src, picture.palette);
        break;
    }
    case 16: convertOneChannel(dest, channel, src, {5, 0}); break;
    case 24: convertOneChannel(dest, channel, src, {8, 0}); break;
    // The alpha byte is the fourth one.
    case 32: convertOneChannel(dest, channel, src, {8, 24}); break;
    default: break;
    }
}

} // namespace

TgaFamilyImage::TgaFamilyImage(ImageKind kind, int noFramesResult)
    : ImageFile(kind), noFramesResult_(noFramesResult) {}

TgaFamilyImage::~TgaFamilyImage() = default;

int TgaFamilyImage::releasePixels() {
    file_ = {};
    firstFrame_ = {};
    frameStride_ = 0;
    return 0;
}

int TgaFamilyImage::loadHeader(const char*, const FileStart& start) {
    // A start shorter than the header passes length 0, which takeHeader refuses as damaged.
    return takeHeader(start.bytes, start.count >= kHeaderSize ? start.size : 0);
}

TgaPixels TgaFamilyImage::frameShownAt(int timeMs) const {
    TgaPixels frame = firstFrame_;
    // A TGA keeps a stride of 0, so every time gives its single frame.
    if (frame.pixels) frame.pixels += frameAt(timeMs) * frameStride_;
    return frame;
}

int TgaFamilyImage::extractChannel(void* destination, int timeMs, int bytesPerPixel, int pitch, int bits,
                                   int shift, int destWidth, int destHeight) {
    const TgaPixels frame = frameShownAt(timeMs);
    if (!frame.pixels) return noFramesResult_;
    extractOne(frame, {destination, bytesPerPixel, pitch, destWidth, destHeight}, {bits, shift});
    return 0;
}

int TgaFamilyImage::convertToFormat(void* destination, int timeMs, int bytesPerPixel, int pitch, int redBits,
                                    int greenBits, int blueBits, int, int redShift, int greenShift,
                                    int blueShift, int, int destWidth, int destHeight) {
    const TgaPixels frame = frameShownAt(timeMs);
    if (!frame.pixels) return noFramesResult_;
    const PixelChannel rgb[3] = {{redBits, redShift}, {greenBits, greenShift}, {blueBits, blueShift}};
    convertColour(frame, {destination, bytesPerPixel, pitch, destWidth, destHeight}, rgb);
    return 0;
}

TgaImage::TgaImage() : TgaFamilyImage(ImageKind::Tga, 0) { frames_ = 1; }

int TgaImage::takeHeader(const uint8_t* file, int64_t size) {
    releasePixels();
    width_ = height_ = bits_ = 0;
    // The sizes are cleared first, so any refusal leaves width 0.
    if (size < int64_t(kHeaderSize)) return kImageDamaged;
    const Header header = readHeader(file);
    const size_t offset = (file[1] & 1) ? kHeaderSize + kColourMapSize : kHeaderSize;
    if (const int judged = header.judge(1); judged != kImageOk) return judged;
    // The file must hold the header, the colour map and one frame; extra bytes are allowed. For
    // 640 x 480 at 24 bits with no map that is 18 + 921600 bytes.
    if (size < int64_t(offset) + header.frameBytes()) return kImageDamaged;
    width_ = header.width;
    height_ = header.signedHeight();
    bits_ = header.bits;
    return 0;
}

int TgaImage::loadFromMemory(std::vector<uint8_t> bytes) {
    // The bytes are taken over only after the header has been accepted.
    if (const int result = takeHeader(bytes.data(), int64_t(bytes.size())); result != kImageOk) return result;
    file_ = std::move(bytes);
    const bool colourMap = file_[1] & 1;
    const uint8_t* palette = colourMap ? file_.data() + kHeaderSize : kGreyPalette.data();
    const size_t offset = colourMap ? kHeaderSize + kColourMapSize : kHeaderSize;
    firstFrame_ = {file_.data() + offset, bits_, width_, height_, palette};
    return 0;
}

TvaImage::TvaImage() : TgaFamilyImage(ImageKind::Tva, -1) {}

int TvaImage::takeHeader(const uint8_t* file, int64_t size) {
    releasePixels();
    width_ = height_ = bits_ = frames_ = period_ = 0;
    if (size < int64_t(kHeaderSize)) return kImageDamaged;
    const Header header = readHeader(file);
    // Period and frame count are signed little-endian values; judge treats a frame count below 1
    // as damaged.
    const int32_t period = readInt32(file + 4);
    const int32_t frames = readInt32(file + 8);
    if (const int judged = header.judge(frames); judged != kImageOk) return judged;

    // The fields are set before the length check, so a file with the wrong length still reports
    // its header's sizes.
    width_ = header.width;
    height_ = header.signedHeight();
    bits_ = header.bits;
    frames_ = frames;
    period_ = period;
    // Exact size only: partial bits of the last byte are dropped, as the writer of these files does.
    const int64_t expected =
        int64_t(kHeaderSize) + int64_t(header.rows) * header.width * frames * header.bits / 8;
    return expected == size ? kImageOk : kImageDamaged;
}

int TvaImage::loadFromMemory(std::vector<uint8_t> bytes) {
    const int result = takeHeader(bytes.data(), int64_t(bytes.size()));
    // Width 0 means the header itself was refused. A length mismatch still keeps the bytes but
    // sets no first frame.
    if (width_ == 0) return result;
    file_ = std::move(bytes);
    if (result != 0) return result;
    if (deliverableDepth(bits_)) {
        const Header header = readHeader(file_.data());
        firstFrame_ = {file_.data() + kHeaderSize, bits_, width_, height_, kGreyPalette.data()};
        frameStride_ = header.frameBytes();
    }
    return 0;
}
