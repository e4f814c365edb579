// The fixed-step frame clock: real time in, whole 20 ms logic steps out, at most five per
// frame (a stall slows the game down instead of jumping), the remainder carried over.
#pragma once
#include <cstdint>

#include "gui/element.h"

constexpr int kLogicStepMs = 20;
constexpr float kMaxFrameMs = 100.0f;

// What one frame drives: the screen manager's logic and drawing, and the display.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual bool exists() const = 0;                // false once there is no screen manager
    virtual ScreenResult update(int elapsedMs) = 0; // Quit closes the program
    virtual void clear() = 0;                       // opaque black over the whole back buffer
    virtual void drawAndPresent() = 0;
};

class FrameClock {
public:
    // msPerTick converts the platform counter's ticks to milliseconds.
    FrameClock(float msPerTick, int64_t startCounter) : msPerTick_(msPerTick), lastCounter_(startCounter) {}

    // Restarts the measurement (after a pause), keeping the accumulated remainder.
    void resetCounter(int64_t counter) { lastCounter_ = counter; }

    // One frame at counter value `now`: Quit when the program must close (a step asked for it, or
    // the screen manager is gone).
    ScreenResult frameStep(int64_t now, FrameTarget& target);

    // Whole milliseconds from counter value `now` until a frame would run `steps` logic steps
    // (at most five); 0 when they are due. Rounded up, so that waiting that long never wakes
    // early.
    int msUntilSteps(int64_t now, int steps) const;

    float accumulator() const { return accumulator_; }

private:
    float elapsedSince(int64_t now) const;

    float msPerTick_;
    int64_t lastCounter_;
    float accumulator_ = 0.0f;
};
