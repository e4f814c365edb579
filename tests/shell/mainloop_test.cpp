#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "gui/messages.h"
#include "platform/video.h"
#include "shell/mainloop.h"

namespace {

using Event = platform::Event;
using Type = Event::Type;

class CountingTarget : public FrameTarget {
public:
    int steps = 0, frames = 0;
    int quitAtStep = 0;
    bool exists() const override { return true; }
    ScreenResult update(int) override {
        return ++steps == quitAtStep ? ScreenResult::Quit : ScreenResult::Continue;
    }
    void clear() override {}
    void drawAndPresent() override { ++frames; }
};

class RecordingHost : public LoopHost {
public:
    std::vector<GuiMessage> messages;
    int toggles = 0;
    std::vector<bool> activity;
    void forwardMessage(const GuiMessage& m) override { messages.push_back(m); }
    void toggleFullScreen() override { ++toggles; }
    void activityChanged(bool active) override { activity.push_back(active); }
    bool inPlay = false;
    bool gameInPlay() const override { return inPlay; }
};

struct LoopFixture : ::testing::Test {
    platform::HeadlessWindow window;
    CountingTarget target;
    RecordingHost host;
    MainLoop loop{window, target, host, window.ticks()};

    Event event(Type type, int key = 0, bool alt = false) {
        Event e;
        e.type = type;
        e.key = key;
        e.alt = alt;
        return e;
    }
    // Passes until the queue is empty and one frame has run.
    void runFrame() {
        const int before = target.frames;
        for (int i = 0; i < 100 && target.frames == before && loop.running(); ++i) loop.pass();
    }
};

TEST_F(LoopFixture, AltEnterTogglesOnlyOnReleaseWithAlt) {
    struct Case {
        Type type;
        int key;
        bool alt;
        int toggles;
        bool reachesScreens;
    } cases[] = {
        {Type::KeyUp, VK_RETURN, true, 1, false},
        {Type::KeyDown, VK_RETURN, true, 0, false}, // the press does nothing
        {Type::KeyUp, VK_RETURN, false, 0, true},   // plain Enter is the screens' key
        {Type::KeyDown, VK_RETURN, false, 0, true},
        {Type::KeyUp, 'A', true, 0, false},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        host.toggles = 0;
        window.queueEvent(event(c.type, c.key, c.alt));
        EXPECT_TRUE(loop.pass());
        EXPECT_EQ(host.toggles, c.toggles) << int(c.type) << " key " << c.key << " alt " << c.alt;
        EXPECT_EQ(!host.messages.empty(), c.reachesScreens) << int(c.type) << " key " << c.key;
    }
}

// A key and the character it makes: with Alt held, the control character of Enter or
// Backspace is a system character that neither the history nor the screens may see.
TEST_F(LoopFixture, ControlCharactersOfAltKeysStayWithTheSystem) {
    struct Case {
        int key;
        bool alt;
        uint8_t ch;
        bool charReachesScreens;
    } cases[] = {
        {VK_RETURN, true, 13, false}, {VK_BACK, true, 8, false}, {VK_RETURN, false, 13, true},
        {'A', true, 'a', true}, // a printable character (AltGr layouts type with Alt)
        {'A', false, 'a', true},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        window.queueEvent(event(Type::KeyDown, c.key, c.alt));
        Event typed = event(Type::Char);
        typed.ch = c.ch;
        window.queueEvent(typed);
        loop.pass();
        loop.pass();
        bool sawChar = false;
        for (const GuiMessage& m : host.messages) sawChar = sawChar || m.id == GM_CHAR;
        EXPECT_EQ(sawChar, c.charReachesScreens) << "key " << c.key << " alt " << c.alt;
    }
}

TEST_F(LoopFixture, MessagesComeBeforeTheFrame) {
    window.queueEvent(event(Type::KeyDown, 'X'));
    window.queueEvent(event(Type::KeyUp, 'X'));
    loop.pass();
    loop.pass();
    EXPECT_EQ(target.frames, 0);
    EXPECT_EQ(host.messages.size(), 2u);
    loop.pass();
    EXPECT_EQ(target.frames, 1);
}

TEST_F(LoopFixture, NothingRunsWhileInactiveAndTheFirstFrameBackIsClamped) {
    struct Case {
        Type pause, resume;
        bool forwarded; // activation changes also reach the screens
    } cases[] = {
        {Type::Minimise, Type::Restore, false},
        {Type::Deactivate, Type::Activate, true},
    };
    for (const Case& c : cases) {
        runFrame();
        host.messages.clear();
        window.queueEvent(event(c.pause));
        loop.pass();
        EXPECT_FALSE(loop.active());
        const int steps = target.steps, frames = target.frames;
        // Ten seconds in the background: the loop only waits.
        for (int i = 0; i < 100; ++i) {
            EXPECT_TRUE(loop.pass());
            window.advanceClock(100000);
        }
        EXPECT_EQ(target.steps, steps);
        EXPECT_EQ(target.frames, frames);

        window.queueEvent(event(c.resume));
        runFrame();
        EXPECT_TRUE(loop.active());
        EXPECT_EQ(target.steps - steps, 5) << "at most 100 ms of game time after a pause";
        EXPECT_EQ(target.frames, frames + 1);
        EXPECT_EQ(host.messages.size(), c.forwarded ? 2u : 0u);
    }
}

// The shell pauses the sound on each change: focus and minimising overlap, but the game goes
// into the background once and comes back once.
TEST_F(LoopFixture, TheHostHearsOfEachChangeOfActivityOnce) {
    const Type events[] = {Type::Deactivate, Type::Minimise, Type::Restore,    Type::Activate,
                           Type::Minimise,   Type::Activate, Type::Deactivate, Type::Deactivate};
    for (Type type : events) {
        window.queueEvent(event(type));
        loop.pass();
    }
    EXPECT_EQ(host.activity, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(LoopFixture, CloseEndsTheLoop) {
    window.queueEvent(event(Type::Close));
    EXPECT_FALSE(loop.pass());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].id, GM_CLOSE);
    EXPECT_FALSE(loop.pass());
    EXPECT_EQ(target.frames, 0);
}

TEST_F(LoopFixture, ALostDisplayEndsTheLoopBeforeAnythingElse) {
    window.queueEvent(event(Type::KeyDown, 'A'));
    window.advanceClock(60000);
    window.loseDisplay();
    EXPECT_FALSE(loop.pass());
    EXPECT_FALSE(loop.running());
    EXPECT_TRUE(host.messages.empty()) << "nothing more is read from a display that has gone";
    EXPECT_EQ(target.steps + target.frames, 0);
}

TEST_F(LoopFixture, QuitFromALogicStepEndsTheLoopWithoutDrawing) {
    target.quitAtStep = 2;
    window.advanceClock(60000); // three steps due
    EXPECT_FALSE(loop.pass());
    EXPECT_EQ(target.steps, 2);
    EXPECT_EQ(target.frames, 0);
    EXPECT_FALSE(loop.running());
}

// A window on the virtual clock that counts how the loop spends its time between frames, and
// passes for a desktop window (where the loop rests) unless told otherwise.
class PacedWindow : public platform::HeadlessWindow {
public:
    std::vector<int> waits; // each wait's time-out in ms
    int sleeps = 0;
    bool desktop = true;
    bool headless() const override { return !desktop; }
    void waitEvent(int timeoutMs) override {
        waits.push_back(timeoutMs);
        HeadlessWindow::waitEvent(timeoutMs);
    }
    void sleep(int milliseconds) override {
        ++sleeps;
        HeadlessWindow::sleep(milliseconds);
    }
};

// Draws a real picture into the window: a grey that changes every `changeEvery` steps (as a
// menu with one slow animation would), or never when it is 0.
class PictureTarget : public FrameTarget {
public:
    explicit PictureTarget(platform::Window& window) : window_(window) {}
    int steps = 0, draws = 0;
    int changeEvery = 5;
    bool exists() const override { return true; }
    ScreenResult update(int) override {
        ++steps;
        return ScreenResult::Continue;
    }
    void clear() override {}
    void drawAndPresent() override {
        ++draws;
        const int shade = changeEvery ? steps / changeEvery + 1 : 1;
        std::fill(pixels_.begin(), pixels_.end(), static_cast<uint16_t>(0x0841 * shade));
        window_.present(pixels_.data(), platform::kFrameWidth, platform::kFrameHeight,
                        platform::kFrameWidth * 2);
    }

private:
    platform::Window& window_;
    std::vector<uint16_t> pixels_ = std::vector<uint16_t>(platform::kFrameWidth * platform::kFrameHeight);
};

struct PacingFixture : ::testing::Test {
    PacedWindow window;
    PictureTarget target{window};
    RecordingHost host;
    MainLoop loop{window, target, host, window.ticks()};

