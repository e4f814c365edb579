#include "imagefile/jpeg.h"

// jpeglib.h uses size_t and FILE without declaring them.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "config/fileio.h"
#include "imagefile/pixelconvert.h"

namespace {

// libjpeg's standard error manager, except that a fatal error jumps back into the reader
// instead of ending the program.
struct ErrorHook {
    jpeg_error_mgr manager; // first member: libjpeg hands back a pointer to it
    std::jmp_buf resume;
};

[[noreturn]] void returnToReader(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<ErrorHook*>(cinfo->err)->resume, 1);
}

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// The whole file presented at once. Running past its end supplies end-of-image markers, as
// libjpeg's own sources do, and notes it: a picture that is merely missing its final marker is
// whole, while one that ran out inside its data also made the decoder warn, and is refused.
struct MemorySource {
    jpeg_source_mgr manager; // first member: libjpeg hands back a pointer to it
    bool exhausted;
};

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

boolean refillSource(j_decompress_ptr cinfo) {
    reinterpret_cast<MemorySource*>(cinfo->src)->exhausted = true;
    cinfo->src->next_input_byte = kEndOfImage;
    cinfo->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

// A skip past the end stops at the end; the next read then runs out.
void skipSource(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0) return;
    const size_t skipped = size_t(count) < source->bytes_in_buffer ? size_t(count) : source->bytes_in_buffer;
    source->next_input_byte += skipped;
    source->bytes_in_buffer -= skipped;
}

} // namespace

JpegImage::JpegImage() : ImageFile(ImageKind::Jpeg) { frames_ = 1; }

JpegImage::~JpegImage() = default;

int JpegImage::loadFromMemory(std::vector<uint8_t> bytes) {
    releasePixels();
    width_ = height_ = bits_ = 0;
    const int result = bytes.empty() ? int(kImageDamaged) : decode(bytes.data(), bytes.size(), true);
    if (result != kImageOk) {
        releasePixels();
        width_ = height_ = bits_ = 0;
    }
    return result;
}

int JpegImage::loadHeader(const char* path, const FileStart&) {
    releasePixels();
    width_ = height_ = bits_ = 0;
    std::vector<uint8_t> bytes;
    if (!path || fileLoadWhole(path, bytes) != kFileOk) return kImageDamaged;
    const int result = decode(bytes.data(), bytes.size(), false);
    if (result != kImageOk) width_ = height_ = bits_ = 0;
    return result;
}

// Only plain C objects live in this frame: a fatal error longjmps back to the setjmp below.
int JpegImage::decode(const uint8_t* data, size_t size, bool pixels) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorHook hook;
    cinfo.err = jpeg_std_error(&hook.manager);
    hook.manager.error_exit = returnToReader;
    if (setjmp(hook.resume)) {
        jpeg_destroy_decompress(&cinfo);
        return kImageDamaged;
    }
    jpeg_create_decompress(&cinfo);
    MemorySource source{
        {data, size, startSource, refillSource, skipSource, jpeg_resync_to_restart, endSource}, false};
    cinfo.src = &source.manager;
    jpeg_read_header(&cinfo, TRUE);
    // Grey and RGB output only: a 4-component (CMYK) picture would pass for one with alpha.
    const int judged = cinfo.out_color_space != JCS_RGB && cinfo.out_color_space != JCS_GRAYSCALE
                           ? int(kImageUnsupported)
                           : pictureSizeResult(cinfo.image_width, cinfo.image_height, 1);
    if (judged != kImageOk) {
        jpeg_destroy_decompress(&cinfo);
        return judged;
    }
    if (!pixels) {
        // The size and depth the whole decoding gives at full scale.
        width_ = int(cinfo.image_width);
        height_ = int(cinfo.image_height);
        bits_ = cinfo.out_color_space == JCS_RGB ? 24 : 8;
        jpeg_destroy_decompress(&cinfo);
        return kImageOk;
    }
    jpeg_start_decompress(&cinfo);
    const size_t rowBytes = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    pixels_.reset(new (std::nothrow) uint8_t[rowBytes * cinfo.output_height]);
    if (!pixels_) {
        jpeg_destroy_decompress(&cinfo);
        return kImageUnsupported; // no memory for it
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels_.get() + size_t(cinfo.output_scanline) * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    width_ = int(cinfo.output_width);
    height_ = int(cinfo.output_height);
    bits_ = 8 * cinfo.output_components;
    const bool truncated = source.exhausted && hook.manager.num_warnings > 0;
    jpeg_destroy_decompress(&cinfo);
    return truncated ? kImageDamaged : kImageOk;
}

int JpegImage::releasePixels() {
    pixels_.reset();
    return 0;
}

int JpegImage::convertToFormat(void* destination, int, int bytesPerPixel, int pitch, int redBits,
                               int greenBits, int blueBits, int, int redShift, int greenShift, int blueShift,
                               int, int destWidth, int destHeight) {
    static constexpr PixelChannel kRgb[3] = {{8, 0}, {8, 8}, {8, 16}};
    static constexpr PixelChannel kGrey[3] = {{8, 0}, {8, 0}, {8, 0}};
    if (!pixels_ || (bits_ != 24 && bits_ != 8)) return 0;
    const int bytes = bits_ / 8;
    const PixelTarget dest{destination, bytesPerPixel, pitch, destWidth, destHeight};
    const PixelSource src{pixels_.get(), bytes, width_ * bytes, width_, height_};
    const PixelChannel rgb[3] = {{redBits, redShift}, {greenBits, greenShift}, {blueBits, blueShift}};
    convertThreeChannels(dest, rgb, src, bits_ == 24 ? kRgb : kGrey);
    return 0;
}
