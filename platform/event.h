// The input and window events every window backend delivers (keys as Windows virtual-key codes,
// Latin-1 characters, the pointer in picture coordinates, activation, close) and the raw
// game-controller input a window turns into keys.
#pragma once
#include <cstdint>

namespace platform {

// The game-controller buttons the game knows, in SDL's game-controller layout (A at the bottom
// of the four face buttons).
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};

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
        // Raw game-controller input queued on a window (by a script or a test): the window
        // hands out the key events it stands for (gamepad.h), never these.
        PadDown,
        PadUp,
        PadStick,
    };
    enum Button : uint8_t { None = 0, Left = 1, Right = 2, Middle = 3 };

    Type type = Type::MouseMove;
    int key = 0;                  // KeyDown / KeyUp: virtual-key code
    uint8_t ch = 0;               // Char: the byte typed
    bool alt = false;             // KeyDown / KeyUp: an Alt key was held
    bool shift = false;           // KeyDown / KeyUp: a Shift key was held
    bool repeat = false;          // KeyDown: auto-repeat of a held key
    Button button = None;         // mouse button events
    PadButton pad = PadButton::A; // PadDown / PadUp
    int x = 0, y = 0;             // mouse events: the pointer in picture coordinates;
                                  // PadStick: the left stick, -32768 ... 32767, y downwards
};

} // namespace platform
