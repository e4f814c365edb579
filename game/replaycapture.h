// Records every level played on the game screen as a replay: it hears the screens' input from
// the screen manager, starts a replay on a level's first step and ends it when the level's end
// pop-up opens or the level is left, then hands it on: to the player's folder, or to whoever
// plays a replay back and compares.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/replayplayback.h"
#include "game/replayrecorder.h"
#include "gui/screenmanager.h"

class GameScreen;

// Hears of the end of a replay played back (on the step after its level ended, the level's
// pop-up open), with the replay the playing made of it: its end is the replayed outcome.
class ReplaySink {
public:
    virtual ~ReplaySink() = default;
    virtual void replayFinished(const Replay& replayed) = 0;
};

class ReplayCapture : public InputTap, private ReplayBoardView {
public:
    explicit ReplayCapture(GameScreen& game) : game_(game) {}
    ~ReplayCapture() override;
    ReplayCapture(const ReplayCapture&) = delete;
    ReplayCapture& operator=(const ReplayCapture&) = delete;

    // Plays a replay back on the game screen (made current): its level dealt as recorded, its
    // input handed to the screens on its steps, the player's own input kept from them (Escape
    // stops it). What it ends with goes to `sink`, not to the player's folder, and the session
    // saves nothing meanwhile. False when its level could not be dealt.
    bool watch(Replay replay, ReplaySink& sink);
    bool watching() const { return playback_ != nullptr; }
    // Stops a replay being played back, telling no one.
    void stopWatching();

    // A level was dealt: its replay begins with its first input or step. A puzzle's reset keeps
    // the replay running (the reset is its input).
    void levelStarted();
    // The replay of a level just dealt begins now, its first step the logic step `firstStep`.
    void beginPending(uint64_t firstStep);
    void levelEnded(LevelEnd end);
    // The game goes (the program ends): the level being played is left.
    void leave();

    bool recording() const { return recorder_.recording(); }
    // Where the last finished replay was written; empty when it was not.
    const std::string& lastReplayPath() const { return lastPath_; }

    // InputTap
    bool message(uint32_t id, uint32_t wParam, int32_t lParam, uint64_t stepsRun) override;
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

    // The replay played back: its input for this step, the end of a level its game's exit ended,
    // and the end of one that runs on past its recorded end.
    void playStep(uint64_t step);

    GameScreen& game_;
    ReplayRecorder recorder_;
    std::unique_ptr<ReplayPlayback> playback_;
    ReplaySink* sink_ = nullptr;
    bool delivering_ = false;    // the input the screens get now is the replay's
    bool finishedWatch_ = false; // the sink hears of it on the next step
    Replay replayed_;
    bool startPending_ = false;
    uint64_t lastStep_ = 0;
    ReplayEnd seen_;
    uint64_t seenStep_ = 0;
    std::string runningPath_;
    std::string lastPath_;
};

// The version replays are stamped with.
const char* replayGameVersion();
// The replay in these bytes when this game can play it: false with the reason in `why` when the
// bytes are no replay, or one recorded by another version of the game.
bool playableReplay(const std::vector<uint8_t>& bytes, Replay& out, std::string& why);
