// Every picture in memory (the back buffer included): 16-bit pixels in frames stacked top to
// bottom, an optional alpha plane, the process-wide registry that keeps one sprite per loaded
// path, and every drawing operation (called on the destination sprite).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "render/framerecorder.h"
#include "render/graph.h"

// Blit modes.
constexpr uint32_t OP_MASK = 0x8000;
constexpr uint32_t OP_ALPHA = 0x1000000;
constexpr uint32_t OP_GLYPH = 0x80000000;
constexpr uint32_t OP_ADD = 0x8000000;

struct TexPoint {
    float x, y;
};

// Index into the 256-entry sine and cosine tables for an angle in radians: angle x 256 / 2pi in
// single precision, truncated toward zero, low 8 bits. Beyond the 32-bit range (and NaN) it is 0.
int rotationIndex(float angle);

struct Sprite {
    Sprite();
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    char name[64] = {};
    char alphaName[64] = {};
    int32_t period = 1;
    int16_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t pitch = 0;
    int16_t frames = 1;
    bool bMask = false;
    // A picture read from a file is decoded on its first use: its size, frames and period are
    // known at once, but pixels, pitch, alpha, lpSurface and bMask only after decode() (which
    // lock() and every drawing operation call first).
    uint16_t* pixels = nullptr;   // valid while locked (always, for a memory sprite)
    uint8_t* alpha = nullptr;     // width x height bytes per frame; null when none
    Surface* lpSurface = nullptr; // null for a memory sprite
    // Set anew, unique in the process, whenever the pictures may change: a recorded frame
    // compares it to know that a source still shows what it showed.
    uint64_t changeStamp = 0;
    // The recorder holding an operation that reads this sprite and is not drawn yet.
    FrameRecorder* pendingIn = nullptr;
    // The back buffer's alone.
    std::unique_ptr<FrameRecorder> recorder;

    // (time mod period) x frames / period, times before 0 wrapping round; frame 0 when the
    // period is not positive.
    int frameAt(int time) const;
    void setClipToSize();
    // Reads the picture `name` (or makes a blank surface of the preset size); see loadSprite.
    // The pixels are left to decode().
    void loadPicture();
    // Turns a picture read by loadPicture into pixels and alpha plane; nothing once done. A
    // file that turns out broken then leaves a picture that failed to load (size 0, its box).
    void decode();
    // Frees pixels, surface and alpha plane.
    void freeContents();

    void lock();
    void unlock();
    // Code that writes pixels or alpha itself says so first.
    void markChanged();

    // --- drawing, into this sprite ---
    void blit(int x, int y, Sprite* source, uint32_t op, int time);
    void blitPart(int x, int y, int w, int h, Sprite* source, int sx, int sy, uint32_t op, int time);
    void blitScaled(int x, int y, int w, int h, Sprite* source, int sx, int sy, int sw, int sh, uint32_t op,
                    int time);
    void blitFaded(int x, int y, Sprite* source, int opacity, int time);
    void blitWithAlpha(int x, int y, Sprite* source);
    void blitPartWithAlpha(int x, int y, Sprite* source, int sx, int sy, int w, int h);
    void fillRect(int left, int top, int right, int bottom, uint32_t colour);
    // The outline of the rectangle, `thickness` pixels wide inside its edges (right and bottom
    // exclusive, as fillRect), in fillRect's colours.
    void frameRect(int left, int top, int right, int bottom, int thickness, uint32_t colour);
    void darkenRect(int left, int top, int right, int bottom, int amount);
    // colour is 0x00BBGGRR; a negative colour draws with the default (black) pen. The end
    // point itself is not drawn.
    void drawLine(int x1, int y1, int x2, int y2, int32_t colour);
    void blitRotated(int cx, int cy, Sprite* source, float angle);
    void drawTexturedTriangle(uint32_t op, Sprite* source, const TexPoint corners[3],
                              const TexPoint texCoords[3], int time);

private:
    friend class FrameRecorder;
    // Decodes this sprite and the source an operation reads.
    void decodeWith(Sprite* source);
    // Whether the operation was recorded for later instead of drawn now; a drawing that goes
    // ahead marks this sprite changed first.
    bool deferDrawing(DrawKind kind, Sprite* source, int time, std::initializer_list<int32_t> args);
    void blitCore(int x, int y, int w, int h, Sprite* source, int sx, int sy, int sw, int sh, uint32_t op,
                  int time);
    void fillOpaque(int left, int top, int right, int bottom, uint16_t pixel);
    bool clipRect(int& left, int& top, int& right, int& bottom) const;
    void copyAlphaRows(const uint8_t* from, int fromStride, int x, int y, int w, int rows);
    void loadCompanionAlpha();

    // A picture whose header was read and whose pixels are still to be made.
    struct FileLayout {
        bool pending = false;
        int width = 0, height = 0, frames = 1, bits = 0;
    };
    FileLayout undecoded_;
};

// --- the registry ---
void createSpriteRegistry(int capacity);
bool spriteRegistryExists();
// Deletes every registered sprite, last slot first, then the registry.
void destroySpriteRegistry();
// Puts the sprite into the first empty slot (growing the registry by half when full).
void registerSprite(Sprite* sprite);
int spriteRegistryCount();
int spriteRegistryCapacity();
Sprite* spriteRegistrySlot(int index);

// The registered sprite named `path` (without regard to letter case), or null.
Sprite* findSprite(const char* path);
// Gives a new sprite its name (cut to 63 characters) and its companion alpha picture's name.
void nameSprite(Sprite* sprite, const char* path);
// The captions of the box that names a picture that failed to load (the path is its text):
// no such file, a file whose bytes are broken, a picture the game does not read (too large, a
// kind without a reader).
inline constexpr const char* kMissingPicture = "file not found";
inline constexpr const char* kDamagedPicture = "damaged file";
inline constexpr const char* kUnsupportedPicture = "unsupported picture";

// The registry's sprite loaded from `path` (compared without regard to letter case),
// loading it on first use; null for an empty path. A picture that fails to load stays in the
// registry empty (width 0), named once in a box captioned with the reason.
Sprite* loadSprite(const char* path);
// Decodes each picture that still waits for its first use (null entries skipped).
void decodeSprites(std::span<Sprite* const> sprites);
inline void decodeSprites(std::initializer_list<Sprite*> sprites) {
    decodeSprites(std::span<Sprite* const>(sprites.begin(), sprites.size()));
}
// A new registered sprite of the given size, read from `name` when that is a picture file,
// otherwise blank.
Sprite* createSprite(int width, int height, const char* name);
Sprite* createSpriteWithAlpha(int width, int height, const char* name, uint8_t fill);
// Removes the sprite from the registry and deletes it; nothing when it is not registered.
void releaseSprite(Sprite* sprite);
// A sprite made for one owner (a caption, a word picture) that goes back when the owner is done.
struct SpriteRelease {
    void operator()(Sprite* sprite) const { releaseSprite(sprite); }
};
using OwnedSprite = std::unique_ptr<Sprite, SpriteRelease>;
void lock(Sprite* sprite);
void unlock(Sprite* sprite);

// The companion alpha picture's path: "_" before the file part, extension "tga".
// False when it does not fit `size` bytes.
bool companionAlphaName(const char* path, char* out, int size);
