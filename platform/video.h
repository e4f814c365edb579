// The game's window and everything the shell and the display need from the desktop: one
// 800 x 600 RGB565 picture shown windowed or full screen, input events, the pointer,
// message boxes and time. Two backends: SDL2 (a real window) and headless (tests, tools).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/lastframe.h"

namespace platform {

// Size of the picture the game draws; the window scales it to whatever size it has.
constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

// One input or window event. Keys carry Windows virtual-key codes (VK_RETURN 0x0D,
// VK_ESCAPE 0x1B, 'A'..'Z', '0'..'9', VK_F1 0x70 ...); characters carry one Latin-1 byte;
// mouse positions are always in 800 x 600 picture coordinates.
struct Event {
    enum class Type : uint8_t {
        KeyDown,
        KeyUp,
        Char,
        MouseMove,
        MouseDown,
        MouseUp,
        MouseDoubleClick,
        Activate,
        Deactivate,
        Minimise,
        Restore,
        Close,
    };
    enum Button : uint8_t { None = 0, Left = 1, Right = 2, Middle = 3 };

    Type type = Type::MouseMove;
    int key = 0;          // KeyDown / KeyUp: virtual-key code
    uint8_t ch = 0;       // Char: the byte typed
    bool alt = false;     // KeyDown / KeyUp: an Alt key was held
    bool repeat = false;  // KeyDown: auto-repeat of a held key
    Button button = None; // mouse button events
    int x = 0, y = 0;     // mouse events: the pointer in picture coordinates
};

// A pointer picture: straight (not premultiplied) 0xAARRGGBB pixels, rows top down.
struct CursorImage {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> pixels;
};

// Reads a Windows cursor file image (.cur: 1/4/8/24/32-bit bitmaps with their AND mask, or
// embedded PNG). Takes the first image. False for anything malformed or truncated.
bool parseCursorFile(const uint8_t* bytes, size_t size, CursorImage& out);

class Window {
public:
    virtual ~Window() = default;

    // Windowed: a client area of 800 x 600, centred when it comes from full screen or is
    // shown the first time, otherwise left where the user put it. Full screen: the desktop's
    // own mode, the picture scaled with its aspect kept and black bars.
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool fullScreen() const = 0;

    // Shows one frame of RGB565 pixels (width x height, rows pitchBytes apart). A frame equal
    // to the one shown last is not shown again; the window repaints the last frame itself
    // when it is exposed or resized.
    virtual bool present(const uint16_t* pixels, int width, int height, int pitchBytes) = 0;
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
// virtual (sleep advances it, nothing else does).
class HeadlessWindow : public Window {
public:
    void setFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
    bool fullScreen() const override { return fullScreen_; }
    bool present(const uint16_t* pixels, int width, int height, int pitchBytes) override;
    bool pollEvent(Event& event) override;
    void waitEvent(int timeoutMs) override;
    void raise() override { ++raiseCount_; }
    bool pointerInside() const override { return true; }
    void showPointer(bool show) override { pointerShown_ = show; }
    void setPointerImage(const CursorImage& image) override { pointer_ = image; }
    int64_t ticks() override { return clockMicros_; }
    int64_t ticksPerSecond() override { return 1000000; }
    void sleep(int milliseconds) override { advanceClock(int64_t{milliseconds} * 1000); }
    bool headless() const override { return true; }
    bool displayLost() const override { return displayLost_; }

    // As if the display had gone (tests of the way out).
    void loseDisplay() { displayLost_ = true; }
    void queueEvent(const Event& event) { events_.push_back(event); }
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

private:
    bool fullScreen_ = false;
    bool pointerShown_ = true;
    int raiseCount_ = 0;
    CursorImage pointer_;
    LastFrame frame_;
    int framesPresented_ = 0;
    std::vector<Event> events_;
    size_t nextEvent_ = 0;
    int64_t clockMicros_ = 0;
    bool displayLost_ = false;
};

// Opens the game window titled `title`, windowed or full screen. Headless when
// $GIFTFALL_HEADLESS is set to anything but "0", or when no video driver works; null only
// when nothing at all could be made.
std::unique_ptr<Window> openWindow(const char* title, bool fullScreen);

// A message box with an OK button: a real dialog while an SDL window is open, otherwise one
// line on standard error (never a blocking dialog without a screen).
void messageBox(const char* text, const char* caption);

} // namespace platform
