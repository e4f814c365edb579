/*
 * Tests the replay codec. encodeReplay turns a Replay (header, events, end record) into bytes and
 * returns an empty vector for any replay it refuses. decodeReplay reads bytes back and reports a
 * refusal as a message that starts with the byte offset. Helpers build events of each kind and a
 * base replay that encodes. Round-trip cases push fields to their bounds, and hand-built byte
 * tables check the written layout and each refusal message. A brute-force test cuts and bit-flips
 * one encoded replay, and a last test measures a realistic level.
 */
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "game/replayfile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Shared by press, release and move; every field not set here keeps ReplayEvent's default.
ReplayEvent pointer(uint32_t step, ReplayEventKind kind, uint16_t x, uint16_t y) {
    ReplayEvent e;
    e.step = step;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// Only presses carry doubleClick; the hostile table shows the reader refusing a double-click
// release.
ReplayEvent press(uint32_t step, uint16_t x, uint16_t y, PointerButton button = PointerButton::Left,
                  bool doubleClick = false) {
    ReplayEvent e = pointer(step, ReplayEventKind::Press, x, y);
    e.button = button;
    e.doubleClick = doubleClick;
    return e;
}

ReplayEvent release(uint32_t step, uint16_t x, uint16_t y, PointerButton button = PointerButton::Left) {
    ReplayEvent e = pointer(step, ReplayEventKind::Release, x, y);
    e.button = button;
    return e;
}

// buttons is a mask of held buttons, not one button: the round trip uses 1 and 3, and the reader
// refuses 4.
ReplayEvent move(uint32_t step, uint16_t x, uint16_t y, uint8_t buttons = 0) {
    ReplayEvent e = pointer(step, ReplayEventKind::Move, x, y);
    e.buttons = buttons;
    return e;
}

// Key events carry no point; repeat and shift are their two flags, and the writer refuses a key
// event with x set.
ReplayEvent keyDown(uint32_t step, uint8_t code, bool repeat = false, bool shift = false) {
    ReplayEvent e;
    e.step = step;
    e.kind = ReplayEventKind::KeyDown;
    e.key = code;
    e.repeat = repeat;
    e.shift = shift;
    return e;
}

ReplayEvent keyUp(uint32_t step, uint8_t code) {
    ReplayEvent e;
    e.step = step;
    e.kind = ReplayEventKind::KeyUp;
    e.key = code;
    return e;
}

// ch is a 16-bit character; 1 and 0xFFFF round trip, while 0 is refused by both writer and reader.
ReplayEvent typed(uint32_t step, uint16_t ch) {
    ReplayEvent e;
    e.step = step;
    e.kind = ReplayEventKind::Char;
    e.ch = ch;
    return e;
}

// A replay with no events that encodes as it stands; tests change only what they need, so a
// refusal points at one field. fadeTime must lie in -kReplayMaxFadeMs ... 0.
Replay baseReplay() {
    Replay r;
    r.header.gameVersion = "1.4.2";
    r.header.mode = MODE_QUEST;
    r.header.level = 3;
    r.header.randomSeed = 0x12345678;
    r.header.boardState = 0x9ABCDEF0;
    r.header.playState = 0x0BADF00D;
    r.header.lives = 5;
    r.header.wands = 5;
    r.header.fadeTime = -500;
    r.header.clockLeft = r.header.clockTotal = 12000;
    r.header.pointerX = 400;
    r.header.pointerY = 64;
    r.header.tipsOn = true;
    r.header.giftVelocity = 0.3f;
    r.header.fallVelocity = 0.2f;
    // An end at step 0 is allowed when there are no events, as the first round-trip case relies
    // on.
    r.end.step = 0;
    r.end.score = 0;
    r.end.outcome = LevelEnd::None;
    r.end.boardHash = 0;
    return r;
}

// ---------------------------------------------------------------- round trip

struct RoundTripCase {
    const char* name;
    Replay replay;
};

// Each case must be accepted by the writer and come back equal. The second case also feeds the cut
// and bit-flip test, so changing it changes that test.
std::vector<RoundTripCase> roundTripCases() {
    std::vector<RoundTripCase> cases;
    cases.push_back({"no events, left at once", baseReplay()});

    Replay every = baseReplay();
    every.header.mode = MODE_PUZZLE;
    every.header.tutorialsShown = 0x1FF;
    every.header.playActive = true;
    every.header.tipsOn = false;
    every.header.fadeTime = 0;
    // Several events share a step (131, 140, 300), so deltas of 0 must survive. The list covers
    // every kind, both buttons, double clicks, repeat with shift, and the screen corners 0,0 and
    // 799,599.
    every.events = {move(0, 0, 0),
                    press(3, 400, 300),
                    move(4, 430, 300, 1),
                    release(4, 448, 301),
                    move(90, 799, 599, 3),
                    press(91, 12, 34, PointerButton::Left, true),
                    press(120, 799, 599, PointerButton::Right),
                    release(121, 799, 599, PointerButton::Right),
                    keyDown(130, 0x25),
                    keyDown(131, 0x25, true),
                    keyDown(131, 0x09, false, true),
                    keyDown(131, 0x09, true, true),
                    keyUp(132, 0x25),
                    keyDown(140, 254),
                    keyUp(140, 1),
                    typed(300, 'k'),
                    typed(300, 0xFFFF),
                    typed(301, 1)};
    // A hash using all 64 bits, so any narrowing of the hash would break equality.
    every.end = {400, 24990, LevelEnd::PuzzleSolved, 0xFEDCBA9876543210ull};
    cases.push_back({"every kind and field edge", every});

    // Deltas of one to four varint bytes, up to the last step a replay may reach.
    Replay far = baseReplay();
    far.header.mode = MODE_CUBE;
    far.header.level = kReplayMaxLevel;
    far.header.gameVersion = std::string(kReplayMaxVersionLength, '~');
    far.header.randomSeed = far.header.boardState = far.header.playState = 0xFFFFFFFFu;
    far.header.giftVelocity = kReplayMaxSpeed;
    // The smallest positive float shows that any speed above 0 is accepted.
    far.header.fallVelocity = std::numeric_limits<float>::denorm_min();
    far.header.score = far.header.levelPoints = std::numeric_limits<int32_t>::max();
    far.header.lives = far.header.wands = far.header.gems = far.header.bonusLivesGiven = kReplayMaxCount;
    far.header.fadeTime = -kReplayMaxFadeMs;
    // clockLeft and the pointer take their type's extremes, so these fields accept negatives.
    far.header.clockLeft = std::numeric_limits<int32_t>::min();
    far.header.clockTotal = std::numeric_limits<int32_t>::max();
    far.header.pointerX = -32768;
    far.header.pointerY = 32767;
    // 127 is the largest one-byte varint delta, 128 follows by a delta of 1, 16384 is the smallest
    // delta needing three bytes, and the last event sits at the highest step allowed.
    far.events = {press(127, 5, 5), press(128, 6, 6), press(128 + 16384, 7, 7), press(kReplayMaxSteps, 8, 8)};
    // The end shares the last event's step: an end at the same step is allowed, and only an
    // earlier one is refused.
    far.end = {kReplayMaxSteps, std::numeric_limits<int32_t>::max(), LevelEnd::GameOver, ~0ull};
    cases.push_back({"far steps and largest fields", far});

    Replay own = baseReplay();
    // Exactly kReplayMaxLevelBytes; one byte more is refused by the writer test below.
    own.header.levelFile.assign(kReplayMaxLevelBytes, 0xA5);
    own.end = {90, 40, LevelEnd::Complete, 2};
    cases.push_back({"a level of the player's own, of the largest size", own});

    Replay action = baseReplay();
    action.header.mode = MODE_ACTION;
    action.end = {1500, 120, LevelEnd::TimeUp, 1};
    cases.push_back({"action, time up", action});
    return cases;
}

// Besides equality after reading, writing again must give the same bytes, so each replay has a
// single encoding.
TEST(ReplayFile, RoundTripsEveryCase) {
    for (const RoundTripCase& c : roundTripCases()) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = encodeReplay(c.replay);
        ASSERT_FALSE(bytes.empty());
        Replay back;
        std::string error;
        ASSERT_TRUE(decodeReplay(bytes, back, error)) << error;
        EXPECT_EQ(back, c.replay);
        EXPECT_EQ(encodeReplay(back), bytes);
    }
}

