#include "shell/frameclock.h"

#include <cmath>

float FrameClock::elapsedSince(int64_t now) const {
    const float elapsed = static_cast<float>(now - lastCounter_) * msPerTick_;
    return elapsed > kMaxFrameMs ? kMaxFrameMs : elapsed;
}

ScreenResult FrameClock::frameStep(int64_t now, FrameTarget& target) {
    const float elapsed = elapsedSince(now);
    lastCounter_ = now;
    accumulator_ += elapsed;

    target.clear();
    while (accumulator_ >= static_cast<float>(kLogicStepMs)) {
        // A quit request ends the frame at once: the step stays in the accumulator and
        // nothing is drawn.
        if (target.exists() && target.update(kLogicStepMs) == ScreenResult::Quit) return ScreenResult::Quit;
        accumulator_ -= static_cast<float>(kLogicStepMs);
    }
    if (!target.exists()) return ScreenResult::Quit;
    target.drawAndPresent();
    return ScreenResult::Continue;
}

int FrameClock::msUntilSteps(int64_t now, int steps) const {
    // The same float sum frameStep makes, so "due" here means the steps run there.
    const float wanted = static_cast<float>(steps * kLogicStepMs);
    const float pending = accumulator_ + elapsedSince(now);
    if (pending >= wanted) return 0;
    return static_cast<int>(std::ceil(wanted - pending));
}
