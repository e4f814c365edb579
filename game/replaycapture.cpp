#include "game/replaycapture.h"

#include "core/gamerandom.h"
#include "game/gamescreen.h"
#include "game/replaystore.h"

const char* replayGameVersion() { return GIFTFALL_VERSION; }

ReplayCapture::~ReplayCapture() {
    if (ScreenManager* manager = screenManager())
        if (manager->inputTap() == this) manager->setInputTap(nullptr);
}

void ReplayCapture::levelStarted() {
    // A level dealt while another was recorded (a code skipped it) ends that one as left.
    if (recorder_.recording()) finish(lastStep_, LevelEnd::None);
    startPending_ = true;
}

void ReplayCapture::gameStep() {
    if (!startPending_) return;
    ScreenManager* manager = screenManager();
    if (!manager) return;
    startPending_ = false;
    ReplayHeader header = game_.recordedStart();
    header.gameVersion = replayGameVersion();
    header.randomSeed = gameRandomSeed();
    recorder_.begin(header, manager->stepsRun());
    if (!sink_) runningPath_ = nextReplayPath();
    manager->setInputTap(this);
}

void ReplayCapture::levelEnded(LevelEnd end) {
    if (ScreenManager* manager = screenManager()) finish(manager->stepsRun(), end);
}

void ReplayCapture::leave() {
    startPending_ = false;
    if (recorder_.recording()) finish(lastStep_, LevelEnd::None);
}

void ReplayCapture::message(uint32_t id, uint32_t wParam, int32_t lParam, uint64_t stepsRun) {
    recorder_.message(id, wParam, lParam, stepsRun, *this);
}

void ReplayCapture::stepStarting(uint64_t step) {
    lastStep_ = step;
    // Left for a menu: the level is over as it stands.
    if (recorder_.recording() && !gameOnScreen()) finish(step, LevelEnd::None);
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
    const Replay replay = recorder_.finish(step, outcome);
    if (sink_) {
        sink_->replayFinished(replay);
    } else {
        lastPath_ = saveReplay(replay, runningPath_) ? runningPath_ : std::string();
    }
    runningPath_.clear();
}
