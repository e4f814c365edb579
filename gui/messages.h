// The window messages the screen manager routes (our own codes for the desktop's key, character,
// mouse, activation and close messages), the virtual-key codes the widgets know, the packing
// of a pointer position into lParam, and the translation of a platform event into a message.
#pragma once
#include <cstdint>

namespace platform {
struct Event;
}

enum GuiMessageId : uint32_t {
    GM_NONE = 0,
    GM_KEYDOWN,
    GM_KEYUP,
    GM_CHAR,
    GM_MOUSEMOVE,
    GM_LBUTTONDOWN,
    GM_LBUTTONUP,
    GM_LBUTTONDBLCLK,
    GM_RBUTTONDOWN,
    GM_RBUTTONUP,
    GM_RBUTTONDBLCLK,
    GM_MBUTTONDOWN,
    GM_MBUTTONUP,
    GM_ACTIVATEAPP, // wParam 1 active, 0 inactive
    GM_CLOSE,
};

struct GuiMessage {
    uint32_t id = GM_NONE;
    uint32_t wParam = 0;
    int32_t lParam = 0;
};

// Virtual-key codes (the values platform::Event carries). The mouse buttons reach the screens as
// the key codes 1 and 2 after a pointer move.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;

// Button flags in the wParam of a mouse message: the buttons held when it was sent.
constexpr uint32_t MK_LBUTTON = 0x01;
constexpr uint32_t MK_RBUTTON = 0x02;
constexpr uint32_t MK_MBUTTON = 0x10;

// lParam of a key message: repeat count 1 in the low 16 bits, bit 25 a Shift key held (our
// own: Shift+Tab steps the focus back), bit 29 an Alt key held, bit 30 the key was already down
// (auto-repeat, and every key-up), bit 31 the key goes up.
constexpr int32_t kKeyShiftHeld = 1 << 25;
constexpr int32_t kKeyAltHeld = 1 << 29;
constexpr int32_t kKeyWasDown = 1 << 30;
constexpr int32_t kKeyGoingUp = INT32_MIN;

// A pointer position: x in the low 16 bits, y in the high 16 bits.
constexpr int32_t packPoint(int x, int y) {
    return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) << 16));
}
// Both halves are signed 16-bit values (a pointer dragged left of the window gives negative x).
constexpr int pointX(int32_t lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu); }
constexpr int pointY(int32_t lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) >> 16); }

// The message an event stands for; false for events that have none (minimise, restore), which
// the shell handles itself. Activate and Deactivate become GM_ACTIVATEAPP with wParam 1 and 0.
bool toGuiMessage(const platform::Event& event, GuiMessage& out);
