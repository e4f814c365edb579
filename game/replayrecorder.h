// The replay recorder: turns the window messages of one level into a replay's events, each
// stamped with its logic step, keeping the pointer moves only where the board or a widget could
// notice them (a new cell, a drag past the swap distance, a new point off the board).
#pragma once
#include <cstdint>
#include <optional>

#include "game/replayfile.h"

// What the recorder asks of the game about a point.
class ReplayBoardView {
public:
    virtual ~ReplayBoardView() = default;
    // The board cell under a screen point while the board takes the pointer; -1 off the board
    // or while a pop-up lies over it.
    virtual int cellAt(int x, int y) const = 0;
    // The keyboard's cursor shows: the next pointer move hides it.
    virtual bool keyboardCursorShown() const = 0;
};

class ReplayRecorder {
public:
    // A replay starts on the logic step `firstStep` (the level's first), with its header.
    void begin(const ReplayHeader& header, uint64_t firstStep);
    bool recording() const { return recording_; }
    // A window message on its way to the screens after `stepsRun` logic steps.
    void message(uint32_t id, uint32_t wParam, int32_t lParam, uint64_t stepsRun,
                 const ReplayBoardView& board);
    // Ends the replay on logic step `step` with that outcome; the replay, its end step filled in.
    Replay finish(uint64_t step, const ReplayEnd& end);
    // Step `step` of the game as a step of the replay (0: the level's first).
    uint32_t replayStep(uint64_t step) const;
    uint64_t firstStep() const { return firstStep_; }

private:
    // What of a pointer move the game can notice.
    struct MoveKey {
        int cell = -1; // on the board: the cell, the buttons and the drag's direction
        int buttons = 0;
        int drag = 0;
        int x = -1, y = -1; // off the board: the point itself
        bool operator==(const MoveKey&) const = default;
    };
    MoveKey keyOf(const ReplayEvent& move, const ReplayBoardView& board) const;
    void add(const ReplayEvent& event);
    void flushMove();

    Replay replay_;
    bool recording_ = false;
    uint64_t firstStep_ = 0;
    std::optional<ReplayEvent> pendingMove_;
    MoveKey lastKey_;
    bool moved_ = false; // a move was kept since the start
    int pressX_ = 0, pressY_ = 0;
};
