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

    // A level was dealt: its replay begins with its first input or step. A puzzle's reset keeps
    // the replay running (the reset is its input).
    void levelStarted();
    // The replay of a level just dealt begins now, its first step the logic step `firstStep`.
    void beginPending(uint64_t firstStep);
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
    // Notes the score and the board while the game is on screen, before step `step` or the
    // input that comes before it.
    void look(uint64_t step);
    // Ends the replay as left, as it stood when last seen on screen.
    void finishAsLeft();
    // A finished replay to the sink or the player's folder.
    void hand(const Replay& replay);
    // The game screen is current, or lies beneath the pop-ups that are.
    bool gameOnScreen() const;

    GameScreen& game_;
    ReplayRecorder recorder_;
    ReplaySink* sink_ = nullptr;
    bool startPending_ = false;
    uint64_t lastStep_ = 0;
    ReplayEnd seen_;
    uint64_t seenStep_ = 0;
    std::string runningPath_;
    std::string lastPath_;
};

// The version replays are stamped with.
const char* replayGameVersion();
