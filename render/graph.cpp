/*
 * Holds the display's process-wide state: the back buffer sprite, the window it is presented to,
 * and the pixel format every surface is made in. The first setDisplayMode creates the sprite
 * registry and the back buffer with its frame recorder, then picks a format row and allocates a
 * zero-filled surface. present and writeBackBufferPng both flush the recorder before reading the
 * surface memory, so every recorded operation has reached the pixels. present also passes on the
 * recorder's damaged rectangles when it offers them. releaseDisplay destroys the registry and
 * forgets the window.
 */
#include "render/graph.h"

#include <new>

#include "core/log.h"
#include "platform/pngwriter.h"
#include "platform/video.h"
#include "render/sprite.h"

// Rows are searched from the first, and the all-zero last row stops every search loop because its
// bitsPerPixel is 0.
const PixelFormat pixelFormats[6] = {
    {5, 6, 5, 0, 11, 5, 0, 0, 0xF800, 0x07E0, 0x001F, 0, 16},
    {5, 5, 5, 0, 10, 5, 0, 0, 0x7C00, 0x03E0, 0x001F, 0, 16},
    {8, 8, 8, 0, 16, 8, 0, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0, 32},
    {8, 8, 8, 8, 16, 8, 0, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, 32},
    {8, 8, 8, 0, 16, 8, 0, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0, 24},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

PixelFormat currentPixelFormat = pixelFormats[0];
Sprite* BackBuffer = nullptr;

namespace {

platform::Window* gWindow = nullptr;
// Stays -1 until setDisplayMode stores the caller's value.
int gFullScreen = -1;

// The desktop's own format as far as the display code cares: what we draw is 5-6-5, which
// the window's texture takes as it is.
constexpr uint32_t kDisplayGreenMask = 0x07E0;
constexpr uint32_t kDisplayBitsPerPixel = 16;

constexpr int kFirstRegistryCapacity = 1000;

// Picks the first format row that yields a surface, preferring the display's own layout.
void chooseFormatAndCreateBackSurface(int width, int height, uint32_t bpp) {
    // The first pass runs only for a 16-bit request and prefers a row whose green mask matches the
    // display's. Both loops stop at the zero row or as soon as a surface exists.
    // currentPixelFormat is set before createSurface because createSurface checks it, and it only
    // succeeds for 16-bit rows, so any other depth leaves lpSurface null for the caller to log.
    if (kDisplayBitsPerPixel == bpp)
        for (const PixelFormat* f = pixelFormats; f->bitsPerPixel && !BackBuffer->lpSurface; ++f)
            if (f->greenMask == kDisplayGreenMask) {
                currentPixelFormat = *f;
                BackBuffer->lpSurface = createSurface(width, height, DDSCAPS_SYSTEMMEMORY);
            }
    for (const PixelFormat* f = pixelFormats; f->bitsPerPixel && !BackBuffer->lpSurface; ++f)
        if (f->bitsPerPixel == bpp) {
            currentPixelFormat = *f;
            BackBuffer->lpSurface = createSurface(width, height, DDSCAPS_SYSTEMMEMORY);
        }
}

} // namespace

uint16_t colorToPixel(uint32_t argb) {
    const PixelFormat& f = currentPixelFormat;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Each channel keeps its top bits. In 5-6-5, 0xFFFF8040 gives 31<<11 | 32<<5 | 8 = 0xFC08.
    return static_cast<uint16_t>(((r >> (8 - f.redBits)) << f.redShift) |
                                 ((g >> (8 - f.greenBits)) << f.greenShift) |
                                 ((b >> (8 - f.blueBits)) << f.blueShift));
}

platform::Window* displayWindow() { return gWindow; }
int displayFullScreen() { return gFullScreen; }

void setDisplayMode(int width, int height, int bitsPerPixel, int fullScreen, platform::Window* window) {
    // The registry has to exist before registerSprite adds the back buffer to it.
    if (!spriteRegistryExists()) createSpriteRegistry(kFirstRegistryCapacity);
    if (!BackBuffer) {
        BackBuffer = new Sprite();
        BackBuffer->recorder = std::make_unique<FrameRecorder>(*BackBuffer);
        registerSprite(BackBuffer);
    }
    gWindow = window;
    if (window) window->setFullScreen(fullScreen != 0);

    // The surface is made only once. Later calls with other sizes only switch the window mode and
    // store fullScreen.
    if (!BackBuffer->lpSurface && width > 0 && height > 0) {
        BackBuffer->width = static_cast<int16_t>(width);
        BackBuffer->height = static_cast<int16_t>(height);
        BackBuffer->setClipToSize();
        chooseFormatAndCreateBackSurface(width, height, static_cast<uint32_t>(bitsPerPixel));
        if (BackBuffer->lpSurface) BackBuffer->pitch = static_cast<int16_t>(BackBuffer->lpSurface->pitch);
        GF_LOG_CHECK(!BackBuffer->lpSurface, 1, "!BackBuffer->lpSurface");
    }
    gFullScreen = fullScreen;
}

void present() {
    if (!gWindow || !BackBuffer || !BackBuffer->lpSurface) return;
    // What a frame has recorded so far is shown too (the loading screen presents mid-frame).
    platform::ChangedRects changed;
    // Kept between frames: presenting allocates nothing (main thread only).
    static std::vector<platform::FrameRect> rects;
    // The vector is static, so its capacity is reused from frame to frame.
    rects.clear();
    if (FrameRecorder* recorder = BackBuffer->recorder.get()) {
        // Flushing first draws whatever the current frame has recorded so far, so the memory read
        // below is up to date.
        recorder->flush();
        // The hint comes only once after a frame drawn in part. Otherwise `changed` is passed as
        // default-constructed.
        if (const std::vector<FrameRecorder::Box>* damage = recorder->takePresentHint()) {
            for (const FrameRecorder::Box& b : *damage) rects.push_back({b.left, b.top, b.right, b.bottom});
            changed = {rects.data(), static_cast<int>(rects.size())};
        }
    }
    const Surface& s = *BackBuffer->lpSurface;
    // Presenting reads the surface memory directly; no lock is needed for that.
    const bool shown = gWindow->present(s.memory.get(), BackBuffer->clipRight - BackBuffer->clipLeft,
                                        BackBuffer->clipBottom - BackBuffer->clipTop, s.pitch, changed);
    GF_LOG_CHECK(!shown, 1, "!gWindow->present( BackBuffer->lpSurface->memory, width, height, pitch )");
}

bool writeBackBufferPng(const std::string& path) {
    if (!BackBuffer || !BackBuffer->lpSurface) return false;
    if (FrameRecorder* recorder = BackBuffer->recorder.get()) recorder->flush();
    // Read from the surface memory, as presenting does: the frame's last fill or surface copy
    // may have left the back buffer unlocked.
    const Surface& s = *BackBuffer->lpSurface;
    return platform::writePngRgb565(path, s.memory.get(), s.width, s.height, s.pitch);
}

void releaseDisplay() {
    destroySpriteRegistry();
    BackBuffer = nullptr;
    if (gWindow && gFullScreen == 1) gWindow->setFullScreen(false);
    gWindow = nullptr;
}

// The caps argument is ignored. The memory is value-initialised to zero, so a new surface is all
// black, which is the colour key. Rows are packed, with a pitch of width * 2 bytes.
Surface* createSurface(int width, int height, uint32_t) {
    if (width <= 0 || height <= 0 || currentPixelFormat.bitsPerPixel != 16) return nullptr;
    auto* surface = new (std::nothrow) Surface;
    if (!surface) return nullptr;
    surface->width = width;
    surface->height = height;
    surface->pitch = width * 2;
    surface->memory.reset(new (std::nothrow) uint16_t[static_cast<size_t>(width) * height]());
    if (!surface->memory) {
        delete surface;
        return nullptr;
    }
    return surface;
}

void releaseSurface(Surface* surface) { delete surface; }
