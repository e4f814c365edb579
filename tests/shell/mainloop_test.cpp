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
    void forwardMessage(const GuiMessage& m) override { messages.push_back(m); }
    void toggleFullScreen() override { ++toggles; }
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

TEST_F(LoopFixture, CloseEndsTheLoop) {
    window.queueEvent(event(Type::Close));
    EXPECT_FALSE(loop.pass());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].id, GM_CLOSE);
    EXPECT_FALSE(loop.pass());
    EXPECT_EQ(target.frames, 0);
}

TEST_F(LoopFixture, QuitFromALogicStepEndsTheLoopWithoutDrawing) {
    target.quitAtStep = 2;
    window.advanceClock(60000); // three steps due
    EXPECT_FALSE(loop.pass());
    EXPECT_EQ(target.steps, 2);
    EXPECT_EQ(target.frames, 0);
    EXPECT_FALSE(loop.running());
}

TEST_F(LoopFixture, EveryFrameSleepsOnce) {
    const int64_t start = window.ticks();
    runFrame();
    EXPECT_EQ(window.ticks() - start, 1000) << "one millisecond of sleep per frame";
}

} // namespace
