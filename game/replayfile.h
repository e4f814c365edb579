// The replay file: one level's play (from its start to leaving it) as the bytes a replay is kept
// in, with its one writer and its one reader. The header says what the level started from (the
// random generator, the session's counters, the play settings), then the input the screens
// received while the level ran, each event stamped with its 20 ms logic step, then the outcome
// the recording game saw. No frames, no sound: a replay is played again by handing the same
// input to the screens on the same steps.
//
// Layout (little-endian; "varint" is unsigned LEB128 in its shortest form, "svarint" a zigzag
// varint):
//   header  "GFRP"  4 bytes
//           format version        varint (kReplayFormatVersion)
//           game version          1 byte length 1 ... 32, then that many printable ASCII bytes
//           mode                  1 byte: 0 quest, 1 puzzle, 2 action, 4 cube
//           level                 varint 1 ... kReplayMaxLevel
//           random seed           u32 (the seed the game started with)
//           board state           u32 (the generator as the level's board was dealt)
//           play state            u32 (the generator on the level's first step)
//           gift, fall speed      f32, f32 (pixels per ms; finite, above 0, at most 100)
//           score, level points   varint, varint (0 ... INT32_MAX)
//           lives, wands, gems    varint each, 0 ... kReplayMaxCount
//           bonus lives given     varint 0 ... kReplayMaxCount
//           fade time             svarint, -kReplayMaxFadeMs ... 0 (ms of fade-in left)
//           clock left, total     svarint each: the board's countdown in ms (it runs, and warns,
//                                 in every mode, going on from the level before outside quest)
//           pointer x, y          svarint each: where the board last saw the pointer (the
//                                 keyboard's cursor first shows there)
//           tutorials shown       varint, one bit per tutorial type (9 bits)
//           flags                 1 byte: 1 tips on, 2 play already active, 4 a level of the
//                                 player's own; no other bit
//           own level             with flag 4: varint 1 ... kReplayMaxLevelBytes, then the level
//                                 file's bytes (the mode's level file of that number otherwise)
//           event count           varint (the events before the end record)
//   events  step delta            varint: steps since the previous event (the first: since the
//                                 level's first step); at most 24 hours of steps, and so is the sum
//           kind                  1 byte, then the kind's payload:
//             1 press             button (1 left, 2 right; +4 a double click), x, y varints
//             2 release           button (1 left, 2 right), x, y
//             3 move              buttons held (bit 1 left, bit 2 right), x, y
//             4 key down          virtual-key code 1 ... 254, then flags: 1 an auto-repeat, 2 Shift held
//             5 key up            virtual-key code 1 ... 254
//             6 char              varint 1 ... 65535
//   end     step delta, then kind 9 and the recorded outcome: score varint (0 ... INT32_MAX),
//           level end 1 byte (0 left during play, 1 complete, 2 puzzle solved, 3 time up,
//           4 game over), the final board's hash u64. Nothing may follow it.
// A point is on the 800 x 600 screen. Pointer moves are written only where they matter (the
// recorder drops those the board and the widgets would not notice).
//
// The reader takes the bytes as a stranger's: every field is checked, every count bounded by
// the bytes that remain, and a refusal names the byte offset and what was wrong there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/gamesession.h"

constexpr uint32_t kReplayFormatVersion = 1;
constexpr size_t kReplayMaxVersionLength = 32;
constexpr int32_t kReplayMaxLevel = 9999;
// 24 hours of 20 ms logic steps: no recorded level is longer, and no event lies further out.
constexpr uint32_t kReplayMaxSteps = 24u * 60u * 60u * 50u;
constexpr float kReplayMaxSpeed = 100.0f;
constexpr int32_t kReplayMaxCount = 1000000;
constexpr int32_t kReplayMaxFadeMs = 10000;
constexpr size_t kReplayMaxLevelBytes = 4096;
constexpr int kReplayScreenWidth = 800, kReplayScreenHeight = 600;
// A replay is a few kB; this bounds what a reader ever takes in.
constexpr size_t kReplayMaxBytes = 16u << 20;

// What a level started from: enough to deal the same board and run the same session.
struct ReplayHeader {
    std::string gameVersion;
    int32_t mode = 0; // a GameMode
    int32_t level = 1;
    uint32_t randomSeed = 0;
    uint32_t boardState = 0;
    uint32_t playState = 0;
    float giftVelocity = 0.3f;
    float fallVelocity = 0.2f;
    int32_t score = 0;
    int32_t levelPoints = 0;
    int32_t lives = 0;
    int32_t wands = 0;
    int32_t gems = 0;
    int32_t bonusLivesGiven = 0;
    int32_t fadeTime = 0;
    int32_t clockLeft = 0;
    int32_t clockTotal = 0;
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    uint16_t tutorialsShown = 0;
    bool tipsOn = false;
    bool playActive = false;
    // A level of the player's own: its level file (the replay holds it, so that it plays
    // anywhere). Empty for the game's own levels.
    std::vector<uint8_t> levelFile;

    bool operator==(const ReplayHeader&) const = default;
};

enum class ReplayEventKind : uint8_t { Press = 1, Release = 2, Move = 3, KeyDown = 4, KeyUp = 5, Char = 6 };

enum class PointerButton : uint8_t { Left = 1, Right = 2 };

// One input on one logic step. Only the fields of its kind are written; the others keep their
// defaults (a replay that sets them would not read back as itself, and is not written).
struct ReplayEvent {
    uint32_t step = 0; // since the level's first step
    ReplayEventKind kind = ReplayEventKind::Move;
    uint16_t x = 0, y = 0;                      // press, release, move
    PointerButton button = PointerButton::Left; // press, release
    bool doubleClick = false;                   // press
    uint8_t buttons = 0;                        // move: 1 left, 2 right held
    uint8_t key = 0;                            // key down, key up
    bool repeat = false;                        // key down
    bool shift = false;                         // key down
    uint16_t ch = 0;                            // char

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
// a point off the screen, a field out of range), so that a written replay always reads back.
std::vector<uint8_t> encodeReplay(const Replay& replay);
// True with `replay` filled when the bytes are a whole replay; false with `error` naming the
// byte offset and the fault ("byte 12: ...") otherwise.
bool decodeReplay(const uint8_t* data, size_t size, Replay& replay, std::string& error);
inline bool decodeReplay(const std::vector<uint8_t>& bytes, Replay& replay, std::string& error) {
    return decodeReplay(bytes.data(), bytes.size(), replay, error);
}

// What a replay compares at its end: the cells (activity, layer) and their gifts (kind, special,
// lock, state, place), the clock and the play time. Two boards with the same hash played alike.
uint64_t boardHash(const Board& board);
