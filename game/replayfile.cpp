/*
 * Writes and reads the binary replay format, and hashes a board so that replay ends can be
 * compared. encodeReplay writes, through Writer, the magic, the format version, the game version,
 * the starting header, the event count, each event as a step delta, a kind byte and a payload, and
 * then an end record of kind kEndKind. decodeReplay reads the same order through Reader, checks
 * every field's range and reports the first fault with its byte offset. encodeReplay decodes its
 * own bytes and returns them only when they read back equal. Steps are stored as deltas from the
 * previous record, starting from 0.
 */
#include "game/replayfile.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "board/board.h"

namespace {

constexpr char kMagic[4] = {'G', 'F', 'R', 'P'};
// decodeReplay tests for this kind before it checks the event-kind range, so an end record met too
// early gets its own message.
constexpr uint8_t kEndKind = 9;
constexpr uint8_t kMaxOutcome = static_cast<uint8_t>(LevelEnd::GameOver);
// The smallest event: a one-byte delta, the kind, one payload byte.
constexpr size_t kMinEventBytes = 3;
// ORed into a press's button byte, above the button numbers 1 and 2: 5 is a double click of button
// 1.
constexpr uint8_t kDoubleClick = 4;
constexpr uint8_t kKeyRepeat = 1, kKeyShift = 2;
// Header flag bits; kOwnLevel means the level file's length and bytes follow the flags byte.
constexpr uint8_t kTipsOn = 1, kPlayActive = 2, kOwnLevel = 4;
// One bit per tutorial type; a tutorial bits field above this mask is refused.
constexpr uint16_t kAllTutorials = (1u << GameSession::kTutorialTypes) - 1;
// The smallest end record: delta, kind, score, outcome, hash.
constexpr size_t kMinEndBytes = 4 + 8;

bool validMode(uint32_t mode) {
    return mode == MODE_QUEST || mode == MODE_PUZZLE || mode == MODE_ACTION || mode == MODE_CUBE;
}

// ---------------------------------------------------------------- writing

class Writer {
public:
    void byte(uint8_t b) { out_.push_back(b); }
    // Unsigned LEB128: seven bits per byte, lowest first, with the high bit set on every byte but
    // the last; 300 gives 0xAC 0x02.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<uint8_t>(v));
    }
    void svarint(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        // Zigzag before LEB128, so small negative values stay short: 0, -1, 1, -2 become 0, 1, 2,
        // 3.
        varint((u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u));
    }
    void fixed(uint64_t v, int bytes) {
        // Little-endian: the lowest byte comes first.
        for (int i = 0; i < bytes; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void f32(float f) {
        uint32_t bits;
        // The float's bit pattern is written, so Reader::speed gets back exactly the same value.
        std::memcpy(&bits, &f, sizeof bits);
        fixed(bits, 4);
    }
    std::vector<uint8_t> take() { return std::move(out_); }

private:
    std::vector<uint8_t> out_;
};

void writePoint(Writer& w, const ReplayEvent& e) {
    w.varint(e.x);
    w.varint(e.y);
}

// Each kind has its own layout: a press is its button byte with the double-click bit and then the
// point; a release is the button and the point; a move is the held-buttons byte and the point; a
// key-down is the key and a flag byte; a key-up is the key; a character is a varint. readPayload
// must read the same layouts.
void writePayload(Writer& w, const ReplayEvent& e) {
    switch (e.kind) {
    case ReplayEventKind::Press:
        w.byte(static_cast<uint8_t>(static_cast<uint8_t>(e.button) | (e.doubleClick ? kDoubleClick : 0)));
        writePoint(w, e);
        break;
    case ReplayEventKind::Release:
        w.byte(static_cast<uint8_t>(e.button));
        writePoint(w, e);
        break;
    case ReplayEventKind::Move:
        w.byte(e.buttons);
        writePoint(w, e);
        break;
    case ReplayEventKind::KeyDown:
        w.byte(e.key);
        w.byte(static_cast<uint8_t>((e.repeat ? kKeyRepeat : 0) | (e.shift ? kKeyShift : 0)));
        break;
    case ReplayEventKind::KeyUp: w.byte(e.key); break;
    case ReplayEventKind::Char: w.varint(e.ch); break;
    }
}

// ---------------------------------------------------------------- reading

// Reads fields off the bytes; the first fault it finds is the one reported, with the offset of
// the field it was found in.
class Reader {
public:
    Reader(const uint8_t* data, size_t size, std::string& error) : data_(data), size_(size), error_(error) {}

    size_t offset() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }

    // Always returns false, so a check can return its result directly; the message names the
    // offset it is given, usually where the field began.
    bool fail(size_t at, const std::string& what) {
        error_ = "byte " + std::to_string(at) + ": " + what;
        return false;
    }
    bool need(size_t bytes, const char* field) {
        if (remaining() >= bytes) return true;
        // The fault is placed where the missing field starts.
        return fail(pos_, std::string("the data ends inside the ") + field);
    }
    bool byte(uint8_t& b, const char* field) {
        if (!need(1, field)) return false;
        b = data_[pos_++];
        return true;
    }
    bool fixed(uint64_t& v, int bytes, const char* field) {
        if (!need(static_cast<size_t>(bytes), field)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(data_[pos_++]) << (8 * i);
        return true;
    }
    bool u32(uint32_t& v, const char* field) {
        uint64_t wide;
        if (!fixed(wide, 4, field)) return false;
        v = static_cast<uint32_t>(wide);
        return true;
    }
    // An unsigned LEB128 value of at most `max`, in its shortest form (so that a replay has one
    // spelling and reads back to its own bytes).
    bool varint(uint64_t& v, uint64_t max, const char* field) {
        const size_t start = pos_;
        v = 0;
        for (int shift = 0;; shift += 7) {
            if (remaining() == 0) return fail(pos_, std::string("the data ends inside the ") + field);
            const uint8_t b = data_[pos_++];
            const uint64_t bits = b & 0x7Fu;
            // At shift 63 only one of the 64 bits is left, so a group above 1 there cannot fit.
            if (shift == 63 && bits > 1)
                return fail(start, std::string("the ") + field + " overflows 64 bits");
            v |= bits << shift;
            if ((b & 0x80) == 0) {
                // A last byte of 0 after the first byte adds nothing, so 0x80 0x00 for 0 is
                // refused and each value has a single encoding.
                if (b == 0 && shift > 0)
                    return fail(start, std::string("the ") + field + " has padding bytes");
                break;
            }
            // A tenth byte that still asks for more would need more than 64 bits.
            if (shift == 63) return fail(start, std::string("the ") + field + " overflows 64 bits");
        }
        // The range is checked after decoding and reported at the value's first byte.
        if (v > max)
            return fail(start, std::string("the ") + field + " " + std::to_string(v) + " is over " +
                                   std::to_string(max));
        return true;
    }
    bool svarint(int32_t& v, const char* field) {
        uint64_t u;
        if (!varint(u, std::numeric_limits<uint32_t>::max(), field)) return false;
        const uint32_t narrow = static_cast<uint32_t>(u);
        // Inverse zigzag: 3 gives (3 >> 1) ^ 0xFFFFFFFF, which is -2; 2 gives 1.
        v = static_cast<int32_t>((narrow >> 1) ^ (0u - (narrow & 1u)));
        return true;
    }
    bool speed(float& f, const char* field) {
        const size_t start = pos_;
        uint32_t bits;
        if (!u32(bits, field)) return false;
        std::memcpy(&f, &bits, sizeof f);
        // NaN and the infinities fail isfinite; zero and negative speeds fail the next test.
        if (!std::isfinite(f) || f <= 0 || f > kReplayMaxSpeed)
            return fail(start, std::string("the ") + field + " is not a speed above 0 and at most 100");
        return true;
    }
    // A point of the screen: x then y.
    bool point(uint16_t& x, uint16_t& y) {
        uint64_t vx, vy;
        // Each coordinate must lie on the replay screen: 0 up to its width or height less 1.
        if (!varint(vx, kReplayScreenWidth - 1, "x") || !varint(vy, kReplayScreenHeight - 1, "y"))
            return false;
        x = static_cast<uint16_t>(vx);
        y = static_cast<uint16_t>(vy);
        return true;
    }
    // A count of the session's, 0 ... kReplayMaxCount.
    bool count(int32_t& v, const char* field) {
        uint64_t wide;
        if (!varint(wide, kReplayMaxCount, field)) return false;
        v = static_cast<int32_t>(wide);
        return true;
    }
    bool bytes(std::vector<uint8_t>& out, size_t count, const char* field) {
        // The length is checked before the copy, so the copy never runs past the end of the data.
        if (!need(count, field)) return false;
        out.assign(data_ + pos_, data_ + pos_ + count);
        pos_ += count;
        return true;
    }
    // A byte in first ... last.
    bool ranged(uint8_t& b, uint8_t first, uint8_t last, const char* field) {
        const size_t start = pos_;
        if (!byte(b, field)) return false;
        if (b < first || b > last)
            return fail(start, std::string("unknown ") + field + " " + std::to_string(b));
        return true;
    }
    bool text(std::string& s, const char* field) {
        const size_t start = pos_;
        uint8_t length;
        if (!byte(length, field)) return false;
        // A length of 0 is refused, so a game version read back is never empty.
        if (length == 0 || length > kReplayMaxVersionLength)
            return fail(start, std::string("the ") + field + " length " + std::to_string(length) +
                                   " is not 1 ... " + std::to_string(kReplayMaxVersionLength));
        if (!need(length, field)) return false;
        for (size_t i = 0; i < length; ++i)
            if (data_[pos_ + i] < 0x20 || data_[pos_ + i] > 0x7E)
                return fail(pos_ + i, std::string("the ") + field + " is not printable text");
        s.assign(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return true;
    }
    bool magic() {
        if (!need(sizeof kMagic, "magic")) return false;
        // This compares from the start of the data, not from pos_: readHeader calls it first, at
        // offset 0.
        if (std::memcmp(data_, kMagic, sizeof kMagic) != 0) return fail(0, "not a replay (no \"GFRP\")");
        pos_ += sizeof kMagic;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::string& error_;
};

bool readHeader(Reader& r, ReplayHeader& h, uint64_t& eventCount) {
    if (!r.magic()) return false;
    uint64_t version, level;
    const size_t versionAt = r.offset();
    if (!r.varint(version, std::numeric_limits<uint32_t>::max(), "format version")) return false;
    // Only this exact format version is read; any other is refused, not converted.
    if (version != kReplayFormatVersion)
        return r.fail(versionAt, "format version " + std::to_string(version) + " is not " +
                                     std::to_string(kReplayFormatVersion));
    if (!r.text(h.gameVersion, "game version")) return false;
    const size_t modeAt = r.offset();
    uint8_t mode;
    if (!r.byte(mode, "mode")) return false;
    if (!validMode(mode)) return r.fail(modeAt, "unknown mode " + std::to_string(mode));
    h.mode = mode;
    const size_t levelAt = r.offset();
    if (!r.varint(level, kReplayMaxLevel, "level")) return false;
    if (level == 0) return r.fail(levelAt, "level 0 (levels count from 1)");
    h.level = static_cast<int32_t>(level);
    // The seed and the two states are four-byte little-endian fields, as encodeReplay writes them
    // with fixed.
    if (!r.u32(h.randomSeed, "random seed") || !r.u32(h.boardState, "board state") ||
        !r.u32(h.playState, "play state"))
        return false;
    if (!r.speed(h.giftVelocity, "gift speed") || !r.speed(h.fallVelocity, "fall speed")) return false;
    uint64_t wide;
    if (!r.varint(wide, std::numeric_limits<int32_t>::max(), "score")) return false;
    h.score = static_cast<int32_t>(wide);
    if (!r.varint(wide, std::numeric_limits<int32_t>::max(), "level points")) return false;
    h.levelPoints = static_cast<int32_t>(wide);
    if (!r.count(h.lives, "lives") || !r.count(h.wands, "wands") || !r.count(h.gems, "gems") ||
        !r.count(h.bonusLivesGiven, "bonus lives given"))
        return false;
    const size_t fadeAt = r.offset();
    if (!r.svarint(h.fadeTime, "fade time")) return false;
    // The fade time must be 0 or negative, down to -kReplayMaxFadeMs.
    if (h.fadeTime > 0 || h.fadeTime < -kReplayMaxFadeMs)
        return r.fail(fadeAt, "the fade time " + std::to_string(h.fadeTime) + " is not -" +
                                  std::to_string(kReplayMaxFadeMs) + " ... 0");
    if (!r.svarint(h.clockLeft, "clock left") || !r.svarint(h.clockTotal, "clock total") ||
        !r.svarint(h.pointerX, "pointer x") || !r.svarint(h.pointerY, "pointer y"))
        return false;
    if (!r.varint(wide, kAllTutorials, "tutorial bits")) return false;
    h.tutorialsShown = static_cast<uint16_t>(wide);
    const size_t flagsAt = r.offset();
    uint8_t flags;
    if (!r.byte(flags, "flags")) return false;
    // Any bit other than the three known ones is refused.
    if ((flags & ~(kTipsOn | kPlayActive | kOwnLevel)) != 0)
        return r.fail(flagsAt, "unknown flags " + std::to_string(flags));
    h.tipsOn = (flags & kTipsOn) != 0;
    h.playActive = (flags & kPlayActive) != 0;
    if (flags & kOwnLevel) {
        const size_t lengthAt = r.offset();
        if (!r.varint(wide, kReplayMaxLevelBytes, "own level's length")) return false;
        // A set own-level flag with no bytes is refused; encodeReplay sets the flag only for a
        // non-empty level file.
        if (wide == 0) return r.fail(lengthAt, "an own level of 0 bytes");
        if (!r.bytes(h.levelFile, static_cast<size_t>(wide), "own level")) return false;
    }
    const size_t countAt = r.offset();
    if (!r.varint(eventCount, std::numeric_limits<uint32_t>::max(), "event count")) return false;
    // Every event takes bytes: a count the rest of the data cannot hold is refused before
    // anything is set aside for it.
    const size_t room = r.remaining() < kMinEndBytes ? 0 : (r.remaining() - kMinEndBytes) / kMinEventBytes;
    if (eventCount > room)
        return r.fail(countAt, "event count " + std::to_string(eventCount) + " is more than the " +
                                   std::to_string(r.remaining()) + " bytes left can hold");
    return true;
}

// The step delta of the next record, added to `step` within the 24-hour bound.
bool readStep(Reader& r, uint32_t& step) {
    const size_t at = r.offset();
    uint64_t delta;
    if (!r.varint(delta, kReplayMaxSteps, "step delta")) return false;
    // step is 32-bit and delta is 64-bit, so the sum is taken in 64 bits and cannot wrap before it
    // is checked.
    if (step + delta > kReplayMaxSteps)
        return r.fail(at, "step " + std::to_string(step + delta) + " is past 24 hours of play");
    step += static_cast<uint32_t>(delta);
    return true;
}

bool readPayload(Reader& r, ReplayEvent& e) {
    uint8_t b;
    switch (e.kind) {
    case ReplayEventKind::Press: {
        const size_t at = r.offset();
        if (!r.byte(b, "button")) return false;
        // The button is the byte without the double-click bit, and any higher bit makes the byte
        // exceed 6: 6 is a double click of button 2, while 7 and 8 are refused.
        const uint8_t button = b & static_cast<uint8_t>(~kDoubleClick);
        if (button < 1 || button > 2 || b > (kDoubleClick | 2))
            return r.fail(at, "unknown button " + std::to_string(b));
        e.button = static_cast<PointerButton>(button);
        e.doubleClick = (b & kDoubleClick) != 0;
        return r.point(e.x, e.y);
    }
    case ReplayEventKind::Release:
        if (!r.ranged(b, 1, 2, "button")) return false;
        e.button = static_cast<PointerButton>(b);
        return r.point(e.x, e.y);
    case ReplayEventKind::Move:
        if (!r.ranged(e.buttons, 0, 3, "buttons held")) return false;
        return r.point(e.x, e.y);
    case ReplayEventKind::KeyDown:
        // Key codes 0 and 255 are refused; the flag byte may hold only the repeat and shift bits.
        if (!r.ranged(e.key, 1, 254, "key code") || !r.ranged(b, 0, kKeyRepeat | kKeyShift, "key flags"))
            return false;
        e.repeat = (b & kKeyRepeat) != 0;
        e.shift = (b & kKeyShift) != 0;
        return true;
    case ReplayEventKind::KeyUp: return r.ranged(e.key, 1, 254, "key code");
    case ReplayEventKind::Char: {
        const size_t at = r.offset();
        uint64_t ch;
        if (!r.varint(ch, 0xFFFF, "character")) return false;
        // Character 0 is refused, as is anything past 0xFFFF.
        if (ch == 0) return r.fail(at, "character 0");
        e.ch = static_cast<uint16_t>(ch);
        return true;
    }
    }
    // Reached only for a kind the switch does not name; decodeReplay has already checked the range
    // before it calls this.
    return false;
}

bool readEnd(Reader& r, ReplayEnd& end) {
    uint64_t score, hash;
    uint8_t outcome;
    if (!r.varint(score, std::numeric_limits<int32_t>::max(), "score")) return false;
    if (!r.ranged(outcome, 0, kMaxOutcome, "level end")) return false;
    if (!r.fixed(hash, 8, "board hash")) return false;
    // end is written only after all three fields have been read, so a failure leaves it as it was.
    end.score = static_cast<int32_t>(score);
    end.outcome = static_cast<LevelEnd>(outcome);
    end.boardHash = hash;
    return true;
}

} // namespace

std::vector<uint8_t> encodeReplay(const Replay& replay) {
    const ReplayHeader& h = replay.header;
    Writer w;
    for (char c : kMagic) w.byte(static_cast<uint8_t>(c));
    w.varint(kReplayFormatVersion);
    // The length takes one byte, which is what Reader::text reads.
    w.byte(static_cast<uint8_t>(h.gameVersion.size()));
    for (char c : h.gameVersion) w.byte(static_cast<uint8_t>(c));
    w.byte(static_cast<uint8_t>(h.mode));
    w.varint(static_cast<uint32_t>(h.level));
    w.fixed(h.randomSeed, 4);
    w.fixed(h.boardState, 4);
    w.fixed(h.playState, 4);
    w.f32(h.giftVelocity);
    w.f32(h.fallVelocity);
    for (int32_t v : {h.score, h.levelPoints, h.lives, h.wands, h.gems, h.bonusLivesGiven})
        w.varint(static_cast<uint32_t>(v));
    w.svarint(h.fadeTime);
    w.svarint(h.clockLeft);
    w.svarint(h.clockTotal);
    w.svarint(h.pointerX);
    w.svarint(h.pointerY);
    w.varint(h.tutorialsShown);
    w.byte(static_cast<uint8_t>((h.tipsOn ? kTipsOn : 0) | (h.playActive ? kPlayActive : 0) |
                                (h.levelFile.empty() ? 0 : kOwnLevel)));
    if (!h.levelFile.empty()) {
        w.varint(h.levelFile.size());
        for (uint8_t b : h.levelFile) w.byte(b);
    }
    // The event count goes before the events, where readHeader reads it and bounds it.
    w.varint(replay.events.size());
    uint32_t step = 0;
    for (const ReplayEvent& e : replay.events) {
        // A step going back wraps to a delta the reader refuses.
        w.varint(static_cast<uint32_t>(e.step - step));
        step = e.step;
        w.byte(static_cast<uint8_t>(e.kind));
        writePayload(w, e);
    }
    // The end record's step is a delta from the last event's step, or from 0 when there are no
    // events.
    w.varint(static_cast<uint32_t>(replay.end.step - step));
    w.byte(kEndKind);
    w.varint(static_cast<uint32_t>(replay.end.score));
    w.byte(static_cast<uint8_t>(replay.end.outcome));
    w.fixed(replay.end.boardHash, 8);
    std::vector<uint8_t> bytes = w.take();

    // What the reader would refuse (or read as another replay) is never written.
    Replay back;
    std::string error;
    // An empty vector tells the caller that the replay could not be written.
    if (!decodeReplay(bytes, back, error) || !(back == replay)) return {};
    return bytes;
}

bool decodeReplay(const uint8_t* data, size_t size, Replay& replay, std::string& error) {
    // The outputs are cleared first, so a failed read leaves nothing from an earlier replay.
    replay = Replay{};
    error.clear();
    Reader r(data, size, error);
    // The size is checked before any field is read; the fault is reported at offset
    // kReplayMaxBytes.
    if (size > kReplayMaxBytes)
        return r.fail(kReplayMaxBytes, "a replay is at most " + std::to_string(kReplayMaxBytes) + " bytes");
    uint64_t count;
    if (!readHeader(r, replay.header, count)) return false;
    // readHeader has already bounded count by the bytes left, so this reserve stays in proportion
    // to the data.
    replay.events.reserve(count);
    // Steps add up across every event and the end record, starting from 0, matching encodeReplay's
    // deltas.
    uint32_t step = 0;
    for (uint64_t i = 0; i < count; ++i) {
        ReplayEvent e;
        if (!readStep(r, step)) return false;
        e.step = step;
        const size_t kindAt = r.offset();
        uint8_t kind;
        if (!r.byte(kind, "event kind")) return false;
        if (kind == kEndKind)
            return r.fail(kindAt, "the end record comes after " + std::to_string(i) + " of " +
                                      std::to_string(count) + " events");
        if (kind < static_cast<uint8_t>(ReplayEventKind::Press) ||
            kind > static_cast<uint8_t>(ReplayEventKind::Char))
            return r.fail(kindAt, "unknown event kind " + std::to_string(kind));
        e.kind = static_cast<ReplayEventKind>(kind);
        if (!readPayload(r, e)) return false;
        replay.events.push_back(e);
    }
    if (!readStep(r, step)) return false;
    replay.end.step = step;
    const size_t endAt = r.offset();
    uint8_t kind;
    if (!r.byte(kind, "end record")) return false;
    if (kind != kEndKind)
        return r.fail(endAt, "event kind " + std::to_string(kind) + " where the end record belongs (after " +
                                 std::to_string(count) + " events)");
    if (!readEnd(r, replay.end)) return false;
    // Trailing bytes are refused, so the whole input must be exactly one replay.
    if (r.remaining() != 0)
        return r.fail(r.offset(), std::to_string(r.remaining()) + " bytes follow the end record");
    return true;
}

uint64_t boardHash(const Board& board) {
    // FNV-1a over the fields that decide how play goes on.
    uint64_t hash = 0xCBF29CE484222325ull;
    // Each value's four bytes are mixed lowest first, one round per byte.
    const auto mix = [&hash](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (v >> (8 * i)) & 0xFFu;
            hash *= 0x100000001B3ull;
        }
    };
    // Floats are mixed by their bit pattern, so 0.0 and -0.0 hash differently.
    const auto mixFloat = [&mix](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix(bits);
    };
    mix(static_cast<uint32_t>(board.width));
    mix(static_cast<uint32_t>(board.height));
    mix(static_cast<uint32_t>(board.timeLeft));
    mix(static_cast<uint32_t>(board.playTime));
    // The loop stops at cellCount or at kMaxCells, whichever is smaller.
    for (int i = 0; i < board.cellCount && i < kMaxCells; ++i) {
        const Cell& cell = board.cells[i];
        mix(static_cast<uint32_t>(cell.active));
        mix(static_cast<uint32_t>(cell.layer));
        const Gift* gift = cell.gift;
        // The presence marker keeps an empty cell apart from a cell with a gift, whose fields add
        // more bytes.
        mix(gift ? 1u : 0u);
        if (!gift) continue;
        for (int32_t v : {gift->kind, gift->special, gift->lock, gift->state}) mix(static_cast<uint32_t>(v));
        mixFloat(gift->x);
        mixFloat(gift->y);
    }
    return hash;
}
