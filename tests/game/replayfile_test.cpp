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

ReplayEvent pointer(uint32_t step, ReplayEventKind kind, uint8_t cell) {
    ReplayEvent e;
    e.step = step;
    e.kind = kind;
    e.cell = cell;
    return e;
}

ReplayEvent press(uint32_t step, uint8_t cell, PointerButton button = PointerButton::Left) {
    ReplayEvent e = pointer(step, ReplayEventKind::Press, cell);
    e.button = button;
    return e;
}

ReplayEvent key(uint32_t step, uint8_t code, bool repeat = false) {
    ReplayEvent e;
    e.step = step;
    e.kind = ReplayEventKind::Key;
    e.key = code;
    e.repeat = repeat;
    return e;
}

ReplayEvent wandBox(uint32_t step, bool checked) {
    ReplayEvent e;
    e.step = step;
    e.kind = ReplayEventKind::WandBox;
    e.checked = checked;
    return e;
}

ReplayEvent command(uint32_t step, ReplayCommand c) {
    ReplayEvent e;
    e.step = step;
    e.kind = ReplayEventKind::Command;
    e.command = c;
    return e;
}

ReplayEvent cheat(uint32_t step, CheatAction action, int32_t value) {
    ReplayEvent e;
    e.step = step;
    e.kind = ReplayEventKind::Cheat;
    e.cheat = action;
    e.cheatValue = value;
    return e;
}

Replay baseReplay() {
    Replay r;
    r.header.gameVersion = "1.4.2";
    r.header.mode = MODE_QUEST;
    r.header.level = 3;
    r.header.randomSeed = 0x12345678;
    r.header.randomState = 0x9ABCDEF0;
    r.header.giftVelocity = 0.3f;
    r.header.fallVelocity = 0.2f;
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

std::vector<RoundTripCase> roundTripCases() {
    std::vector<RoundTripCase> cases;
    cases.push_back({"no events, left at once", baseReplay()});

    Replay every = baseReplay();
    every.header.mode = MODE_PUZZLE;
    every.events = {pointer(0, ReplayEventKind::Hover, 0),
                    press(3, 0),
                    pointer(4, ReplayEventKind::DragTo, 1),
                    pointer(4, ReplayEventKind::Release, 1),
                    pointer(90, ReplayEventKind::Hover, kReplayOffBoard),
                    press(91, kReplayOffBoard),
                    press(120, 139, PointerButton::Right),
                    key(130, 0x25),
                    key(131, 0x25, true),
                    key(140, 254),
                    wandBox(150, true),
                    wandBox(151, false),
                    command(200, ReplayCommand::Undo),
                    command(200, ReplayCommand::Reset),
                    command(201, ReplayCommand::Retry),
                    cheat(300, CheatAction::SetTimeLeft, 17000),
                    cheat(300, CheatAction::AddScore, -1),
                    cheat(301, CheatAction::SetLevel, std::numeric_limits<int32_t>::min()),
                    cheat(302, CheatAction::CompleteLevel, std::numeric_limits<int32_t>::max())};
    every.end = {400, 24990, LevelEnd::PuzzleSolved, 0xFEDCBA9876543210ull};
    cases.push_back({"every kind and field edge", every});

    // Deltas of one to four varint bytes, up to the last step a replay may reach.
    Replay far = baseReplay();
    far.header.mode = MODE_CUBE;
    far.header.level = kReplayMaxLevel;
    far.header.gameVersion = std::string(kReplayMaxVersionLength, '~');
    far.header.randomSeed = far.header.randomState = 0xFFFFFFFFu;
    far.header.giftVelocity = kReplayMaxSpeed;
    far.header.fallVelocity = std::numeric_limits<float>::denorm_min();
    far.events = {press(127, 5), press(128, 6), press(128 + 16384, 7), press(kReplayMaxSteps, 8)};
    far.end = {kReplayMaxSteps, std::numeric_limits<int32_t>::max(), LevelEnd::GameOver, ~0ull};
    cases.push_back({"far steps and largest fields", far});

    Replay action = baseReplay();
    action.header.mode = MODE_ACTION;
    action.end = {1500, 120, LevelEnd::TimeUp, 1};
    cases.push_back({"action, time up", action});
    return cases;
}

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
    Replay r = baseReplay();
    r.header.gameVersion = "1.0";
    r.header.level = 200; // two varint bytes
    r.header.giftVelocity = 1.0f;
    r.header.fallVelocity = 2.0f;
    r.events = {press(130, 17)};
    r.end = {131, 300, LevelEnd::Complete, 0x0102030405060708ull};
    const Bytes expected = {'G',  'F',  'R',  'P',  1,    3,    '1',  '.',  '0',  MODE_QUEST, 0xC8, 0x01,
                            0x78, 0x56, 0x34, 0x12, 0xF0, 0xDE, 0xBC, 0x9A, 0x00, 0x00,       0x80, 0x3F,
                            0x00, 0x00, 0x00, 0x40, 1,    0x82, 0x01, 1,    1,    17,         1,    9,
                            0xAC, 0x02, 1,    8,    7,    6,    5,    4,    3,    2,          1};
    EXPECT_EQ(encodeReplay(r), expected);
}

