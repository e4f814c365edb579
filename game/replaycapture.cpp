#include "game/replaycapture.h"

#include "core/gamerandom.h"
#include "core/log.h"
#include "game/gamescreen.h"
#include "game/replaystore.h"
#include "gui/messages.h"

const char* replayGameVersion() { return GIFTFALL_VERSION; }

bool playableReplay(const std::vector<uint8_t>& bytes, Replay& out, std::string& why) {
    std::string fault;
    if (!decodeReplay(bytes, out, fault)) {
        why = "not a replay this game can play (" + fault + ")";
        return false;
    }
    if (out.header.gameVersion != replayGameVersion()) {
        why = "recorded by giftfall " + out.header.gameVersion + ", this is giftfall " + replayGameVersion() +
              ": another version may play it differently";
        return false;
    }
    return true;
}

ReplayCapture::~ReplayCapture() {
    if (ScreenManager* manager = screenManager())
        if (manager->inputTap() == this) manager->setInputTap(nullptr);
}

void ReplayCapture::levelStarted() {
    // A level dealt while another was recorded (a code skipped it, a menu started another) ends
    // that one as left.
    if (recorder_.recording()) finishAsLeft();
    startPending_ = true;
    if (ScreenManager* manager = screenManager()) manager->setInputTap(this);
}

void ReplayCapture::beginPending(uint64_t firstStep) {
    ScreenManager* manager = screenManager();
    if (!startPending_ || !manager) return;
    startPending_ = false;
    // The way into the level has set the session up by now: its first input or its first step
    // is the replay's start.
    ReplayHeader header = game_.recordedStart();
    header.gameVersion = replayGameVersion();
    header.randomSeed = gameRandomSeed();
    recorder_.begin(header, firstStep);
    look(firstStep);
    if (!sink_) runningPath_ = nextReplayPath();
    logSetContext(runningPath_);
}

void ReplayCapture::levelEnded(LevelEnd end) {
    if (ScreenManager* manager = screenManager()) finish(manager->stepsRun(), end);
}

void ReplayCapture::leave() {
    startPending_ = false;
    if (recorder_.recording()) finish(lastStep_, LevelEnd::None);
}

bool ReplayCapture::message(uint32_t id, uint32_t wParam, int32_t lParam, uint64_t stepsRun) {
    // The window closes: the level is left as it stands, before the close saves and ends it.
    if (id == GM_CLOSE) {
        leave();
        return false;
    }
    if (watching() && !delivering_) {
        // The replay plays the game; the watcher's Escape stops it.
        if (id == GM_KEYDOWN && wParam == VK_ESCAPE && sink_) {
            ReplaySink* sink = sink_;
            stopWatching();
            sink->replayFinished(Replay{});
        }
        return true;
    }
    beginPending(stepsRun + 1);
    look(stepsRun + 1);
    recorder_.message(id, wParam, lParam, stepsRun, *this);
    return false;
}

void ReplayCapture::stepStarting(uint64_t step) {
    lastStep_ = step;
    if (finishedWatch_) {
        // Told a step late: the level's end pop-up has opened by now, and the sink may leave it.
        finishedWatch_ = false;
        ReplaySink* sink = sink_;
        stopWatching();
        if (sink) sink->replayFinished(replayed_);
        return;
    }
    beginPending(step);
    if (!recorder_.recording()) return;
    if (watching()) playStep(step);
    if (!recorder_.recording()) return;
    // Left for a menu: the level ends as it stood before the input that left it (the way out
    // saves and may read the player's files, which a replay's player does not have).
    if (gameOnScreen()) {
        look(step);
        return;
    }
    finishAsLeft();
}

void ReplayCapture::finishAsLeft() {
    ReplayEnd end = seen_;
    end.outcome = LevelEnd::None;
    hand(recorder_.finish(seenStep_, end));
}

void ReplayCapture::look(uint64_t step) {
    if (!recorder_.recording() || !gameOnScreen()) return;
    seen_.score = game_.score;
    seen_.boardHash = boardHash(game_.board);
    seenStep_ = step;
}

int ReplayCapture::cellAt(int x, int y) const {
    ScreenManager* manager = screenManager();
    if (!manager || manager->current() != &game_ || game_.tutorialVisible) return -1;
    return game_.board.cellAt(x, y);
}

bool ReplayCapture::keyboardCursorShown() const { return game_.board.cursorShown; }

bool ReplayCapture::gameOnScreen() const {
    ScreenManager* manager = screenManager();
    if (!manager) return false;
    constexpr int kDeepest = 16;
    const GuiElement* screen = manager->current();
    for (int depth = 0; screen && depth < kDeepest; ++depth) {
        if (screen == &game_) return true;
        const auto* dialog = dynamic_cast<const Dialog*>(screen);
        screen = dialog ? dialog->previous : nullptr;
    }
    return false;
}

void ReplayCapture::finish(uint64_t step, LevelEnd end) {
    if (!recorder_.recording()) return;
    ReplayEnd outcome;
    outcome.score = game_.score;
    outcome.outcome = end;
    outcome.boardHash = boardHash(game_.board);
    hand(recorder_.finish(step, outcome));
}

void ReplayCapture::hand(const Replay& replay) {
    if (watching()) {
        replayed_ = replay;
        finishedWatch_ = true;
    } else if (sink_) {
        sink_->replayFinished(replay);
    } else {
        lastPath_ = saveReplay(replay, runningPath_) ? runningPath_ : std::string();
    }
    runningPath_.clear();
    logSetContext({});
}

bool ReplayCapture::watch(Replay replay, ReplaySink& sink) {
    ScreenManager* manager = screenManager();
    if (!manager) return false;
    stopWatching();
    leave();
    playback_ = std::make_unique<ReplayPlayback>(std::move(replay));
    sink_ = &sink;
    manager->activate(&game_);
    if (game_.startRecordedLevel(playback_->replay().header)) return true;
    stopWatching();
    return false;
}

void ReplayCapture::stopWatching() {
    if (!watching()) return;
    // What was played back is no game of the player's: nothing of it is kept.
    startPending_ = false;
    if (recorder_.recording()) recorder_.finish(lastStep_, ReplayEnd{});
    playback_.reset();
    sink_ = nullptr;
    finishedWatch_ = false;
}

void ReplayCapture::playStep(uint64_t step) {
    ScreenManager* manager = screenManager();
    if (!manager) return;
    // Off by this much from its recorded end, a replayed level has gone another way.
    constexpr uint32_t kEndGraceSteps = 50;
    const Replay& recorded = playback_->replay();
    const uint32_t now = recorder_.replayStep(step);
    delivering_ = true;
    playback_->deliverUpTo(now, *manager);
    delivering_ = false;
    if (!recorder_.recording() || !playback_) return;
    // The recording's level was left when its program ended: so is this one, on its step.
    const bool endedByExit = recorded.end.outcome == LevelEnd::None && playback_->allDelivered();
    if ((endedByExit && now > recorded.end.step) || now > recorded.end.step + kEndGraceSteps)
        finish(lastStep_ - 1, LevelEnd::None);
}
