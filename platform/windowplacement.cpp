/*
 * Chooses a game window's client rectangle from a saved placement and the displays' usable areas.
 * placeWindow picks the display that shows the most of the framed window. fitted sizes the window
 * with fittingScale and centres it on that display. A saved place is kept when the window fits
 * there; otherwise the fitted rectangle is used, on the primary display when no display overlaps.
 */
#include "platform/windowplacement.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// The whole window, frame included, around a client rectangle.
AreaRect outer(const AreaRect& client, const WindowFrame& frame) {
    return {client.x - frame.left, client.y - frame.top, client.w + frame.left + frame.right,
            client.h + frame.top + frame.bottom};
}

// Shared area, 0 when the rectangles only touch or are apart; e.g. {0,0,100,100} and
// {50,50,100,100} give 50 x 50 = 2500.
int64_t overlap(const AreaRect& a, const AreaRect& b) {
    const int64_t w = int64_t{std::min(a.x + a.w, b.x + b.w)} - std::max(a.x, b.x);
    const int64_t h = int64_t{std::min(a.y + a.h, b.y + b.h)} - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Shared edges count as inside.
bool inside(const AreaRect& a, const AreaRect& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

// The fitting multiple of the picture, the whole window centred on the display.
AreaRect fitted(const AreaRect& display, const WindowFrame& frame, int pictureWidth, int pictureHeight) {
    const int scale = fittingScale(display, frame, pictureWidth, pictureHeight);
    AreaRect client{0, 0, scale * pictureWidth, scale * pictureHeight};
    const AreaRect whole = outer(client, frame);
    // Centres the framed window, then shifts by the frame to reach the client's edge; e.g. display
    // 1920 wide, whole 1290, left frame 5: 315 + 5 = 320.
    client.x = display.x + (display.w - whole.w) / 2 + frame.left;
    client.y = display.y + (display.h - whole.h) / 2 + frame.top;
    return client;
}

} // namespace

int fittingScale(const AreaRect& usable, const WindowFrame& frame, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
    // Frames come off first; e.g. 1920 usable, frames 10 in all, picture 320: 1910 / 320 = 5.
    const int across = (usable.w - frame.left - frame.right) / pictureWidth;
    const int down = (usable.h - frame.top - frame.bottom) / pictureHeight;
    return std::max(1, std::min(across, down));
}

PlacedWindow placeWindow(const WindowPlacement& placement, const std::vector<AreaRect>& displays,
                         const WindowFrame& frame, int pictureWidth, int pictureHeight) {
    const bool sized = placement.width > 0 && placement.height > 0;
    AreaRect wanted{placement.placed ? placement.x : 0, placement.placed ? placement.y : 0, pictureWidth,
                    pictureHeight};
    if (sized) {
        // A saved size below half the picture is raised; e.g. picture 320 x 240, saved 100 x 100
        // gives 160 x 120.
        wanted.w = std::max(placement.width, pictureWidth / 2);
        wanted.h = std::max(placement.height, pictureHeight / 2);
    }
    if (displays.empty()) return {wanted, sized};
    const PlacedWindow centred{fitted(displays.front(), frame, pictureWidth, pictureHeight)};
    if (!placement.placed) return centred;

    // The display it is on: the one that shows the most of it.
    const AreaRect whole = outer(wanted, frame);
    size_t best = 0;
    int64_t bestOverlap = 0;
    for (size_t i = 0; i < displays.size(); ++i) {
        const int64_t shown = overlap(whole, displays[i]);
        if (shown > bestOverlap) {
            best = i;
            bestOverlap = shown;
        }
    }
    // No display shows any of it, so it returns to the primary one.
    if (bestOverlap == 0) return centred;
    const AreaRect& display = displays[best];
    const AreaRect fitting = fitted(display, frame, pictureWidth, pictureHeight);
    if (!sized) {
        const AreaRect there{wanted.x, wanted.y, fitting.w, fitting.h};
        return {inside(outer(there, frame), display) ? there : fitting};
    }
    // Only size is compared, so a window that fits but overhangs an edge keeps its place.
    if (whole.w > display.w || whole.h > display.h) return {fitting};
    return {wanted, true};
}

} // namespace platform
