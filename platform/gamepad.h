// Game controllers as keys: one table turns pad buttons and the left stick into the key events
// the keyboard gives (the d-pad and the stick as the arrows, with a dead zone and our own
// repeat; A as Enter, B and Start as Escape, X as the wand key W, the shoulders as Shift+Tab and
// Tab), so the game sees one input path. Both window backends feed it; no SDL here.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/event.h"

namespace platform {

// The character Windows sends with a key press (Backspace, Tab, Enter, Escape); 0 for others.
uint8_t controlCharacter(int vk);
// A key press or release as the keyboard gives it: the key event, then for a press of a
// control key its character.
void pushKeyEvents(std::deque<Event>& out, bool down, int vk, bool shift, bool repeat);

// The first pad button that gives the key (without Shift); false when none does.
bool padButtonFor(int vk, PadButton& out);

class PadKeys {
public:
    // Of 32767: the stick counts as pushed beyond kStickPress on its stronger axis and as let
    // go below kStickRelease, so a stick resting near the edge does not chatter.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 10000;
    // A held direction repeats as a held arrow key does.
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatMs = 120;

    // Pads are told apart by any number the caller chooses (SDL's instance ids).
    void button(int pad, PadButton which, bool down, int64_t nowMs, std::deque<Event>& out);
    // The left stick now stands at (x, y), each -32768 ... 32767, y growing downwards.
    void stick(int pad, int x, int y, int64_t nowMs, std::deque<Event>& out);
    // The pad is gone: every key it held goes up.
    void removed(int pad, std::deque<Event>& out);
    // A window queue's raw pad event (PadDown, PadUp, PadStick), as pad 0.
    void input(const Event& raw, int64_t nowMs, std::deque<Event>& out);

    // The repeats of held directions due by nowMs.
    void repeat(int64_t nowMs, std::deque<Event>& out);
    // Milliseconds from nowMs to the next repeat (0 when one is due), or -1 when none.
    int64_t msToRepeat(int64_t nowMs) const;

private:
    static constexpr int kStick = -1; // the source of a stick direction

    struct Held {
        int pad;
        int source; // a PadButton, or kStick
        int vk;
        bool shift;
        bool repeats;
        int64_t nextMs;
    };
    Held* find(int pad, int source);
    void press(Held held, int64_t nowMs, std::deque<Event>& out);
    void release(int pad, int source, std::deque<Event>& out);

    std::vector<Held> held_;
};

} // namespace platform
