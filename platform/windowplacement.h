// Where the game window opens: the largest whole multiple of the picture that fits a display's
// usable area, or the place and size the player left it at, brought back on screen when the
// monitor it was on is gone. Plain arithmetic on desktop rectangles; no SDL.
#pragma once
#include <vector>

#include "platform/letterbox.h"

namespace platform {

// A window's place between runs: its client area in desktop coordinates and its state.
struct WindowPlacement {
    bool placed = false;       // x and y hold a place; otherwise it opens centred on the primary display
    int x = 0, y = 0;          // the client area's top left
    int width = 0, height = 0; // the size the player chose; 0 x 0: the fitting size
    bool maximised = false;
    bool fullScreen = false;
};

// What the desktop draws around a client area (title bar, borders), in pixels.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The largest whole multiple of a pictureWidth x pictureHeight picture whose window, frame
// included, fits in `usable`; at least 1 however small the display.
int fittingScale(const AreaRect& usable, const WindowFrame& frame, int pictureWidth, int pictureHeight);

// Where a window goes: its client rectangle, and whether that has the size the player chose
// (false: the fitting size).
struct PlacedWindow {
    AreaRect area;
    bool playerSize = false;
};

// The client rectangle a window with `placement` gets on displays whose usable areas are
// `displays`, the primary one first:
// - never placed: the fitting multiple of the picture, centred on the primary display;
// - placed where no display is any more: the same;
// - placed, at the fitting size: the fitting size of the display it is on, at its place, or
//   centred on that display when the window would stick out of it;
// - placed at the player's size: kept, unless it is larger than the display it is on, which
//   then gets its fitting size, centred.
// The player's size is at least half the picture each way. Without any display the placement
// is kept as it is (0 x 0 becomes the picture's size, still the fitting size).
PlacedWindow placeWindow(const WindowPlacement& placement, const std::vector<AreaRect>& displays,
                         const WindowFrame& frame, int pictureWidth, int pictureHeight);

} // namespace platform
