// The drawing operations of Sprite. Everything is CPU work on 16-bit pixels; copies between
// two surfaces stand in for the hardware blitter (colour key, stretch) and leave both sprites
// unlocked, the CPU paths lock what they touch and leave it locked.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/gamerandom.h"
#include "render/rowops.h"
#include "render/sprite.h"

namespace {

// Pitch is in bytes, so the offset is added to a byte pointer; for example pitch 1280 and row 3
// move the base by 3840 bytes, which is 1920 pixels. The product is widened to ptrdiff_t before
// multiplying.
inline uint16_t* rowAt(uint16_t* base, int pitch, int row) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(base) +
                                       static_cast<ptrdiff_t>(row) * pitch);
}

// Scratch rows for scaled walks and faded weights (main thread only).
std::vector<uint16_t>& scratchPixels() {
    // A function-local static, so it is created at first use and keeps its capacity between calls;
    // a later resize to the same or a smaller count does not allocate again.
    static std::vector<uint16_t> v;
    return v;
}
// Kept apart from scratchPixels so that a scaled blit can gather one row's colours and its alpha
// weights side by side.
std::vector<uint8_t>& scratchWeights() {
    static std::vector<uint8_t> v;
    return v;
}

// The steps k in [0, n) whose 16.16 position (base + k x step) >> 16 lies in [0, limit).
// The walk is monotonic, so they form one run [first, end).
void stepsInside(int64_t base, int64_t step, int64_t limit, int n, int& first, int& end) {
    // The limit is moved into 16.16 so it can be compared with positions directly.
    const int64_t top = limit << 16;
    int64_t k0 = 0, k1 = n;
    // A zero step samples the same column for every k, so either all n steps are inside or none
    // are.
    if (step == 0) {
        if (base < 0 || base >= top) k1 = 0;
    } else {
        // Ceiling division gives the first k whose position is no longer negative. For example
        // base -0x18000 and step 0x10000 give k0 = 2. That position is 0x8000, which is column 0,
        // while k = 1 would still read column -1.
        if (base < 0) k0 = (-base + step - 1) / step;
        // Ceiling division gives the first k whose position reaches top. For example base 0, step
        // 0x20000 and limit 5 give top 0x50000 and k1 = 3, so positions 0, 2 and 4 are kept. A
        // base already at or past top gives 0.
        k1 = top > base ? (top - base + step - 1) / step : 0;
    }
    // The results are clamped so that first <= end <= n; an empty run comes back as first == end.
    first = static_cast<int>(std::min<int64_t>(k0, n));
    end = static_cast<int>(std::clamp<int64_t>(k1, first, n));
}

// These ops blend through the source's alpha plane when it has one. blitCore sends every other op
// to add, keyed copy or plain copy.
bool isNormalOp(uint32_t op) { return op == OP_MASK || op == OP_ALPHA || op == OP_GLYPH; }

} // namespace

// This sprite is decoded first, then the source when there is one; sizes and pixels are read only
// after this.
void Sprite::decodeWith(Sprite* source) {
    decode();
    if (source) source->decode();
}

// Returns true when the recorder kept the operation, and the caller must then return without
// drawing. The order matters: decode both sprites, bring a recorded source up to date, then try to
// record.
bool Sprite::deferDrawing(DrawKind kind, Sprite* source, int time, std::initializer_list<int32_t> args) {
    // A record keeps what it reads of both sprites: they must be pictures by now.
    decodeWith(source);
    // The back buffer read as a source must hold everything asked for before.
    if (source && source->recorder) source->recorder->flush();
    if (recorder) {
        if (recorder->record(kind, source, time, args)) return true;
        // The recorder refused, so the operation is drawn now. The recorder is told because its
        // previous frame no longer matches the target's pixels.
        recorder->drawnDirectly();
    }
    // Only operations drawn now reach markChanged; recorded ones are marked when they are replayed
    // through this same path.
    markChanged();
    return false;
}

// Intersects the rectangle with the clip in place, with right and bottom exclusive. It returns
// false when nothing remains, for example when left ends at 10 and right at 5.
bool Sprite::clipRect(int& left, int& top, int& right, int& bottom) const {
    left = std::max(left, int{clipLeft});
    top = std::max(top, int{clipTop});
    right = std::min(right, int{clipRight});
    bottom = std::min(bottom, int{clipBottom});
    return left < right && top < bottom;
}

