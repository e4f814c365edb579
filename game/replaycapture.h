// Records every level played on the game screen as a replay: it hears the screens' input from
// the screen manager, starts a replay on a level's first step and ends it when the level's end
// pop-up opens or the level is left, then hands it on: to the player's folder, or to whoever
// plays a replay back and compares.
#pragma once
#include <cstdint>
#include <string>

#include "game/replayrecorder.h"
#include "gui/screenmanager.h"

class GameScreen;

class ReplaySink {
public:
    virtual ~ReplaySink() = default;
    virtual void replayFinished(const Replay& replay) = 0;
};

class ReplayCapture : public InputTap, private ReplayBoardView {
public:
    explicit ReplayCapture(GameScreen& game) : game_(game) {}
    ~ReplayCapture() override;
    ReplayCapture(const ReplayCapture&) = delete;
    ReplayCapture& operator=(const ReplayCapture&) = delete;

    // Null: finished replays go to the player's folder.
    void setSink(ReplaySink* sink) { sink_ = sink; }

    // A level was dealt: its replay begins on its first step. A puzzle's reset keeps the replay
    // running (the reset is its input).
    void levelStarted();
    // The game screen runs a step (before anything of it happens).
    void gameStep();
    void levelEnded(LevelEnd end);
    // The game goes (the program ends): the level being played is left.
    void leave();

    bool recording() const { return recorder_.recording(); }
    const ReplayRecorder& recorder() const { return recorder_; }
    // Where the replay being recorded will be written; empty while none is.
    const std::string& runningReplayPath() const { return runningPath_; }
    // Where the last finished replay was written; empty when it was not.
    const std::string& lastReplayPath() const { return lastPath_; }

    // InputTap
    void message(uint32_t id, uint32_t wParam, int32_t lParam, uint64_t stepsRun) override;
    void stepStarting(uint64_t step) override;

private:
    // ReplayBoardView
    int cellAt(int x, int y) const override;
    bool keyboardCursorShown() const override;

    void finish(uint64_t step, LevelEnd end);
    // The game screen is current, or lies beneath the pop-ups that are.
    bool gameOnScreen() const;

    GameScreen& game_;
    ReplayRecorder recorder_;
    ReplaySink* sink_ = nullptr;
    bool startPending_ = false;
    uint64_t lastStep_ = 0;
    std::string runningPath_;
    std::string lastPath_;
};

// The version replays are stamped with.
const char* replayGameVersion();
