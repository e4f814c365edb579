// The display: the one 16-bit pixel format of every surface, the back buffer every frame is
// drawn into, surfaces (our own 16-bit buffers), and presenting through the platform window.
// Process-wide; main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Window;
}
struct Sprite;

struct PixelFormat {
    uint8_t redBits, greenBits, blueBits, alphaBits;
    uint8_t redShift, greenShift, blueShift, alphaShift;
    uint32_t redMask, greenMask, blueMask, alphaMask;
    uint32_t bitsPerPixel;
};

// Every format the display knows, in search order, ended by an all-zero row.
extern const PixelFormat pixelFormats[6];
// The format of the back buffer and of every later surface.
extern PixelFormat currentPixelFormat;
// The render target of every frame; null before the first setDisplayMode.
extern Sprite* BackBuffer;

// Colour key and fill flags a surface may be created with (only system memory exists here).
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;

// A surface: a block of 16-bit pixels of currentPixelFormat, pure black its colour key.
struct Surface {
    int width = 0, height = 0;
    int pitch = 0; // bytes per row
    std::unique_ptr<uint16_t[]> memory;
    bool locked = false;
};

// Full screen 0/1. Creates the sprite registry and the back buffer the first time (choosing
// the pixel format then, 5-6-5 on this platform), then switches the window.
void setDisplayMode(int width, int height, int bitsPerPixel, int fullScreen, platform::Window* window);
// Shows the back buffer in the window given to setDisplayMode.
void present();
// Writes the back buffer as the next present would show it to a PNG file; false when there is
// no back buffer or the file cannot be written.
bool writeBackBufferPng(const std::string& path);
// Frees every sprite and the registry, leaves full screen, forgets the window.
void releaseDisplay();
// A new width x height surface in currentPixelFormat; null when it cannot be had.
Surface* createSurface(int width, int height, uint32_t caps);
void releaseSurface(Surface* surface);

// The native pixel of a colour 0xAARRGGBB (alpha dropped).
uint16_t colorToPixel(uint32_t argb);

// The window presents go to (null when none), and 1 full screen / 0 windowed / -1 unset.
platform::Window* displayWindow();
int displayFullScreen();
