#include "shell/mainloop.h"

#include "gui/messages.h"
#include "platform/video.h"

namespace {

float millisecondsPerTick(platform::Window& window) {
    const int64_t perSecond = window.ticksPerSecond();
    return perSecond > 0 ? 1000.0f / static_cast<float>(perSecond) : 1.0f;
}

} // namespace

MainLoop::MainLoop(platform::Window& window, FrameTarget& target, LoopHost& host, int64_t startCounter)
    : window_(window), target_(target), host_(host), clock_(millisecondsPerTick(window), startCounter) {}

void MainLoop::dispatch(const platform::Event& event) {
    using Type = platform::Event::Type;
    switch (event.type) {
    case Type::Minimise: active_ = false; return;
    case Type::Restore: active_ = true; return;
    case Type::Activate: active_ = true; break;
    case Type::Deactivate: active_ = false; break;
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

bool MainLoop::pass() {
    if (!running_) return false;
    host_.beforePass();
    platform::Event event;
    if (window_.pollEvent(event)) {
        dispatch(event);
        return running_;
    }
    if (!active_) {
        window_.waitEvent(kInactiveWaitMs);
        return running_;
    }
    if (clock_.frameStep(window_.ticks(), target_) == ScreenResult::Quit) {
        running_ = false;
        return false;
    }
    window_.sleep(1);
    host_.afterFrame();
    return running_;
}

void MainLoop::run() {
    while (pass()) {}
}