// Draws the whole current frame of the source unscaled; a null source does nothing.
void Sprite::blit(int x, int y, Sprite* source, uint32_t op, int time) {
    if (!source) return;
    // The size a picture turns out to have (0 when it is broken).
    decodeWith(source);
    blitCore(x, y, source->width, source->height, source, 0, 0, source->width, source->height, op, time);
}

// Unscaled: source and destination are both w by h, so blitCore's step is exactly 65536.
void Sprite::blitPart(int x, int y, int w, int h, Sprite* source, int sx, int sy, uint32_t op, int time) {
    blitCore(x, y, w, h, source, sx, sy, w, h, op, time);
}

void Sprite::blitScaled(int x, int y, int w, int h, Sprite* source, int sx, int sy, int sw, int sh,
                        uint32_t op, int time) {
    // Zero sizes are dropped here, before any decoding or recording; blitCore rejects negative
    // sizes.
    if (w == 0 || h == 0 || sw == 0 || sh == 0) return;
    blitCore(x, y, w, h, source, sx, sy, sw, sh, op, time);
}

void Sprite::blitCore(int x, int y, int w, int h, Sprite* source, int sx, int sy, int sw, int sh, uint32_t op,
                      int time) {
    decodeWith(source);
    // Operations are checked before deferDrawing, so an operation that draws nothing is never
    // recorded.
    if (!source || source->width <= 0 || source->height <= 0 || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    // The argument order is the one FrameRecorder::drawRecord unpacks for DrawKind::Blit.
    if (deferDrawing(DrawKind::Blit, source, time, {x, y, w, h, sx, sy, sw, sh, static_cast<int32_t>(op)}))
        return;
    Sprite& S = *source;
    // Source columns per destination pixel in 16.16, truncated. For example sw 64 and w 128 give
    // 32768, half a source column per pixel.
    const int64_t xstep = int64_t{sw} * 65536 / w;
    const int64_t ystep = int64_t{sh} * 65536 / h;

    // Clip to the destination, moving the source start with the clipped edges.
    int64_t left = x, top = y, right = int64_t{x} + w, bottom = int64_t{y} + h;
    int64_t sx0 = sx, sy0 = sy;
    if (left < clipLeft) {
        // The source start moves by the clipped pixels times the step, keeping only the integer
        // part. For example 3 pixels clipped at a step of 32768 add 1, and the half column is
        // dropped.
        sx0 += ((clipLeft - left) * xstep) >> 16;
        left = clipLeft;
    }
    if (top < clipTop) {
        sy0 += ((clipTop - top) * ystep) >> 16;
        top = clipTop;
    }
    right = std::min<int64_t>(right, clipRight);
    bottom = std::min<int64_t>(bottom, clipBottom);
    if (left >= right || top >= bottom) return;

    // Columns and rows that would read outside the source frame are not drawn.
    int c0, c1, r0, r1;
    // The source start enters as a whole column (sx0 << 16), so the fraction dropped by clipping
    // is not carried into the walk.
    stepsInside(sx0 << 16, xstep, S.width, static_cast<int>(right - left), c0, c1);
    stepsInside(sy0 << 16, ystep, S.height, static_cast<int>(bottom - top), r0, r1);
    if (c0 >= c1 || r0 >= r1) return;
    // The destination moves right and down by the steps that would read outside the source.
    const int destX = static_cast<int>(left) + c0, destY = static_cast<int>(top) + r0;
    const int count = c1 - c0, rows = r1 - r0;
    const int64_t colStart = (sx0 << 16) + c0 * xstep;
    const int64_t rowStart = (sy0 << 16) + r0 * ystep;
    // Frames are stacked vertically in one picture; frameRow is the first pixel row of the frame
    // shown at this time.
    const int frame = S.frameAt(time);
    const int frameRow = frame * S.height;

    // Copy is the default. It covers non-normal ops between surfaces without a mask, and also any
    // op that matches no branch, such as a normal op on a picture without alpha outside two
    // surfaces.
    enum class Mode { Blend, Add, Keyed, Copy } mode = Mode::Copy;
    bool surfaceCopy = false;
    if (isNormalOp(op) && S.alpha) {
        mode = Mode::Blend;
    } else if (op == OP_ADD) {
        mode = Mode::Add;
    } else if (lpSurface && S.lpSurface) {
        // Between two surfaces black is the colour key of a masked picture.
        surfaceCopy = true;
        mode = S.bMask ? Mode::Keyed : Mode::Copy;
    }

    uint16_t *dBase, *sBase;
    int dPitch, sPitch;
    // The surface path writes the surface memory directly after unlocking both sprites. The CPU
    // path locks both sprites and leaves them locked.
    if (surfaceCopy) {
        // The blitter works on unlocked surfaces.
        unlock();
        S.unlock();
        dBase = lpSurface->memory.get();
        dPitch = lpSurface->pitch;
        sBase = S.lpSurface->memory.get();
        sPitch = S.lpSurface->pitch;
    } else {
        lock();
        S.lock();
        dBase = pixels;
        dPitch = pitch;
        sBase = S.pixels;
        sPitch = S.pitch;
    }
    // With either base missing nothing is drawn, but any locks taken above stay in place.
    if (!dBase || !sBase) return;

    const RowOps& ops = rowOps();
    // At a unit step the source row is read in place. Any other step gathers the sampled columns
    // into the scratch rows first, so the row operations always see contiguous pixels.
    const bool unitStep = xstep == 65536;
    std::vector<uint16_t>& gathered = scratchPixels();
    std::vector<uint8_t>& weights = scratchWeights();
    if (!unitStep) {
        gathered.resize(count);
        weights.resize(count);
    }
    // The alpha plane holds width by height bytes per frame, frame after frame, with no pitch.
    const uint8_t* alphaFrame = S.alpha ? S.alpha + static_cast<size_t>(frame) * S.width * S.height : nullptr;

    for (int j = 0; j < rows; ++j) {
        // Each row is sampled from its own exact position rowStart + j * ystep, so rounding does
        // not build up across rows.
        const int srcRow = static_cast<int>((rowStart + j * ystep) >> 16);
        uint16_t* d = rowAt(dBase, dPitch, destY + j) + destX;
        const uint16_t* sRow = rowAt(sBase, sPitch, frameRow + srcRow);
        const uint8_t* aRow = alphaFrame ? alphaFrame + static_cast<size_t>(srcRow) * S.width : nullptr;
        const uint16_t* s;
        const uint8_t* a = nullptr;
        if (unitStep) {
            const int col = static_cast<int>(colStart >> 16);
            s = sRow + col;
            if (aRow) a = aRow + col;
        } else {
            int64_t pos = colStart;
            for (int k = 0; k < count; ++k, pos += xstep) {
                const int col = static_cast<int>(pos >> 16);
                // Every col here lies in [0, width), because stepsInside kept only those steps.
                gathered[k] = sRow[col];
                if (aRow) weights[k] = aRow[col];
            }
            s = gathered.data();
            a = aRow ? weights.data() : nullptr;
        }
        switch (mode) {
        case Mode::Blend: ops.blendAlpha(d, s, a, count); break;
        case Mode::Add: ops.add(d, s, count); break;
        case Mode::Keyed: ops.copyKeyed(d, s, count); break;
        // memmove rather than memcpy, because source and destination may be the same picture with
        // overlapping rows.
        case Mode::Copy: std::memmove(d, s, static_cast<size_t>(count) * 2); break;
        }
    }
}

// Weights are alpha times opacity, shifted right by 8; for example alpha 255 at opacity 128 gives
// 127.
void Sprite::blitFaded(int x, int y, Sprite* source, int opacity, int time) {
    decodeWith(source);
    // An opacity of 15 or less draws nothing.
    if (!source || source->width <= 0 || source->height <= 0 || opacity <= 15) return;
    // Only x, y and opacity are recorded; the recorder takes the source's size for the bounds.
    if (deferDrawing(DrawKind::Faded, source, time, {x, y, opacity})) return;
    // At 240 and above the fade is dropped and the picture is drawn as an ordinary alpha blit.
    if (opacity >= 240) {
        blit(x, y, source, OP_ALPHA, time);
        return;
    }
    Sprite& S = *source;
    lock();
    S.lock();
    if (!pixels || !S.pixels) return;
    // Clipped on every edge (the rule itself only skips rows above the top).
    int left = x, top = y, right = x + S.width, bottom = y + S.height;
    if (!clipRect(left, top, right, bottom)) return;
    const int count = right - left;
    const int frame = S.frameAt(time);
    const uint8_t* alphaFrame = S.alpha ? S.alpha + static_cast<size_t>(frame) * S.width * S.height : nullptr;
    std::vector<uint8_t>& weights = scratchWeights();
    weights.resize(count);
    // A picture without an alpha plane counts as fully opaque.
    if (!alphaFrame) std::fill(weights.begin(), weights.end(), static_cast<uint8_t>((255 * opacity) >> 8));
    const RowOps& ops = rowOps();
    for (int dy = top; dy < bottom; ++dy) {
        const int r = dy - y;
        // k0 counts the columns cut off by the left clip; it offsets both the alpha row and the
        // source row.
        const int k0 = left - x;
        if (alphaFrame) {
            const uint8_t* a = alphaFrame + static_cast<size_t>(r) * S.width + k0;
            for (int k = 0; k < count; ++k) weights[k] = static_cast<uint8_t>((a[k] * opacity) >> 8);
        }
        ops.blendAlpha(rowAt(pixels, pitch, dy) + left, rowAt(S.pixels, S.pitch, frame * S.height + r) + k0,
                       weights.data(), count);
    }
}

// Column c is copied only when x + c lies in [0, width). For example x = -3, w = 10 and width 5
// give c0 = 3 and c1 = 8, so five bytes land in columns 0..4. Rows are checked against the whole
// plane, frames * height, so they may run on into later frames.
void Sprite::copyAlphaRows(const uint8_t* from, int fromStride, int x, int y, int w, int rows) {
    // The alpha rows are copied only where they land inside this sprite's plane.
    const int planeRows = frames * height;
    const int c0 = std::max(0, -x), c1 = std::min(w, width - x);
    for (int i = 0; i < rows; ++i) {
        const int row = y + i;
        if (row < 0 || row >= planeRows || c0 >= c1) continue;
        std::memcpy(alpha + static_cast<size_t>(row) * width + x + c0,
                    from + static_cast<size_t>(i) * fromStride + c0, static_cast<size_t>(c1 - c0));
    }
}

// Colours are blended at time 0, then the source's alpha bytes replace this sprite's own rather
// than being blended. The row count is the source height times the smaller of the two frame
// counts.
void Sprite::blitWithAlpha(int x, int y, Sprite* source) {
    decodeWith(source);
    blit(x, y, source, OP_ALPHA, 0);
    if (!source || !alpha || !source->alpha) return;
    const int rows = std::min(source->height * frames, source->height * source->frames);
    copyAlphaRows(source->alpha, source->width, x, y, source->width, rows);
}

void Sprite::blitPartWithAlpha(int x, int y, Sprite* source, int sx, int sy, int w, int h) {
    decodeWith(source);
    // blitScaled with equal sizes gives an unscaled copy of the part, with the same zero-size
    // rejection.
    blitScaled(x, y, w, h, source, sx, sy, w, h, OP_ALPHA, 0);
    if (!source || !alpha || !source->alpha || w <= 0 || h <= 0) return;
    // Only the part that lies inside the source plane is read.
    const int sourceRows = source->frames * source->height;
    // For example sx = -2 gives c0 = 2: the two columns that would read before the source row are
    // skipped, and writing starts at x + 2.
    int c0 = std::max(0, -sx), r0 = std::max(0, -sy);
    const int c1 = std::min(w, source->width - sx), r1 = std::min(h, sourceRows - sy);
    if (c0 >= c1 || r0 >= r1) return;
    copyAlphaRows(source->alpha + static_cast<size_t>(sy + r0) * source->width + sx + c0, source->width,
                  x + c0, y + r0, c1 - c0, r1 - r0);
}

// Does no clipping of its own, so callers pass a rectangle that is already clipped. It writes the
// surface memory when there is one, after unlocking, and otherwise the locked CPU pixels.
void Sprite::fillOpaque(int left, int top, int right, int bottom, uint16_t pixel) {
    uint16_t* base;
    int rowPitch;
    if (lpSurface) {
        unlock();
        base = lpSurface->memory.get();
        rowPitch = lpSurface->pitch;
    } else {
        base = pixels;
        rowPitch = pitch;
    }
    if (!base) return;
    // Black (the per-frame clear) and other colours whose two bytes match go through memset,
    // which the C library runs with the widest stores the processor has.
    const bool byteRepeats = (pixel & 0xFF) == (pixel >> 8);
    for (int y = top; y < bottom; ++y) {
        uint16_t* row = rowAt(base, rowPitch, y);
        if (byteRepeats)
            std::memset(row + left, pixel & 0xFF, static_cast<size_t>(right - left) * sizeof(uint16_t));
        else
            std::fill(row + left, row + right, pixel);
    }
}

void Sprite::fillRect(int left, int top, int right, int bottom, uint32_t colour) {
    // The rectangle is recorded unclipped; the recorder keeps the clip that is current now.
    if (deferDrawing(DrawKind::Fill, nullptr, 0, {left, top, right, bottom, static_cast<int32_t>(colour)}))
        return;
    if (!clipRect(left, top, right, bottom)) return;
    const int a = static_cast<int>(colour >> 24);
    // The top byte is alpha, and 0 counts as opaque just like 0xF0 and above. For example 0x80
    // blends toward the colour at 128.
    if (a == 0 || a >= 0xF0) {
        fillOpaque(left, top, right, bottom, colorToPixel(colour));
        return;
    }
    lock();
    if (!pixels) return;
    const RowOps& ops = rowOps();
    const uint16_t native = colorToPixel(colour);
    for (int y = top; y < bottom; ++y)
        ops.blendToward(rowAt(pixels, pitch, y) + left, right - left, native, a);
}

void Sprite::frameRect(int left, int top, int right, int bottom, int thickness, uint32_t colour) {
    // The top and bottom bands span the full width and the sides fill only the rows between them,
    // so each pixel is covered once. For example a width of 10 with thickness 8 gives across = 5.
    if (thickness <= 0 || right <= left || bottom <= top) return;
    // Sides of a frame thicker than half the rectangle would overlap and blend twice.
    const int across = std::min(thickness, (right - left) / 2),
              down = std::min(thickness, (bottom - top) / 2);
    fillRect(left, top, right, top + down, colour);
    fillRect(left, bottom - down, right, bottom, colour);
    fillRect(left, top + down, left + across, bottom - down, colour);
    fillRect(right - across, top + down, right, bottom - down, colour);
}

void Sprite::darkenRect(int left, int top, int right, int bottom, int amount) {
    if (deferDrawing(DrawKind::Darken, nullptr, 0, {left, top, right, bottom, amount})) return;
    // An amount below 16 changes nothing, and 240 or above becomes a plain black fill.
    if (!clipRect(left, top, right, bottom) || amount < 16) return;
    if (amount >= 240) {
        fillOpaque(left, top, right, bottom, 0);
        return;
    }
    lock();
    if (!pixels) return;
    const RowOps& ops = rowOps();
    for (int y = top; y < bottom; ++y) ops.darken(rowAt(pixels, pitch, y) + left, right - left, amount);
}

void Sprite::drawLine(int x1, int y1, int x2, int y2, int32_t colour) {
    if (deferDrawing(DrawKind::Line, nullptr, 0, {x1, y1, x2, y2, colour})) return;
    lock();
    if (!pixels) return;
    // A pen colour is 0x00BBGGRR; without one the default pen is black.
    const uint32_t rgb = colour < 0 ? 0u
                                    : ((static_cast<uint32_t>(colour) & 0xFF) << 16) |
                                          (static_cast<uint32_t>(colour) & 0xFF00) |
                                          ((static_cast<uint32_t>(colour) >> 16) & 0xFF);
    const uint16_t pixel = colorToPixel(rgb);
    // Integer error-term line walk; dy is kept negative so one error value serves both axes.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    // The loop ends on reaching (x2, y2) before plotting it, so the end point is never drawn and a
    // zero-length line draws nothing.
    while (x != x2 || y != y2) {
        // Each pixel is checked against the clip separately, so lines that run partly off the
        // picture are cut pixel by pixel.
        if (x >= clipLeft && x < clipRight && y >= clipTop && y < clipBottom)
            rowAt(pixels, pitch, y)[x] = pixel;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            y += stepY;
        }
    }
}

