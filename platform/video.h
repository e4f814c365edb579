// The game's window and everything the shell and the display need from the desktop: one
// 800 x 600 RGB565 picture scaled into a window or full screen, the window's place, input
// events, the pointer, the screensaver, message boxes and time. Backends: SDL2 and headless.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/gamepad.h"
#include "platform/lastframe.h"
#include "platform/windowplacement.h"

namespace platform {

// Size of the picture the game draws; the window scales it to whatever size it has.
constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

// The exit status of a game whose display went away. A window whose display is lost while it
// is being closed (everything is saved by then) ends the process with it at once, since the
// display library would otherwise wait forever for an answer from the dead server.
constexpr int kExitDisplayLost = 3;

// A pointer picture: straight (not premultiplied) 0xAARRGGBB pixels, rows top down.
struct CursorImage {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> pixels;
};

// A window icon: straight 0xAARRGGBB pixels, rows top down.
struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Reads a Windows cursor file image (.cur: 1/4/8/24/32-bit bitmaps with their AND mask, or
// embedded PNG). Takes the first image. False for anything malformed or truncated.
bool parseCursorFile(const uint8_t* bytes, size_t size, CursorImage& out);

class Window {
public:
    virtual ~Window() = default;

    // Windowed: the place and size the window had before it went full screen (where it opened,
    // or where the player has put it since). Full screen: the desktop's own mode on the
    // window's display, the picture scaled with its aspect kept and black bars.
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool fullScreen() const = 0;
    // Where the window stands, to open there next time: the windowed client area (the one it
    // returns to while it is maximised or full screen), its size 0 x 0 while it still has the
    // fitting size it opened with, and its state.
    virtual WindowPlacement placement() const = 0;

    // How the picture is enlarged: sharp (each pixel a block, nearest neighbour) or smooth
    // (bilinear). Sharp is the default: at whole multiples it stays crisp.
    virtual void setSmoothScaling(bool smooth) = 0;
    virtual bool smoothScaling() const = 0;

    // Whether the desktop's screensaver may start: allowed in the menus, held off during play.
    virtual void allowScreenSaver(bool allow) = 0;
    virtual bool screenSaverAllowed() const = 0;

    // Shows one frame of RGB565 pixels (width x height, rows pitchBytes apart). A frame equal
    // to the one shown last is not shown again; the window repaints the last frame itself
    // when it is exposed or resized. The caller may know where the frame can differ from the
    // one it gave last (`changed`): only there is it compared and painted.
    virtual bool present(const uint16_t* pixels, int width, int height, int pitchBytes,
                         ChangedRects changed) = 0;
    bool present(const uint16_t* pixels, int width, int height, int pitchBytes) {
        return present(pixels, width, height, pitchBytes, ChangedRects{});
    }
    // Frames shown so far: a present of the picture already shown does not count.
    virtual int framesPresented() const = 0;

    // Next pending event; false when none is waiting.
    virtual bool pollEvent(Event& event) = 0;
    // Blocks until an event is pending or timeoutMs has passed; an event arriving meanwhile
    // ends the wait at once.
    virtual void waitEvent(int timeoutMs) = 0;

    // Brings the window to the front, restored if it was minimised (a second start asks).
    virtual void raise() = 0;
    // Whether the pointer is over the window's picture.
    virtual bool pointerInside() const = 0;

    virtual void showPointer(bool show) = 0;
    // Replaces the pointer over the window; an empty image returns to the default pointer.
    virtual void setPointerImage(const CursorImage& image) = 0;
    // The picture the desktop shows for the window (title bar, task switcher); an empty or
    // malformed image is ignored.
    virtual void setIcon(const IconImage& icon) = 0;

    // Monotonic clock: ticks since an arbitrary start, and ticks per second.
    virtual int64_t ticks() = 0;
    virtual int64_t ticksPerSecond() = 0;
    virtual void sleep(int milliseconds) = 0;

    virtual bool headless() const = 0;

    // The desktop has gone: the display server closed the connection (it ended, or the window
    // was killed from outside). Nothing can be shown or read any more; the game ends in order.
    virtual bool displayLost() const { return false; }
};

// No display at all: presenting keeps the last frame, events come from a script, time is
// virtual (sleep advances it, nothing else does). It may be given a desktop of displays, on
// which it is placed by the rule real windows follow; without one it keeps the placement it is
// given.
class HeadlessWindow : public Window {
public:
    void setFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
    bool fullScreen() const override { return fullScreen_; }
    WindowPlacement placement() const override;
    void setSmoothScaling(bool smooth) override { smooth_ = smooth; }
    bool smoothScaling() const override { return smooth_; }
    void allowScreenSaver(bool allow) override;
    bool screenSaverAllowed() const override { return screenSaverAllowed_; }
    using Window::present;
    bool present(const uint16_t* pixels, int width, int height, int pitchBytes,
                 ChangedRects changed) override;
    bool pollEvent(Event& event) override;
    void waitEvent(int timeoutMs) override;
    void raise() override { ++raiseCount_; }
    bool pointerInside() const override { return true; }
    void showPointer(bool show) override { pointerShown_ = show; }
    void setPointerImage(const CursorImage& image) override { pointer_ = image; }
    void setIcon(const IconImage& icon) override { icon_ = icon; }
    int64_t ticks() override { return clockMicros_; }
    int64_t ticksPerSecond() override { return 1000000; }
    void sleep(int milliseconds) override { advanceClock(int64_t{milliseconds} * 1000); }
    bool headless() const override { return true; }
    bool displayLost() const override { return displayLost_; }

    // As if the display had gone (tests of the way out).
    void loseDisplay() { displayLost_ = true; }
    // Pad events (PadDown, PadUp, PadStick) are read as one pad's and come out as the key
    // events they stand for, held directions repeating on the virtual clock.
    void queueEvent(const Event& event) { events_.push_back(event); }
    // The usable areas of the displays, the primary first (none: no desktop).
    void setDesktop(std::vector<AreaRect> displays) { desktop_ = std::move(displays); }
    // Opens at `placement`, by the rule of placeWindow on the desktop given, with no frame.
    void place(const WindowPlacement& placement);
    // The client area it stands at.
    const AreaRect& area() const { return area_; }
    // Every change of the screensaver's permission, in order.
    const std::vector<bool>& screenSaverChanges() const { return screenSaverChanges_; }
    void advanceClock(int64_t microseconds) { clockMicros_ += microseconds; }

    // The last presented frame, packed (pitch = 2 x width); empty before the first present.
    const std::vector<uint16_t>& lastFrame() const { return frame_.pixels(); }
    int frameWidth() const { return frame_.width(); }
    int frameHeight() const { return frame_.height(); }
    int framesPresented() const override { return framesPresented_; }
    bool writeLastFramePng(const std::string& path) const;

    bool pointerShown() const { return pointerShown_; }
    int raiseCount() const { return raiseCount_; }
    const CursorImage& pointerImage() const { return pointer_; }
    const IconImage& icon() const { return icon_; }

private:
    bool fullScreen_ = false;
    bool smooth_ = false;
    bool screenSaverAllowed_ = true;
    std::vector<bool> screenSaverChanges_;
    std::vector<AreaRect> desktop_;
    WindowPlacement placed_;
    AreaRect area_{0, 0, kFrameWidth, kFrameHeight};
    bool playerSize_ = false;
    bool pointerShown_ = true;
    int raiseCount_ = 0;
    CursorImage pointer_;
    IconImage icon_;
    LastFrame frame_;
    int framesPresented_ = 0;
    std::vector<Event> events_;
    size_t nextEvent_ = 0;
    int64_t clockMicros_ = 0;
    PadKeys pad_;
    std::deque<Event> padKeys_; // key events of pad input, not yet handed out
    bool displayLost_ = false;
};

// Opens the game window titled `title` at `placement` (placed on the displays by
// placeWindow), windowed, maximised or full screen. Headless when $GIFTFALL_HEADLESS is set to
// anything but "0", or when no video driver works; null only when nothing at all could be made.
std::unique_ptr<Window> openWindow(const char* title, const WindowPlacement& placement);

// A message box with an OK button: a real dialog while an SDL window is open, otherwise one
// line on standard error (never a blocking dialog without a screen).
void messageBox(const char* text, const char* caption);

// A message box with an OK button where no game window is open (a copy that stops before it
// opens one); false when the desktop cannot show one (no display).
bool desktopMessageBox(const char* text, const char* caption);

} // namespace platform
