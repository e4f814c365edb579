// The SDL side of game controllers, for the SDL window: opens each pad as it is plugged in (SDL
// reports pads already present as plugged in at start), closes it when it goes, and hands its
// buttons and left stick to PadKeys. Only this and video_sdl.cpp see SDL's pads.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/gamepad.h"

namespace platform {

class SdlPads {
public:
    SdlPads();
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // True when the event was a pad's (plugged in, removed, a button, an axis); the key events
    // it stands for go to `out`.
    bool translate(const SDL_Event& e, std::deque<Event>& out);
    // Repeats of held directions due now.
    void repeat(std::deque<Event>& out) { keys_.repeat(nowMs(), out); }
    // Milliseconds to the next repeat, or -1 when nothing is held.
    int64_t msToRepeat() const { return keys_.msToRepeat(nowMs()); }
    int padsOpen() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        int x, y; // the left stick
    };
    static int64_t nowMs() { return static_cast<int64_t>(SDL_GetTicks64()); }
    Pad* find(SDL_JoystickID id);
    void open(int deviceIndex);
    void close(SDL_JoystickID id, std::deque<Event>& out);

    bool initialised_ = false;
    std::vector<Pad> pads_;
    PadKeys keys_;
};

} // namespace platform
