#include "shell/replayrun.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "game/gamescreen.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"

namespace {

// A replayed level still running this long after its recorded end has gone another way.
constexpr uint32_t kEndGraceSteps = 50;

struct EndWords {
    LevelEnd end;
    const char* words;
};
constexpr EndWords kEndWords[] = {{LevelEnd::None, "left during play"},
                                  {LevelEnd::Complete, "level complete"},
                                  {LevelEnd::PuzzleSolved, "puzzle solved"},
                                  {LevelEnd::TimeUp, "time up"},
                                  {LevelEnd::GameOver, "game over"}};

std::string describe(const ReplayEnd& end) {
    char text[160];
    std::snprintf(text, sizeof text, "score %d, %s on step %u, board %016" PRIx64, end.score,
                  levelEndWords(end.outcome), end.step, end.boardHash);
    return text;
}

// The window message a recorded event stands for.
GuiMessage messageOf(const ReplayEvent& e, uint32_t& buttonsHeld) {
    GuiMessage m;
    const int32_t point = packPoint(e.x, e.y);
    const uint32_t flag = e.button == PointerButton::Left ? MK_LBUTTON : MK_RBUTTON;
    switch (e.kind) {
    case ReplayEventKind::Press:
        buttonsHeld |= flag;
        m.id = e.button == PointerButton::Left ? (e.doubleClick ? GM_LBUTTONDBLCLK : GM_LBUTTONDOWN)
                                               : (e.doubleClick ? GM_RBUTTONDBLCLK : GM_RBUTTONDOWN);
        m.wParam = buttonsHeld;
        m.lParam = point;
        break;
    case ReplayEventKind::Release:
        buttonsHeld &= ~flag;
        m.id = e.button == PointerButton::Left ? GM_LBUTTONUP : GM_RBUTTONUP;
        m.wParam = buttonsHeld;
        m.lParam = point;
        break;
    case ReplayEventKind::Move:
        m.id = GM_MOUSEMOVE;
        m.wParam = ((e.buttons & 1) ? MK_LBUTTON : 0) | ((e.buttons & 2) ? MK_RBUTTON : 0);
        m.lParam = point;
        break;
    case ReplayEventKind::KeyDown:
        m.id = GM_KEYDOWN;
        m.wParam = e.key;
        m.lParam = 1 | (e.repeat ? kKeyWasDown : 0) | (e.shift ? kKeyShiftHeld : 0);
        break;
    case ReplayEventKind::KeyUp:
        m.id = GM_KEYUP;
        m.wParam = e.key;
        m.lParam = 1 | kKeyWasDown | kKeyGoingUp;
        break;
    case ReplayEventKind::Char:
        m.id = GM_CHAR;
        m.wParam = e.ch;
        m.lParam = 1;
        break;
    }
    return m;
}

} // namespace

const char* levelEndWords(LevelEnd end) {
    for (const EndWords& w : kEndWords)
        if (w.end == end) return w.words;
    return "?";
}

bool ReplayRun::load(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::vector<uint8_t> bytes;
    // One byte past the bound is enough for the reader to refuse it.
    std::istreambuf_iterator<char> it(in), end;
    for (; it != end && bytes.size() <= kReplayMaxBytes; ++it) bytes.push_back(static_cast<uint8_t>(*it));
    std::string why;
    if (!decodeReplay(bytes, out, why)) {
        error = path + ": not a replay this game can play (" + why + ")";
        return false;
    }
    if (out.header.gameVersion != replayGameVersion()) {
        error = path + ": recorded by giftfall " + out.header.gameVersion + ", this is giftfall " +
                replayGameVersion() + ": another version may play it differently";
        return false;
    }
    return true;
}

ReplayRun::~ReplayRun() {
    if (ScreenManager* manager = screenManager())
        if (auto* game = dynamic_cast<GameScreen*>(manager->open("game", 0))) game->replays.setSink(nullptr);
}

bool ReplayRun::start() {
    GameScreen* game = gameScreen();
    ScreenManager* manager = screenManager();
    if (!game || !manager) return false;
    game->replays.setSink(this);
    manager->activate(game);
    started_ = game->startRecordedLevel(replay_.header);
    if (!started_) judge("its level could not be loaded");
    return started_;
}

void ReplayRun::beforeStep(ScreenManager& manager) {
    if (verdict_ != Verdict::Running || !started_) return;
    GameScreen* game = gameScreen();
    if (!game) return;
    game->replays.beginPending(manager.stepsRun() + 1);
    if (!game->replays.recording()) return;
    const uint32_t step = game->replays.recorder().replayStep(manager.stepsRun() + 1);
    while (next_ < replay_.events.size() && replay_.events[next_].step <= step) {
        const GuiMessage m = messageOf(replay_.events[next_++], buttonsHeld_);
        manager.handleMessage(m.id, m.wParam, m.lParam);
        if (verdict_ != Verdict::Running || !game->replays.recording()) return;
    }
    // A level its game's exit ended is left on its recorded step.
    if (replay_.end.outcome == LevelEnd::None && next_ == replay_.events.size() && step > replay_.end.step)
        game->replays.leave();
    else if (step > replay_.end.step + kEndGraceSteps)
        judge("the level did not end where the recording did (" + describe(replay_.end) + ")");
}

bool ReplayRun::watcherKey(int code) {
    switch (code) {
    case '1': speed_ = 1; return true;
    case '2': speed_ = 2; return true;
    case '4': speed_ = 4; return true;
    case VK_SPACE:
    case 'P': paused_ = !paused_; return true;
    default: return false;
    }
}

void ReplayRun::replayFinished(const Replay& replayed) {
    if (verdict_ != Verdict::Running) return;
    if (replayed.end == replay_.end) {
        verdict_ = Verdict::Same;
        report_ = describe(replayed.end) + ": as recorded";
        return;
    }
    judge("it ended with " + describe(replayed.end) + ", the recording with " + describe(replay_.end));
}

void ReplayRun::judge(const std::string& why) {
    verdict_ = Verdict::Differs;
    report_ = "differs from its recording: " + why;
}