// A replay the reader would refuse, or read as another, is never written.
TEST(ReplayFile, WritesNothingThatWouldNotReadBack) {
    struct Case {
        const char* name;
        void (*spoil)(Replay&);
    };
    const Case cases[] = {
        {"a step going back",
         [](Replay& r) {
             r.events = {press(10, 1), press(9, 2)};
         }},
        {"the end before the last event",
         [](Replay& r) {
             r.events = {press(10, 1)};
             r.end.step = 5;
         }},
        {"a step past 24 hours", [](Replay& r) { r.end.step = kReplayMaxSteps + 1; }},
        {"a cell off the board",
         [](Replay& r) { r.events = {pointer(1, ReplayEventKind::Hover, kMaxCells)}; }},
        {"key code 0", [](Replay& r) { r.events = {key(1, 0)}; }},
        {"a negative score", [](Replay& r) { r.end.score = -1; }},
        {"no game version", [](Replay& r) { r.header.gameVersion.clear(); }},
        {"a game version too long", [](Replay& r) { r.header.gameVersion.assign(33, 'x'); }},
        {"mode 3", [](Replay& r) { r.header.mode = 3; }},
        {"mode 256 (a byte would wrap to quest)", [](Replay& r) { r.header.mode = 256; }},
        {"level 0", [](Replay& r) { r.header.level = 0; }},
        {"a zero speed", [](Replay& r) { r.header.fallVelocity = 0; }},
        {"a cell on a key event", [](Replay& r) {
             r.events = {key(1, 0x25)};
             r.events[0].cell = 3;
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole until spoiled: each case breaks one rule alone.
        Replay r = baseReplay();
        r.events = {key(1, 0x25)};
        r.end.step = 100;
        ASSERT_FALSE(encodeReplay(r).empty());
        c.spoil(r);
        EXPECT_TRUE(encodeReplay(r).empty());
    }
}

// ---------------------------------------------------------------- hostile bytes

// A valid header (game version "1.0", quest level 1, speeds 1 and 2) up to the event count.
Bytes header(std::initializer_list<uint8_t> count = {0}) {
    Bytes b = {'G',  'F',  'R',  'P',  1,    3,    '1',  '.',  '0',  MODE_QUEST, 1,    0x78, 0x56, 0x34,
               0x12, 0xF0, 0xDE, 0xBC, 0x9A, 0x00, 0x00, 0x80, 0x3F, 0x00,       0x00, 0x00, 0x40};
    for (uint8_t c : count) b.push_back(c);
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An end record one step on: score 0, left during play, hash 0.
const Bytes kEnd = {1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

Bytes cut(Bytes b, size_t length) {
    b.resize(length);
    return b;
}

Bytes with(Bytes b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
}

TEST(ReplayFile, TheHostileTableReadsWhole) {
    Replay r;
    std::string error;
    EXPECT_TRUE(decodeReplay(header() + kEnd, r, error)) << error;
    EXPECT_TRUE(decodeReplay(header({1}) + Bytes{0, 4, 139} + kEnd, r, error)) << error;
}

TEST(ReplayFile, RefusesHostileBytesNamingTheOffset) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    const Bytes oneHover = header({1}) + Bytes{0, 4, 7};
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
        {"a NaN speed", with(with(header() + kEnd, 21, 0xC0), 22, 0x7F),
         "byte 19: the gift speed is not a speed above 0"},
        {"a negative speed", with(header() + kEnd, 26, 0xC0), "byte 23: the fall speed is not a speed"},
        {"a huge event count", header({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + kEnd,
         "byte 27: event count 4294967295 is more than the 12 bytes left can hold"},
        {"more events than bytes", header({2}) + Bytes{0, 4, 7} + kEnd,
         "byte 27: event count 2 is more than the 15 bytes left can hold"},
        {"a count overflowing 64 bits",
         header({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + kEnd,
         "byte 27: the event count overflows 64 bits"},
        {"a varint that never ends",
         header({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}),
         "byte 27: the event count overflows 64 bits"},
        {"a padded varint", header({0x81, 0x00}) + kEnd, "byte 27: the event count has padding bytes"},
        {"a delta over 24 hours", header({1}) + Bytes{0x81, 0xD6, 0x87, 0x02, 4, 7} + kEnd,
         "byte 28: the step delta 4320001 is over 4320000"},
        {"steps adding past 24 hours",
         header({2}) + Bytes{0xA0, 0xCB, 0x98, 0x01, 4, 7} + Bytes{0xA0, 0xCB, 0x98, 0x01, 4, 8} + kEnd,
         "byte 34: step 5000000 is past 24 hours of play"},
        {"the end step past 24 hours",
         header() + Bytes{0x81, 0xD6, 0x87, 0x02, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "byte 28: the step delta 4320001 is over 4320000"},
        {"a cell off the board", with(oneHover + kEnd, 30, 140), "byte 30: cell 140 is off a 14 x 10 board"},
        {"a cell of 254", with(oneHover + kEnd, 30, 254), "byte 30: cell 254 is off a 14 x 10 board"},
        {"kind 0", with(oneHover + kEnd, 29, 0), "byte 29: unknown event kind 0"},
        {"kind 10", with(oneHover + kEnd, 29, 10), "byte 29: unknown event kind 10"},
        {"the end record too early", header({1}) + kEnd + kEnd,
         "byte 29: the end record comes after 0 of 1 events"},
        {"an event where the end belongs", oneHover + Bytes{0, 4, 7} + kEnd,
         "byte 32: event kind 4 where the end record belongs (after 1 events)"},
        {"button 3", header({1}) + Bytes{0, 1, 3, 7} + kEnd, "byte 30: unknown button 3"},
        {"key code 255", header({1}) + Bytes{0, 5, 255, 0} + kEnd, "byte 30: unknown key code 255"},
        {"key flags 2", header({1}) + Bytes{0, 5, 0x25, 2} + kEnd, "byte 31: the key flags is 2, not 0 or 1"},
        {"wand box 2", header({1}) + Bytes{0, 6, 2} + kEnd, "byte 30: the wand box state is 2, not 0 or 1"},
        {"command 4", header({1}) + Bytes{0, 7, 4} + kEnd, "byte 30: unknown command 4"},
        {"cheat action 8", header({1}) + Bytes{0, 8, 8, 0} + kEnd, "byte 30: unknown cheat action 8"},
        {"a cheat value over 32 bits", header({1}) + Bytes{0, 8, 1, 0x80, 0x80, 0x80, 0x80, 0x10} + kEnd,
         "byte 31: the cheat value 4294967296 is over 4294967295"},
        {"a score over 31 bits",
         header() + Bytes{1, 9, 0x80, 0x80, 0x80, 0x80, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "byte 30: the score 2147483648 is over 2147483647"},
        {"level end 5", with(header() + kEnd, 31, 5), "byte 31: unknown level end 5"},
        {"cut in the hash", header() + Bytes(kEnd.begin(), kEnd.end() - 3),
         "byte 32: the data ends inside the board hash"},
        {"trailing garbage", header() + kEnd + Bytes{0}, "byte 40: 1 bytes follow the end record"},
        {"more than 16 MB", header() + kEnd + Bytes(kReplayMaxBytes, 0),
         "byte 16777216: a replay is at most 16777216 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay r;
        std::string error;
        EXPECT_FALSE(decodeReplay(c.bytes, r, error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// Every cut of a whole replay is refused as cut short, and every single byte changed either is refused
// or reads as a replay that writes back to exactly those bytes (one spelling per replay).
TEST(ReplayFile, RefusesEveryCutAndReadsNoByteChangeTwoWays) {
    const Bytes whole = encodeReplay(roundTripCases()[1].replay);
    ASSERT_FALSE(whole.empty());
    Replay r;
    std::string error;
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(decodeReplay(cut(whole, length), r, error));
        // Cut before its events, the count is already more than the bytes left.
        const bool cutShort = error.find("the data ends inside") != std::string::npos ||
                              error.find("bytes left can hold") != std::string::npos;
        EXPECT_TRUE(cutShort) << error;
    }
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
// moves by the keys, the wand used twice, one undo.
TEST(ReplayFile, ALevelOf150MovesTakesAFewKilobytes) {
    Replay r = baseReplay();
    uint32_t step = 50;
    for (int move = 0; move < 150; ++move) {
        const uint8_t cell = static_cast<uint8_t>((move * 37) % 130);
        if (move % 25 == 10) {
            r.events.push_back(key(step, 0x27));
            r.events.push_back(key(step += 12, 0x0D));
            r.events.push_back(key(step += 15, 0x28));
        } else {
            if (move % 50 == 20) r.events.push_back(wandBox(step, true));
            r.events.push_back(pointer(step += 20, ReplayEventKind::Hover, cell + 2));
            r.events.push_back(pointer(step += 15, ReplayEventKind::Hover, cell + 1));
            r.events.push_back(pointer(step += 25, ReplayEventKind::Hover, cell));
            r.events.push_back(press(step += 8, cell));
            r.events.push_back(pointer(step += 6, ReplayEventKind::DragTo, cell + 10));
            r.events.push_back(pointer(step += 4, ReplayEventKind::Release, cell + 10));
        }
        if (move == 75) r.events.push_back(command(step += 30, ReplayCommand::Undo));
        step += 25;
    }
    r.end = {step + 100, 48210, LevelEnd::Complete, 0x5EEDF00DCAFEBEEFull};
    const Bytes bytes = encodeReplay(r);
    ASSERT_FALSE(bytes.empty());
    std::printf("a level of 150 moves (%zu events, %u steps): %zu bytes\n", r.events.size(), r.end.step,
                bytes.size());
    EXPECT_LE(bytes.size(), 4096u);
}

} // namespace
