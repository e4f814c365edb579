// Game controllers as keys: the button table, the stick's dead zone and its way back, repeats of
// held directions, a pad pulled out, the headless window's queue on its virtual clock, and SDL's
// own pads plugged in and out (one of SDL's virtual controllers).
#include <SDL.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gamepad.h"
#include "platform/gamepad_sdl.h"
#include "platform/video.h"

namespace {

using platform::Event;
using platform::PadButton;
using platform::PadKeys;
using Type = Event::Type;

// Events as short words: "+13" a key going down, "-13" up, "r37" a repeat, "s9" with Shift,
// "c13" a character.
std::string word(const Event& e) {
    // A repeat is written as "r" even when Shift is held, so the repeat flag takes precedence over
    // the shift prefix on key-down words.
    switch (e.type) {
    case Type::KeyDown: return (e.repeat ? "r" : e.shift ? "s+" : "+") + std::to_string(e.key);
    case Type::KeyUp: return (e.shift ? "s-" : "-") + std::to_string(e.key);
    case Type::Char: return "c" + std::to_string(e.ch);
    default: return "?";
    }
}

// Clears the queue after reading it, so each call reports only the events added since the previous
// call; the tests rely on this to check one step at a time.
std::vector<std::string> words(std::deque<Event>& events) {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(word(e));
    events.clear();
    return out;
}

using Words = std::vector<std::string>;

// Each case uses a fresh PadKeys, so no held state carries over. A press reports its key, plus a
// character event for Enter, Escape and Tab. A second press while the button is held adds nothing.
// The release reports the key up with the same Shift state. Y and Back report nothing at all.
TEST(PadKeys, EachButtonIsTheKeyboardsKey) {
    const struct {
        PadButton button;
        Words down, up;
    } cases[] = {
        {PadButton::A, {"+13", "c13"}, {"-13"}},           // Enter, with its character
        {PadButton::B, {"+27", "c27"}, {"-27"}},           // Escape
        {PadButton::Start, {"+27", "c27"}, {"-27"}},       // Escape: the in-game menu
        {PadButton::X, {"+87"}, {"-87"}},                  // W: the wand
        {PadButton::LeftShoulder, {"s+9", "c9"}, {"s-9"}}, // Shift+Tab
        {PadButton::RightShoulder, {"+9", "c9"}, {"-9"}},  // Tab
        {PadButton::DpadUp, {"+38"}, {"-38"}},
        {PadButton::DpadDown, {"+40"}, {"-40"}},
        {PadButton::DpadLeft, {"+37"}, {"-37"}},
        {PadButton::DpadRight, {"+39"}, {"-39"}},
        {PadButton::Y, {}, {}},
        {PadButton::Back, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        PadKeys pad;
        std::deque<Event> out;
        // The arguments are the pad's id, the button, whether it is down, and the time in
        // milliseconds.
        pad.button(0, c.button, true, 0, out);
        EXPECT_EQ(words(out), c.down);
        pad.button(0, c.button, true, 10, out);
        EXPECT_TRUE(out.empty()) << "a press reported twice is one press";
        pad.button(0, c.button, false, 20, out);
        EXPECT_EQ(words(out), c.up);
    }
}

// The first event of each button must be the key itself without Shift, so Tab has to resolve to
// the right shoulder and not the left one, which sends Shift+Tab.
TEST(PadKeys, EveryKeyTheGameNeedsHasAButton) {
    for (int vk : {0x0D, 0x1B, int{'W'}, 0x09, 0x25, 0x26, 0x27, 0x28}) {
        PadButton button;
        ASSERT_TRUE(platform::padButtonFor(vk, button)) << vk;
        PadKeys pad;
        std::deque<Event> out;
        pad.button(0, button, true, 0, out);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.front().key, vk);
        EXPECT_FALSE(out.front().shift) << vk;
    }
    PadButton button;
    EXPECT_FALSE(platform::padButtonFor(0x20, button)) << "Space: A is Enter";
}

// The stick presses a direction only at 16000 on its stronger axis. It lets go only below a lower
// level, somewhere between 9999 and 11000. Changing direction releases the old key before pressing
// the new one. For example, at (-20000, 19000) the x axis is stronger, so the key is left; a
// negative y is up.
TEST(PadKeys, TheStickHasADeadZoneAndLetsGoLater) {
    PadKeys pad;
    std::deque<Event> out;
    const struct {
        int x, y;
        Words events;
    } steps[] = {
        {8000, 0, {}},                   // resting near the middle
        {15999, 0, {}},                  // not yet
        {16000, 3000, {"+39"}},          // pushed right
        {11000, 0, {}},                  // easing off, still right
        {9999, 0, {"-39"}},              // let go
        {-20000, 19000, {"+37"}},        // the stronger axis decides: left
        {-12000, 30000, {"-37", "+40"}}, // now down
        {0, -32768, {"-40", "+38"}},     // straight up
        {0, 0, {"-38"}},
    };
    for (const auto& s : steps) {
        pad.stick(0, s.x, s.y, 0, out);
        EXPECT_EQ(words(out), s.events) << s.x << "," << s.y;
    }
}

// msToRepeat is -1 while nothing repeatable is held. The direction pressed at 1000 first repeats
// at 1400, not at 1399, which is kRepeatDelayMs later. After that it repeats every kRepeatMs. A
// long stall yields a single repeat, and the next one is counted from that moment.
TEST(PadKeys, AHeldDirectionRepeatsLikeAHeldKey) {
    PadKeys pad;
    std::deque<Event> out;
    EXPECT_EQ(pad.msToRepeat(0), -1);
    pad.button(0, PadButton::DpadLeft, true, 1000, out);
    pad.button(0, PadButton::A, true, 1000, out);
    out.clear();
    // A is also held here, but only the held direction sets the time to the next repeat.
    EXPECT_EQ(pad.msToRepeat(1000), PadKeys::kRepeatDelayMs) << "A never repeats";
    pad.repeat(1399, out);
    EXPECT_TRUE(out.empty());
    pad.repeat(1400, out);
    EXPECT_EQ(words(out), Words{"r37"});
    EXPECT_EQ(pad.msToRepeat(1400), PadKeys::kRepeatMs);
    pad.repeat(1520, out);
    EXPECT_EQ(words(out), Words{"r37"});
    pad.repeat(5000, out);
    EXPECT_EQ(words(out), Words{"r37"}) << "after a stall one repeat, not thirty";
    EXPECT_EQ(pad.msToRepeat(5000), PadKeys::kRepeatMs);
    pad.button(0, PadButton::DpadLeft, false, 5010, out);
    EXPECT_EQ(words(out), Words{"-37"});
    pad.repeat(9000, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(pad.msToRepeat(9000), -1);
}

// Only pad 7's keys are released: the D-pad's up, then the stick's right. Pad 8's A stays held
// until its own release.
TEST(PadKeys, APadPulledOutLetsGoOfEverythingItHeld) {
    PadKeys pad;
    std::deque<Event> out;
    pad.button(7, PadButton::DpadUp, true, 0, out);
    pad.stick(7, 30000, 0, 0, out);
    pad.button(8, PadButton::A, true, 0, out);
    out.clear();
    pad.removed(7, out);
    EXPECT_EQ(words(out), (Words{"-38", "-39"}));
    pad.button(8, PadButton::A, false, 0, out);
    EXPECT_EQ(words(out), Words{"-13"}) << "the other pad keeps its own";
}

// The window turns queued pad events into keys when they are polled, and other events keep their
// place in the queue. Here waitEvent(1000) moves the clock by 1000 ticks per millisecond waited.
TEST(HeadlessPad, QueuedPadInputComesOutAsKeysOnTheVirtualClock) {
    platform::HeadlessWindow window;
    auto pad = [&](Type type, PadButton button) {
        Event e;
        e.type = type;
        e.pad = button;
        window.queueEvent(e);
    };
    auto drain = [&] {
        std::deque<Event> got;
        Event e;
        while (window.pollEvent(e)) got.push_back(e);
        return words(got);
    };
    pad(Type::PadDown, PadButton::A);
    pad(Type::PadUp, PadButton::A);
    Event click;
    click.type = Type::MouseDown;
    window.queueEvent(click);
    pad(Type::PadDown, PadButton::DpadRight);
    std::deque<Event> got;
    Event e;
    while (window.pollEvent(e)) got.push_back(e);
    // A down gives "+13" and "c13", A up gives "-13", then the click, then the D-pad gives "+39":
    // five events, with the click at index 3.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[3].type, Type::MouseDown) << "in queue order";
    got.erase(got.begin() + 3);
    EXPECT_EQ(words(got), (Words{"+13", "c13", "-13", "+39"}));

    // Waiting stops at the next repeat, so a held direction repeats on time.
    window.waitEvent(1000);
    // The wait stops at 400 ms, when the right arrow held since tick 0 first repeats, rather than
    // running the full 1000 ms.
    EXPECT_EQ(window.ticks(), 400 * 1000);
    EXPECT_EQ(drain(), Words{"r39"});
    window.waitEvent(1000);
    // The following repeat comes 120 ms later.
    EXPECT_EQ(window.ticks(), 520 * 1000);
    EXPECT_EQ(drain(), Words{"r39"});
    pad(Type::PadUp, PadButton::DpadRight);
    EXPECT_EQ(drain(), Words{"-39"});
    window.waitEvent(1000);
    // 520 ms plus the whole 1000 ms wait gives 1520 ms.
    EXPECT_EQ(window.ticks(), 1520 * 1000) << "nothing held: the whole wait";

    Event stick;
    stick.type = Type::PadStick;
    stick.x = 0;
    stick.y = 20000;
    // A y of 20000 passes the 16000 threshold and is the stronger axis, so it presses down.
    window.queueEvent(stick);
    EXPECT_EQ(drain(), Words{"+40"});
}

// One of SDL's virtual game controllers, plugged in while the pads are read.
class SdlPad : public ::testing::Test {
protected:
    void SetUp() override {
        // Lets joystick events arrive even without a focused window. SdlPads is created before the
        // virtual device is attached, so it sees the device being added.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        pads = std::make_unique<platform::SdlPads>();
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // One bit per button and per axis marks every one of them as present.
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "giftfall test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        // The SDL that scripts/setup.sh installs has virtual game controllers.
        if (device < 0) FAIL() << "no virtual game controller: " << SDL_GetError();
    }
    // Detaches the device only if the test has not already done so, then destroys the pads.
    void TearDown() override {
        if (device >= 0 && attached) SDL_JoystickDetachVirtual(device);
        pads.reset();
    }
    // Every pending SDL event through the pads, as the window does it.
    Words pump() {
        std::deque<Event> out;
        // Updates controller state so that changes to the virtual device are posted as events
        // before polling.
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads->translate(e, out);
        return words(out);
    }
    // Looks up the joystick for the device index through its instance id; it is null if the device
    // is not open.
    SDL_Joystick* joystick() const {
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    }

    std::unique_ptr<platform::SdlPads> pads;
    int device = -1;
    bool attached = true;
};

TEST_F(SdlPad, PluggedInItsButtonsAndStickAreKeysAndPulledOutItLetsGo) {
    // The first pump carries only the device-added event: the pad is opened but no keys are
    // reported.
    EXPECT_TRUE(pump().empty());
    ASSERT_EQ(pads->padsOpen(), 1) << "opened when plugged in";
    SDL_Joystick* stick = joystick();
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(pump(), (Words{"+13", "c13"}));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_EQ(pump(), Words{"-13"});
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_EQ(pump(), Words{"+37"});
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    EXPECT_EQ(pump(), Words{"+40"});
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 30000);
    // Only the left stick and the D-pad map to the arrow keys.
    EXPECT_TRUE(pump().empty()) << "the right stick is not the arrows";
    EXPECT_GE(pads->msToRepeat(), 0) << "held directions repeat";

    SDL_JoystickDetachVirtual(device);
    attached = false;
    // Pulling the pad out releases both held directions; their order is not fixed, so the list is
    // sorted before comparing.
    Words released = pump();
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (Words{"-37", "-40"}));
    EXPECT_EQ(pads->padsOpen(), 0);
    EXPECT_EQ(pads->msToRepeat(), -1);
}

} // namespace
