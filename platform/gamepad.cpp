/*
 * Turns pad buttons and stick positions into keyboard-style key events through one table and a
 * list of held keys. A press adds a Held entry and emits KeyDown (plus a Char for control keys); a
 * release removes it and emits KeyUp. repeat walks the same list to emit auto-repeats of held
 * directions, and msToRepeat tells the caller how long it may wait for the next one. Each held key
 * is identified by its pad and its source (a button or the stick), and at most one entry exists
 * per pair.
 */
#include "platform/gamepad.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

// Windows virtual-key codes of the keys that pads stand in for.
constexpr int kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B;
constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;

struct PadKey {
    PadButton button;
    int vk;
    bool shift;
    bool repeats; // a direction: held, it repeats
};

// Y and Back stay free.
constexpr PadKey kPadKeys[] = {
    {PadButton::A, kReturn, false, false},
    {PadButton::B, kEscape, false, false},
    {PadButton::Start, kEscape, false, false}, // the in-game menu
    {PadButton::X, 'W', false, false},         // the magic wand
    {PadButton::LeftShoulder, kTab, true, false},
    {PadButton::RightShoulder, kTab, false, false},
    {PadButton::DpadUp, kUp, false, true},
    {PadButton::DpadDown, kDown, false, true},
    {PadButton::DpadLeft, kLeft, false, true},
    {PadButton::DpadRight, kRight, false, true},
};

// Null for buttons without a table entry (Y, Back), which button then ignores.
const PadKey* keyOf(PadButton button) {
    for (const PadKey& k : kPadKeys)
        if (k.button == button) return &k;
    return nullptr;
}

// The arrow a stick position asks for, 0 for none: the stronger axis decides. `held` is the
// stick's arrow so far, which stays until its axis falls below the release threshold.
int stickArrow(int x, int y, int held) {
    const int ax = std::abs(x), ay = std::abs(y);
    if (std::max(ax, ay) >= PadKeys::kStickPress)
        return ax >= ay ? (x < 0 ? kLeft : kRight) : (y < 0 ? kUp : kDown);
    // Below the press threshold only the held arrow's own axis counts, signed towards it. Held
    // right at x = 12000 stays right (12000 >= 10000); at x = 9000 or x = -12000 it gives 0.
    const int along = held == kLeft ? -x : held == kRight ? x : held == kUp ? -y : held == kDown ? y : 0;
    return held != 0 && along >= PadKeys::kStickRelease ? held : 0;
}

} // namespace

// Shifted entries are skipped, so Tab gives RightShoulder and not LeftShoulder; Escape gives B,
// the first match, not Start.
bool padButtonFor(int vk, PadButton& out) {
    for (const PadKey& k : kPadKeys)
        if (k.vk == vk && !k.shift) {
            out = k.button;
            return true;
        }
    return false;
}

uint8_t controlCharacter(int vk) {
    return vk == kBack || vk == kTab || vk == kReturn || vk == kEscape ? static_cast<uint8_t>(vk) : 0;
}

void pushKeyEvents(std::deque<Event>& out, bool down, int vk, bool shift, bool repeat) {
    Event key;
    key.type = down ? Event::Type::KeyDown : Event::Type::KeyUp;
    key.key = vk;
    key.shift = shift;
    // A release never carries the repeat flag.
    key.repeat = down && repeat;
    out.push_back(key);
    if (down && controlCharacter(vk)) {
        Event ch;
        ch.type = Event::Type::Char;
        ch.ch = controlCharacter(vk);
        out.push_back(ch);
    }
}

PadKeys::Held* PadKeys::find(int pad, int source) {
    for (Held& h : held_)
        if (h.pad == pad && h.source == source) return &h;
    return nullptr;
}

void PadKeys::press(Held held, int64_t nowMs, std::deque<Event>& out) {
    // Any nextMs passed in is overwritten: the first repeat falls kRepeatDelayMs after the press.
    held.nextMs = nowMs + kRepeatDelayMs;
    held_.push_back(held);
    pushKeyEvents(out, true, held.vk, held.shift, false);
}

void PadKeys::release(int pad, int source, std::deque<Event>& out) {
    // The KeyUp uses the vk and shift stored at the press. A pair that is not held emits nothing.
    for (auto it = held_.begin(); it != held_.end(); ++it)
        if (it->pad == pad && it->source == source) {
            pushKeyEvents(out, false, it->vk, it->shift, false);
            held_.erase(it);
            return;
        }
}

void PadKeys::button(int pad, PadButton which, bool down, int64_t nowMs, std::deque<Event>& out) {
    const PadKey* key = keyOf(which);
    if (!key) return;
    const int source = static_cast<int>(which);
    if (!down) {
        release(pad, source, out);
        return;
    }
    // A press the pad already reported (a lost release) is not a second one.
    if (find(pad, source)) return;
    press({pad, source, key->vk, key->shift, key->repeats, 0}, nowMs, out);
}

void PadKeys::stick(int pad, int x, int y, int64_t nowMs, std::deque<Event>& out) {
    const Held* current = find(pad, kStick);
    const int before = current ? current->vk : 0;
    const int arrow = stickArrow(x, y, before);
    // No change, including none to none, emits nothing. Right to up gives KeyUp right, then
    // KeyDown up.
    if (arrow == before) return;
    if (before) release(pad, kStick, out);
    if (arrow) press({pad, kStick, arrow, false, true, 0}, nowMs, out);
}

void PadKeys::removed(int pad, std::deque<Event>& out) {
    // release erases entry i, so i advances only past entries of other pads.
    for (size_t i = 0; i < held_.size();)
        if (held_[i].pad == pad)
            release(pad, held_[i].source, out);
        else
            ++i;
}

void PadKeys::input(const Event& raw, int64_t nowMs, std::deque<Event>& out) {
    switch (raw.type) {
    case Event::Type::PadDown:
    // Raw window events carry no pad number, so all of them count as pad 0.
    case Event::Type::PadUp: button(0, raw.pad, raw.type == Event::Type::PadDown, nowMs, out); break;
    case Event::Type::PadStick: stick(0, raw.x, raw.y, nowMs, out); break;
    default: break;
    }
}

void PadKeys::repeat(int64_t nowMs, std::deque<Event>& out) {
    for (Held& h : held_)
        if (h.repeats && h.nextMs <= nowMs) {
            pushKeyEvents(out, true, h.vk, h.shift, true);
            // After a stall one repeat, not a burst of them.
            h.nextMs += kRepeatMs;
            // With nextMs 1000 and now 1500, one KeyDown is emitted and 1120 is still due, so
            // nextMs becomes 1620.
            if (h.nextMs <= nowMs) h.nextMs = nowMs + kRepeatMs;
        }
}

int64_t PadKeys::msToRepeat(int64_t nowMs) const {
    int64_t next = -1;
    // Only repeating entries count, so held buttons alone give -1; a repeat that is overdue gives
    // 0.
    for (const Held& h : held_)
        if (h.repeats) {
            const int64_t wait = std::max<int64_t>(h.nextMs - nowMs, 0);
            next = next < 0 ? wait : std::min(next, wait);
        }
    return next;
}

} // namespace platform
