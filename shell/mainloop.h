// The message loop: platform events always first, then one frame of the fixed-step clock
// while the game is active, run only when a logic step is due (and once at the start): in
// between, the loop waits for an event until the step's time. In a real window a screen at
// rest (the same picture for a second) wakes only every fourth step and runs the four in one
// frame, until an event arrives or the picture changes; a menu left alone for a few seconds
// (its confetti still falling) shows every second step. Minimised or in the background, no
// frame runs and no game time passes.
// Routes each event: activity and Alt+Enter stay here, the rest goes on to the GUI.
#pragma once
#include "shell/frameclock.h"

namespace platform {
class Window;
struct Event;
} // namespace platform
struct GuiMessage;

// What the loop hands on to the rest of the game.
class LoopHost {
public:
    virtual ~LoopHost() = default;
    // A message for the screen manager.
    virtual void forwardMessage(const GuiMessage& message) = 0;
    // Alt+Enter was released.
    virtual void toggleFullScreen() = 0;
    // Runs after every frame that did not end the program (scripted runs drive time here).
    virtual void afterFrame() {}
    // Runs once per loop pass before the queue is read (wake-up requests and the like).
    virtual void beforePass() {}
    // The game went into the background or was minimised (false), or came back (true).
    virtual void activityChanged(bool /*active*/) {}
    // Play runs on the board (every step is shown then, whoever touches the controls).
    virtual bool gameInPlay() const { return false; }
};

class MainLoop {
public:
    // The first frame measures its time from `startCounter` (a window tick count).
    MainLoop(platform::Window& window, FrameTarget& target, LoopHost& host, int64_t startCounter);

    // One pass: a pending event; else, while inactive, a wait; else one frame when a logic
    // step is due, or a wait for an event until it is. False once the loop has ended (a close
    // event, or a frame asking to close).
    bool pass();
    void run();
    // One animation frame of a page, which must never block: every pending event, then a frame
    // when a logic step is due. False once the loop has ended.
    bool animationFrame();
    // Ends the loop after the current pass.
    void stop() { running_ = false; }

    bool active() const { return active_; }
    bool running() const { return running_; }

    // How long an inactive pass blocks for an event at most.
    static constexpr int kInactiveWaitMs = 100;
    // Frames in a row that showed nothing new before the screen counts as at rest...
    static constexpr int kRestAfterFrames = 50;
    // ...and then the steps one frame waits for and runs: below the five a frame may run, so
    // that a late wake-up still counts in full.
    static constexpr int kRestSteps = 4;
    // A menu nobody has touched for this long is calm: its animations keep their pace, shown
    // every kCalmSteps steps, until the next event. Its never-ending confetti would otherwise
    // keep the processor (and the fan) busy while the player is away.
    static constexpr int kCalmAfterMs = 3000;
    static constexpr int kCalmSteps = 3;

private:
    // False once the loop has ended.
    bool beginPass();
    // Milliseconds from `now` until the next frame is due (0: now).
    int msUntilFrame(int64_t now) const;
    // Runs one frame at `now`; false once the loop has ended.
    bool runFrame(int64_t now);
    void dispatch(const platform::Event& event);
    // The host hears of every change.
    void setActive(bool active);

    platform::Window& window_;
    FrameTarget& target_;
    LoopHost& host_;
    FrameClock clock_;
    bool active_ = true;
    bool framed_ = false;     // the first frame has run
    int unchangedFrames_ = 0; // frames in a row that showed nothing new, up to the limit
    int64_t lastEventTicks_;  // when the last event arrived (the start before any)
    bool systemKey_ = false;  // the last key came with Alt held
    bool running_ = true;
};