// The layout the header documents, byte for byte, for a short replay.
TEST(ReplayFile, WritesTheDocumentedLayout) {
    // Level 200 is written as 0xC8 0x01: its low seven bits, 72, with the continuation bit, then
    // 1. Fixed-width fields are little-endian: seed 0x12345678 appears as 78 56 34 12, and the
    // hash closes the table as 8 down to 1.
    Replay r = baseReplay();
    r.header.gameVersion = "1.0";
    r.header.level = 200; // two varint bytes
    r.header.giftVelocity = 1.0f;
    r.header.fallVelocity = 2.0f;
    r.events = {press(130, 400, 300)};
    r.end = {131, 300, LevelEnd::Complete, 0x0102030405060708ull};
    const Bytes expected = {
        'G',  'F',  'R',  'P',  1,    3,    '1',  '.',  '0',  MODE_QUEST, 0xC8, 0x01, // to the level
        0x78, 0x56, 0x34, 0x12, 0xF0, 0xDE, 0xBC, 0x9A, 0x0D, 0xF0,       0xAD, 0x0B, // the generator
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,                               // the speeds
        0,    0,    5,    5,    0,    0,    0xE7, 0x07,                               // the counters
        0xC0, 0xBB, 0x01, 0xC0, 0xBB, 0x01, 0xA0, 0x06, 0x80, 0x01, // the clocks, the pointer
        0,    1,                                                    // the tutorials, the flags
        1,    0x82, 0x01, 1,    1,    0x90, 0x03, 0xAC, 0x02,       // the press
        1,    9,    0xAC, 0x02, 1,    8,    7,    6,    5,    4,          3,    2,    1};
    EXPECT_EQ(encodeReplay(r), expected);
}

