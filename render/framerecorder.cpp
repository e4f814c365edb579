/*
 * Records the drawing operations aimed at one target sprite during a frame and, when the frame
 * ends, compares the list with the previous frame's to find the tiles whose pixels could differ.
 * Sprite's draw methods reach record through deferDrawing; when record refuses, they draw at once.
 * Replays switch the mode to Replaying so those same draw methods draw instead of recording, and
 * drawnDirectly ignores them. A frame runs beginFrame, then the recorded draws, then endFrame.
 * That call redraws everything, only the damaged rectangles, or nothing, and keeps the list as
 * last_ for the next comparison. flush and drawnDirectly drop back to immediate drawing whenever
 * the recorded list can no longer describe the target.
 */
#include "render/framerecorder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "render/sprite.h"

namespace {

// memcpy rather than std::bit_cast: the web toolchain's library lacks it.
float asFloat(int32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Only the bytes before the time field are compared; record zeroes every record first, so padding
// and unused arguments compare equal.
constexpr size_t kComparedBytes = offsetof(DrawRecord, time);
bool sameRecord(const DrawRecord& a, const DrawRecord& b) { return std::memcmp(&a, &b, kComparedBytes) == 0; }

using Box = FrameRecorder::Box;

// clip holds left, top, right and bottom. For example, clip (0,0,320,240) turns (-10,5,50,300)
// into (0,5,50,240).
Box clippedTo(int64_t left, int64_t top, int64_t right, int64_t bottom, const int16_t clip[4]) {
    // An empty clip rectangle (right before left) gives an empty box.
    const int64_t clipRight = std::max(clip[0], clip[2]), clipBottom = std::max(clip[1], clip[3]);
    return Box{static_cast<int>(std::clamp<int64_t>(left, clip[0], clipRight)),
               static_cast<int>(std::clamp<int64_t>(top, clip[1], clipBottom)),
               static_cast<int>(std::clamp<int64_t>(right, clip[0], clipRight)),
               static_cast<int>(std::clamp<int64_t>(bottom, clip[1], clipBottom))};
}

// Every pixel the operation may write lies inside its box.
Box boundsOf(const DrawRecord& r) {
    const int32_t* a = r.args;
    switch (r.kind) {
    // A blit writes only inside its destination rectangle x, y, w, h.
    case DrawKind::Blit: return clippedTo(a[0], a[1], int64_t{a[0]} + a[2], int64_t{a[1]} + a[3], r.clip);
    case DrawKind::Faded:
        // A faded blit uses the source size taken when it was recorded.
        return clippedTo(a[0], a[1], int64_t{a[0]} + r.sourceWidth, int64_t{a[1]} + r.sourceHeight, r.clip);
    case DrawKind::Fill:
    case DrawKind::Darken: return clippedTo(a[0], a[1], a[2], a[3], r.clip);
    case DrawKind::Line:
        // Both end points are inclusive, hence the +1 on the far side.
        return clippedTo(std::min(a[0], a[2]), std::min(a[1], a[3]), int64_t{std::max(a[0], a[2])} + 1,
                         int64_t{std::max(a[1], a[3])} + 1, r.clip);
    case DrawKind::Triangle: {
        // Argument 0 is the op; the corners' x and y follow in 1..6.
        double left = asFloat(a[1]), right = left, top = asFloat(a[2]), bottom = top;
        for (int i = 1; i < 3; ++i) {
            const double x = asFloat(a[1 + 2 * i]), y = asFloat(a[2 + 2 * i]);
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        // Corners that are no finite numbers leave the whole clip rectangle.
        if (!std::isfinite(left + right + top + bottom))
            return clippedTo(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, r.clip);
        // Spans are found by float interpolation along the edges: a margin for its rounding.
        auto bound = [](double v) { return static_cast<int64_t>(std::clamp(v, -1e9, 1e9)); };
        return clippedTo(bound(std::floor(left)) - 2, bound(std::floor(top)) - 2, bound(std::ceil(right)) + 2,
                         bound(std::ceil(bottom)) + 2, r.clip);
    }
    }
    // Reached only by a kind that no case handles, which yields an empty box.
    return Box{0, 0, 0, 0};
}

// Whether drawing the operation with a smaller clip gives the same pixels inside it. A scaled
// blit moves its sampling with a clipped edge, and a triangle starts its texture walk at the first
// pixel of each clipped span: both are drawn whole.
bool clipSafe(const DrawRecord& r) {
    if (r.kind == DrawKind::Triangle) return false;
    // Only an unscaled blit, with w == sw and h == sh, keeps its sampling when clipped.
    if (r.kind == DrawKind::Blit) return r.args[2] == r.args[6] && r.args[3] == r.args[7];
    return true;
}

// The clip fields are 16-bit, so values are narrowed here.
void setClip(Sprite& t, int left, int top, int right, int bottom) {
    t.clipLeft = static_cast<int16_t>(left);
    t.clipTop = static_cast<int16_t>(top);
    t.clipRight = static_cast<int16_t>(right);
    t.clipBottom = static_cast<int16_t>(bottom);
}

// The target's rows as they are in memory, locked or not.
struct PixelRows {
    const uint8_t* base;
    int pitch;
    size_t rowBytes;
    int rows;
};

// The surface memory at full surface size when there is one, otherwise the CPU pixels of every
// frame.
PixelRows pixelRows(const Sprite& s) {
    if (s.lpSurface)
        return {reinterpret_cast<const uint8_t*>(s.lpSurface->memory.get()), s.lpSurface->pitch,
                static_cast<size_t>(s.lpSurface->width) * 2, s.lpSurface->height};
    return {reinterpret_cast<const uint8_t*>(s.pixels), s.pitch, static_cast<size_t>(s.width) * 2,
            s.frames * s.height};
}

} // namespace

// Unpacks each kind's arguments in the order draw.cpp records them. The calls go back through
// deferDrawing, where record refuses outside Recording and drawnDirectly returns early while
// Replaying.
void FrameRecorder::drawRecord(Sprite& t, const DrawRecord& r) {
    const int32_t* a = r.args;
    switch (r.kind) {
    case DrawKind::Blit:
        t.blitCore(a[0], a[1], a[2], a[3], r.source, a[4], a[5], a[6], a[7], static_cast<uint32_t>(a[8]),
                   r.time);
        break;
    case DrawKind::Faded: t.blitFaded(a[0], a[1], r.source, a[2], r.time); break;
    case DrawKind::Fill: t.fillRect(a[0], a[1], a[2], a[3], static_cast<uint32_t>(a[4])); break;
    case DrawKind::Darken: t.darkenRect(a[0], a[1], a[2], a[3], a[4]); break;
    case DrawKind::Line: t.drawLine(a[0], a[1], a[2], a[3], a[4]); break;
    case DrawKind::Triangle: {
        const TexPoint corners[3] = {
            {asFloat(a[1]), asFloat(a[2])}, {asFloat(a[3]), asFloat(a[4])}, {asFloat(a[5]), asFloat(a[6])}};
        const TexPoint uv[3] = {{asFloat(a[7]), asFloat(a[8])},
                                {asFloat(a[9]), asFloat(a[10])},
                                {asFloat(a[11]), asFloat(a[12])}};
        t.drawTexturedTriangle(static_cast<uint32_t>(a[0]), r.source, corners, uv, r.time);
        break;
    }
    }
}

// Sources of records still pending must not keep pointing at this recorder.
FrameRecorder::~FrameRecorder() { forgetPendingSources(); }

void FrameRecorder::beginFrame() {
    // flush replays an unfinished frame and marks the last list invalid, so the frame after it is
    // drawn whole.
    hintValid_ = false;
    // A frame that never ended (the game quit inside it) is drawn before the next one begins.
    flush();
    mode_ = Mode::Recording;
    current_.clear();
}

bool FrameRecorder::endFrame() {
    // Anything other than Recording, such as Direct after a flush, means the target was drawn as
    // it went, so the whole picture is reported as new.
    if (mode_ != Mode::Recording) {
        // Drawn as it went (or no frame was begun): whatever is there is new.
        mode_ = Mode::Off;
        lastValid_ = false;
        lastRedrawnPixels_ = int64_t{target_.width} * target_.height;
        return true;
    }
    mode_ = Mode::Off;
    forgetPendingSources();
    const int64_t wholeArea = int64_t{target_.width} * target_.height;
    bool whole = !lastValid_;
    // No difference from the last frame means the target already holds this frame's pixels. last_
    // is kept, and the identical current list is thrown away.
    if (!whole && !markDamage()) {
        ++framesSkipped_;
        lastRedrawnPixels_ = 0;
        if (checking_) checkAgainstFullDrawing();
        current_.clear();
        return false;
    }
    int64_t area = wholeArea;
    if (!whole) {
        growDamageOverWholeOperations();
        collectDamagedRects();
        area = 0;
        for (const Box& r : damagedRects_) area += int64_t{r.right - r.left} * (r.bottom - r.top);
        // Beyond half the picture, clipping every operation to many pieces costs more than it saves.
        whole = area * 2 > wholeArea;
    }
    if (whole) {
        replay(current_);
        lastRedrawnPixels_ = wholeArea;
    } else {
        replayDamaged(current_);
        lastRedrawnPixels_ = area;
        hintValid_ = true;
        if (checking_) checkAgainstFullDrawing();
    }
    // last_ now holds this frame's list, and the old vector's storage is reused for the next
    // frame.
    std::swap(current_, last_);
    current_.clear();
    lastValid_ = true;
    return true;
}

void FrameRecorder::checkAgainstFullDrawing() {
    const PixelRows rows = pixelRows(target_);
    if (!rows.base) return;
    // checkCopy_ holds 16-bit units, hence the byte count halved.
    checkCopy_.resize(rows.rowBytes * static_cast<size_t>(rows.rows) / 2);
    auto* kept = reinterpret_cast<uint8_t*>(checkCopy_.data());
    for (int y = 0; y < rows.rows; ++y)
        std::memcpy(kept + y * rows.rowBytes, rows.base + static_cast<ptrdiff_t>(y) * rows.pitch,
                    rows.rowBytes);
    // The full replay stays in the target, and only the first differing row is counted.
    replay(current_);
    for (int y = 0; y < rows.rows; ++y)
        if (std::memcmp(kept + y * rows.rowBytes, rows.base + static_cast<ptrdiff_t>(y) * rows.pitch,
                        rows.rowBytes) != 0) {
            ++checkFailures_;
            return;
        }
}

bool FrameRecorder::markDamage() {
    // Ceiling division, so a partial tile at the right or bottom edge still gets its own column or
    // row.
    tileColumns_ = (target_.width + kTile - 1) / kTile;
    tileRows_ = (target_.height + kTile - 1) / kTile;
    damagedTiles_.assign(static_cast<size_t>(tileColumns_) * tileRows_, 0);
    boxes_.resize(current_.size());
    for (size_t i = 0; i < current_.size(); ++i) boxes_[i] = boundsOf(current_[i]);

    // The lists agree at their start and at their end; in between, records that pair up index
    // for index are compared one by one, otherwise all of them are damage.
    const size_t n = current_.size(), m = last_.size();
    size_t prefix = 0;
    while (prefix < n && prefix < m && sameRecord(current_[prefix], last_[prefix])) ++prefix;
    size_t suffix = 0;
    // The suffix stops before the prefix so that no record is counted twice. For example old A B C
    // against new A X C gives prefix 1 and suffix 1, leaving only X against B.
    while (suffix < n - prefix && suffix < m - prefix &&
           sameRecord(current_[n - 1 - suffix], last_[m - 1 - suffix]))
        ++suffix;
    bool damaged = false;
    // With equal lengths, both the new box and the old box of each differing pair are marked: the
    // old operation's pixels must be covered and the new one's drawn.
    if (n == m) {
        for (size_t i = prefix; i < n - suffix; ++i) {
            if (sameRecord(current_[i], last_[i])) continue;
            markBox(boxes_[i]);
            markBox(boundsOf(last_[i]));
            damaged = true;
        }
    } else {
        for (size_t i = prefix; i < n - suffix; ++i) markBox(boxes_[i]);
        for (size_t i = prefix; i < m - suffix; ++i) markBox(boundsOf(last_[i]));
        damaged = true;
    }
    // False only when the lengths match and every middle pair is the same; differing lengths
    // always count as damage.
    return damaged;
}

FrameRecorder::TileSpan FrameRecorder::tilesUnder(const Box& box) const {
    // Only the part on the picture: a clip rectangle may reach past it.
    const int left = std::max(box.left, 0), top = std::max(box.top, 0);
    const int right = std::min<int>(box.right, target_.width),
              bottom = std::min<int>(box.bottom, target_.height);
    if (left >= right || top >= bottom) return TileSpan{0, 0, 0, 0};
    // The end tile is exclusive. (right - 1) / kTile + 1 stops a box that ends exactly on a tile
    // edge from reaching into the next tile.
    return TileSpan{left / kTile, top / kTile, (right - 1) / kTile + 1, (bottom - 1) / kTile + 1};
}

void FrameRecorder::markBox(const Box& box) {
    const TileSpan t = tilesUnder(box);
    for (int ty = t.top; ty < t.bottom; ++ty)
        for (int tx = t.left; tx < t.right; ++tx)
            damagedTiles_[static_cast<size_t>(ty) * tileColumns_ + tx] = 1;
}

FrameRecorder::TileCover FrameRecorder::cover(const Box& box) const {
    const TileSpan t = tilesUnder(box);
    // all starts true only when the span has tiles, so an empty box reports neither some nor all.
    TileCover c{false, t.left < t.right};
    for (int ty = t.top; ty < t.bottom; ++ty)
        for (int tx = t.left; tx < t.right; ++tx) {
            const bool d = damagedTiles_[static_cast<size_t>(ty) * tileColumns_ + tx] != 0;
            c.some = c.some || d;
            c.all = c.all && d;
        }
    return c;
}

void FrameRecorder::growDamageOverWholeOperations() {
    // Repeats until nothing changes, because growing one operation's box can leave another
    // operation partly covered. It ends because tiles are only ever set, never cleared.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < current_.size(); ++i) {
            if (clipSafe(current_[i])) continue;
            const TileCover c = cover(boxes_[i]);
            // An operation that is not clip-safe is redrawn whole, so every tile under it must be
            // damaged too.
            if (c.some && !c.all) {
                markBox(boxes_[i]);
                grew = true;
            }
        }
    }
}