int rotationIndex(float angle) {
    const float scaled = angle * 40.743698f;
    // Converting a value outside the 32-bit range is undefined; the processor's own conversion
    // gives 0x80000000 there, whose low 8 bits are 0.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
    // Truncates toward zero, then masks into 0..255; negative values wrap, so -1 becomes 255.
    return static_cast<int>(scaled) & 255;
}

void Sprite::blitRotated(int cx, int cy, Sprite* source, float angle) {
    decodeWith(source);
    if (!source || source->width <= 0 || source->height <= 0) return;
    const int index = rotationIndex(angle);
    const float cs = cosTable[index], sn = sinTable[index];
    // The half sizes are truncated, so a width of 5 puts the corners at -2 and +2 around cx.
    const int hw = source->width / 2, hh = source->height / 2;
    // Each corner is turned about the centre, rounded to a whole pixel, then moved to (cx, cy).
    auto turn = [&](int X, int Y) {
        return TexPoint{
            std::nearbyint(static_cast<float>(X) * cs - static_cast<float>(Y) * sn) + static_cast<float>(cx),
            std::nearbyint(static_cast<float>(X) * sn + static_cast<float>(Y) * cs) + static_cast<float>(cy)};
    };
    const TexPoint topLeft = turn(-hw, -hh), topRight = turn(hw, -hh);
    const TexPoint bottomRight = turn(hw, hh), bottomLeft = turn(-hw, hh);
    // Both triangles keep the corners' order around the rectangle, so they share one winding and
    // meet along the topLeft to bottomRight diagonal.
    const TexPoint first[3] = {topLeft, topRight, bottomRight};
    const TexPoint firstUv[3] = {{0, 0}, {1, 0}, {1, 1}};
    const TexPoint second[3] = {topLeft, bottomRight, bottomLeft};
    const TexPoint secondUv[3] = {{0, 0}, {1, 1}, {0, 1}};
    drawTexturedTriangle(OP_ALPHA, source, first, firstUv, 0);
    drawTexturedTriangle(OP_ALPHA, source, second, secondUv, 0);
}

