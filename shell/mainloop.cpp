#include "shell/mainloop.h"

#include <algorithm>

#include "gui/messages.h"
#include "platform/video.h"

namespace {

float millisecondsPerTick(platform::Window& window) {
    const int64_t perSecond = window.ticksPerSecond();
    return perSecond > 0 ? 1000.0f / static_cast<float>(perSecond) : 1.0f;
}

} // namespace

MainLoop::MainLoop(platform::Window& window, FrameTarget& target, LoopHost& host, int64_t startCounter)
    : window_(window), target_(target), host_(host), clock_(millisecondsPerTick(window), startCounter),
      lastEventTicks_(startCounter) {}

void MainLoop::dispatch(const platform::Event& event) {
    using Type = platform::Event::Type;
    // Anything the player does may change the picture: draw every frame again.
    unchangedFrames_ = 0;
    lastEventTicks_ = window_.ticks();
    switch (event.type) {
    case Type::Minimise: setActive(false); return;
    case Type::Restore: setActive(true); return;
    case Type::Activate: setActive(true); break;
    case Type::Deactivate: setActive(false); break;
    case Type::KeyDown:
    case Type::KeyUp:
        // Keys with Alt held are system keys: the screens never see them, and Enter released
        // with Alt switches between the window and full screen.
        systemKey_ = event.alt;
        if (event.alt) {
            if (event.type == Type::KeyUp && event.key == VK_RETURN) host_.toggleFullScreen();
            return;
        }
        break;
    case Type::Char:
        // The control character a system key makes (Enter, Backspace, Escape with Alt) is a
        // system character: it reaches neither the typed-key history nor the screens.
        if (systemKey_ && event.ch < 32) return;
        break;
    default: break;
    }
    GuiMessage message;
    if (toGuiMessage(event, message)) host_.forwardMessage(message);
    if (event.type == Type::Close) running_ = false;
}

void MainLoop::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    host_.activityChanged(active);
}

bool MainLoop::beginPass() {
    // Without a display nothing more can be shown or asked: the game ends in order.
    if (window_.displayLost()) running_ = false;
    if (!running_) return false;
    host_.beforePass();
    return true;
}

int MainLoop::msUntilFrame(int64_t now) const {
    if (!framed_) return 0;
    // A frame with no step would draw the picture shown already: wait for the step instead,
    // which an event cuts short. Only the first frame runs at once, to show something. A
    // screen at rest waits for several steps and runs them in one frame (the catch-up a
    // stall gets), since every wake-up costs: whatever changes it by itself shows within
    // those steps, and any event ends the wait at once.
    const bool desktop = !window_.headless();
    const bool resting = unchangedFrames_ >= kRestAfterFrames && desktop;
    const bool calm = desktop && !host_.gameInPlay() &&
                      (now - lastEventTicks_) * 1000 >= int64_t{kCalmAfterMs} * window_.ticksPerSecond();
    const int steps = resting ? kRestSteps : calm ? kCalmSteps : 1;
    return clock_.msUntilSteps(now, steps);
}

bool MainLoop::runFrame(int64_t now) {
    framed_ = true;
    const int shownBefore = window_.framesPresented();
    if (clock_.frameStep(now, target_) == ScreenResult::Quit) {
        running_ = false;
        return false;
    }
    const bool unchanged = window_.framesPresented() == shownBefore;
    unchangedFrames_ = unchanged ? std::min(unchangedFrames_ + 1, kRestAfterFrames) : 0;
    host_.afterFrame();
    return running_;
}

bool MainLoop::pass() {
    if (!beginPass()) return false;
    platform::Event event;
    if (window_.pollEvent(event)) {
        dispatch(event);
        return running_;
    }
    if (!active_) {
        window_.waitEvent(kInactiveWaitMs);
        return running_;
    }
    const int64_t now = window_.ticks();
    if (const int waitMs = msUntilFrame(now); waitMs > 0) {
        window_.waitEvent(waitMs);
        return running_;
    }
    return runFrame(now);
}

bool MainLoop::animationFrame() {
    if (!beginPass()) return false;
    platform::Event event;
    while (running_ && window_.pollEvent(event)) dispatch(event);
    if (!running_ || !active_) return running_;
    const int64_t now = window_.ticks();
    return msUntilFrame(now) > 0 ? running_ : runFrame(now);
}

void MainLoop::run() {
    while (pass()) {}
}