void FrameRecorder::collectDamagedRects() {
    // Runs of damaged tiles on each tile row; a run that repeats one of the row above lengthens it.
    damagedRects_.clear();
    std::vector<size_t> above, here;
    for (int ty = 0; ty < tileRows_; ++ty) {
        const uint8_t* row = damagedTiles_.data() + static_cast<size_t>(ty) * tileColumns_;
        const int top = ty * kTile, bottom = std::min<int>(top + kTile, target_.height);
        here.clear();
        for (int tx = 0; tx < tileColumns_;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (tx < tileColumns_ && row[tx]) ++tx;
            const int left = first * kTile, right = std::min<int>(tx * kTile, target_.width);
            size_t index = damagedRects_.size();
            // Runs within one tile row never share a span, so at most one rectangle from the row
            // above can match.
            for (size_t i : above)
                if (damagedRects_[i].left == left && damagedRects_[i].right == right) index = i;
            if (index == damagedRects_.size())
                damagedRects_.push_back(Box{left, top, right, bottom});
            else
                damagedRects_[index].bottom = bottom;
            // The matched rectangle's index is kept so the next tile row can lengthen it again;
            // the rectangles never overlap.
            here.push_back(index);
        }
        std::swap(above, here);
    }
}

bool FrameRecorder::record(DrawKind kind, Sprite* source, int time, std::initializer_list<int32_t> args) {
    // Outside Recording, the caller draws at once.
    if (mode_ != Mode::Recording) return false;
    DrawRecord& r = current_.emplace_back();
    // Zeroes the whole record, padding included, so that the byte comparison in sameRecord depends
    // only on the stored fields.
    std::memset(&r, 0, sizeof r);
    r.kind = kind;
    // Arguments beyond kMaxArgs are dropped.
    std::copy(args.begin(), args.begin() + std::min<size_t>(args.size(), DrawRecord::kMaxArgs), r.args);
    // The clip in force now is kept, because replays reset the clip for each record.
    r.clip[0] = target_.clipLeft;
    r.clip[1] = target_.clipTop;
    r.clip[2] = target_.clipRight;
    r.clip[3] = target_.clipBottom;
    if (source) {
        r.source = source;
        r.sourceStamp = source->changeStamp;
        r.sourceFrame = source->frameAt(time);
        r.sourceWidth = source->width;
        r.sourceHeight = source->height;
        r.sourceFrames = source->frames;
        // Bit 1 is set for a mask, bit 2 for an alpha plane and bit 4 for a surface.
        r.sourceFlags = static_cast<uint8_t>((source->bMask ? 1 : 0) | (source->alpha ? 2 : 0) |
                                             (source->lpSurface ? 4 : 0));
        // Cleared again by forgetPendingSources when the list is replayed or dropped.
        source->pendingIn = this;
    }
    r.time = time;
    return true;
}

