#include <string>

#include <gtest/gtest.h>

#include "shell/frameclock.h"

namespace {

// Records what a frame did, and asks to quit at a chosen step.
class RecordingTarget : public FrameTarget {
public:
    bool managerExists = true;
    int quitAtStep = 0; // 1-based; 0 never
    int steps = 0;
    std::string trace;

    bool exists() const override { return managerExists; }
    ScreenResult update(int elapsedMs) override {
        EXPECT_EQ(elapsedMs, 20);
        ++steps;
        trace += 'u';
        return steps == quitAtStep ? ScreenResult::Quit : ScreenResult::Continue;
    }
    void clear() override { trace += 'c'; }
    void drawAndPresent() override { trace += 'd'; }
};

// Counter ticks are microseconds here.
constexpr float kMsPerTick = 0.001f;
int64_t ticks(double ms) { return static_cast<int64_t>(ms * 1000.0 + 0.5); }

TEST(FrameClock, StepsAndCarryOver) {
    struct Case {
        double elapsedMs;
        int steps;
        float carried;
    } cases[] = {
        {250.0, 5, 0.0f},                   // clamped to 100 ms
        {100.0, 5, 0.0f},                   // exactly 100 is not reduced
        {39.9, 1, 19.9f}, {19.0, 0, 19.0f}, // no step, but the frame still clears, draws and presents
        {20.0, 1, 0.0f},
    };
    for (const Case& c : cases) {
        FrameClock clock(kMsPerTick, 0);
        RecordingTarget target;
        EXPECT_EQ(clock.frameStep(ticks(c.elapsedMs), target), ScreenResult::Continue) << c.elapsedMs;
        EXPECT_EQ(target.steps, c.steps) << c.elapsedMs;
        EXPECT_NEAR(clock.accumulator(), c.carried, 1e-3) << c.elapsedMs;
        EXPECT_EQ(target.trace, "c" + std::string(c.steps, 'u') + "d") << c.elapsedMs;
    }
}

TEST(FrameClock, RemainderAccumulatesAcrossFrames) {
    FrameClock clock(kMsPerTick, 0);
    RecordingTarget target;
    clock.frameStep(ticks(15), target);
    clock.frameStep(ticks(30), target);
    EXPECT_EQ(target.steps, 1);
    EXPECT_NEAR(clock.accumulator(), 10.0f, 1e-3);
}

TEST(FrameClock, QuitInSecondOfThreeStepsStopsTheFrame) {
    FrameClock clock(kMsPerTick, 0);
    RecordingTarget target;
    target.quitAtStep = 2;
    EXPECT_EQ(clock.frameStep(ticks(60), target), ScreenResult::Quit);
    EXPECT_EQ(target.trace, "cuu");                // no third step, no draw
    EXPECT_NEAR(clock.accumulator(), 40.0f, 1e-3); // the quitting step stays counted
}

TEST(FrameClock, NoScreenManagerClosesTheProgram) {
    FrameClock clock(kMsPerTick, 0);
    RecordingTarget target;
    target.managerExists = false;
    EXPECT_EQ(clock.frameStep(ticks(45), target), ScreenResult::Quit);
    EXPECT_EQ(target.trace, "c");
}

TEST(FrameClock, ResumingAfterAPauseClampsTheFirstFrame) {
    FrameClock clock(kMsPerTick, 0);
    RecordingTarget target;
    clock.frameStep(ticks(20), target);
    // Minutes later, without any frame in between.
    clock.frameStep(ticks(20 + 180000), target);
    EXPECT_EQ(target.steps, 1 + 5);
}

// The loop waits this long before it runs the next frame: never into a frame without the
// steps it waits for, never past the moment they are due.
TEST(FrameClock, TimeUntilTheNextSteps) {
    struct Case {
        double carriedMs; // left in the accumulator by a frame at time 0
        double nowMs;
        int steps;
        int waitMs;
    } cases[] = {
        {0.0, 0.0, 1, 20}, {0.0, 19.5, 1, 1}, // rounded up: waking early would find no step
        {0.0, 20.0, 1, 0}, {0.0, 250.0, 1, 0}, {19.9, 0.0, 1, 1}, {10.0, 0.0, 1, 10}, {10.0, 3.0, 1, 7},
        {0.0, 0.0, 4, 80}, {10.0, 0.0, 4, 70}, {0.0, 79.5, 4, 1}, {0.0, 500.0, 4, 0}, // a long stall:
                                                                                      // clamped, but still
                                                                                      // enough
    };
    for (const Case& c : cases) {
        FrameClock clock(kMsPerTick, 0);
        RecordingTarget target;
        clock.frameStep(ticks(20.0 + c.carriedMs), target); // one step, the rest carried
        const int64_t frameAt = ticks(20.0 + c.carriedMs);
        EXPECT_EQ(clock.msUntilSteps(frameAt + ticks(c.nowMs), c.steps), c.waitMs)
            << c.carriedMs << " " << c.nowMs << " " << c.steps;
        // Due means due: a frame at that moment runs the steps waited for.
        const int before = target.steps;
        clock.frameStep(frameAt + ticks(c.nowMs) + ticks(c.waitMs), target);
        const int wanted = c.waitMs == 0 && c.nowMs > 100 ? 5 : c.steps;
        EXPECT_EQ(target.steps - before, wanted) << c.carriedMs << " " << c.nowMs << " " << c.steps;
    }
}

} // namespace
