// The replay file: one level's play (from its start to leaving it) as the bytes a replay is kept
// in, with its one writer and its one reader. The header says what the level started from (the
// random generator, the play settings), then the input the board and the game screen received,
// each event stamped with its 20 ms logic step, then the outcome the recording game saw. No
// frames, no sound: a replay is played again by feeding the same input on the same steps.
//
// Layout (little-endian; "varint" is unsigned LEB128 in its shortest form, "svarint" a zigzag
// varint):
//   header  "GFRP"  4 bytes
//           format version        varint (kReplayFormatVersion)
//           game version          1 byte length 1 ... 32, then that many printable ASCII bytes
//           mode                  1 byte: 0 quest, 1 puzzle, 2 action, 4 cube
//           level                 varint 1 ... kReplayMaxLevel
//           random seed, state    u32, u32 (the seed the game started with; the state at the
//                                 level start)
//           gift, fall speed      f32, f32 (pixels per ms; finite, above 0, at most 100)
//           event count           varint (the events before the end record)
//   events  step delta            varint: steps since the previous event (the first: since the
//                                 level start); at most 24 hours of steps, and so is the sum
//           kind                  1 byte, then the kind's payload:
//             1 press             button (1 left, 2 right), cell
//             2 drag-to           cell (the button held, the pointer moved onto the cell)
//             3 release           cell
//             4 hover             cell (the button up, the pointer moved onto the cell)
//             5 key               virtual-key code 1 ... 254, then 1 for an auto-repeat, else 0
//             6 wand box          0 unchecked, 1 checked
//             7 command           1 undo, 2 reset (the HUD's button), 3 retry (after a time-up)
//             8 cheat             the code's action 1 ... 7, svarint value (an int32)
//   end     step delta, then kind 9 and the recorded outcome: score varint (0 ... INT32_MAX),
//           level end 1 byte (0 left during play, 1 complete, 2 puzzle solved, 3 time up,
//           4 game over), the final board's hash u64. Nothing may follow it.
// A cell is a board index 0 ... 139 (a 14 x 10 board at most), or 255 for the pointer off the
// board. A press, drag or hover is written only where the board cares (the cell changed).
//
// The reader takes the bytes as a stranger's: every field is checked, every count bounded by
// the bytes that remain, and a refusal names the byte offset and what was wrong there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/cheats.h"
#include "game/gamesession.h"

constexpr uint32_t kReplayFormatVersion = 1;
constexpr size_t kReplayMaxVersionLength = 32;
constexpr int32_t kReplayMaxLevel = 9999;
// 24 hours of 20 ms logic steps: no recorded level is longer, and no event lies further out.
constexpr uint32_t kReplayMaxSteps = 24u * 60u * 60u * 50u;
constexpr float kReplayMaxSpeed = 100.0f;
constexpr uint8_t kReplayOffBoard = 255;
// A replay is a few kB; this bounds what a reader ever takes in.
constexpr size_t kReplayMaxBytes = 16u << 20;

struct ReplayHeader {
    std::string gameVersion;
    int32_t mode = 0; // a GameMode
    int32_t level = 1;
    uint32_t randomSeed = 0;
    uint32_t randomState = 0;
    float giftVelocity = 0.3f;
    float fallVelocity = 0.2f;

    bool operator==(const ReplayHeader&) const = default;
};

enum class ReplayEventKind : uint8_t {
    Press = 1,
    DragTo = 2,
    Release = 3,
    Hover = 4,
    Key = 5,
    WandBox = 6,
    Command = 7,
    Cheat = 8,
};

enum class ReplayCommand : uint8_t { Undo = 1, Reset = 2, Retry = 3 };

enum class PointerButton : uint8_t { Left = 1, Right = 2 };

// One input on one logic step. Only the fields of its kind are written; the others keep their
// defaults (a replay that sets them would not read back as itself, and is not written).
struct ReplayEvent {
    uint32_t step = 0; // since the level start
    ReplayEventKind kind = ReplayEventKind::Hover;
    uint8_t cell = kReplayOffBoard;             // press, drag-to, release, hover
    PointerButton button = PointerButton::Left; // press
    uint8_t key = 0;                            // key
    bool repeat = false;                        // key
    bool checked = false;                       // wand box
    ReplayCommand command = ReplayCommand::Undo;
    CheatAction cheat = CheatAction::None;
    int32_t cheatValue = 0;

    bool operator==(const ReplayEvent&) const = default;
};

struct ReplayEnd {
    uint32_t step = 0; // the step the level was left on
    int32_t score = 0;
    LevelEnd outcome = LevelEnd::None;
    uint64_t boardHash = 0;

    bool operator==(const ReplayEnd&) const = default;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayEvent> events; // steps never go back
    ReplayEnd end;

    bool operator==(const Replay&) const = default;
};

// The replay's bytes; empty when the replay breaks a rule the reader checks (a step going back,
// a cell off the board, a field out of range), so that a written replay always reads back.
std::vector<uint8_t> encodeReplay(const Replay& replay);
// True with `replay` filled when the bytes are a whole replay; false with `error` naming the
// byte offset and the fault ("byte 12: ...") otherwise.
bool decodeReplay(const uint8_t* data, size_t size, Replay& replay, std::string& error);
inline bool decodeReplay(const std::vector<uint8_t>& bytes, Replay& replay, std::string& error) {
    return decodeReplay(bytes.data(), bytes.size(), replay, error);
}
