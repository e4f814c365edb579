#include <vector>

#include <gtest/gtest.h>

#include "game/replayrecorder.h"
#include "gui/messages.h"

namespace {

// An 8 x 8 board of 48-pixel cells from (250, 70); the keyboard's cursor as the test sets it.
class FakeBoard : public ReplayBoardView {
public:
    int cellAt(int x, int y) const override {
        if (x < 250 || y < 70 || x >= 250 + 8 * 48 || y >= 70 + 8 * 48) return -1;
        return (y - 70) / 48 * 8 + (x - 250) / 48;
    }
    bool keyboardCursorShown() const override { return cursorShown; }
    bool cursorShown = false;
};

struct Input {
    uint64_t stepsRun; // logic steps run before the message
    uint32_t id;
    int x, y;
    uint32_t wParam = 0; // buttons held for a move, the key for a key
};

// Records the inputs from a level whose first step is step 10; the kept events.
std::vector<ReplayEvent> record(const std::vector<Input>& inputs, FakeBoard board = {}) {
    ReplayRecorder recorder;
    recorder.begin(ReplayHeader{}, 10);
    for (const Input& in : inputs)
        recorder.message(in.id, in.wParam, in.id == GM_KEYDOWN ? 1 : packPoint(in.x, in.y), in.stepsRun,
                         board);
    return recorder.finish(100, ReplayEnd{}).events;
}

struct Kept {
    uint32_t step;
    ReplayEventKind kind;
    int x, y;
};

void expectKept(const std::vector<ReplayEvent>& events, const std::vector<Kept>& kept) {
    ASSERT_EQ(events.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].step, kept[i].step);
        EXPECT_EQ(events[i].kind, kept[i].kind);
        EXPECT_EQ(events[i].x, kept[i].x);
        EXPECT_EQ(events[i].y, kept[i].y);
    }
}

constexpr auto Move = ReplayEventKind::Move;
constexpr auto Press = ReplayEventKind::Press;
constexpr auto Release = ReplayEventKind::Release;

// The pointer's moves are kept where the board or a widget could notice them, and nowhere else.
TEST(ReplayRecorder, KeepsThePointerMovesTheGameCouldNotice) {
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        std::vector<Kept> kept;
        bool cursorShown = false;
    };
    const Case cases[] = {
        {"moves within one cell: the first stands for them",
         {{10, GM_MOUSEMOVE, 260, 80}, {11, GM_MOUSEMOVE, 270, 85}, {15, GM_MOUSEMOVE, 290, 110}},
         {{1, Move, 260, 80}}},
        {"within one step the latest point of the cell is kept",
         {{10, GM_MOUSEMOVE, 260, 80}, {10, GM_MOUSEMOVE, 290, 110}},
         {{1, Move, 290, 110}}},
        {"each new cell is kept",
         {{10, GM_MOUSEMOVE, 260, 80}, {10, GM_MOUSEMOVE, 300, 80}, {12, GM_MOUSEMOVE, 350, 80}},
         {{1, Move, 260, 80}, {1, Move, 300, 80}, {3, Move, 350, 80}}},
        {"off the board only the last point of a step, but every step's",
         {{10, GM_MOUSEMOVE, 700, 500}, {10, GM_MOUSEMOVE, 710, 505}, {11, GM_MOUSEMOVE, 720, 510}},
         {{1, Move, 710, 505}, {2, Move, 720, 510}}},
        {"a drag is kept where it passes the swap distance, within its cell",
         {{10, GM_LBUTTONDOWN, 260, 80},
          {11, GM_MOUSEMOVE, 265, 80, MK_LBUTTON},
          {12, GM_MOUSEMOVE, 275, 80, MK_LBUTTON},
          {13, GM_MOUSEMOVE, 281, 80, MK_LBUTTON},
          {14, GM_MOUSEMOVE, 290, 80, MK_LBUTTON},
          {15, GM_LBUTTONUP, 290, 80}},
         {{1, Press, 260, 80}, {2, Move, 265, 80}, {4, Move, 281, 80}, {6, Release, 290, 80}}},
        {"a press ends the step's coalescing",
         {{10, GM_MOUSEMOVE, 700, 500}, {10, GM_LBUTTONDOWN, 700, 500}, {10, GM_MOUSEMOVE, 705, 500}},
         {{1, Move, 700, 500}, {1, Press, 700, 500}, {1, Move, 705, 500}}},
        {"every move hides a shown keyboard cursor",
         {{10, GM_MOUSEMOVE, 260, 80}, {11, GM_MOUSEMOVE, 262, 80}},
         {{1, Move, 260, 80}, {2, Move, 262, 80}},
         true},
        {"a pointer dragged out of the window lands on the screen's edge",
         {{10, GM_MOUSEMOVE, -30, 900}},
         {{1, Move, 0, 599}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBoard board;
        board.cursorShown = c.cursorShown;
        expectKept(record(c.inputs, board), c.kept);
    }
}

// Input after step n reaches the game before step n + 1: it is stamped with that step, counted
// from the level's first step; the end is stamped with the step the level ended on.
TEST(ReplayRecorder, StampsInputWithTheStepItReachesTheGameOn) {
    ReplayRecorder recorder;
    FakeBoard board;
    ReplayHeader header;
    header.level = 7;
    header.gameVersion = "1.0";
    recorder.begin(header, 40);
    recorder.message(GM_KEYDOWN, VK_RETURN, 1 | kKeyShiftHeld, 40, board);
    recorder.message(GM_KEYUP, VK_RETURN, 1 | kKeyWasDown | kKeyGoingUp, 44, board);
    recorder.message(GM_CHAR, 'k', 1, 44, board);
    recorder.message(GM_ACTIVATEAPP, 0, 0, 45, board); // changes nothing on the board
    ReplayEnd end;
    end.score = 5;
    const Replay replay = recorder.finish(52, end);
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(replay.header.level, 7);
    ASSERT_EQ(replay.events.size(), 3u);
    EXPECT_EQ(replay.events[0].step, 1u);
    EXPECT_TRUE(replay.events[0].shift);
    EXPECT_FALSE(replay.events[0].repeat);
    EXPECT_EQ(replay.events[1].step, 5u);
    EXPECT_EQ(replay.events[1].kind, ReplayEventKind::KeyUp);
    EXPECT_EQ(replay.events[2].ch, 'k');
    EXPECT_EQ(replay.end.step, 12u);
    EXPECT_EQ(replay.end.score, 5);
    // What the recorder keeps, the file keeps.
    EXPECT_FALSE(encodeReplay(replay).empty());
}

TEST(ReplayRecorder, HearsNothingBetweenReplays) {
    ReplayRecorder recorder;
    FakeBoard board;
    recorder.message(GM_LBUTTONDOWN, 0, packPoint(1, 1), 3, board);
    recorder.begin(ReplayHeader{}, 5);
    EXPECT_TRUE(recorder.finish(9, ReplayEnd{}).events.empty());
}

} // namespace
