#include "imagefile/imagefile.h"

#include <new>
#include <string_view>

#include <sys/stat.h>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "imagefile/jpeg.h"
#include "imagefile/tga.h"

namespace {

// The kinds the factory knows by name but cannot read: every load is refused.
class UnreadableImage final : public ImageFile {
public:
    UnreadableImage(ImageKind kind, int bits, int frames, int period) : ImageFile(kind) {
        bits_ = bits;
        frames_ = frames;
        period_ = period;
    }
};

struct KindByName {
    const char* extension;
    ImageKind kind;
};

// Order matters: a name holding two of these takes the first.
constexpr KindByName kKinds[] = {
    {".tga", ImageKind::Tga},  {".avi", ImageKind::Avi}, {".bmp", ImageKind::Bmp},
    {".jpg", ImageKind::Jpeg}, {".rdr", ImageKind::Rdr}, {".tva", ImageKind::Tva},
};

ImageFile* makeReader(ImageKind kind) {
    switch (kind) {
    case ImageKind::Tga: return new (std::nothrow) TgaImage();
    case ImageKind::Avi: return new (std::nothrow) UnreadableImage(kind, 0, 0, 0);
    case ImageKind::Bmp: return new (std::nothrow) UnreadableImage(kind, 0, 1, 0);
    case ImageKind::Jpeg: return new (std::nothrow) JpegImage();
    case ImageKind::Rdr: return new (std::nothrow) UnreadableImage(kind, 24, 20, 4000);
    case ImageKind::Tva: return new (std::nothrow) TvaImage();
    }
    return nullptr;
}

} // namespace

ImageResult pictureSizeResult(int64_t width, int64_t height, int64_t frames) {
    if (width < 1 || height < 1 || frames < 1) return kImageDamaged;
    return pictureSizeAllowed(width, height, frames) ? kImageOk : kImageUnsupported;
}

bool pictureSizeAllowed(int64_t width, int64_t height, int64_t frames) {
    if (width < 1 || height < 1 || frames < 1) return false;
    if (width > kMaxPictureSide || height > kMaxPictureSide) return false;
    return width * height <= kMaxPicturePixels / frames;
}

ImageFile::~ImageFile() = default;

int ImageFile::loadFromFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (!path || fileLoadWhole(path, bytes) != kFileOk) return 1;
    return loadFromMemory(std::move(bytes));
}

int readFileStart(const char* path, FileStart& start) {
    start = {};
    FILE* file = path ? gamepath::open(path, "rb") : nullptr;
    if (!file) return kFileCannotOpen;
    struct stat info;
    const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (regular) {
        start.size = info.st_size;
        start.count = fread(start.bytes, 1, sizeof start.bytes, file);
    }
    fclose(file);
    if (!regular) return kFileCannotOpen;
    return start.count == 0 ? kFileEmpty : kFileOk;
}

int ImageFile::loadHeader(const char* path, const FileStart&) { return loadFromFile(path); }

int ImageFile::loadFromMemory(std::vector<uint8_t>) { return -1; }

int ImageFile::releasePixels() { return -1; }

int ImageFile::extractChannel(void*, int, int, int, int, int, int, int) { return -1; }

int ImageFile::convertToFormat(void*, int, int, int, int, int, int, int, int, int, int, int, int, int) {
    return -1;
}

int ImageFile::frameAt(int timeMs) const {
    if (period_ <= 0 || frames_ <= 1) return 0;
    const int64_t t = ((int64_t(timeMs) % period_) + period_) % period_;
    // The sprite loader asks for frame i at i x (period / frames), rounded down; slots of that
    // length give every such time back its own frame, also when frames do not divide the period
    // (the plain t x frames / period would hand frame 1's time 333 of 3 frames in 1000 ms frame 0).
    const int64_t slot = period_ / frames_;
    const int64_t frame = slot > 0 ? t / slot : t * frames_ / period_;
    return frame < frames_ ? int(frame) : frames_ - 1;
}

std::unique_ptr<ImageFile> createImageFile(const char* path) {
    if (!path) return nullptr;
    // Only the first 1023 characters take part, lower-cased (ASCII only).
    char lower[1024];
    size_t length = 0;
    for (; path[length] && length < sizeof lower - 1; ++length) {
        const char c = path[length];
        lower[length] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    lower[length] = '\0';
    const std::string_view name(lower, length);
    for (const KindByName& entry : kKinds) {
        if (name.find(entry.extension) != std::string_view::npos)
            return std::unique_ptr<ImageFile>(makeReader(entry.kind));
    }
    return nullptr;
}