void FrameRecorder::drawnDirectly() {
    // Drawing done by this recorder's own replay leaves its lists valid.
    if (mode_ == Mode::Replaying) return;
    // The target now holds pixels no record explains, so the next frame is redrawn whole and no
    // hint is offered.
    lastValid_ = false;
    hintValid_ = false;
}

const std::vector<FrameRecorder::Box>* FrameRecorder::takePresentHint() {
    // A hint is handed out at most once after each partial redraw. The pointer stays usable until
    // endFrame rebuilds damagedRects_.
    if (!hintValid_) return nullptr;
    hintValid_ = false;
    return &damagedRects_;
}

void FrameRecorder::flush() {
    if (mode_ != Mode::Recording) return;
    forgetPendingSources();
    replay(current_);
    current_.clear();
    // For the rest of the frame record refuses, so draws happen at once, and endFrame reports a
    // full change.
    mode_ = Mode::Direct;
    lastValid_ = false;
    hintValid_ = false;
}

void FrameRecorder::forgetPendingSources() {
    for (const DrawRecord& r : current_)
        if (r.source) r.source->pendingIn = nullptr;
}

void FrameRecorder::replay(const std::vector<DrawRecord>& records) {
    const Mode before = mode_;
    mode_ = Mode::Replaying;
    Sprite& t = target_;
    // The target's own clip is put back once every record has been replayed with its stored clip.
    const Box kept{t.clipLeft, t.clipTop, t.clipRight, t.clipBottom};
    for (const DrawRecord& r : records) {
        setClip(t, r.clip[0], r.clip[1], r.clip[2], r.clip[3]);
        drawRecord(t, r);
    }
    setClip(t, kept.left, kept.top, kept.right, kept.bottom);
    mode_ = before;
}

