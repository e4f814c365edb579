/*
 * Turns a text script into commands and plays them against a ScriptTarget. parseScript reads one
 * command a line, checks its arguments through parseArguments and links each until to its loop.
 * ScriptRunner then runs the commands in order from step, which is called with the current time in
 * ms. A gesture is split into timed events kept in pending_ and handed to the target by deliver
 * once they are due. resumeMs_ holds the next command back until its gesture has played, and
 * waitStartMs_ times a command that waits for a screen, a widget or the computer player.
 */
#include "shell/script.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "platform/gamepad.h"
#include "platform/process.h"
#include "platform/video.h"

namespace {

using Event = platform::Event;
using Kind = ScriptCommand::Kind;

struct KeyName {
    const char* name;
    int code;
};

// Several names share a code (RETURN and ENTER, BACK and BACKSPACE); lookup ignores case, so
// "escape" works too.
constexpr KeyName kKeyNames[] = {
    {"RETURN", 0x0D}, {"ENTER", 0x0D}, {"ESCAPE", 0x1B},    {"ESC", 0x1B},  {"SPACE", 0x20},
    {"TAB", 0x09},    {"BACK", 0x08},  {"BACKSPACE", 0x08}, {"LEFT", 0x25}, {"UP", 0x26},
    {"RIGHT", 0x27},  {"DOWN", 0x28},  {"HOME", 0x24},      {"END", 0x23},  {"DELETE", 0x2E},
};

struct PadName {
    const char* name;
    platform::PadButton button;
};

constexpr PadName kPadNames[] = {
    {"a", platform::PadButton::A},
    {"b", platform::PadButton::B},
    {"x", platform::PadButton::X},
    {"y", platform::PadButton::Y},
    {"back", platform::PadButton::Back},
    {"start", platform::PadButton::Start},
    {"lb", platform::PadButton::LeftShoulder},
    {"rb", platform::PadButton::RightShoulder},
    {"dpad-up", platform::PadButton::DpadUp},
    {"dpad-down", platform::PadButton::DpadDown},
    {"dpad-left", platform::PadButton::DpadLeft},
    {"dpad-right", platform::PadButton::DpadRight},
};

struct InputName {
    const char* word;
    ScriptCommand::Input input;
};
constexpr InputName kInputNames[] = {
    {"mouse", ScriptCommand::Mouse}, {"keys", ScriptCommand::Keys}, {"pad", ScriptCommand::Pad}};

struct CommandSyntax {
    const char* word;
    Kind kind;
    int minNumbers, maxNumbers; // numeric arguments after the word; -1: a text follows
};

// Words are matched without regard to case. Commands marked -1 are checked by their own case in
// parseArguments; the rest go through the shared count check there, so quit, losedisplay, memory
// and loop take no words at all.
constexpr CommandSyntax kSyntax[] = {
    {"click", Kind::Click, 2, 2},
    {"drag", Kind::Drag, 4, 4},
    {"key", Kind::Key, -1, -1},
    {"pad", Kind::Pad, -1, -1},
    {"type", Kind::Type, -1, -1},
    {"wait", Kind::Wait, 1, 1},
    {"waitscreen", Kind::WaitScreen, -1, -1},
    {"dump", Kind::Dump, -1, -1},
    {"expect", Kind::Expect, -1, -1},
    {"quit", Kind::Quit, 0, 0},
    {"player", Kind::Player, -1, -1},
    {"start", Kind::Start, -1, -1},
    {"autoplay", Kind::Autoplay, -1, -1},
    {"press", Kind::Press, -1, -1},
    {"losedisplay", Kind::LoseDisplay, 0, 0},
    {"memory", Kind::Memory, 0, 0},
    {"loop", Kind::Loop, 0, 0},
    {"until", Kind::Until, 1, 1},
};

struct ModeName {
    const char* word;
    int mode; // the game's mode code
};
constexpr ModeName kModeNames[] = {{"quest", 0}, {"puzzle", 1}, {"action", 2}, {"cube", 4}};
constexpr int kQuestMode = 0;
constexpr int kMaxPlayerName = 63;
constexpr int kMaxAutoplayMoves = 100000;

// One day in milliseconds, the longest wait or timeout a line may give.
constexpr int kMaxWaitMs = 24 * 3600 * 1000;

// Base 0 lets strtol read "0x1F" as 31 and a leading 0 as octal, so "010" is 8. Trailing text, a
// value outside [low, high] or one beyond long all fail and leave out untouched.
bool parseNumber(const std::string& word, long low, long high, int& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// The argument part of one line, after its command word; empty when none.
bool parseArguments(const CommandSyntax& syntax, const std::string& rest, ScriptCommand& command,
                    std::string& reason) {
    std::istringstream words(rest);
    std::vector<std::string> list;
    for (std::string w; words >> w;) list.push_back(w);

    switch (syntax.kind) {
    case Kind::Key: {
        if (list.size() != 1) {
            reason = "key needs one key";
            return false;
        }
        std::string word = list[0];
        // Prefixes may come in any order and repeat: "shift+alt+f4" sets shift, then alt, and
        // leaves "f4". The length test keeps at least one character, so "alt+" alone is looked up
        // whole and refused as an unknown key.
        for (bool more = true; more;) {
            more = false;
            for (auto [prefix, flag] :
                 {std::pair{"alt+", &command.alt}, std::pair{"shift+", &command.shift}}) {
                const size_t n = std::strlen(prefix);
                if (word.size() > n && strncasecmp(word.c_str(), prefix, n) == 0) {
                    *flag = true;
                    word = word.substr(n);
                    more = true;
                }
            }
        }
        command.args[0] = scriptKeyCode(word);
        if (command.args[0] < 0) {
            reason = "unknown key '" + word + "'";
            return false;
        }
        return true;
    }
    case Kind::Pad:
        // "pad stick X Y" puts the kStick marker in args[0] and the two axes, each within the
        // signed 16-bit range, in args[1] and args[2]; a button fills only args[0].
        if (list.size() == 3 && strcasecmp(list[0].c_str(), "stick") == 0) {
            command.args[0] = ScriptCommand::kStick;
            if (parseNumber(list[1], -32768, 32767, command.args[1]) &&
                parseNumber(list[2], -32768, 32767, command.args[2]))
                return true;
            reason = "pad stick needs X and Y from -32768 to 32767";
            return false;
        }
        for (const PadName& p : kPadNames)
            if (list.size() == 1 && strcasecmp(p.name, list[0].c_str()) == 0) {
                command.args[0] = static_cast<int>(p.button);
                return true;
            }
        reason = "pad needs a button (a, b, x, y, back, start, lb, rb, dpad-up, dpad-down, dpad-left, "
                 "dpad-right) or stick X Y";
        return false;
    case Kind::Type:
        // Unlike the other texts, the typed text is not trimmed, so its blanks are typed too.
        command.text = rest;
        if (command.text.empty()) {
            reason = "type needs a text";
            return false;
        }
        return true;
    case Kind::Dump:
        command.text = trim(rest);
        if (command.text.empty()) {
            reason = "dump needs a file name";
            return false;
        }
        return true;
    case Kind::Player:
        command.text = trim(rest);
        if (command.text.empty() || command.text.size() > kMaxPlayerName) {
            reason = "player needs a name of 1 to 63 characters";
            return false;
        }
        return true;
    case Kind::Start: {
        const ModeName* mode = nullptr;
        for (const ModeName& m : kModeNames)
            if (!list.empty() && strcasecmp(m.word, list[0].c_str()) == 0) mode = &m;
        if (!mode || list.size() > 2) {
            reason = "start needs quest, puzzle, action or cube";
            return false;
        }
        command.args[0] = mode->mode;
        // A level number is taken only for quest, from 1 to 255; "start puzzle 3" is refused.
        if (list.size() == 2 &&
            (mode->mode != kQuestMode || !parseNumber(list[1], 1, 255, command.args[1]))) {
            reason = "a level is a quest level 1 to 255";
            return false;
        }
        return true;
    }
    case Kind::Autoplay: {
        if (list.empty() || list.size() > 3) {
            reason = "autoplay needs a number of moves or a screen name";
            return false;
        }
        // A first word that does not read as 1 to 100000 is taken as a screen name, so "autoplay
        // 0" waits for a screen called "0".
        if (!parseNumber(list[0], 1, kMaxAutoplayMoves, command.args[0])) command.text = list[0];
        command.args[1] = kScriptDefaultTimeoutMs;
        command.args[2] = ScriptCommand::Mouse;
        size_t next = 1;
        // Trace "autoplay 40 5000 keys": 40 moves, a 5000 ms timeout, Keys input and nothing left
        // over. "autoplay timeup pad" has no timeout word and keeps the default. A word left
        // unread while next is still 1 is reported as a bad timeout, and a later one as a bad
        // input.
        if (next < list.size() && parseNumber(list[next], 0, kMaxWaitMs, command.args[1])) ++next;
        for (const InputName& input : kInputNames)
            if (next < list.size() && strcasecmp(input.word, list[next].c_str()) == 0) {
                command.args[2] = input.input;
                ++next;
                break;
            }
        if (next < list.size()) {
            reason = next == 1 ? "bad timeout '" + list[next] + "'" : "bad input '" + list[next] + "'";
            return false;
        }
        return true;
    }
    case Kind::Expect:
    case Kind::WaitScreen:
    case Kind::Press:
        // expect takes the screen name alone; waitscreen and press may add a timeout, with
        // kScriptDefaultTimeoutMs when it is absent.
        if (list.empty() || list.size() > (syntax.kind == Kind::Expect ? 1u : 2u)) {
            reason = syntax.kind == Kind::Press ? "press needs a widget name" : "expects a screen name";
            return false;
        }
        command.text = list[0];
        command.args[0] = kScriptDefaultTimeoutMs;
        if (list.size() == 2 && !parseNumber(list[1], 0, kMaxWaitMs, command.args[0])) {
            reason = "bad timeout '" + list[1] + "'";
            return false;
        }
        return true;
    default: break;
    }

    // A count outside minNumbers to maxNumbers fails; the message names minNumbers, which equals
    // maxNumbers for every command that reaches this check.
    if (static_cast<int>(list.size()) < syntax.minNumbers ||
        static_cast<int>(list.size()) > syntax.maxNumbers) {
        reason = std::string(syntax.word) + " takes " + std::to_string(syntax.minNumbers) + " numbers";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // Pointer positions stay inside the picture; a wait is a duration, until a moment.
        const bool isWait = syntax.kind == Kind::Wait || syntax.kind == Kind::Until;
        // Even places are x and odd ones y, so "drag 10 20 30 40" checks 10 and 30 against the
        // width and 20 and 40 against the height.
        const long high =
            isWait ? kMaxWaitMs : (i % 2 == 0 ? platform::kFrameWidth : platform::kFrameHeight) - 1;
        if (!parseNumber(list[i], 0, high, command.args[i])) {
            reason = "bad number '" + list[i] + "'";
            return false;
        }
    }
    return true;
}

// The current screen is one of `names` ("timeup|gameover"), without regard to case.
bool screenIsOneOf(const std::string& current, const std::string& names) {
    // The "<=" lets the piece after the last "|" be checked too. Trace "timeup|gameover" against
    // "gameover": the first piece is 6 long and skipped, and the second spans 7 to 15 and matches.
    for (size_t start = 0; start <= names.size();) {
        size_t end = names.find('|', start);
        if (end == std::string::npos) end = names.size();
        if (end - start == current.size() &&
            strncasecmp(current.c_str(), names.c_str() + start, current.size()) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

Event mouseEvent(Event::Type type, int x, int y) {
    Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    // Moves carry no button; presses and releases are always the left button.
    if (type != Event::Type::MouseMove) e.button = Event::Left;
    return e;
}

Event keyEvent(Event::Type type, int code, bool alt, bool shift = false) {
    Event e;
    e.type = type;
    e.key = code;
    e.alt = alt;
    e.shift = shift;
    return e;
}

Event padEvent(Event::Type type, platform::PadButton button) {
    Event e;
    e.type = type;
    e.pad = button;
    return e;
}

} // namespace

std::string scriptHelp() {
    return "Script commands, one a line (# starts a comment):\n"
           "  click X Y | drag X1 Y1 X2 Y2 | key [alt+][shift+]KEY | type TEXT | wait MS\n"
           "  pad a|b|x|y|back|start|lb|rb|dpad-up|dpad-down|dpad-left|dpad-right | pad stick X Y\n"
           "  waitscreen NAME [TIMEOUT_MS] | expect NAME | dump FILE.png | quit\n"
           "  player NAME                      make NAME the player (added when new)\n"
           "  start quest|puzzle|action|cube [LEVEL]   the mode, as the menus start it\n"
           "  autoplay MOVES|NAME [TIMEOUT_MS] [mouse|keys|pad]   the computer player plays\n"
           "  press WIDGET [TIMEOUT_MS]        click the widget once the screen takes the pointer\n"
           "  losedisplay | memory | loop ... until MS   no display | memory use | repeat\n";
}

int scriptKeyCode(const std::string& word) {
    // A single letter or digit gives its upper-case character, so "5" is the character '5', not
    // key code 5.
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
        return std::toupper(static_cast<unsigned char>(word[0]));
    for (const KeyName& k : kKeyNames)
        if (strcasecmp(k.name, word.c_str()) == 0) return k.code;
    int n = 0;
    // F1 to F12 map to 0x6F + n, so F5 gives 0x74; any other number from 1 to 255 is taken as the
    // key code itself.
    if ((word[0] == 'F' || word[0] == 'f') && parseNumber(word.substr(1), 1, 12, n)) return 0x6F + n;
    if (parseNumber(word, 1, 255, n)) return n;
    return -1;
}

bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    // out is cleared at once and set only at the end, so after an error it holds nothing.
    out.clear();
    std::vector<ScriptCommand> commands;
    std::vector<size_t> openLoops; // indices of the loop lines no until has closed yet
    std::istringstream lines(text);
    std::string line;
    // number counts every line, blank and comment lines included, so errors name the line as it
    // stands in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string stripped = trim(line);
        if (stripped.empty() || stripped[0] == '#') continue;
        const size_t wordEnd = stripped.find_first_of(" \t");
        const std::string word = stripped.substr(0, wordEnd);
        // The typed text keeps its inner and trailing blanks: only the one separator goes.
        std::string rest;
        if (wordEnd != std::string::npos) {
            // The word is found again in the untrimmed line, because leading blanks shift its
            // place there; rest then starts one character past the word.
            const size_t lineWordEnd = line.find(word) + word.size();
            rest = line.substr(lineWordEnd + 1);
        }
        const CommandSyntax* syntax = nullptr;
        for (const CommandSyntax& s : kSyntax)
            if (strcasecmp(s.word, word.c_str()) == 0) syntax = &s;
        if (!syntax) {
            error = "line " + std::to_string(number) + ": unknown command '" + word + "'";
            return false;
        }
        ScriptCommand command;
        command.kind = syntax->kind;
        command.line = number;
        std::string reason;
        if (!parseArguments(*syntax, rest, command, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        // openLoops is a stack, so an until closes the nearest open loop and loops may nest. A
        // loop left without an until is kept and does nothing at run time.
        if (command.kind == Kind::Loop) openLoops.push_back(commands.size());
        if (command.kind == Kind::Until) {
            if (openLoops.empty()) {
                error = "line " + std::to_string(number) + ": until without a loop before it";
                return false;
            }
            // args[1] holds the index of the matching loop command in the list, which Until jumps
            // back to at run time.
            command.args[1] = static_cast<int>(openLoops.back());
            openLoops.pop_back();
        }
        commands.push_back(std::move(command));
    }
    out = std::move(commands);
    return true;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptTarget& target)
    : commands_(std::move(commands)), target_(target) {}

// deliver stops at the first entry not yet due, so entries must be added in time order. Each
// gesture here schedules its times in rising order, and the next command starts no earlier than
// the last of them.
void ScriptRunner::schedule(int64_t dueMs, std::vector<platform::Event> events) {
    pending_.push_back({dueMs, std::move(events)});
}

// Only the state and the message change; step's loop sees Failed and stops, even when start
// returned true.
void ScriptRunner::fail(const ScriptCommand& command, const std::string& reason) {
    state_ = State::Failed;
    failure_ = "line " + std::to_string(command.line) + ": " + reason;
}

// Returns true when the command is finished and the runner may move on. It returns false when the
// same command must be tried again at a later step, with next_ unchanged.
bool ScriptRunner::start(const ScriptCommand& c, int64_t now) {
    using Type = Event::Type;
    const int gap = kScriptInputGapMs;
    switch (c.kind) {
    case Kind::Click:
        schedule(now, {mouseEvent(Type::MouseMove, c.args[0], c.args[1]),
                       mouseEvent(Type::MouseDown, c.args[0], c.args[1])});
        // Trace "click 10 20" at now 1000: move and press at 1000, release at 1000 + gap, and the
        // next command at 1000 + 2 gaps.
        schedule(now + gap, {mouseEvent(Type::MouseUp, c.args[0], c.args[1])});
        resumeMs_ = now + 2 * gap;
        return true;
    case Kind::Drag: {
        constexpr int kSteps = 5;
        schedule(now, {mouseEvent(Type::MouseMove, c.args[0], c.args[1]),
                       mouseEvent(Type::MouseDown, c.args[0], c.args[1])});
        for (int i = 1; i <= kSteps; ++i) {
            // Five moves in equal shares, rounding toward zero. From (0,0) to (100,50) they are
            // (20,10), (40,20), (60,30), (80,40) and (100,50), and the release comes a gap after
            // the last.
            const int x = c.args[0] + (c.args[2] - c.args[0]) * i / kSteps;
            const int y = c.args[1] + (c.args[3] - c.args[1]) * i / kSteps;
            schedule(now + int64_t{gap} * i, {mouseEvent(Type::MouseMove, x, y)});
        }
        schedule(now + int64_t{gap} * (kSteps + 1), {mouseEvent(Type::MouseUp, c.args[2], c.args[3])});
        resumeMs_ = now + int64_t{gap} * (kSteps + 2);
        return true;
    }
    case Kind::Key:
        schedule(now, {keyEvent(Type::KeyDown, c.args[0], c.alt, c.shift)});
        schedule(now + gap, {keyEvent(Type::KeyUp, c.args[0], c.alt, c.shift)});
        resumeMs_ = now + 2 * gap;
        return true;
    case Kind::Pad:
        if (c.args[0] == ScriptCommand::kStick) {
            Event stick;
            stick.type = Type::PadStick;
            stick.x = c.args[1];
            stick.y = c.args[2];
            // A stick position is a single event with no release to follow.
            schedule(now, {stick});
            resumeMs_ = now + gap;
            return true;
        }
        schedule(now, {padEvent(Type::PadDown, static_cast<platform::PadButton>(c.args[0]))});
        schedule(now + gap, {padEvent(Type::PadUp, static_cast<platform::PadButton>(c.args[0]))});
        resumeMs_ = now + 2 * gap;
        return true;
    case Kind::Type:
        for (size_t i = 0; i < c.text.size(); ++i) {
            Event e;
            e.type = Type::Char;
            e.ch = static_cast<uint8_t>(c.text[i]);
            // One Char event per byte, a gap apart: "ab" is sent at now and now + gap, and the
            // next command waits until now + 3 gaps.
            schedule(now + int64_t{gap} * static_cast<int64_t>(i), {e});
        }
        resumeMs_ = now + int64_t{gap} * static_cast<int64_t>(c.text.size() + 1);
        return true;
    case Kind::Wait: resumeMs_ = now + c.args[0]; return true;
    case Kind::WaitScreen:
        // resumeMs_ is left as it was, so while the screen is missing the check runs again at
        // every call of step.
        if (screenIsOneOf(target_.currentScreen(), c.text)) {
            waitStartMs_ = -1;
            return true;
        }
        // The timeout result is not needed: on timeout, fail has set Failed, which ends step's
        // loop either way.
        waitedTooLong(c, now, c.args[0], "screen '" + c.text + "'");
        return false;
    case Kind::Expect:
        if (!screenIsOneOf(target_.currentScreen(), c.text))
            fail(c, "expected screen '" + c.text + "', current is '" + target_.currentScreen() + "'");
        return true;
    case Kind::Dump:
        if (!target_.dumpFrame(c.text)) fail(c, "cannot write '" + c.text + "'");
        return true;
    // Ends at once, without waiting for pending events; running off the end of the list does wait
    // for them.
    case Kind::Quit: state_ = State::Done; return true;
    case Kind::Player:
        if (!target_.selectPlayer(c.text)) fail(c, "cannot make '" + c.text + "' the player");
        return true;
    case Kind::Start:
        if (!target_.startGame(c.args[0], c.args[1])) fail(c, "no level started");
        return true;
    case Kind::Autoplay: return autoplay(c, now);
    case Kind::Press: return press(c, now);
    case Kind::LoseDisplay:
        if (!target_.loseDisplay()) fail(c, "the display cannot be taken away here");
        return true;
    case Kind::Memory:
        // now is the same clock the runner is stepped with.
        std::printf("memory: %lld ms, %ld kB resident\n", static_cast<long long>(now),
                    platform::residentKilobytes());
        std::fflush(stdout);
        return true;
    case Kind::Loop: return true;
    case Kind::Until:
        // args[0] is a moment on the same clock as now, so "until 60000" repeats the loop until
        // now reaches 60000.
        if (now < c.args[0]) {
            // Back to the loop line; the next turn begins at the next frame, so a loop of
            // lines that take no time still lets the clock run.
            next_ = static_cast<size_t>(c.args[1]);
            // Trace: with the loop at index 3, next_ becomes 3, and step's ++next_ then resumes at
            // 4, the first line inside the loop.
            resumeMs_ = now + 1;
        }
        return true;
    }
    return true;
}

bool ScriptRunner::waitedTooLong(const ScriptCommand& c, int64_t now, int timeoutMs, const std::string& what,
                                 const std::string& more) {
    // A waitStartMs_ of -1 means no wait is running. The first call marks its start, so the
    // timeout counts from the first try, and each success sets it back to -1 for the next command.
    if (waitStartMs_ < 0) waitStartMs_ = now;
    // True only when the time is up; with a timeout of 0, the first check already fails.
    if (now - waitStartMs_ < timeoutMs) return false;
    fail(c, what + " not reached in " + std::to_string(timeoutMs) + " ms (current: '" +
                target_.currentScreen() + "'" + more + ")");
    return true;
}

bool ScriptRunner::press(const ScriptCommand& c, int64_t now) {
    using Type = Event::Type;
    const int gap = kScriptInputGapMs;
    // Of several names ("mainmenu|no"), the first the current screen shows.
    int xy[2];
    std::string name;
    bool shown = false;
    // Each name is tried in turn until one is shown; when none is, name ends as the last one tried
    // and shown stays false.
    for (size_t start = 0; !shown && start <= c.text.size();) {
        const size_t end = std::min(c.text.find('|', start), c.text.size());
        name = c.text.substr(start, end - start);
        shown = target_.widgetCentre(name, xy);
        start = end + 1;
    }
    // Only a widget that is both shown and focused is pressed, at its centre.
    if (shown && target_.widgetFocused(name)) {
        waitStartMs_ = -1;
        schedule(now, {mouseEvent(Type::MouseDown, xy[0], xy[1])});
        schedule(now + gap, {mouseEvent(Type::MouseUp, xy[0], xy[1])});
        resumeMs_ = now + 2 * gap;
        return true;
    }
    if (waitedTooLong(c, now, c.args[0], "widget '" + c.text + "' taking the pointer")) return false;
    // The pointer goes onto the widget; the screen has taken it (or not) by the next look.
    if (shown) schedule(now, {mouseEvent(Type::MouseMove, xy[0], xy[1])});
    // step delivers after a command only when it returns true, so a command that returns false
    // sends its own due events here.
    deliver(now);
    resumeMs_ = now + gap;
    return false;
}

bool ScriptRunner::autoplay(const ScriptCommand& c, int64_t now) {
    const bool untilScreen = !c.text.empty();
    // Done when the named screen shows or enough moves were made; the move count is reset for the
    // next autoplay.
    if (untilScreen ? screenIsOneOf(target_.currentScreen(), c.text) : movesMade_ >= c.args[0]) {
        waitStartMs_ = -1;
        movesMade_ = 0;
        return true;
    }
    if (waitedTooLong(c, now, c.args[1],
                      untilScreen ? "screen '" + c.text + "'" : std::to_string(c.args[0]) + " moves",
                      ", " + std::to_string(movesMade_) + " moves made"))
        return false;
    const int gap = kScriptInputGapMs;
    if (c.args[2] != ScriptCommand::Mouse) {
        std::vector<int> keys;
        const bool move = target_.computerKeys(keys);
        // Trace three keys at now: presses at now, now + 2 gaps and now + 4 gaps, each released a
        // gap later; the next look comes at now + 8 gaps.
        const int pressed = scheduleKeys(keys, c.args[2] == ScriptCommand::Pad, now);
        // A turn counts as a move only when computerKeys says it is one and at least one key was
        // pressed.
        if (move && pressed > 0) ++movesMade_;
        deliver(now);
        resumeMs_ = now + 2 * gap * (pressed + 1);
        return false;
    }
    int xy[4];
    const int clicks = target_.computerClicks(xy);
    // At most two clicks are made, each taking two gaps; only a turn with exactly two clicks
    // counts as a move.
    for (int i = 0; i < clicks && i < 2; ++i) {
        using Type = Event::Type;
        const int x = xy[2 * i], y = xy[2 * i + 1];
        schedule(now + 2 * gap * i, {mouseEvent(Type::MouseMove, x, y), mouseEvent(Type::MouseDown, x, y)});
        schedule(now + 2 * gap * i + gap, {mouseEvent(Type::MouseUp, x, y)});
    }
    if (clicks == 2) ++movesMade_;
    // The press goes out now, as a click's does; the game takes the clicks at its next frames,
    // so ask again only once it has.
    deliver(now);
    resumeMs_ = now + 2 * gap * (clicks + 1);
    return false;
}

int ScriptRunner::scheduleKeys(const std::vector<int>& keys, bool asPad, int64_t now) {
    using Type = Event::Type;
    const int gap = kScriptInputGapMs;
    int pressed = 0;
    for (int key : keys) {
        const int64_t at = now + int64_t{2 * gap} * pressed;
        if (!asPad) {
            schedule(at, {keyEvent(Type::KeyDown, key, false)});
            schedule(at + gap, {keyEvent(Type::KeyUp, key, false)});
            ++pressed;
            continue;
        }
        platform::PadButton button;
        // A key with no pad button is skipped without taking a time slot or counting as pressed.
        if (!platform::padButtonFor(key, button)) continue;
        schedule(at, {padEvent(Type::PadDown, button)});
        schedule(at + gap, {padEvent(Type::PadUp, button)});
        ++pressed;
    }
    return pressed;
}

void ScriptRunner::deliver(int64_t nowMs) {
    // Scheduled in time order, so the due ones stand first.
    size_t sent = 0;
    // The due entries are sent in order and then removed from the front in one erase.
    while (sent < pending_.size() && pending_[sent].dueMs <= nowMs) {
        for (const Event& e : pending_[sent].events) target_.queueEvent(e);
        ++sent;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
}

ScriptRunner::State ScriptRunner::step(int64_t nowMs) {
    // Events that came due since the last call go out even while the next command is held back.
    deliver(nowMs);
    while (state_ == State::Running && nowMs >= resumeMs_) {
        if (next_ >= commands_.size()) {
            // The last gesture is delivered before the script counts as done.
            if (pending_.empty()) state_ = State::Done;
            // With events still pending, the runner stays Running and checks again at the next
            // call.
            break;
        }
        if (!start(commands_[next_], nowMs)) break;
        ++next_;
        deliver(nowMs); // a gesture's first events are due at once
    }
    return state_;
}