// A replay the reader would refuse, or read as another, is never written.
TEST(ReplayFile, WritesNothingThatWouldNotReadBack) {
    struct Case {
        const char* name;
        void (*spoil)(Replay&);
    };
    // Several cases mirror reader refusals in the hostile table (past 24 hours, off the screen,
    // key code 0, character 0), so writer and reader share the same limits.
    const Case cases[] = {
        {"a step going back",
         [](Replay& r) {
             r.events = {press(10, 1, 1), press(9, 2, 2)};
         }},
        {"the end before the last event",
         [](Replay& r) {
             r.events = {press(10, 1, 1)};
             r.end.step = 5;
         }},
        {"a step past 24 hours", [](Replay& r) { r.end.step = kReplayMaxSteps + 1; }},
        {"a point off the screen", [](Replay& r) { r.events = {move(1, 800, 10)}; }},
        {"key code 0", [](Replay& r) { r.events = {keyDown(1, 0)}; }},
        {"character 0", [](Replay& r) { r.events = {typed(1, 0)}; }},
        {"a negative score", [](Replay& r) { r.end.score = -1; }},
        {"a negative score at the start", [](Replay& r) { r.header.score = -1; }},
        {"lives past the bound", [](Replay& r) { r.header.lives = kReplayMaxCount + 1; }},
        {"a fade time above 0", [](Replay& r) { r.header.fadeTime = 1; }},
        {"a fade time too long", [](Replay& r) { r.header.fadeTime = -kReplayMaxFadeMs - 1; }},
        {"a tenth tutorial", [](Replay& r) { r.header.tutorialsShown = 0x200; }},
        {"an own level past the bound",
         [](Replay& r) { r.header.levelFile.assign(kReplayMaxLevelBytes + 1, 1); }},
        {"no game version", [](Replay& r) { r.header.gameVersion.clear(); }},
        {"a game version too long", [](Replay& r) { r.header.gameVersion.assign(33, 'x'); }},
        {"mode 3", [](Replay& r) { r.header.mode = 3; }},
        {"mode 256 (a byte would wrap to quest)", [](Replay& r) { r.header.mode = 256; }},
        {"level 0", [](Replay& r) { r.header.level = 0; }},
        {"a zero speed", [](Replay& r) { r.header.fallVelocity = 0; }},
        {"a point on a key event", [](Replay& r) {
             // A key event must carry no point, so setting x alone is enough for a refusal.
             r.events = {keyDown(1, 0x25)};
             r.events[0].x = 3;
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole until spoiled: each case breaks one rule alone.
        Replay r = baseReplay();
        r.events = {keyDown(1, 0x25)};
        r.end.step = 100;
        // Checking that the unspoiled replay encodes keeps a broken base from passing every case
        // as refused.
        ASSERT_FALSE(encodeReplay(r).empty());
        c.spoil(r);
        EXPECT_TRUE(encodeReplay(r).empty());
    }
}

// ---------------------------------------------------------------- hostile bytes

// A valid header (game version "1.0", quest level 1, speeds 1 and 2, 5 lives and wands, no fade,
// tips on, both clocks and the pointer at 0) up to the event count, which starts at byte 44.
Bytes header(std::initializer_list<uint8_t> count = {0}) {
    // The count bytes go after the 44 fixed bytes as given, so a caller can write a long, padded
    // or never-ending varint count.
    Bytes b = {'G',  'F',  'R',  'P',  1,    3,    '1',  '.',  '0',  MODE_QUEST, 1,    0x78, 0x56, 0x34, 0x12,
               0xF0, 0xDE, 0xBC, 0x9A, 0x0D, 0xF0, 0xAD, 0x0B, 0x00, 0x00,       0x80, 0x3F, 0x00, 0x00, 0x00,
               0x40, 0,    0,    5,    5,    0,    0,    0,    0,    0,          0,    0,    0,    1};
    for (uint8_t c : count) b.push_back(c);
    return b;
}

// Takes the left side by value, so chains like header() + event + kEnd leave their operands
// untouched.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An end record one step on: score 0, left during play, hash 0.
const Bytes kEnd = {1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Keeps the first length bytes, to end the data inside a chosen field.
Bytes cut(Bytes b, size_t length) {
    b.resize(length);
    return b;
}

// Overwrites one byte; offsets count from 0 at the magic, and at must lie inside b.
Bytes with(Bytes b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
}

// One event (from byte 45) between the header and the end record.
Bytes oneEvent(const Bytes& event) { return header({1}) + event + kEnd; }

// Shows the building blocks are valid alone, so each hostile case fails only for what it changes.
// The event {0, 3, 0, 7, 7} reads as a move at step 0 to (7, 7) with no buttons held.
TEST(ReplayFile, TheHostileTableReadsWhole) {
    Replay r;
    std::string error;
    EXPECT_TRUE(decodeReplay(header() + kEnd, r, error)) << error;
    EXPECT_TRUE(decodeReplay(oneEvent({0, 3, 0, 7, 7}), r, error)) << error;
    EXPECT_EQ(r.header.lives, 5);
    EXPECT_TRUE(r.header.tipsOn);
    EXPECT_EQ(r.events.at(0), move(0, 7, 7));
}

TEST(ReplayFile, RefusesHostileBytesNamingTheOffset) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    const Bytes oneMove = oneEvent({0, 3, 0, 7, 7});
    // Worked offsets: header() ends at 43 and the count is byte 44, so with no events kEnd spans
    // 45 ... 56 and a trailing byte sits at 57. With a count of 2, the bytes after the count are
    // one 5-byte event plus the 12-byte kEnd, 17 in all. The 24-hour case uses two deltas that are
    // each within the limit but reach step 5000000 together.
    const Case cases[] = {
        {"nothing", {}, "byte 0: the data ends inside the magic"},
        {"another file", with(header() + kEnd, 3, 'X'), "byte 0: not a replay"},
        {"a later format", with(header() + kEnd, 4, 2), "byte 4: format version 2 is not 1"},
        {"no game version", with(header() + kEnd, 5, 0), "byte 5: the game version length 0 is not 1 ... 32"},
        {"a control byte in the version", with(header() + kEnd, 7, '\n'),
         "byte 7: the game version is not printable text"},
        {"mode 3", with(header() + kEnd, 9, 3), "byte 9: unknown mode 3"},
        {"level 0", with(header() + kEnd, 10, 0), "byte 10: level 0"},
        {"level over the bound", Bytes{'G', 'F', 'R', 'P', 1, 3, '1', '.', '0', MODE_QUEST, 0x90, 0x4E},
         "byte 10: the level 10000 is over 9999"},
        {"cut in the seed", cut(header(), 13), "byte 11: the data ends inside the random seed"},
        {"a NaN speed", with(with(header() + kEnd, 25, 0xC0), 26, 0x7F),
         "byte 23: the gift speed is not a speed above 0"},
        {"a negative speed", with(header() + kEnd, 30, 0xC0), "byte 27: the fall speed is not a speed"},
        {"a fade time above 0", with(header() + kEnd, 37, 2), "byte 37: the fade time 1 is not -10000 ... 0"},
        {"an unknown flag", with(header() + kEnd, 43, 8), "byte 43: unknown flags 8"},
        {"an own level of no bytes", cut(with(header(), 43, 5), 44) + Bytes{0, 0} + kEnd,
         "byte 44: an own level of 0 bytes"},
        {"an own level longer than the file", cut(with(header(), 43, 5), 44) + Bytes{0x80, 0x20} + kEnd,
         "byte 46: the data ends inside the own level"},
        {"a huge event count", header({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + kEnd,
         "byte 44: event count 4294967295 is more than the 12 bytes left can hold"},
        {"more events than bytes", header({2}) + Bytes{0, 3, 0, 7, 7} + kEnd,
         "byte 44: event count 2 is more than the 17 bytes left can hold"},
        {"a count overflowing 64 bits",
         header({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + kEnd,
         "byte 44: the event count overflows 64 bits"},
        {"a varint that never ends",
         header({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}),
         "byte 44: the event count overflows 64 bits"},
        {"a padded varint", header({0x81, 0x00}) + kEnd, "byte 44: the event count has padding bytes"},
        {"a delta over 24 hours", oneEvent({0x81, 0xD6, 0x87, 0x02, 3, 0, 7, 7}),
         "byte 45: the step delta 4320001 is over 4320000"},
        {"steps adding past 24 hours",
         header({2}) + Bytes{0xA0, 0xCB, 0x98, 0x01, 3, 0, 7, 7} + Bytes{0xA0, 0xCB, 0x98, 0x01, 3, 0, 8, 8} +
             kEnd,
         "byte 53: step 5000000 is past 24 hours of play"},
        {"the end step past 24 hours",
         header() + Bytes{0x81, 0xD6, 0x87, 0x02, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "byte 45: the step delta 4320001 is over 4320000"},
        {"x off the screen", oneEvent({0, 3, 0, 0xA0, 0x06, 7}), "byte 48: the x 800 is over 799"},
        {"y off the screen", oneEvent({0, 3, 0, 7, 0xD8, 0x04}), "byte 49: the y 600 is over 599"},
        {"kind 0", with(oneMove, 46, 0), "byte 46: unknown event kind 0"},
        {"kind 10", with(oneMove, 46, 10), "byte 46: unknown event kind 10"},
        {"the end record too early", header({1}) + kEnd + kEnd,
         "byte 46: the end record comes after 0 of 1 events"},
        {"an event where the end belongs", header({1}) + Bytes{0, 3, 0, 7, 7} + Bytes{0, 3, 0, 7, 7} + kEnd,
         "byte 51: event kind 3 where the end record belongs (after 1 events)"},
        {"button 3", oneEvent({0, 1, 3, 7, 7}), "byte 47: unknown button 3"},
        {"a double click of no button", oneEvent({0, 1, 4, 7, 7}), "byte 47: unknown button 4"},
        {"a double-click release", oneEvent({0, 2, 5, 7, 7}), "byte 47: unknown button 5"},
        {"buttons held 4", oneEvent({0, 3, 4, 7, 7}), "byte 47: unknown buttons held 4"},
        {"key code 255", oneEvent({0, 4, 255, 0}), "byte 47: unknown key code 255"},
        {"key flags 4", oneEvent({0, 4, 0x25, 4}), "byte 48: unknown key flags 4"},
        {"key up 0", oneEvent({0, 5, 0}), "byte 47: unknown key code 0"},
        {"character 0", oneEvent({0, 6, 0}), "byte 47: character 0"},
        {"a character over 16 bits", oneEvent({0, 6, 0x80, 0x80, 0x04}),
         "byte 47: the character 65536 is over 65535"},
        {"a score over 31 bits",
         header() + Bytes{1, 9, 0x80, 0x80, 0x80, 0x80, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "byte 47: the score 2147483648 is over 2147483647"},
        {"level end 5", with(header() + kEnd, 48, 5), "byte 48: unknown level end 5"},
        {"cut in the hash", header() + Bytes(kEnd.begin(), kEnd.end() - 3),
         "byte 49: the data ends inside the board hash"},
        {"trailing garbage", header() + kEnd + Bytes{0}, "byte 57: 1 bytes follow the end record"},
        {"more than 16 MB", header() + kEnd + Bytes(kReplayMaxBytes, 0),
         "byte 16777216: a replay is at most 16777216 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay r;
        std::string error;
        EXPECT_FALSE(decodeReplay(c.bytes, r, error));
        // rfind at position 0 tests only for a prefix, so the reader may add detail after the
        // expected text.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// Every cut of a whole replay is refused as cut short, and every single byte changed either is refused
// or reads as a replay that writes back to exactly those bytes (one spelling per replay).
TEST(ReplayFile, RefusesEveryCutAndReadsNoByteChangeTwoWays) {
    // The every-kind case, so every event kind and flag appears among the bytes that are cut and
    // flipped.
    const Bytes whole = encodeReplay(roundTripCases()[1].replay);
    ASSERT_FALSE(whole.empty());
    Replay r;
    std::string error;
    // Every shorter prefix, the empty one included, must fail as data that ended, never as some
    // other error.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(decodeReplay(cut(whole, length), r, error));
        // Cut before its events, the count is already more than the bytes left.
        const bool cutShort = error.find("the data ends inside") != std::string::npos ||
                              error.find("bytes left can hold") != std::string::npos;
        EXPECT_TRUE(cutShort) << error;
    }
    // Each bit of each byte is flipped alone. A flip the reader accepts must write back to the
    // flipped bytes, so no two byte strings read as one replay; a flip it refuses must name a byte
    // offset.
    for (size_t at = 0; at < whole.size(); ++at)
        for (int bit = 0; bit < 8; ++bit) {
            Bytes changed = whole;
            changed[at] ^= static_cast<uint8_t>(1u << bit);
            if (decodeReplay(changed, r, error)) {
                EXPECT_EQ(encodeReplay(r), changed) << "byte " << at << " bit " << bit;
            } else {
                EXPECT_EQ(error.rfind("byte ", 0), 0u) << error;
            }
        }
}

// ---------------------------------------------------------------- size

// A level of 150 moves as a player makes them: the pointer crosses two cells on its way to a
// gift, presses it, drags it onto its neighbour and lets go, about two seconds a move; a few
// moves by the keys, the wand box clicked twice.
TEST(ReplayFile, ALevelOf150MovesTakesAFewKilobytes) {
    // Of the 150 iterations, 144 are pointer moves of six events, 6 are key moves of six, and 3
    // are wand-box clicks of three: 909 events, so the 8192-byte bound allows about nine bytes
    // each.
    Replay r = baseReplay();
    uint32_t step = 50;
    for (int n = 0; n < 150; ++n) {
        // Eight columns and nine rows 48 apart; the largest x, 274 + 336 = 610, plus 96 is 706,
        // still on the screen.
        const uint16_t x = static_cast<uint16_t>(274 + 48 * (n % 8)),
                       y = static_cast<uint16_t>(94 + 48 * (n % 9));
        // Iterations 10, 35, 60, 85, 110 and 135 use keys; they add 5 + 12 + 5 + 15 + 5 = 42
        // steps, then 25 more.
        if (n % 25 == 10) {
            r.events.push_back(keyDown(step, 0x27));
            r.events.push_back(keyUp(step += 5, 0x27));
            r.events.push_back(keyDown(step += 12, 0x0D));
            r.events.push_back(keyUp(step += 5, 0x0D));
            r.events.push_back(keyDown(step += 15, 0x28));
            r.events.push_back(keyUp(step += 5, 0x28));
        } else {
            if (n % 50 == 20) {
                r.events.push_back(move(step, 700, 450));
                r.events.push_back(press(step += 10, 700, 450));
                r.events.push_back(release(step += 5, 700, 450));
            }
            // A pointer move adds 20 + 15 + 25 + 8 + 6 + 4 = 78 steps before the 25 that end each
            // iteration.
            r.events.push_back(move(step += 20, x + 96, y));
            r.events.push_back(move(step += 15, x + 48, y));
            r.events.push_back(move(step += 25, x, y));
            r.events.push_back(press(step += 8, x, y));
            r.events.push_back(move(step += 6, x + 25, y + 2, 1));
            r.events.push_back(release(step += 4, x + 40, y + 3));
        }
        step += 25;
    }
    // The end comes 100 steps after the last event, so it never falls before it.
    r.end = {step + 100, 48210, LevelEnd::Complete, 0x5EEDF00DCAFEBEEFull};
    const Bytes bytes = encodeReplay(r);
    ASSERT_FALSE(bytes.empty());
    // The printed size is for whoever reads the output; only the 8192-byte bound is checked.
    std::printf("a level of 150 moves (%zu events, %u steps): %zu bytes\n", r.events.size(), r.end.step,
                bytes.size());
    EXPECT_LE(bytes.size(), 8192u);
}

} // namespace