    int64_t nowMs() { return window.ticks() / 1000; }
    // Passes until the virtual clock reaches `ms`; the number of passes.
    int runUntil(int64_t ms) {
        int passes = 0;
        while (nowMs() < ms && passes < 100000 && loop.pass()) ++passes;
        return passes;
    }
};

TEST_F(PacingFixture, AVirtualSecondIsFiftyStepsWithWaitsBetweenThem) {
    const int passes = runUntil(1000);
    loop.pass(); // the frame due at exactly one second
    EXPECT_EQ(target.steps, 50);
    EXPECT_EQ(target.draws, 51) << "the first frame at once, then one per step";
    EXPECT_EQ(window.framesPresented(), 11) << "only pictures that changed reach the window";
    EXPECT_EQ(window.waits, std::vector<int>(50, 20)) << "one wait for the whole step, no spinning";
    EXPECT_EQ(window.sleeps, 0);
    EXPECT_EQ(passes, 100);
}

TEST_F(PacingFixture, AStallCatchesUpFiveStepsInOneFrameAndCarriesTheRest) {
    loop.pass(); // the first frame
    window.advanceClock(250000);
    loop.pass();
    EXPECT_EQ(target.steps, 5) << "100 ms at most per frame";
    EXPECT_EQ(target.draws, 2) << "five steps, one picture";

    // 30 ms late: one step, and the 10 ms left over shorten the next wait.
    window.advanceClock(30000);
    loop.pass();
    EXPECT_EQ(target.steps, 6);
    loop.pass();
    EXPECT_EQ(window.waits, std::vector<int>{10});
    loop.pass();
    EXPECT_EQ(target.steps, 7);
    EXPECT_EQ(nowMs(), 290);
}

TEST_F(PacingFixture, AnEventEndsTheWaitAndTheStepKeepsItsTime) {
    loop.pass();
    window.advanceClock(7000);
    Event key;
    key.type = Type::KeyDown;
    key.key = 'X';
    window.queueEvent(key);
    loop.pass();
    ASSERT_EQ(host.messages.size(), 1u) << "handled at once";
    EXPECT_EQ(nowMs(), 7);
    loop.pass();
    EXPECT_EQ(window.waits, std::vector<int>{13}) << "the step is still due 20 ms after the last";
    loop.pass();
    EXPECT_EQ(target.steps, 1);
    EXPECT_EQ(nowMs(), 20);
}

TEST_F(PacingFixture, AScreenAtRestWakesEveryFourStepsUntilSomethingHappens) {
    target.changeEvery = 0;
    runUntil(1000);
    loop.pass();
    EXPECT_EQ(target.draws, 51) << "the first second at full rate";
    EXPECT_EQ(window.framesPresented(), 1);

    // At rest: one wake-up and one picture per four steps, and game time keeps pace.
    window.waits.clear();
    runUntil(2000);
    loop.pass();
    EXPECT_EQ(window.waits, std::vector<int>(13, 80));
    EXPECT_EQ(target.steps, 2040 / 20);
    EXPECT_EQ(target.draws, 51 + 13);

    // A key 30 ms into a rest: handled at once, then the step already due runs and is drawn
    // without a wait, and every step after it again.
    window.waits.clear();
    window.advanceClock(30000);
    Event key;
    key.type = Type::KeyDown;
    key.key = 'X';
    window.queueEvent(key);
    loop.pass();
    loop.pass();
    EXPECT_TRUE(window.waits.empty());
    EXPECT_EQ(target.steps, 2060 / 20);
    EXPECT_EQ(target.draws, 51 + 13 + 1);
    runUntil(2200);
    loop.pass();
    EXPECT_EQ(window.waits, (std::vector<int>{10, 20, 20, 20, 20, 20, 20}));

    // A picture that starts changing by itself while at rest: seen at the next frame, then
    // drawn every step.
    runUntil(4000);
    loop.pass();
    target.changeEvery = 1;
    window.waits.clear();
    const int shown = window.framesPresented();
    runUntil(4200);
    loop.pass();
    ASSERT_GE(window.waits.size(), 2u);
    EXPECT_EQ(window.waits[0], 80);
    EXPECT_EQ(std::vector<int>(window.waits.begin() + 1, window.waits.end()),
              std::vector<int>(window.waits.size() - 1, 20));
    EXPECT_EQ(window.framesPresented() - shown, static_cast<int>(window.waits.size()));
}

TEST_F(PacingFixture, AMenuLeftAloneShowsOneStepInFewUntilTouched) {
    target.changeEvery = 1; // confetti: a new picture every step
    runUntil(3000);
    loop.pass();
    const int steps = target.steps, draws = target.draws;
    const int period = 20 * MainLoop::kCalmSteps;
    window.waits.clear();
    runUntil(3000 + 15 * period);
    loop.pass();
    EXPECT_EQ(window.waits, std::vector<int>(15, period));
    EXPECT_EQ(target.steps - steps, MainLoop::kCalmSteps * (target.draws - draws)) << "several steps a frame";
    EXPECT_NEAR(target.steps, nowMs() / 20, 1) << "game time keeps its pace";

    // A touch: the step due runs at once, and every step is shown again.
    window.advanceClock(10000); // 10 ms into a step
    const int64_t touched = nowMs();
    Event move;
    move.type = Type::MouseMove;
    window.queueEvent(move);
    loop.pass();
    window.waits.clear();
    runUntil(touched + 490);
    std::vector<int> wanted(25, 20); // 10 + 24 x 20 = 490 ms
    wanted[0] = 10;                  // the rest of the step already begun
    EXPECT_EQ(window.waits, wanted);

    // Play on the board is shown every step, touched or not.
    host.inPlay = true;
    runUntil(9000);
    window.waits.clear();
    runUntil(9500);
    EXPECT_EQ(window.waits, std::vector<int>(25, 20));
}

// Virtual time costs nothing to wait for, and scripted runs keep one frame per step.
TEST_F(PacingFixture, AHeadlessWindowNeverRests) {
    window.desktop = false;
    target.changeEvery = 0;
    runUntil(3000);
    loop.pass();
    EXPECT_EQ(window.waits, std::vector<int>(150, 20));
    EXPECT_EQ(target.draws, 151);
}

// A page's loop runs on the browser's animation frames (about 60 a second) and may never block:
// the same steps, rest and catch-up rules as the desktop, with the waits left to the browser.
TEST_F(PacingFixture, AnimationFramesRunTheSameStepsWithoutEverWaiting) {
    target.changeEvery = 1;
    const auto animate = [&](int64_t untilMs) {
        int frames = 0;
        for (int i = 0; nowMs() < untilMs && frames < 100000; ++i, ++frames) {
            ASSERT_TRUE(loop.animationFrame());
            window.advanceClock(i % 3 == 2 ? 16666 : 16667);
        }
    };
    animate(1000);
    EXPECT_TRUE(window.waits.empty()) << "the page's loop never blocks";
    EXPECT_EQ(target.steps, 49) << "20 ms steps, whatever the frame rate";
    EXPECT_EQ(target.draws, 50) << "the first frame at once, then one per due step";

    // Every queued event in one animation frame, before the frame's step.
    for (const int key : {'A', 'B', 'C'}) {
        Event down;
        down.type = Type::KeyDown;
        down.key = key;
        window.queueEvent(down);
    }
    int steps = target.steps;
    window.advanceClock(20000);
    ASSERT_TRUE(loop.animationFrame());
    EXPECT_EQ(host.messages.size(), 3u);
    EXPECT_GE(target.steps, steps + 1);

    // A hidden page gets no frames; back after a long pause, the first frame is clamped as a
    // stall is. An inactive game runs nothing, however often it is asked.
    steps = target.steps;
    window.advanceClock(5000000);
    ASSERT_TRUE(loop.animationFrame());
    EXPECT_EQ(target.steps, steps + 5);
    Event hidden;
    hidden.type = Type::Minimise;
    window.queueEvent(hidden);
    for (int i = 0; i < 10; ++i) {
        window.advanceClock(20000);
        ASSERT_TRUE(loop.animationFrame());
    }
    EXPECT_EQ(target.steps, steps + 5);
    EXPECT_TRUE(window.waits.empty());

    Event close;
    close.type = Type::Close;
    window.queueEvent(close);
    EXPECT_FALSE(loop.animationFrame());
}

} // namespace
