#include "shell/frameclock.h"

ScreenResult FrameClock::frameStep(int64_t now, FrameTarget& target) {
    float elapsed = static_cast<float>(now - lastCounter_) * msPerTick_;
    if (elapsed > kMaxFrameMs) elapsed = kMaxFrameMs;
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
