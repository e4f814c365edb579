#include "shell/frameclock.h"

#include <cmath>

float FrameClock::elapsedSince(int64_t now) const {
    const float elapsed = static_cast<float>(now - lastCounter_) * msPerTick_;
    return elapsed > kMaxFrameMs ? kMaxFrameMs : elapsed;
}

ScreenResult FrameClock::frameStep(int64_t now, FrameTarget& target, bool draw) {
    const float elapsed = elapsedSince(now);
    lastCounter_ = now;
    accumulator_ += elapsed;

    if (draw) target.clear();
    while (accumulator_ >= static_cast<float>(kLogicStepMs)) {
        // A quit request ends the frame at once: the step stays in the accumulator and
        // nothing is drawn.
        if (target.exists() && target.update(kLogicStepMs) == ScreenResult::Quit) return ScreenResult::Quit;
        accumulator_ -= static_cast<float>(kLogicStepMs);
    }
    if (!target.exists()) return ScreenResult::Quit;
    if (draw) target.drawAndPresent();
    return ScreenResult::Continue;
}

int FrameClock::msUntilStep(int64_t now) const {
    // The same float sum frameStep makes, so "due" here means a step runs there.
    const float pending = accumulator_ + elapsedSince(now);
    if (pending >= static_cast<float>(kLogicStepMs)) return 0;
    return static_cast<int>(std::ceil(static_cast<float>(kLogicStepMs) - pending));
}
