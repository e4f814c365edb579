/*
 * Translates platform events into the GUI messages the screen manager routes. Key events carry
 * their virtual-key code in wParam, and the repeat count, modifier bits and transition bits in
 * lParam. Mouse events get the pointer packed into lParam and a message chosen from a table
 * indexed by the event's button. Events with no message return false and leave out zeroed.
 */
#include "gui/messages.h"

#include "platform/video.h"

namespace {

using Type = platform::Event::Type;

// One button's message for each kind of event, plus its MK_ flag, which is sent as wParam with a
// press or double click; a release keeps the zeroed wParam 0.
struct ButtonMessages {
    uint32_t down, up, doubleClick, held;
};

// Indexed by platform::Event::Button; a middle double click is one more press.
constexpr ButtonMessages kButtons[] = {
    {GM_NONE, GM_NONE, GM_NONE, 0},
    {GM_LBUTTONDOWN, GM_LBUTTONUP, GM_LBUTTONDBLCLK, MK_LBUTTON},
    {GM_RBUTTONDOWN, GM_RBUTTONUP, GM_RBUTTONDBLCLK, MK_RBUTTON},
    {GM_MBUTTONDOWN, GM_MBUTTONUP, GM_MBUTTONDOWN, MK_MBUTTON},
};

bool mouseMessage(const platform::Event& event, GuiMessage& out) {
    out.lParam = packPoint(event.x, event.y);
    if (event.type == Type::MouseMove) {
        out.id = GM_MOUSEMOVE;
        return true;
    }
    // A button index past the table has no message, so the event is dropped instead of being
    // looked up.
    if (event.button >= sizeof kButtons / sizeof kButtons[0]) return false;
    const ButtonMessages& b = kButtons[event.button];
    switch (event.type) {
    case Type::MouseDown:
        out.id = b.down;
        out.wParam = b.held;
        break;
    case Type::MouseDoubleClick:
        out.id = b.doubleClick;
        out.wParam = b.held;
        break;
    default: out.id = b.up; break;
    }
    // Button 0 maps to GM_NONE in every slot, so it reports false.
    return out.id != GM_NONE;
}

int32_t modifiers(const platform::Event& event) {
    return (event.shift ? kKeyShiftHeld : 0) | (event.alt ? kKeyAltHeld : 0);
}

} // namespace

bool toGuiMessage(const platform::Event& event, GuiMessage& out) {
    out = GuiMessage{};
    switch (event.type) {
    case Type::KeyDown:
        out.id = GM_KEYDOWN;
        out.wParam = static_cast<uint32_t>(event.key);
        // The low bit is the repeat count 1; an auto-repeat also sets kKeyWasDown, which a first
        // press does not.
        out.lParam = 1 | modifiers(event) | (event.repeat ? kKeyWasDown : 0);
        return true;
    case Type::KeyUp:
        out.id = GM_KEYUP;
        out.wParam = static_cast<uint32_t>(event.key);
        out.lParam = 1 | modifiers(event) | kKeyWasDown | kKeyGoingUp;
        return true;
    case Type::Char:
        out.id = GM_CHAR;
        out.wParam = event.ch;
        out.lParam = 1;
        return true;
    case Type::MouseMove:
    case Type::MouseDown:
    case Type::MouseUp:
    case Type::MouseDoubleClick:
        if (mouseMessage(event, out)) return true;
        // A mouse event without a message must not leave its packed point behind, so out is
        // cleared again.
        out = GuiMessage{};
        return false;
    case Type::Activate:
    case Type::Deactivate:
        out.id = GM_ACTIVATEAPP;
        out.wParam = event.type == Type::Activate ? 1 : 0;
        return true;
    case Type::Close: out.id = GM_CLOSE; return true;
    case Type::Minimise:
    case Type::Restore:
    // Raw pad input never leaves the window: it hands out the key events it stands for.
    case Type::PadDown:
    case Type::PadUp:
    case Type::PadStick: break;
    }
    return false;
}