void Sprite::drawTexturedTriangle(uint32_t op, Sprite* source, const TexPoint c[3], const TexPoint uv[3],
                                  int time) {
    decodeWith(source);
    // Only OP_ALPHA and OP_GLYPH draw anything.
    if (!source || source->width <= 0 || source->height <= 0 || (op != OP_ALPHA && op != OP_GLYPH)) return;
    // memcpy rather than std::bit_cast: the web toolchain's library lacks it.
    const auto bits = [](float f) {
        int32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    // Floats travel as their bit patterns: op, three corners, then three uv pairs, 13 numbers in
    // the order drawRecord unpacks.
    if (deferDrawing(DrawKind::Triangle, source, time,
                     {static_cast<int32_t>(op), bits(c[0].x), bits(c[0].y), bits(c[1].x), bits(c[1].y),
                      bits(c[2].x), bits(c[2].y), bits(uv[0].x), bits(uv[0].y), bits(uv[1].x), bits(uv[1].y),
                      bits(uv[2].x), bits(uv[2].y)}))
        return;
    Sprite& S = *source;
    lock();
    S.lock();
    if (!pixels || !S.pixels) return;
    constexpr float kTiny = 0.00001f;
    const float x1 = c[0].x, y1 = c[0].y, x2 = c[1].x, y2 = c[1].y, x3 = c[2].x, y3 = c[2].y;
    // For example (0,0), (10,0), (0,10) give -100 and are drawn. The same corners given as (0,0),
    // (0,10), (10,0) give +100 and are skipped.
    float area = (y1 - y2) * (x1 - x3) - (x1 - x2) * (y1 - y3);
    if (area > kTiny) return; // only one winding is drawn
    // A near-zero area becomes kTiny so the gradient divisions stay finite.
    if (std::fabs(area) < kTiny) area = kTiny;

    // Plane gradients of u and v in texels (v counts whole rows of W texels).
    const float W = S.width, H = S.height;
    const float u1 = uv[0].x * W, u2 = uv[1].x * W, u3 = uv[2].x * W;
    // v is scaled by W * H, so whole units of v count texels in row-major order and each texture
    // row spans W of them.
    const float v1 = uv[0].y * W * H, v2 = uv[1].y * W * H, v3 = uv[2].y * W * H;
    // area = -det of (p2 - p1, p3 - p1)
    const float dudx = -((u2 - u1) * (y3 - y1) - (u3 - u1) * (y2 - y1)) / area;
    const float dudy = -((x2 - x1) * (u3 - u1) - (x3 - x1) * (u2 - u1)) / area;
    const float dvdx = -((v2 - v1) * (y3 - y1) - (v3 - v1) * (y2 - y1)) / area;
    const float dvdy = -((x2 - x1) * (v3 - v1) - (x3 - x1) * (v2 - v1)) / area;
    // u and v advance per pixel as integers with 10 fractional bits.
    constexpr float kFix = 1024.0f; // 10 fractional bits
    const int32_t stepU = static_cast<int32_t>(std::lround(dudx * kFix));
    const int32_t stepV = static_cast<int32_t>(std::lround(dvdx * kFix));

    TexPoint p[3] = {c[0], c[1], c[2]};
    // Sorted by y, the long edge runs from p[0] to p[2], and the short side switches edges at
    // p[1].y.
    std::sort(p, p + 3, [](const TexPoint& a, const TexPoint& b) { return a.y < b.y; });
    auto edgeX = [](const TexPoint& a, const TexPoint& b, float y) {
        const float dy = b.y - a.y;
        // A horizontal edge would divide by almost zero, so its start x is used instead.
        return std::fabs(dy) < kTiny ? a.x : a.x + (y - a.y) * (b.x - a.x) / dy;
    };

    const int frame = S.frameAt(time);
    const uint16_t* texels = rowAt(S.pixels, S.pitch, frame * S.height);
    const int texPitch = S.pitch / 2;
    const uint8_t* texAlpha = S.alpha ? S.alpha + static_cast<size_t>(frame) * S.width * S.height : nullptr;
    const int64_t uLimit = static_cast<int64_t>(S.width) << 10;
    const int64_t vLimit = (static_cast<int64_t>(S.width) * S.height) << 10;
    const uint32_t vMask = static_cast<uint32_t>(S.width) * static_cast<uint32_t>(S.height - 1);
    const uint32_t uMask = static_cast<uint32_t>(S.width - 1);
    const PixelFormat& f = currentPixelFormat;

    // Pixels are sampled at their centres: a pixel belongs to the triangle when its centre
    // lies inside, on the top and left edges included. Bounds are clipped before they become
    // integers, so corners far outside the picture cannot overflow the conversion.
    auto clipped = [](float edge, int low, int high) {
        // ceil(edge - 0.5) is the first pixel whose centre is at or past the edge: an edge at 3.5
        // gives 3, and 3.6 gives 4. The result is clamped in float to [low, high].
        const float v = std::ceil(edge - 0.5f);
        return v >= static_cast<float>(high) ? high : v > static_cast<float>(low) ? static_cast<int>(v) : low;
    };
    const int yStart = clipped(p[0].y, clipTop, clipBottom);
    const int yEnd = clipped(p[2].y, clipTop, clipBottom);
    for (int y = yStart; y < yEnd; ++y) {
        const float fy = static_cast<float>(y) + 0.5f;
        const float xa = edgeX(p[0], p[2], fy);
        // Rows whose centre lies above the middle corner use the upper short edge, the rest use
        // the lower one.
        const float xb = fy < p[1].y ? edgeX(p[0], p[1], fy) : edgeX(p[1], p[2], fy);
        const float xl = std::min(xa, xb), xr = std::max(xa, xb);
        const int xStart = clipped(xl, clipLeft, clipRight);
        const int xEnd = clipped(xr, clipLeft, clipRight);
        if (xStart >= xEnd) continue;
        const float fx = static_cast<float>(xStart) + 0.5f;
        // Each span evaluates the plane at its first pixel centre and then steps by the fixed
        // increments, so error does not build up from row to row.
        const float u0 = u1 + dudx * (fx - x1) + dudy * (fy - y1);
        const float v0 = v1 + dvdx * (fx - x1) + dvdy * (fy - y1);
        int64_t u = std::llround(u0 * kFix), v = std::llround(v0 * kFix);
        uint16_t* d = rowAt(pixels, pitch, y);
        for (int x = xStart; x < xEnd; ++x, u += stepU, v += stepV) {
            // Samples outside the texture's u or v range are skipped and leave the destination
            // pixel as it is.
            if (u < 0 || u >= uLimit || v < 0 || v >= vLimit) continue;
            const uint32_t index =
                (static_cast<uint32_t>(v >> 10) & vMask) + (static_cast<uint32_t>(u >> 10) & uMask);
            // The flat index is split into row index / W and column index % W; texPitch turns the
            // byte pitch into pixels.
            const uint16_t texel = texels[(index / S.width) * texPitch + index % S.width];
            // For glyphs, alpha of 248 or more copies the texel, 8..247 blends it, and below 8
            // leaves the pixel. For OP_ALPHA, a zero texel is treated as transparent.
            if (op == OP_GLYPH && texAlpha) {
                const int a = texAlpha[index];
                if (a >= 248)
                    d[x] = texel;
                else if (a >= 8)
                    d[x] = blendPixel(d[x], texel, a, f);
            } else if (texel) {
                d[x] = texel;
            }
        }
    }
}
