/*
 * Keeps the process-wide sprite registry and loads each picture in two steps. loadSprite reuses a
 * registered sprite with the same name, ignoring case, or registers a new one, names it and calls
 * loadPicture. loadPicture reads only the header and any companion alpha picture. decode() later
 * makes the pixels; lock() and the drawing code call it first. Every change to pixels, alpha or
 * size goes through markChanged. It flushes any recorder still holding a read of this sprite, then
 * gives the sprite a fresh stamp. Slots below count stay in place, and released sprites leave
 * empty slots that registerSprite fills again.
 */
#include "render/sprite.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "config/fileio.h"
#include "imagefile/imagefile.h"
#include "platform/video.h"

namespace {

// The registry: slots below `count` may be empty (released sprites).
struct Registry {
    // An array of `capacity` entries; `count` is the high-water mark of used slots, not the number
    // of live sprites.
    Sprite** slots = nullptr;
    int count = 0;
    int capacity = 0;
};
Registry gRegistry;

// The first stamp handed out is 1, so no marked sprite keeps the field's initial 0.
uint64_t nextChangeStamp() {
    static uint64_t last = 0;
    return ++last;
}

// Copies at most 63 characters and always terminates; a null source gives an empty name.
void copyName(char (&to)[64], const char* from) {
    std::strncpy(to, from ? from : "", sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

// Folds only ASCII capitals; "Abc" matches "aBC", but "ab" does not match "abc", because both
// strings must end together.
bool sameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return *a == *b;
}

// Largest picture a sprite holds: each side fits its 16-bit fields, and a row's byte pitch too.
constexpr int kMaxSpriteSide = 16383;

} // namespace

// --- the registry ---

void createSpriteRegistry(int capacity) {
    // Replacing a registry deletes every sprite it held; a capacity of 0 or less becomes 1.
    destroySpriteRegistry();
    gRegistry.capacity = capacity > 0 ? capacity : 1;
    gRegistry.slots = new Sprite*[gRegistry.capacity]();
    gRegistry.count = 0;
}

bool spriteRegistryExists() { return gRegistry.slots != nullptr; }

void destroySpriteRegistry() {
    if (!gRegistry.slots) return;
    for (int i = gRegistry.count - 1; i >= 0; --i) {
        delete gRegistry.slots[i];
        gRegistry.slots[i] = nullptr;
    }
    delete[] gRegistry.slots;
    // Resetting to the default state makes spriteRegistryExists false again.
    gRegistry = Registry{};
}

void registerSprite(Sprite* sprite) {
    if (!gRegistry.slots) createSpriteRegistry(1000);
    // An empty slot below count, left by releaseSprite, is reused before the registry grows.
    for (int i = 0; i < gRegistry.count; ++i)
        if (!gRegistry.slots[i]) {
            gRegistry.slots[i] = sprite;
            return;
        }
    gRegistry.slots[gRegistry.count++] = sprite;
    // Growing as soon as the last slot is taken keeps a free slot at `count` for the next append:
    // 1 becomes 2, 2 becomes 3, 1000 becomes 1500.
    if (gRegistry.count == gRegistry.capacity) {
        const int grown = gRegistry.capacity + gRegistry.capacity / 2 + (gRegistry.capacity < 2 ? 1 : 0);
        auto** slots = new Sprite*[grown]();
        std::memcpy(slots, gRegistry.slots, sizeof(Sprite*) * gRegistry.count);
        delete[] gRegistry.slots;
        gRegistry.slots = slots;
        gRegistry.capacity = grown;
    }
}

int spriteRegistryCount() { return gRegistry.count; }
int spriteRegistryCapacity() { return gRegistry.capacity; }
Sprite* spriteRegistrySlot(int index) {
    return index >= 0 && index < gRegistry.count ? gRegistry.slots[index] : nullptr;
}

// A pointer not found in the registry is neither deleted nor touched; the global back buffer
// pointer is cleared when it is the one released.
void releaseSprite(Sprite* sprite) {
    if (!sprite) return;
    for (int i = 0; i < gRegistry.count; ++i)
        if (gRegistry.slots[i] == sprite) {
            gRegistry.slots[i] = nullptr;
            if (sprite == BackBuffer) BackBuffer = nullptr;
            delete sprite;
            return;
        }
}

// For example, "gfx\hero.bmp" becomes "gfx\_hero.tga". A dot is taken as the extension only inside
// the file part, so "a.b\c" gives "a.b\_c.tga". `size` must hold the terminating zero too.
bool companionAlphaName(const char* path, char* out, int size) {
    const char* slash = std::strrchr(path, '\\');
    const size_t folderLength = slash ? static_cast<size_t>(slash - path) : 0;
    std::string result(path, folderLength);
    result += "\\_";
    result += slash ? slash + 1 : path;
    const size_t fileStart = folderLength + 2;
    const size_t dot = result.rfind('.');
    if (dot != std::string::npos && dot >= fileStart)
        result.replace(dot + 1, std::string::npos, "tga");
    else
        result += ".tga";
    if (result.size() + 1 > static_cast<size_t>(size)) return false;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

Sprite* findSprite(const char* path) {
    if (!path || !*path) return nullptr;
    // A path longer than the name field is cut to it, and found again by its cut form.
    char key[64];
    copyName(key, path);
    // Returns the first match in slot order.
    for (int i = 0; i < gRegistry.count; ++i)
        if (Sprite* s = gRegistry.slots[i]; s && sameNameIgnoringCase(s->name, key)) return s;
    return nullptr;
}

void nameSprite(Sprite* sprite, const char* path) {
    copyName(sprite->name, path);
    // A companion path that does not fit its 64-byte field leaves the sprite with no companion.
    if (!companionAlphaName(sprite->name, sprite->alphaName, sizeof sprite->alphaName))
        sprite->alphaName[0] = '\0';
}

void decodeSprites(std::span<Sprite* const> sprites) {
    for (Sprite* sprite : sprites)
        if (sprite) sprite->decode();
}

Sprite* loadSprite(const char* path) {
    if (!path || !*path) return nullptr;
    // Repeated loads of one path return the same sprite, even one whose picture failed, since it
    // stays registered.
    if (Sprite* known = findSprite(path)) return known;
    auto* sprite = new Sprite();
    registerSprite(sprite);
    nameSprite(sprite, path);
    sprite->loadPicture();
    return sprite;
}

Sprite* createSprite(int width, int height, const char* name) {
    auto* sprite = new Sprite();
    registerSprite(sprite);
    copyName(sprite->name, name);
    // A side outside 1..16383 becomes 0, and makePixels then allocates nothing.
    sprite->width = static_cast<int16_t>(width > 0 && width <= kMaxSpriteSide ? width : 0);
    sprite->height = static_cast<int16_t>(height > 0 && height <= kMaxSpriteSide ? height : 0);
    sprite->loadPicture();
    // Its owner draws into it.
    sprite->decode();
    return sprite;
}

Sprite* createSpriteWithAlpha(int width, int height, const char* name, uint8_t fill) {
    Sprite* sprite = createSprite(width, height, name);
    // One plane per frame, so that a picture read from an animation strip is covered.
    const size_t bytes = static_cast<size_t>(sprite->width) * sprite->height * sprite->frames;
    delete[] sprite->alpha;
    // A zero-size plane still gets a one-byte allocation so alpha is not null; memset then writes
    // nothing.
    sprite->alpha = new (std::nothrow) uint8_t[bytes ? bytes : 1];
    if (sprite->alpha) std::memset(sprite->alpha, fill, bytes);
    sprite->markChanged();
    return sprite;
}

void lock(Sprite* sprite) {
    if (sprite) sprite->lock();
}
void unlock(Sprite* sprite) {
    if (sprite) sprite->unlock();
}

// --- one sprite ---

Sprite::Sprite() = default;

Sprite::~Sprite() { freeContents(); }

void Sprite::markChanged() {
    // An operation still to be drawn must see the pictures as they were when it was asked for.
    if (pendingIn) pendingIn->flush();
    // Only after the flush, so the recorded operation still compares against the old stamp.
    changeStamp = nextChangeStamp();
}

void Sprite::freeContents() {
    // Marked first, so a pending recorded operation is drawn while the old pixels still exist.
    markChanged();
    // Clearing the pending decode keeps a later lock() from refilling a sprite just emptied.
    undecoded_.pending = false;
    if (lpSurface) {
        unlock();
        releaseSurface(lpSurface);
        lpSurface = nullptr;
    } else {
        // With a surface, pixels pointed into surface memory and is not deleted here.
        delete[] pixels;
    }
    pixels = nullptr;
    delete[] alpha;
    alpha = nullptr;
}

int Sprite::frameAt(int time) const {
    if (period <= 0 || frames <= 1) return 0;
    // 64-bit so that t x frames cannot overflow. With period 100, frames 4 and time -30: t is -30,
    // then 70, and 70 x 4 / 100 gives frame 2.
    int64_t t = time % period;
    if (t < 0) t += period;
    return static_cast<int>(t * frames / period);
}

void Sprite::setClipToSize() {
    clipLeft = 0;
    clipTop = 0;
    clipRight = width;
    clipBottom = height;
}

void Sprite::lock() {
    // Decoding first gives a lazily loaded picture its surface or buffer. Pixels already set means
    // a memory sprite or one already locked.
    decode();
    if (!lpSurface || pixels) return;
    pixels = lpSurface->memory.get();
    pitch = static_cast<int16_t>(lpSurface->pitch);
    lpSurface->locked = true;
}

void Sprite::unlock() {
    // A memory sprite keeps its pixels.
    if (!lpSurface) return;
    pixels = nullptr;
    lpSurface->locked = false;
}

namespace {

// A surface of width x rows, or, when none can be had, the sprite's own buffer.
void makePixels(Sprite& s, bool surface, int rows) {
    // With no width or no rows, nothing is allocated and pixels stays null.
    if (s.width <= 0 || rows <= 0) return;
    if (surface) s.lpSurface = createSurface(s.width, rows, DDSCAPS_SYSTEMMEMORY);
    if (s.lpSurface) {
        s.pitch = static_cast<int16_t>(s.lpSurface->pitch);
        return;
    }
    // Fallback when no surface was asked for or none could be made: rows packed at 2 bytes per
    // pixel, zero-filled.
    s.pitch = static_cast<int16_t>(2 * s.width);
    s.pixels = new (std::nothrow) uint16_t[static_cast<size_t>(s.width) * rows]();
}

// The caption of the box that names a picture that failed to load: why it did.
const char* pictureFault(int readerResult) {
    // Any reader error other than damage is reported as unsupported.
    return readerResult == kImageDamaged ? kDamagedPicture : kUnsupportedPicture;
}

bool sizeFits(int width, int height, int frames) {
    // Frames are stacked as rows, so the whole strip (height x frames) must fit 32767 rows.
    return width <= kMaxSpriteSide && height <= kMaxSpriteSide && frames >= 1 && frames <= 32767 &&
           int64_t{height} * frames <= 32767 && pictureSizeAllowed(width, height, frames);
}

} // namespace

void Sprite::loadPicture() {
    freeContents();
    bMask = false;
    // An unnamed sprite gets a blank surface of its preset size, locked at once.
    if (!name[0]) {
        setClipToSize();
        makePixels(*this, true, frames * height);
        lock();
        markChanged();
        return;
    }

    // Only the header is read now: most pictures wait for their screen, many for ever. A file
    // that is there but cannot be shown is named with the reason, never as a missing file.
    const char* fault = kMissingPicture;
    FileStart start;
    const int opened = readFileStart(name, start);
    if (opened != kFileOk) {
        // A file that cannot be opened keeps any preset size as a blank surface; an empty file is
        // reported as damaged rather than missing.
        if (width > 0 && height > 0) makePixels(*this, true, frames * height);
        if (opened == kFileEmpty) fault = kDamagedPicture;
    } else if (std::unique_ptr<ImageFile> reader = createImageFile(name); !reader) {
        platform::messageBox(name, "unknown file format");
        // Clearing the fault keeps the message box below from showing.
        fault = nullptr; // said once is enough
    } else {
        const int result = reader->loadHeader(name, start);
        const int w = std::abs(reader->width()), h = std::abs(reader->height());
        const int n = reader->frames();
        if (result == kImageOk && w > 0 && h > 0 && sizeFits(w, h, n)) {
            // A reader period of 0 becomes 1, so frameAt never divides by zero.
            period = reader->period() ? reader->period() : 1;
            width = static_cast<int16_t>(w);
            height = static_cast<int16_t>(h);
            frames = static_cast<int16_t>(n);
            // The header's own dimensions are kept so decode() can check the full file against
            // them.
            undecoded_ = {true, w, h, n, reader->bits()};
        } else {
            // Refused, or too large to hold: the sprite stays empty.
            width = height = 0;
            frames = 1;
            fault = pictureFault(result == kImageOk ? kImageUnsupported : result);
        }
    }
    // The companion is read even when the colour picture failed. Its size then becomes the
    // sprite's, and width is no longer 0, so no box appears.
    if (alphaName[0]) loadCompanionAlpha();
    if (width == 0 && fault) platform::messageBox(name, fault);
    setClipToSize();
    markChanged();
}

void Sprite::decode() {
    if (!undecoded_.pending) return;
    const FileLayout file = undecoded_;
    // Cleared before anything else, since freeContents and lock() below call back into decode()
    // and must find nothing to do.
    undecoded_.pending = false;
    std::unique_ptr<ImageFile> reader = createImageFile(name);
    const int result = reader ? reader->loadFromFile(name) : int(kImageUnsupported);
    // The whole file must still be the picture its header announced.
    if (!reader || std::abs(reader->width()) != file.width || std::abs(reader->height()) != file.height ||
        reader->frames() != file.frames || reader->bits() != file.bits) {
        freeContents();
        width = height = 0;
        frames = 1;
        // If the file is gone, it is reported missing. If it read cleanly but no longer matches
        // its header, it is damaged. Otherwise the reader's own reason is used.
        platform::messageBox(name, !fileExists(name)    ? kMissingPicture
                                   : result == kImageOk ? kDamagedPicture
                                                        : pictureFault(result));
        setClipToSize();
        return;
    }
    // The rows are the file's, whatever its user has since made of frames and height (a strip
    // cut into frames); a companion picture read at load time has already given the alpha plane.
    const int n = file.frames, h = file.height;
    // 32-bit pictures carry alpha and get a plain memory buffer instead of a surface.
    const bool hasAlpha = file.bits == 32;
    // An alpha plane from the companion picture is kept and not overwritten.
    const bool ownAlpha = hasAlpha && !alpha;
    if (ownAlpha) alpha = new (std::nothrow) uint8_t[static_cast<size_t>(n) * h * width]();
    makePixels(*this, !hasAlpha, n * h);
    lock();
    // The match is case-sensitive and anywhere in the name; such files skip the black-key scan.
    const bool isJpeg = std::strstr(name, ".jpg") != nullptr;
    const int framePeriod = reader->period() / n;
    const PixelFormat& f = currentPixelFormat;
    for (int i = 0; i < n && pixels; ++i) {
        // Frame i starts i x h rows down, with pitch counted in bytes.
        uint16_t* at = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                                   static_cast<size_t>(i) * h * pitch);
        reader->convertToFormat(at, i * framePeriod, 2, pitch, f.redBits, f.greenBits, f.blueBits, 0,
                                f.redShift, f.greenShift, f.blueShift, 0, width, h);
        if (hasAlpha) {
            if (ownAlpha && alpha)
                reader->extractChannel(alpha + static_cast<size_t>(i) * width * h, i * framePeriod, 1, width,
                                       8, 0, width, h);
        } else if (!isJpeg && !bMask) {
            for (int y = 0; y < h && !bMask; ++y)
                for (int x = 0; x < width; ++x)
                    if (pixels[static_cast<size_t>(y) * (pitch / 2) + x] == 0) {
                        // Any pure-black pixel makes the picture keyed. The break leaves only the
                        // inner loop, and the outer loop's !bMask test ends the scan.
                        bMask = true;
                        break;
                    }
        }
    }
    markChanged();
}

void Sprite::loadCompanionAlpha() {
    std::unique_ptr<ImageFile> reader = createImageFile(alphaName);
    // Any nonzero result from the reader counts as failure, and the sprite is left as it was.
    if (!reader || reader->loadFromFile(alphaName) != 0) return;
    const int w = std::abs(reader->width()), h = std::abs(reader->height());
    const int n = reader->frames();
    if (w <= 0 || h <= 0 || !sizeFits(w, h, n)) return;
    // A companion whose size differs from the colour picture would make the blits read
    // past the pixels: it is ignored.
    if ((pixels || lpSurface || undecoded_.pending) && (w != width || h != height || n != frames)) return;
    // Reached when the sizes agree or there is no colour picture; the companion then supplies
    // size, frames and period.
    period = reader->period() ? reader->period() : 1;
    width = static_cast<int16_t>(w);
    height = static_cast<int16_t>(h);
    frames = static_cast<int16_t>(n);
    delete[] alpha;
    alpha = new (std::nothrow) uint8_t[static_cast<size_t>(frames) * height * width]();
    if (!alpha) return;
    // Each frame's alpha is taken at its share of the period, as decode() does for colour.
    const int framePeriod = reader->period() / frames;
    for (int i = 0; i < frames; ++i)
        reader->extractChannel(alpha + static_cast<size_t>(i) * width * height, i * framePeriod, 1, width, 8,
                               0, width, height);
}
