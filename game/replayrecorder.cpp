#include "game/replayrecorder.h"

#include <algorithm>

#include "gui/messages.h"

namespace {

// The board swaps a held gift once the pointer is this far from where it was pressed.
constexpr int kSwapDistance = 20;

uint16_t clampTo(int v, int size) { return static_cast<uint16_t>(std::clamp(v, 0, size - 1)); }

ReplayEvent pointerEvent(ReplayEventKind kind, int32_t lParam) {
    ReplayEvent e;
    e.kind = kind;
    // A pointer dragged out of the window still lands on the screen's edge.
    e.x = clampTo(pointX(lParam), kReplayScreenWidth);
    e.y = clampTo(pointY(lParam), kReplayScreenHeight);
    return e;
}

struct ButtonMessage {
    uint32_t id;
    ReplayEventKind kind;
    PointerButton button;
    bool doubleClick;
};
constexpr ButtonMessage kButtonMessages[] = {
    {GM_LBUTTONDOWN, ReplayEventKind::Press, PointerButton::Left, false},
    {GM_LBUTTONDBLCLK, ReplayEventKind::Press, PointerButton::Left, true},
    {GM_LBUTTONUP, ReplayEventKind::Release, PointerButton::Left, false},
    {GM_RBUTTONDOWN, ReplayEventKind::Press, PointerButton::Right, false},
    {GM_RBUTTONDBLCLK, ReplayEventKind::Press, PointerButton::Right, true},
    {GM_RBUTTONUP, ReplayEventKind::Release, PointerButton::Right, false},
};

} // namespace

void ReplayRecorder::begin(const ReplayHeader& header, uint64_t firstStep) {
    replay_ = Replay{};
    replay_.header = header;
    firstStep_ = firstStep;
    recording_ = true;
    pendingMove_.reset();
    lastKey_ = MoveKey{};
    moved_ = false;
}

uint32_t ReplayRecorder::replayStep(uint64_t step) const {
    return step <= firstStep_ ? 0
                              : static_cast<uint32_t>(std::min<uint64_t>(step - firstStep_, kReplayMaxSteps));
}

ReplayRecorder::MoveKey ReplayRecorder::keyOf(const ReplayEvent& move, const ReplayBoardView& board) const {
    MoveKey key;
    key.cell = board.cellAt(move.x, move.y);
    if (key.cell < 0) {
        key.x = move.x;
        key.y = move.y;
        return key;
    }
    key.buttons = move.buttons;
    if (move.buttons & 1) {
        // The same order of tests the board makes: across first, then up or down.
        const int dx = pressX_ - move.x, dy = pressY_ - move.y;
        key.drag = dx < -kSwapDistance   ? 1
                   : dx > kSwapDistance  ? 2
                   : dy < -kSwapDistance ? 3
                   : dy > kSwapDistance  ? 4
                                         : 0;
    }
    return key;
}

void ReplayRecorder::add(const ReplayEvent& event) {
    if (replay_.events.size() < kReplayMaxBytes / 4) replay_.events.push_back(event);
}

void ReplayRecorder::flushMove() {
    if (pendingMove_) add(*pendingMove_);
    pendingMove_.reset();
}

void ReplayRecorder::message(uint32_t id, uint32_t wParam, int32_t lParam, uint64_t stepsRun,
                             const ReplayBoardView& board) {
    if (!recording_) return;
    // Input after step n reaches the game before step n + 1.
    const uint32_t step = replayStep(stepsRun + 1);
    if (id == GM_MOUSEMOVE) {
        ReplayEvent move = pointerEvent(ReplayEventKind::Move, lParam);
        move.step = step;
        move.buttons =
            static_cast<uint8_t>(((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0));
        const MoveKey key = keyOf(move, board);
        if (moved_ && key == lastKey_ && !board.keyboardCursorShown()) {
            // Nothing the game would notice; on the board the latest point stands for the cell.
            if (pendingMove_ && pendingMove_->step == step) pendingMove_ = move;
            return;
        }
        // Off the board only the last point of a step counts: the widgets take the pointer
        // where it comes to be before the next press or step.
        const bool offBoard = key.cell < 0 && lastKey_.cell < 0;
        if (!(pendingMove_ && pendingMove_->step == step && offBoard)) flushMove();
        pendingMove_ = move;
        lastKey_ = key;
        moved_ = true;
        return;
    }
    flushMove();
    for (const ButtonMessage& b : kButtonMessages)
        if (b.id == id) {
            ReplayEvent e = pointerEvent(b.kind, lParam);
            e.step = step;
            e.button = b.button;
            e.doubleClick = b.doubleClick;
            if (b.kind == ReplayEventKind::Press && b.button == PointerButton::Left) {
                pressX_ = e.x;
                pressY_ = e.y;
            }
            add(e);
            // The press moved the pointer there too.
            lastKey_ = MoveKey{};
            moved_ = false;
            return;
        }
    ReplayEvent e;
    e.step = step;
    switch (id) {
    case GM_KEYDOWN:
    case GM_KEYUP:
        if (wParam < 1 || wParam > 254) return;
        e.kind = id == GM_KEYDOWN ? ReplayEventKind::KeyDown : ReplayEventKind::KeyUp;
        e.key = static_cast<uint8_t>(wParam);
        if (id == GM_KEYDOWN) {
            e.repeat = (lParam & kKeyWasDown) != 0;
            e.shift = (lParam & kKeyShiftHeld) != 0;
        }
        break;
    case GM_CHAR:
        if (wParam < 1 || wParam > 0xFFFF) return;
        e.kind = ReplayEventKind::Char;
        e.ch = static_cast<uint16_t>(wParam);
        break;
    default: return; // activation and the like change nothing on the board
    }
    add(e);
}

Replay ReplayRecorder::finish(uint64_t step, const ReplayEnd& end) {
    flushMove();
    recording_ = false;
    Replay out = std::move(replay_);
    replay_ = Replay{};
    out.end = end;
    out.end.step = std::max(replayStep(step), out.events.empty() ? 0u : out.events.back().step);
    return out;
}
