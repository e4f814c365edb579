/*
 * Checks the script parser and the ScriptRunner that replays parsed commands against fake games.
 * parseScript turns text into ScriptCommand records (kind, numeric args, alt and shift flags,
 * text, source line), or fails with an error that begins with the line number. A ScriptRunner is
 * built over those commands and a ScriptTarget, then stepped once per frame with a clock value,
 * and reports Running, Done or Failed along with a failure message. FakeGame stamps every queued
 * event with the clock it arrived at, so tests check both order and timing. Its subclasses
 * override the computer-player, game-start, player, widget and key hooks to drive autoplay, start,
 * player and press.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/video.h"
#include "shell/script.h"

namespace {

using Kind = ScriptCommand::Kind;
using Event = platform::Event;
using Type = Event::Type;
using platform::PadButton;

// Any parse error is reported as a test failure carrying the parser's message; callers still
// receive the list, so their size assertions stop a case that failed to parse.
std::vector<ScriptCommand> parsed(const std::string& text) {
    std::vector<ScriptCommand> out;
    std::string error;
    EXPECT_TRUE(parseScript(text, out, error)) << error;
    return out;
}

// Command and key names ignore case and surrounding whitespace; numbers may be decimal or hex; a
// letter or digit key becomes its upper-case character code. "type" keeps its trailing space,
// "dump" keeps the space inside its path, and "player" trims both ends. "start" maps quest,
// puzzle, action and cube to 0, 1, 2 and 4, with level 0 when none is given. waitscreen, press and
// autoplay fall back to kScriptDefaultTimeoutMs, and "autoplay levelcomplete" stores count 0 with
// the screen name in text.
TEST(ScriptParser, ReadsEveryCommand) {
    struct Case {
        const char* line;
        Kind kind;
        std::vector<int> args;
        bool alt;
        const char* text;
    } cases[] = {
        {"click 400 300", Kind::Click, {400, 300}, false, ""},
        {"  CLICK\t0 599  ", Kind::Click, {0, 599}, false, ""},
        {"drag 10 20 799 30", Kind::Drag, {10, 20, 799, 30}, false, ""},
        {"key 13", Kind::Key, {13}, false, ""},
        {"key 0x1B", Kind::Key, {0x1B}, false, ""},
        {"key return", Kind::Key, {0x0D}, false, ""},
        {"key alt+RETURN", Kind::Key, {0x0D}, true, ""},
        {"key a", Kind::Key, {'A'}, false, ""},
        {"key 7", Kind::Key, {'7'}, false, ""},
        {"key F1", Kind::Key, {0x70}, false, ""},
        {"key f12", Kind::Key, {0x7B}, false, ""},
        {"type Hello world ", Kind::Type, {}, false, "Hello world "},
        {"wait 250", Kind::Wait, {250}, false, ""},
        {"waitscreen logo", Kind::WaitScreen, {kScriptDefaultTimeoutMs}, false, "logo"},
        {"waitscreen mainmenu 500", Kind::WaitScreen, {500}, false, "mainmenu"},
        {"expect game", Kind::Expect, {}, false, "game"},
        {"dump out/frame 1.png", Kind::Dump, {}, false, "out/frame 1.png"},
        {"quit", Kind::Quit, {}, false, ""},
        {"player  Anna Lee ", Kind::Player, {}, false, "Anna Lee"},
        {"start quest", Kind::Start, {0, 0}, false, ""},
        {"start Quest 33", Kind::Start, {0, 33}, false, ""},
        {"start puzzle", Kind::Start, {1, 0}, false, ""},
        {"start action", Kind::Start, {2, 0}, false, ""},
        {"start cube", Kind::Start, {4, 0}, false, ""},
        {"autoplay 5", Kind::Autoplay, {5, kScriptDefaultTimeoutMs}, false, ""},
        {"autoplay levelcomplete 600000", Kind::Autoplay, {0, 600000}, false, "levelcomplete"},
        {"press next", Kind::Press, {kScriptDefaultTimeoutMs}, false, "next"},
        {"press yes 3000", Kind::Press, {3000}, false, "yes"},
        {"waitscreen timeup|gameover 500", Kind::WaitScreen, {500}, false, "timeup|gameover"},
        {"losedisplay", Kind::LoseDisplay, {}, false, ""},
        {"memory", Kind::Memory, {}, false, ""},
        {"loop", Kind::Loop, {}, false, ""},
    };
    for (const Case& c : cases) {
        const auto commands = parsed(c.line);
        ASSERT_EQ(commands.size(), 1u) << c.line;
        const ScriptCommand& cmd = commands[0];
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        // Only the listed arguments are compared, so a command may carry more than the case names.
        for (size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(cmd.args[i], c.args[i]) << c.line << " argument " << i;
        EXPECT_EQ(cmd.alt, c.alt) << c.line;
        EXPECT_EQ(cmd.text, c.text) << c.line;
    }
}

TEST(ScriptParser, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    const auto commands = parsed("# start\r\n\n   \nclick 1 2\r\n# done\nquit\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[1].line, 6);
}

// Range edges the cases pin down: a click at x 799 or y 599 passes but x 800 fails. Key 256 and
// F13 fail. A quest level of 33 passes while 0 and 256 fail. Cube takes no level, and until needs
// an open loop before it.
TEST(ScriptParser, RejectsBadLinesNamingTheLine) {
    const char* bad[] = {
        "jump 1 2",     // unknown command
        "click 400",    // too few numbers
        "click 1 2 3",  // too many
        "click 800 10", // outside the picture
        "click 10 -1",
        "click 1x 2",
        "drag 1 2 3",
        "wait",
        "wait -5",
        "key",
        "key nosuchkey",
        "key F13",
        "key 256",
        "type",
        "dump",
        "expect",
        "expect a b",
        "waitscreen",
        "waitscreen logo soon",
        "quit now",
        "player",
        "start",
        "start chess",
        "start cube 3",
        "start quest 0",
        "start quest 256",
        "autoplay",
        "autoplay 3 soon",
        "autoplay 1 2 3",
        "press",
        "press next soon",
        "press next 1 2",
        "memory now",
        "loop 3",
        "until",
        "until soon",
        "until 100", // no loop before it
    };
    for (const char* line : bad) {
        std::vector<ScriptCommand> out(1);
        std::string error;
        EXPECT_FALSE(parseScript(std::string("wait 1\n") + line + "\n", out, error)) << line;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << line << " -> " << error;
        EXPECT_TRUE(out.empty()) << line;
    }
}

// A stick stores ScriptCommand::kStick first, then x and y, with the full -32768..32767 range
// accepted. Autoplay's third argument is the input mode, Mouse when omitted.
TEST(ScriptParser, ReadsPadsShiftAndTheComputersInput) {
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
        for (size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(commands[0].args[i], c.args[i]) << c.line << " " << i;
        EXPECT_EQ(commands[0].alt, c.alt) << c.line;
        EXPECT_EQ(commands[0].shift, c.shift) << c.line;
    }
    // The bad lines are: a pad name missing, unknown or followed by a word; a stick with one
    // number or 40000; shift+ with no key; an unknown mode; and a mode written before the timeout.
    for (const char* bad : {"pad", "pad z", "pad a b", "pad stick 1", "pad stick 40000 0", "key shift+",
                            "autoplay 3 500 joystick", "autoplay 3 keys 500", "autoplay 3 keys pad"}) {
        std::vector<ScriptCommand> out;
        std::string error;
        EXPECT_FALSE(parseScript(bad, out, error)) << bad;
        EXPECT_EQ(error.rfind("line 1:", 0), 0u) << bad << " -> " << error;
    }
}

// Target with no game behind it: each event is stamped with now, the screen starts as "splash",
// and every dump path is recorded before dumpWorks is returned.
class FakeGame : public ScriptTarget {
public:
    struct Delivered {
        int64_t atMs;
        Event event;
    };
    std::vector<Delivered> events;
    std::string screen = "splash";
    std::vector<std::string> dumps;
    bool dumpWorks = true;
    int64_t now = 0;

    void queueEvent(const Event& e) override { events.push_back({now, e}); }
    std::string currentScreen() override { return screen; }
    bool dumpFrame(const std::string& path) override {
        dumps.push_back(path);
        return dumpWorks;
    }
};

// Steps the runner frame by frame (20 ms) until it stops or the time runs out.
ScriptRunner::State play(ScriptRunner& runner, FakeGame& game, int64_t untilMs = 60000) {
    // Stops on the first step that is no longer Running, leaving now at that frame;
    // TimeoutCountsFromTheStartOfTheWait reads it.
    for (; game.now <= untilMs; game.now += 20)
        if (runner.step(game.now) != ScriptRunner::State::Running) break;
    return runner.state();
}

// Timeline in 20 ms frames: the click's move and press come at 0 and the release at 20. The key
// goes down at 40 and up at 60, and "ab" sends one Char per frame at 80 and 100. The drag presses
// at 140 (nothing arrives at 120), then moves in five steps of (20,10) to reach (100,50) at 240,
// and releases at 260.
TEST(ScriptRunner, GesturesAreSpreadOverFramesInOrder) {
    FakeGame game;
    ScriptRunner runner(parsed("click 10 20\nkey alt+RETURN\ntype ab\ndrag 0 0 100 50\n"), game);
    EXPECT_EQ(play(runner, game), ScriptRunner::State::Done);

    struct Expected {
        int64_t atMs;
        Type type;
        int x, y, key;
    } expected[] = {
        {0, Type::MouseMove, 10, 20, 0},   {0, Type::MouseDown, 10, 20, 0},
        {20, Type::MouseUp, 10, 20, 0},    {40, Type::KeyDown, 0, 0, 0x0D},
        {60, Type::KeyUp, 0, 0, 0x0D},     {80, Type::Char, 0, 0, 'a'},
        {100, Type::Char, 0, 0, 'b'},      {140, Type::MouseMove, 0, 0, 0},
        {140, Type::MouseDown, 0, 0, 0},   {160, Type::MouseMove, 20, 10, 0},
        {180, Type::MouseMove, 40, 20, 0}, {200, Type::MouseMove, 60, 30, 0},
        {220, Type::MouseMove, 80, 40, 0}, {240, Type::MouseMove, 100, 50, 0},
        {260, Type::MouseUp, 100, 50, 0},
    };
    ASSERT_EQ(game.events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& got = game.events[i];
        const Expected& e = expected[i];
        EXPECT_EQ(got.atMs, e.atMs) << "event " << i;
        EXPECT_EQ(got.event.type, e.type) << "event " << i;
        // Each kind is compared by the fields it uses: ch for Char, key plus the alt flag for
        // keys, and position plus the left button for presses and releases.
        if (e.type == Type::Char) {
            EXPECT_EQ(got.event.ch, e.key) << "event " << i;
        } else if (e.type == Type::KeyDown || e.type == Type::KeyUp) {
            EXPECT_EQ(got.event.key, e.key) << "event " << i;
            EXPECT_TRUE(got.event.alt);
        } else {
            EXPECT_EQ(got.event.x, e.x) << "event " << i;
            EXPECT_EQ(got.event.y, e.y) << "event " << i;
            if (e.type != Type::MouseMove) {
                EXPECT_EQ(got.event.button, Event::Left);
            }
        }
    }
}

// Quit ends the run as Done, so "expect never" after it is never run. "LOGO" matching "logo" and
// "GameOver" matching "gameover" show that names ignore case. "timeupx" fails, so a name must
// match whole, not as a prefix.
TEST(ScriptRunner, WaitsAndScreenChecks) {
    struct Case {
        const char* script;
        const char* screenAt100Ms; // the game switches screen at 100 ms
        ScriptRunner::State end;
        const char* failureStart;
    } cases[] = {
        {"waitscreen logo 1000\nexpect LOGO\nquit\nexpect never", "logo", ScriptRunner::State::Done, ""},
        {"waitscreen logo 1000", "mainmenu", ScriptRunner::State::Failed,
         "line 1: screen 'logo' not reached"},
        {"expect logo", "logo", ScriptRunner::State::Failed,
         "line 1: expected screen 'logo', current is 'splash'"},
        {"wait 100\nexpect logo", "logo", ScriptRunner::State::Done, ""},
        {"wait 80\nexpect logo", "logo", ScriptRunner::State::Failed, "line 2:"},
        // Any one of several screens.
        {"waitscreen timeup|gameover 1000\nexpect logo|GameOver\nquit", "gameover", ScriptRunner::State::Done,
         ""},
        {"waitscreen timeup|gameover 1000", "game", ScriptRunner::State::Failed, "line 1:"},
        {"waitscreen timeup|gameover 1000", "timeupx", ScriptRunner::State::Failed, "line 1:"},
        // The fake game has no display to lose.
        {"losedisplay", "logo", ScriptRunner::State::Failed, "line 1: the display cannot be taken away"},
    };
    for (const Case& c : cases) {
        FakeGame game;
        ScriptRunner runner(parsed(c.script), game);
        // The screen changes before the step, so a step at 100 ms already sees it. "wait 100" then
        // expect passes, but "wait 80" runs its expect at 80 ms while "splash" still shows.
        for (; game.now <= 5000 && runner.state() == ScriptRunner::State::Running; game.now += 20) {
            if (game.now >= 100) game.screen = c.screenAt100Ms;
            runner.step(game.now);
        }
        EXPECT_EQ(runner.state(), c.end) << c.script;
        // rfind(prefix, 0) == 0 tests that the failure starts with the prefix; the empty prefix of
        // the passing cases matches any message.
        EXPECT_EQ(runner.failure().rfind(c.failureStart, 0), 0u) << c.script << " -> " << runner.failure();
    }
}

// A game whose computer player always has a swap of two cells ready and whose screen changes
// after a given number of swaps.
class PlayingGame : public FakeGame {
public:
    // Outside the "game" screen it reports no clicks and counts nothing. Otherwise it fills two
    // points, returns 2 clicks and counts one swap, switching to "levelcomplete" when the count
    // reaches endAfter.
    int computerClicks(int xy[4]) override {
        if (screen != "game") return 0;
        const int points[4] = {274, 94, 322, 94};
        std::copy(points, points + 4, xy);
        if (++swaps == endAfter) screen = "levelcomplete";
        return 2;
    }
    // Stores mode*1000+level, so "start quest 7" gives 0*1000+7 = 7. It always switches to "game"
    // but reports failure for mode 1, which is puzzle.
    bool startGame(int mode, int level) override {
        started.push_back(mode * 1000 + level);
        screen = "game";
        return mode != 1;
    }
    // Only "anna" can be made the player.
    bool selectPlayer(const std::string& name) override { return name == "anna"; }
    int swaps = 0;
    int endAfter = 1000;
    std::vector<int> started;
};

TEST(ScriptRunner, TheComputerPlayerClicksItsSwapsThroughTheInput) {
    PlayingGame game;
    ScriptRunner runner(parsed("player anna\nstart quest 7\nautoplay 2\nquit\n"), game);
    EXPECT_EQ(play(runner, game), ScriptRunner::State::Done);
    EXPECT_EQ(game.started, std::vector<int>{7});
    // 2 swaps × 2 clicks × (move, press, release) = 12 events. Within each swap the first three
    // are at x 274 and the next three at x 322.
    ASSERT_EQ(game.events.size(), 12u) << "two swaps of two clicks: move, press, release each";
    const Type order[6] = {Type::MouseMove, Type::MouseDown, Type::MouseUp,
                           Type::MouseMove, Type::MouseDown, Type::MouseUp};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(game.events[i].event.type, order[i % 6]) << i;
        EXPECT_EQ(game.events[i].event.x, i % 6 < 3 ? 274 : 322) << i;
        EXPECT_EQ(game.events[i].event.y, 94) << i;
    }
    EXPECT_LT(game.events[0].atMs, game.events[2].atMs) << "the release follows the press";
    EXPECT_LT(game.events[5].atMs, game.events[6].atMs) << "the next swap after the last release";
}

TEST(ScriptRunner, GameCommandsFailTheScriptWhenTheyCannotAct) {
    const struct {
        const char* script;
        // Failures covered: an unknown player; puzzle, whose start reports failure; cube, which
        // starts but never reaches endAfter 1000; and autoplay on "splash", where no clicks come,
        // so the message adds the current screen and the moves made.
        const char* failure;
    } cases[] = {
        {"player bob", "line 1: cannot make 'bob' the player"},
        {"start puzzle", "line 1: no level started"},
        {"start cube\nautoplay levelcomplete 1000", "line 2: screen 'levelcomplete' not reached in 1000 ms"},
        {"autoplay 3 500", "line 1: 3 moves not reached in 500 ms (current: 'splash', 0 moves made)"},
    };
    for (const auto& c : cases) {
        PlayingGame game;
        ScriptRunner runner(parsed(c.script), game);
        EXPECT_EQ(play(runner, game), ScriptRunner::State::Failed) << c.script;
        EXPECT_EQ(runner.failure().rfind(c.failure, 0), 0u) << runner.failure();
    }
    PlayingGame game;
    // The third swap switches the screen, which ends "autoplay levelcomplete". After that
    // computerClicks returns 0 without counting, so swaps stays at exactly 3.
    game.endAfter = 3;
    ScriptRunner runner(parsed("start action\nautoplay levelcomplete 5000\nexpect levelcomplete"), game);
    EXPECT_EQ(play(runner, game), ScriptRunner::State::Done) << runner.failure();
    EXPECT_EQ(game.swaps, 3);
}

// A pop-up whose button shows at once but takes the pointer only from 200 ms on.
class SlidingPanelGame : public FakeGame {
public:
    // Only "next" has a centre, at (250,430); every other name is unknown.
    bool widgetCentre(const std::string& name, int xy[2]) override {
        if (name != "next") return false;
        xy[0] = 250, xy[1] = 430;
        return true;
    }
    // Reports focus, for "next" only, once a move to the centre has been delivered at or after 200
    // ms. So press must keep moving the pointer there until then.
    bool widgetFocused(const std::string& name) override {
        for (const Delivered& d : events)
            if (d.atMs >= 200 && d.event.type == Type::MouseMove && d.event.x == 250 && d.event.y == 430)
                return name == "next";
        return false;
    }
};

TEST(ScriptRunner, PressWaitsUntilTheScreenTakesThePointerThenClicks) {
    SlidingPanelGame game;
    ScriptRunner runner(parsed("press next 1000\nquit"), game);
    EXPECT_EQ(play(runner, game), ScriptRunner::State::Done) << runner.failure();
    // All but the last two events are moves at x 250; the press comes only after the focus check
    // passes at 200 ms or later.
    ASSERT_GE(game.events.size(), 3u);
    const size_t n = game.events.size();
    EXPECT_EQ(game.events[n - 2].event.type, Type::MouseDown);
    EXPECT_EQ(game.events[n - 1].event.type, Type::MouseUp);
    EXPECT_GE(game.events[n - 2].atMs, 200) << "no press before the screen took the pointer";
    for (size_t i = 0; i + 2 < n; ++i) {
        EXPECT_EQ(game.events[i].event.type, Type::MouseMove) << i;
        EXPECT_EQ(game.events[i].event.x, 250) << i;
    }
    EXPECT_EQ(game.events[n - 1].event.x, 250);
    EXPECT_EQ(game.events[n - 1].event.y, 430);

    // Of several names, the one the screen shows, wherever it stands in the list.
    for (const char* script : {"press mainmenu|next 1000", "press next|no 1000"}) {
        SlidingPanelGame either;
        ScriptRunner pressed(parsed(script), either);
        EXPECT_EQ(play(pressed, either), ScriptRunner::State::Done) << script << ": " << pressed.failure();
        ASSERT_GE(either.events.size(), 2u) << script;
        EXPECT_EQ(either.events.back().event.type, Type::MouseUp) << script;
        EXPECT_EQ(either.events.back().event.x, 250) << script;
    }

    const struct {
        const char* script;
        const char* failure;
    } failing[] = {
        {"press next 100", "line 1: widget 'next' taking the pointer not reached in 100 ms"},
        {"press back 100", "line 1: widget 'back' taking the pointer not reached in 100 ms"},
        {"press back|no 100", "line 1: widget 'back|no' taking the pointer not reached in 100 ms"}};
    // A 100 ms timeout runs out before focus can arrive at 200 ms, and unknown names never get
    // focus. Either way no press is sent, and the message repeats the whole name list.
    for (const auto& c : failing) {
        SlidingPanelGame later;
        ScriptRunner timed(parsed(c.script), later);
        EXPECT_EQ(play(timed, later), ScriptRunner::State::Failed) << c.script;
        EXPECT_EQ(timed.failure().rfind(c.failure, 0), 0u) << timed.failure();
        for (const auto& d : later.events) EXPECT_NE(d.event.type, Type::MouseDown) << c.script;
    }
}

// The wait ends at 1000 ms and the waitscreen fails at 1200, so its 200 ms counts from 1000, not
// from the start of the script.
TEST(ScriptRunner, TimeoutCountsFromTheStartOfTheWait) {
    FakeGame game;
    ScriptRunner runner(parsed("wait 1000\nwaitscreen logo 200"), game);
    EXPECT_EQ(play(runner, game), ScriptRunner::State::Failed);
    EXPECT_EQ(game.now, 1200);
}

// The first dump that fails ends the script, so b.png is never attempted.
TEST(ScriptRunner, DumpFailureStopsTheScript) {
    FakeGame game;
    game.dumpWorks = false;
    ScriptRunner runner(parsed("dump a.png\ndump b.png"), game);
    EXPECT_EQ(play(runner, game), ScriptRunner::State::Failed);
    EXPECT_EQ(game.dumps, std::vector<std::string>{"a.png"});
    EXPECT_EQ(runner.failure(), "line 1: cannot write 'a.png'");
}

TEST(ScriptRunner, LoopsPlayTheirLinesAgainUntilTheClockReachesTheirEnd) {
    // An inner loop of two clicks 100 ms apart, the outer one until 1000 ms; lines that take no
    // time go on to the next frame at each turn rather than spinning at one moment.
    const auto commands = parsed("loop\nloop\nclick 1 1\nwait 60\nuntil 200\nclick 2 2\nuntil 1000\n"
                                 "loop\nuntil 1500\nquit\nclick 3 3");
    // args[1] of an until is the index of its loop: the inner until (command 4) points to 1, and
    // the outer one (command 6) points to 0.
    EXPECT_EQ(commands[4].args[1], 1) << "the inner until goes back to the inner loop";
    EXPECT_EQ(commands[6].args[1], 0);
    FakeGame game;
    ScriptRunner runner(commands, game);
    // The empty loop at the end spins frame by frame until 1500, then quit ends the run; 20 ms
    // frames put the stop in [1500, 1600).
    EXPECT_EQ(play(runner, game, 5000), ScriptRunner::State::Done);
    EXPECT_GE(game.now, 1500);
    EXPECT_LT(game.now, 1600);
    std::vector<int64_t> inner, outer;
    // Presses are sorted by x: 1 from the inner loop, 2 from the outer one. The click after quit
    // must never appear.
    for (const FakeGame::Delivered& d : game.events) {
        if (d.event.type != Type::MouseDown) continue;
        EXPECT_NE(d.event.x, 3) << "nothing after quit";
        (d.event.x == 1 ? inner : outer).push_back(d.atMs);
    }
    ASSERT_GE(outer.size(), 2u);
    EXPECT_GE(outer.front(), 200) << "the inner loop ran to its end first";
    // The inner loop runs at least two rounds before the first outer click. After that its until
    // time has passed, so each later outer round plays the inner click once: inner presses after
    // the first outer press equal outer presses minus one.
    EXPECT_GE(std::count_if(inner.begin(), inner.end(), [&](int64_t at) { return at < outer.front(); }), 2);
    EXPECT_EQ(std::count_if(inner.begin(), inner.end(), [&](int64_t at) { return at > outer.front(); }),
              static_cast<long>(outer.size()) - 1)
        << "once past its moment, the inner loop plays once per outer turn";
    EXPECT_GE(outer.back(), 900);
    EXPECT_LT(outer.back(), 1100);
}

TEST(ScriptRunner, MemoryPrintsTheClockAndTheResidentSize) {
    FakeGame game;
    // Stdout is captured so the line printed by "memory" can be parsed. After "wait 240" it must
    // report 240 ms.
    ScriptRunner runner(parsed("wait 240\nmemory"), game);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(play(runner, game), ScriptRunner::State::Done);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    long ms = 0, kilobytes = 0;
    ASSERT_EQ(std::sscanf(printed.c_str(), "memory: %ld ms, %ld kB resident", &ms, &kilobytes), 2) << printed;
    EXPECT_EQ(ms, 240);
    EXPECT_GT(kilobytes, 1000) << "this test process takes more than a megabyte";
}

// A game whose computer player presses keys: one look shows the cursor, every later one walks
// right twice and swaps down.
class KeyedGame : public FakeGame {
public:
    // Starts on "game", since FakeGame's default "splash" would make computerKeys refuse.
    KeyedGame() { screen = "game"; }
    // The first look fills one key but returns false, so no move is counted. Every later look
    // returns four keys, counts a move and switches to "levelcomplete" when moves reaches
    // endAfter.
    bool computerKeys(std::vector<int>& keys) override {
        if (screen != "game") return false;
        if (looks++ == 0) {
            keys = {0x25};
            return false;
        }
        keys = {0x27, 0x27, 0x0D, 0x28};
        if (++moves == endAfter) screen = "levelcomplete";
        return true;
    }
    int looks = 0, moves = 0, endAfter = 100;
};

// The events a whole script sends, once it is done.
std::vector<Event> sent(const std::string& script, KeyedGame& game) {
    ScriptRunner runner(parsed(script), game);
    EXPECT_EQ(play(runner, game), ScriptRunner::State::Done) << runner.failure();
    std::vector<Event> out;
    for (const auto& d : game.events) out.push_back(d.event);
    return out;
}

// X is pressed and released kScriptInputGapMs apart. The stick sends one event with the raw x and
// y, and the shift+tab press and release both carry shift.
TEST(ScriptRunner, PadButtonsAndTheStickGoToTheWindowRaw) {
    KeyedGame game;
    const auto events = sent("pad x\npad stick 100 -200\nkey shift+tab\n", game);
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

// "autoplay 2" takes three looks: 1 key and no move, then 4 keys and a move, then 4 more. That
// makes 9 presses, or 18 alternating down and up events. The pad case expects the same order, with
// each key replaced by the button in the same position.
TEST(ScriptRunner, TheComputerPlayerPressesKeysOrPadButtons) {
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
        KeyedGame game;
        const auto events = sent(std::string("autoplay 2 5000 ") + c.input + "\n", game);
        EXPECT_EQ(game.moves, 2) << "the look that only showed the cursor is no move";
        ASSERT_EQ(events.size(), 2 * c.keys.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, c.downs[i % 2]) << i;
            // The input's first letter chooses whether the key code or the pad button is compared.
            EXPECT_EQ(c.input[0] == 'k' ? events[i].key : static_cast<int>(events[i].pad), c.keys[i / 2])
                << i;
        }
        // Timestamps strictly rise, so each press and release lands on a frame of its own.
        for (size_t i = 1; i < game.events.size(); ++i)
            EXPECT_LT(game.events[i - 1].atMs, game.events[i].atMs) << "one key after another";
    }
    // With endAfter 3 the third move switches to "levelcomplete", ending the autoplay so the
    // expect passes with 3 moves.
    KeyedGame game;
    game.endAfter = 3;
    sent("autoplay levelcomplete 5000 keys\nexpect levelcomplete\n", game);
    EXPECT_EQ(game.moves, 3);
}

} // namespace
