// The back buffer's frame recorder: while a frame is recorded, drawing into the back buffer is
// kept as a list of operations, and at the end of the frame the list is compared with the last
// frame's. An equal list over unchanged pictures draws an equal picture, so a screen at rest
// skips its drawing and presenting; any other frame draws the list again only where the two lists
// differ (the damage), in tiles of kTile pixels. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct Sprite;

enum class DrawKind : uint8_t { Blit, Faded, Fill, Darken, Line, Triangle };

// One drawing operation into the back buffer, with everything its result depends on. Records are
// zero-filled before they are set, so two of them compare byte for byte up to `time` (the time
// only chooses the source's frame, which is compared itself).
struct DrawRecord {
    static constexpr int kMaxArgs = 13;
    Sprite* source;
    uint64_t sourceStamp;
    int32_t args[kMaxArgs]; // the operation's own arguments, floats by their bits
    int32_t sourceFrame;
    int16_t clip[4]; // the back buffer's clip rectangle when the operation was asked for
    int16_t sourceWidth, sourceHeight, sourceFrames;
    DrawKind kind;
    uint8_t sourceFlags; // bMask, alpha plane, surface
    int32_t time;
};

class FrameRecorder {
public:
    explicit FrameRecorder(Sprite& target) : target_(target) {}
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    void beginFrame();
    // Ends the frame: false when its list equals the last frame's (the target still shows that
    // picture), true when the target was drawn anew and must be shown.
    bool endFrame();

    // Called by the target's drawing operations: true when the operation was recorded.
    bool record(DrawKind kind, Sprite* source, int time, std::initializer_list<int32_t> args);
    // The target drew outside a recorded frame: the next frame cannot count on its pixels.
    void drawnDirectly();
    // Something is about to read or show the target's pixels, or a recorded source is about to
    // change: what was recorded is drawn now, and the rest of the frame is drawn directly.
    void flush();

    // Checking: every recorded frame is also drawn in full and compared with what was kept or
    // drawn in part.
    void setChecking(bool on) { checking_ = on; }
    int checkFailures() const { return checkFailures_; }
    // Frames so far whose drawing was skipped as equal to the last.
    int64_t framesSkipped() const { return framesSkipped_; }
    // Pixels the last frame drew again (the whole target when it was drawn in full).
    int64_t lastRedrawnPixels() const { return lastRedrawnPixels_; }

    struct Box {
        int left, top, right, bottom;
    };
    // Damage is kept in squares of this side: small enough that a falling piece of confetti
    // redraws little more than itself, large enough that a frame has few rectangles.
    static constexpr int kTile = 8;
    // After a frame drawn in part, once: the rects outside which it equals the frame before
    // (null otherwise).
    const std::vector<Box>* takePresentHint();

private:
    enum class Mode : uint8_t { Off, Recording, Direct, Replaying };
    struct TileCover {
        bool some, all;
    };
    TileCover cover(const Box& box) const;
    struct TileSpan {
        int left, top, right, bottom; // in tiles, right and bottom exclusive
    };
    TileSpan tilesUnder(const Box& box) const;
    static void drawRecord(Sprite& target, const DrawRecord& record);
    void replay(const std::vector<DrawRecord>& records);
    // Draws the records again inside the damaged tiles only.
    void replayDamaged(const std::vector<DrawRecord>& records);
    // Marks the tiles where this frame's list and the last one's differ; false when they are equal.
    bool markDamage();
    void markBox(const Box& box);
    // Operations whose pixels depend on where they are clipped are drawn whole: their boxes join
    // the damage, until no more does.
    void growDamageOverWholeOperations();
    void collectDamagedRects();
    void forgetPendingSources();
    // Checking: draws the frame in full over what was kept or drawn in part, and counts a
    // difference.
    void checkAgainstFullDrawing();

    Sprite& target_;
    Mode mode_ = Mode::Off;
    std::vector<DrawRecord> current_, last_;
    bool lastValid_ = false;
    bool checking_ = false;
    int checkFailures_ = 0;
    int64_t framesSkipped_ = 0;
    int64_t lastRedrawnPixels_ = 0;
    bool hintValid_ = false;
    std::vector<uint16_t> checkCopy_;
    // Damage: one flag per tile, and the rectangles the flags make.
    int tileColumns_ = 0, tileRows_ = 0;
    std::vector<uint8_t> damagedTiles_;
    std::vector<Box> boxes_; // of current_, as drawn
    std::vector<Box> damagedRects_;
};

// The back buffer's recorder (created with the back buffer); the shell's frame goes through these.
void beginBackBufferFrame();
// True when the back buffer must be presented.
bool endBackBufferFrame();
FrameRecorder* backBufferRecorder();
