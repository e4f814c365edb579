#include "render/framerecorder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "render/sprite.h"

namespace {

bool sameRecords(const std::vector<DrawRecord>& a, const std::vector<DrawRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], offsetof(DrawRecord, time)) != 0) return false;
    return true;
}

float asFloat(int32_t bits) { return std::bit_cast<float>(bits); }

// The target's rows as they are in memory, locked or not.
struct PixelRows {
    const uint8_t* base;
    int pitch;
    size_t rowBytes;
    int rows;
};

PixelRows pixelRows(const Sprite& s) {
    if (s.lpSurface)
        return {reinterpret_cast<const uint8_t*>(s.lpSurface->memory.get()), s.lpSurface->pitch,
                static_cast<size_t>(s.lpSurface->width) * 2, s.lpSurface->height};
    return {reinterpret_cast<const uint8_t*>(s.pixels), s.pitch, static_cast<size_t>(s.width) * 2,
            s.frames * s.height};
}

} // namespace

FrameRecorder::~FrameRecorder() { forgetPendingSources(); }

void FrameRecorder::beginFrame() {
    // A frame that never ended (the game quit inside it) is drawn before the next one begins.
    flush();
    mode_ = Mode::Recording;
    current_.clear();
}

bool FrameRecorder::endFrame() {
    if (mode_ != Mode::Recording) {
        // Drawn as it went (or no frame was begun): whatever is there is new.
        mode_ = Mode::Off;
        lastValid_ = false;
        return true;
    }
    forgetPendingSources();
    const bool same = lastValid_ && sameRecords(current_, last_);
    if (same) ++framesSkipped_;
    if (same && !checking_) {
        mode_ = Mode::Off;
        current_.clear();
        return false;
    }
    const PixelRows rows = pixelRows(target_);
    if (same && rows.base) {
        checkCopy_.resize(rows.rowBytes * static_cast<size_t>(rows.rows) / 2);
        for (int y = 0; y < rows.rows; ++y)
            std::memcpy(reinterpret_cast<uint8_t*>(checkCopy_.data()) + y * rows.rowBytes,
                        rows.base + static_cast<ptrdiff_t>(y) * rows.pitch, rows.rowBytes);
    }
    replay(current_);
    if (same && rows.base) {
        for (int y = 0; y < rows.rows; ++y)
            if (std::memcmp(reinterpret_cast<const uint8_t*>(checkCopy_.data()) + y * rows.rowBytes,
                            rows.base + static_cast<ptrdiff_t>(y) * rows.pitch, rows.rowBytes) != 0) {
                ++checkFailures_;
                break;
            }
    }
    std::swap(current_, last_);
    current_.clear();
    lastValid_ = true;
    mode_ = Mode::Off;
    return !same;
}

bool FrameRecorder::record(DrawKind kind, Sprite* source, int time, std::initializer_list<int32_t> args) {
    if (mode_ != Mode::Recording) return false;
    DrawRecord& r = current_.emplace_back();
    std::memset(&r, 0, sizeof r);
    r.kind = kind;
    std::copy(args.begin(), args.begin() + std::min<size_t>(args.size(), DrawRecord::kMaxArgs), r.args);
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
        r.sourceFlags = static_cast<uint8_t>((source->bMask ? 1 : 0) | (source->alpha ? 2 : 0) |
                                             (source->lpSurface ? 4 : 0));
        source->pendingIn = this;
    }
    r.time = time;
    return true;
}

void FrameRecorder::drawnDirectly() {
    if (mode_ != Mode::Replaying) lastValid_ = false;
}

void FrameRecorder::flush() {
    if (mode_ != Mode::Recording) return;
    forgetPendingSources();
    replay(current_);
    current_.clear();
    mode_ = Mode::Direct;
    lastValid_ = false;
}

void FrameRecorder::forgetPendingSources() {
    for (const DrawRecord& r : current_)
        if (r.source) r.source->pendingIn = nullptr;
}

void FrameRecorder::replay(const std::vector<DrawRecord>& records) {
    const Mode before = mode_;
    mode_ = Mode::Replaying;
    Sprite& t = target_;
    const int16_t clip[4] = {t.clipLeft, t.clipTop, t.clipRight, t.clipBottom};
    for (const DrawRecord& r : records) {
        t.clipLeft = r.clip[0];
        t.clipTop = r.clip[1];
        t.clipRight = r.clip[2];
        t.clipBottom = r.clip[3];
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
            const TexPoint corners[3] = {{asFloat(a[1]), asFloat(a[2])},
                                         {asFloat(a[3]), asFloat(a[4])},
                                         {asFloat(a[5]), asFloat(a[6])}};
            const TexPoint uv[3] = {{asFloat(a[7]), asFloat(a[8])},
                                    {asFloat(a[9]), asFloat(a[10])},
                                    {asFloat(a[11]), asFloat(a[12])}};
            t.drawTexturedTriangle(static_cast<uint32_t>(a[0]), r.source, corners, uv, r.time);
            break;
        }
        }
    }
    t.clipLeft = clip[0];
    t.clipTop = clip[1];
    t.clipRight = clip[2];
    t.clipBottom = clip[3];
    mode_ = before;
}

FrameRecorder* backBufferRecorder() { return BackBuffer ? BackBuffer->recorder.get() : nullptr; }

void beginBackBufferFrame() {
    if (FrameRecorder* r = backBufferRecorder()) r->beginFrame();
}

bool endBackBufferFrame() {
    FrameRecorder* r = backBufferRecorder();
    return r ? r->endFrame() : true;
}
