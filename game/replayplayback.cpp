/*
 * Turns a replay's recorded events back into window messages and hands them to the screen manager
 * on their logic steps. deliverUpTo walks the events in order from next_ and keeps its place
 * between calls; messageOf turns each event into a message. buttonsHeld_ carries the held press
 * buttons from one message to the next.
 */
#include "game/replayplayback.h"

#include "gui/messages.h"
#include "gui/screenmanager.h"

namespace {

// The window message a recorded event stands for.
GuiMessage messageOf(const ReplayEvent& e, uint32_t& buttonsHeld) {
    GuiMessage m;
    const int32_t point = packPoint(e.x, e.y);
    const bool left = e.button == PointerButton::Left;
    const uint32_t flag = left ? MK_LBUTTON : MK_RBUTTON;
    switch (e.kind) {
    case ReplayEventKind::Press:
        // The bit is set before wParam is built, so a press reports its own button held; a release
        // clears it first, so it no longer does.
        buttonsHeld |= flag;
        m.id = left ? (e.doubleClick ? GM_LBUTTONDBLCLK : GM_LBUTTONDOWN)
                    : (e.doubleClick ? GM_RBUTTONDBLCLK : GM_RBUTTONDOWN);
        m.wParam = buttonsHeld;
        m.lParam = point;
        break;
    case ReplayEventKind::Release:
        buttonsHeld &= ~flag;
        m.id = left ? GM_LBUTTONUP : GM_RBUTTONUP;
        m.wParam = buttonsHeld;
        m.lParam = point;
        break;
    case ReplayEventKind::Move:
        m.id = GM_MOUSEMOVE;
        // A move takes its held buttons from the event itself, not from buttonsHeld.
        m.wParam = ((e.buttons & 1) ? MK_LBUTTON : 0) | ((e.buttons & 2) ? MK_RBUTTON : 0);
        m.lParam = point;
        break;
    case ReplayEventKind::KeyDown:
        m.id = GM_KEYDOWN;
        m.wParam = e.key;
        m.lParam = 1 | (e.repeat ? kKeyWasDown : 0) | (e.shift ? kKeyShiftHeld : 0);
        break;
    case ReplayEventKind::KeyUp:
        m.id = GM_KEYUP;
        m.wParam = e.key;
        m.lParam = 1 | kKeyWasDown | kKeyGoingUp;
        break;
    case ReplayEventKind::Char:
        m.id = GM_CHAR;
        m.wParam = e.ch;
        m.lParam = 1;
        break;
    }
    return m;
}

} // namespace

void ReplayPlayback::deliverUpTo(uint32_t step, ScreenManager& manager) {
    // Events are in step order, so the loop stops at the first later one; after deliverUpTo(3), a
    // call with 5 hands over steps 4 and 5.
    while (next_ < replay_.events.size() && replay_.events[next_].step <= step) {
        const GuiMessage m = messageOf(replay_.events[next_++], buttonsHeld_);
        manager.handleMessage(m.id, m.wParam, m.lParam);
    }
}