void FrameRecorder::replayDamaged(const std::vector<DrawRecord>& records) {
    const Mode before = mode_;
    mode_ = Mode::Replaying;
    Sprite& t = target_;
    const Box kept{t.clipLeft, t.clipTop, t.clipRight, t.clipBottom};
    for (size_t i = 0; i < records.size(); ++i) {
        const DrawRecord& r = records[i];
        // boxes_ was filled by markDamage from this same list, so records and boxes pair up index
        // for index.
        const Box& b = boxes_[i];
        if (b.left >= b.right || b.top >= b.bottom) continue;
        if (!clipSafe(r)) {
            // Wholly inside the damage once it touches it.
            if (!cover(b).some) continue;
            setClip(t, r.clip[0], r.clip[1], r.clip[2], r.clip[3]);
            drawRecord(t, r);
            continue;
        }
        for (const Box& d : damagedRects_) {
            const int left = std::max(d.left, b.left), top = std::max(d.top, b.top);
            const int right = std::min(d.right, b.right), bottom = std::min(d.bottom, b.bottom);
            if (left >= right || top >= bottom) continue;
            // A clip-safe operation is drawn once for each damaged rectangle it meets, clipped to
            // that overlap.
            setClip(t, left, top, right, bottom);
            drawRecord(t, r);
        }
    }
    setClip(t, kept.left, kept.top, kept.right, kept.bottom);
    mode_ = before;
}

FrameRecorder* backBufferRecorder() { return BackBuffer ? BackBuffer->recorder.get() : nullptr; }

void beginBackBufferFrame() {
    if (FrameRecorder* r = backBufferRecorder()) r->beginFrame();
}

bool endBackBufferFrame() {
    FrameRecorder* r = backBufferRecorder();
    // Without a recorder, every frame counts as changed.
    return r ? r->endFrame() : true;
}
