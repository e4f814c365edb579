// Scripts that play without a mouse: keys with Shift, a game controller's buttons and stick, and
// the computer player pressing keys or pad buttons instead of clicking.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/video.h"
#include "shell/script.h"

namespace {

using Kind = ScriptCommand::Kind;
using Event = platform::Event;
using platform::PadButton;
using Type = Event::Type;

// Parses the whole text and turns a parse error into a test failure carrying the parser's message.
// The list is returned either way, so callers' size checks stop a failed case.
std::vector<ScriptCommand> parsed(const std::string& text) {
    std::vector<ScriptCommand> out;
    std::string error;
    EXPECT_TRUE(parseScript(text, out, error)) << error;
    return out;
}

// "levelcomplete" in place of a count stores count 0. A missing timeout falls back to
// kScriptDefaultTimeoutMs and a missing input mode to Mouse. A stick stores ScriptCommand::kStick
// before its x and y.
TEST(ScriptInput, ReadsPadsShiftAndTheComputersInput) {
    const struct {
        const char* line;
        Kind kind;
        std::vector<int> args;
        bool alt, shift;
    } cases[] = {
        {"key shift+TAB", Kind::Key, {0x09}, false, true},
        {"key Shift+alt+return", Kind::Key, {0x0D}, true, true},
        {"pad a", Kind::Pad, {static_cast<int>(PadButton::A)}, false, false},
        {"pad DPAD-left", Kind::Pad, {static_cast<int>(PadButton::DpadLeft)}, false, false},
        {"pad lb", Kind::Pad, {static_cast<int>(PadButton::LeftShoulder)}, false, false},
        {"pad start", Kind::Pad, {static_cast<int>(PadButton::Start)}, false, false},
        {"pad stick -32768 32767", Kind::Pad, {ScriptCommand::kStick, -32768, 32767}, false, false},
        {"autoplay 5 keys", Kind::Autoplay, {5, kScriptDefaultTimeoutMs, ScriptCommand::Keys}, false, false},
        {"autoplay levelcomplete 900000 pad", Kind::Autoplay, {0, 900000, ScriptCommand::Pad}, false, false},
        {"autoplay 2 100 mouse", Kind::Autoplay, {2, 100, ScriptCommand::Mouse}, false, false},
        {"autoplay 2", Kind::Autoplay, {2, kScriptDefaultTimeoutMs, ScriptCommand::Mouse}, false, false},
    };
    for (const auto& c : cases) {
        const auto commands = parsed(c.line);
        ASSERT_EQ(commands.size(), 1u) << c.line;
        EXPECT_EQ(commands[0].kind, c.kind) << c.line;
        // Only the expected arguments are compared, so a command may carry more.
        for (size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(commands[0].args[i], c.args[i]) << c.line << " " << i;
        EXPECT_EQ(commands[0].alt, c.alt) << c.line;
        EXPECT_EQ(commands[0].shift, c.shift) << c.line;
    }
    for (const char* bad : {"pad", "pad z", "pad a b", "pad stick 1", "pad stick 40000 0", "key shift+",
                            "autoplay 3 500 joystick", "autoplay 3 keys 500", "autoplay 3 keys pad"}) {
        std::vector<ScriptCommand> out;
        std::string error;
        EXPECT_FALSE(parseScript(bad, out, error)) << bad;
        EXPECT_EQ(error.rfind("line 1:", 0), 0u) << bad << " -> " << error;
    }
}

// Script target that stamps every queued event with the fake clock now, reports the screen held in
// screen, and accepts every dump.
class Recorder : public ScriptTarget {
public:
    struct Delivered {
        int64_t atMs;
        Event event;
    };
    void queueEvent(const Event& e) override { events.push_back({now, e}); }
    std::string currentScreen() override { return screen; }
    bool dumpFrame(const std::string&) override { return true; }
    // One look shows the cursor, every later one walks right twice and swaps down.
    bool computerKeys(std::vector<int>& keys) override {
        if (screen != "game") return false;
        // On the first look the key list is filled but false is returned: the test expects that
        // key to be pressed, yet moves stays 0.
        if (looks++ == 0) {
            keys = {0x25};
            return false;
        }
        keys = {0x27, 0x27, 0x0D, 0x28};
        // Reaching endAfter moves switches the screen, which is what lets "autoplay levelcomplete"
        // end.
        if (++moves == endAfter) screen = "levelcomplete";
        return true;
    }
    std::vector<Delivered> events;
    std::string screen = "game";
    int64_t now = 0;
    int looks = 0, moves = 0, endAfter = 100;
};

// Steps every 20 ms of fake time up to 60 s, requires the run to end as Done, and returns the
// events without their timestamps.
std::vector<Event> play(const std::string& script, Recorder& game) {
    ScriptRunner runner(parsed(script), game);
    for (; game.now <= 60000; game.now += 20)
        if (runner.step(game.now) != ScriptRunner::State::Running) break;
    EXPECT_EQ(runner.state(), ScriptRunner::State::Done) << runner.failure();
    std::vector<Event> out;
    for (const auto& d : game.events) out.push_back(d.event);
    return out;
}

// Five events are expected: X down and up kScriptInputGapMs apart, one stick event with the raw x
// and y, then shift+tab's down and up, both carrying shift.
TEST(ScriptInput, PadButtonsAndTheStickGoToTheWindowRaw) {
    Recorder game;
    const auto events = play("pad x\npad stick 100 -200\nkey shift+tab\n", game);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, Type::PadDown);
    EXPECT_EQ(events[0].pad, PadButton::X);
    EXPECT_EQ(events[1].type, Type::PadUp);
    EXPECT_EQ(events[1].pad, PadButton::X);
    EXPECT_EQ(game.events[1].atMs - game.events[0].atMs, kScriptInputGapMs);
    EXPECT_EQ(events[2].type, Type::PadStick);
    EXPECT_EQ(events[2].x, 100);
    EXPECT_EQ(events[2].y, -200);
    EXPECT_EQ(events[3].type, Type::KeyDown);
    EXPECT_TRUE(events[3].shift);
    EXPECT_TRUE(events[4].shift);
}

// "autoplay 2" takes three looks: 1 key with no move, then 4 keys and a move, twice. That gives 9
// presses, or 18 events alternating down and up. The pad case expects the same order, with each
// key replaced by the pad button in the same position.
TEST(ScriptInput, TheComputerPlayerPressesKeysOrPadButtons) {
    const struct {
        const char* input;
        std::vector<Type> downs;
        std::vector<int> keys; // virtual keys, or pad buttons
    } cases[] = {
        {"keys", {Type::KeyDown, Type::KeyUp}, {0x25, 0x27, 0x27, 0x0D, 0x28, 0x27, 0x27, 0x0D, 0x28}},
        {"pad",
         {Type::PadDown, Type::PadUp},
         {static_cast<int>(PadButton::DpadLeft), static_cast<int>(PadButton::DpadRight),
          static_cast<int>(PadButton::DpadRight), static_cast<int>(PadButton::A),
          static_cast<int>(PadButton::DpadDown), static_cast<int>(PadButton::DpadRight),
          static_cast<int>(PadButton::DpadRight), static_cast<int>(PadButton::A),
          static_cast<int>(PadButton::DpadDown)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Recorder game;
        const auto events = play(std::string("autoplay 2 5000 ") + c.input + "\n", game);
        EXPECT_EQ(game.moves, 2) << "the look that only showed the cursor is no move";
        ASSERT_EQ(events.size(), 2 * c.keys.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, c.downs[i % 2]) << i;
            // The input's first letter chooses whether the key code or the pad button is compared.
            EXPECT_EQ(c.input[0] == 'k' ? events[i].key : static_cast<int>(events[i].pad), c.keys[i / 2])
                << i;
        }
        // Timestamps strictly rise, so each press and release gets a frame of its own.
        for (size_t i = 1; i < game.events.size(); ++i)
            EXPECT_LT(game.events[i - 1].atMs, game.events[i].atMs) << "one key after another";
    }
    // With endAfter 3 the third move switches to "levelcomplete", which ends the autoplay and lets
    // the expect line pass.
    Recorder game;
    game.endAfter = 3;
    play("autoplay levelcomplete 5000 keys\nexpect levelcomplete\n", game);
    EXPECT_EQ(game.moves, 3);
}

} // namespace
