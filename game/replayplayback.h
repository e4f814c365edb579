// Playing a replay's input back: each recorded event turned into the window message it came
// from and handed to the screen manager on its own logic step, as the player's input was.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/replayfile.h"

class ScreenManager;

class ReplayPlayback {
public:
    explicit ReplayPlayback(Replay replay) : replay_(std::move(replay)) {}

    const Replay& replay() const { return replay_; }
    // Hands the manager every event of replay steps up to `step`.
    void deliverUpTo(uint32_t step, ScreenManager& manager);
    bool allDelivered() const { return next_ == replay_.events.size(); }

private:
    Replay replay_;
    size_t next_ = 0;
    uint32_t buttonsHeld_ = 0;
};
