// Scripted runs: a small line-based language of timed input (clicks, drags, keys, typed text),
// waits, checks of the current screen, frame dumps and quit, the game's own commands (the
// player, a mode start, the computer player), and the runner that plays it against the game one
// frame at a time on a virtual clock.
//
//   # comment                    wait MS
//   click X Y                    waitscreen NAME [TIMEOUT_MS]
//   drag X1 Y1 X2 Y2             expect NAME
//   key VK                       dump FILE.png
//   type TEXT                    quit
//   pad BUTTON                   pad stick X Y
//   player NAME                  start quest|puzzle|action|cube [LEVEL]
//   autoplay MOVES|NAME [TIMEOUT_MS] [mouse|keys|pad]
//   press WIDGET [TIMEOUT_MS]
//   losedisplay                  memory
//   loop                         until MS
//
// NAME may list screens to wait for or expect, any one of them: "timeup|gameover"; WIDGET may
// list widgets, of which press takes the first the screen shows: "mainmenu|no".
// VK is a number (13, 0x0D), a letter or digit, or a name (RETURN, ESCAPE, SPACE, TAB, BACK,
// LEFT, UP, RIGHT, DOWN, HOME, END, DELETE, F1..F12), optionally prefixed with "alt+" and
// "shift+". BUTTON is a game controller's a, b, x, y, back, start, lb, rb, dpad-up, dpad-down,
// dpad-left or dpad-right (pressed and released); pad stick puts its left stick at X, Y
// (-32768 ... 32767, y downwards) until the next pad stick.
//
// player: makes NAME the current player, adding it to "profiles.ini" as a new player (tips on)
// when it is not listed. start: opens the game screen and starts the mode as the menus do: the
// player's saved game of the mode, or a new one (quest with LEVEL: a new game at that level).
// autoplay: the computer player plays through the game's input until it has made MOVES swaps,
// or until the screen NAME is current (default timeout 10 s): with the mouse (pointer moves,
// presses and releases at cell centres; a click also moves the intro on and dismisses a tutorial
// note), with the keys (the arrows walk the board's cursor, Enter picks, an arrow swaps, Escape
// lets a gift go; Enter also moves the intro on and dismisses a note) or with a game controller
// (the same as its d-pad, A and B).
// press: moves the pointer onto the middle of the current screen's widget WIDGET until the screen
// gives it the focus (a pop-up takes the pointer only once its panel has come to rest), then
// clicks it. losedisplay: the display goes away under the game, which then ends as it must
// without one (a headless run only). memory: prints the virtual time and the process's resident
// size on standard output ("memory: MS ms, KB kB resident"). loop ... until MS: plays the lines
// between them again and again until the virtual clock has reached MS (a long run in a few lines).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
struct Event;
}

struct ScriptCommand {
    enum class Kind {
        Click,
        Drag,
        Key,
        Pad,
        Type,
        Wait,
        WaitScreen,
        Dump,
        Expect,
        Quit,
        Player,
        Start,
        Autoplay,
        Press,
        LoseDisplay,
        Memory,
        Loop,
        Until
    };
    // How the computer player plays.
    enum Input { Mouse = 0, Keys = 1, Pad = 2 };
    // pad: its first argument for the stick
    static constexpr int kStick = -1;

    Kind kind = Kind::Quit;
    int line = 0; // 1-based line in the script text
    // click x y / drag x1 y1 x2 y2 / key code / pad button (platform::PadButton) or kStick, x, y /
    // wait or timeout ms / start mode level / autoplay moves timeout Input / press timeout /
    // until ms, index of its loop line
    int args[4] = {};
    bool alt = false;   // key: Alt held
    bool shift = false; // key: Shift held
    // type: the text; waitscreen / expect / autoplay: screen name; dump: file; player: name;
    // press: widget name
    std::string text;
};

constexpr int kScriptDefaultTimeoutMs = 10000;
// Time between the parts of one gesture (press and release, steps of a drag, typed letters).
constexpr int kScriptInputGapMs = 20;

// The commands, one syntax line each, for --help.
std::string scriptHelp();

// The key code of a key word, or -1.
int scriptKeyCode(const std::string& word);
// False with "line N: reason" in `error` for the first bad line; `out` then holds nothing.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

// The game as a script sees it.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void queueEvent(const platform::Event& event) = 0;
    // Name of the current screen; empty when there is none.
    virtual std::string currentScreen() = 0;
    // Writes the last presented frame; false when it could not.
    virtual bool dumpFrame(const std::string& path) = 0;
    // The game's own commands; a target without a game refuses them.
    virtual bool selectPlayer(const std::string& /*name*/) { return false; }
    // mode: 0 quest, 1 puzzle, 2 action, 4 cube; level 0: the saved game (or a new one).
    virtual bool startGame(int /*mode*/, int /*level*/) { return false; }
    // Where the computer player clicks now, as x, y pairs: none while it waits (the game is
    // busy or not on screen), one to go on (the intro, a tutorial note, a lone selection), two
    // for its swap.
    virtual int computerClicks(int /*xy*/[4]) { return 0; }
    // The middle of the current screen's shown widget of that name; false when there is none.
    virtual bool widgetCentre(const std::string& /*name*/, int /*xy*/[2]) { return false; }
    // The current screen has given that widget the focus (the pointer is on it and taken).
    virtual bool widgetFocused(const std::string& /*name*/) { return false; }
    // The keys the computer player presses now, one after another (virtual-key codes: the
    // arrows, Enter, Escape): none while it waits; true when they make its move.
    virtual bool computerKeys(std::vector<int>& keys) {
        keys.clear();
        return false;
    }
    // The display goes away, as when its server ends; false when that cannot be made to happen.
    virtual bool loseDisplay() { return false; }
};

class ScriptRunner {
public:
    enum class State { Running, Done, Failed };

    ScriptRunner(std::vector<ScriptCommand> commands, ScriptTarget& target);

    // Plays everything due at virtual time `nowMs` (call once per frame, time never going back).
    State step(int64_t nowMs);
    State state() const { return state_; }
    // "line N: reason" once Failed.
    const std::string& failure() const { return failure_; }

private:
    struct Timed {
        int64_t dueMs;
        std::vector<platform::Event> events;
    };
    // Starts one command; false while it has to be tried again at a later frame.
    bool start(const ScriptCommand& command, int64_t nowMs);
    // One look at the game for the computer player: its clicks (or keys) scheduled when it has
    // any.
    bool autoplay(const ScriptCommand& command, int64_t nowMs);
    // One look at the widget for press: the click scheduled once the screen takes it.
    bool press(const ScriptCommand& command, int64_t nowMs);
    // Starts the wait of waitscreen, autoplay or press; true (after a failure) once it is over.
    // `more` goes inside the parentheses after the current screen.
    bool waitedTooLong(const ScriptCommand& command, int64_t nowMs, int timeoutMs, const std::string& what,
                       const std::string& more = "");
    // The computer player's keys, from the keyboard or as a pad's buttons; how many.
    int scheduleKeys(const std::vector<int>& keys, bool asPad, int64_t nowMs);
    void schedule(int64_t dueMs, std::vector<platform::Event> events);
    void deliver(int64_t nowMs);
    void fail(const ScriptCommand& command, const std::string& reason);

    std::vector<ScriptCommand> commands_;
    ScriptTarget& target_;
    size_t next_ = 0;
    int64_t resumeMs_ = 0;
    int64_t waitStartMs_ = -1; // waitscreen, autoplay, press: when the wait began
    int movesMade_ = 0;        // autoplay: swaps so far
    std::vector<Timed> pending_;
    State state_ = State::Running;
    std::string failure_;
};
