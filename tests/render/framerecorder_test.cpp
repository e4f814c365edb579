// Frames drawn through the back buffer's recorder against the same operations drawn directly:
// every frame must come out pixel for pixel the same, and only frames equal to the last may be
// skipped.
#include <bit>
#include <cstring>
#include <functional>
#include <random>

#include "render_fixture.h"

namespace {

// Fixture that adds `reference`, a plain 800x600 surface sprite. Tests draw on it directly and
// compare it with BackBuffer, which is drawn through the recorder.
class FrameRecorderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Made after RenderTest::SetUp has set the 800x600 display mode. It has the back buffer's
        // size, so samePixels can walk both over the same fixed bounds.
        reference = surfaceSprite(800, 600);
    }
    // Compares only the fixed 800x600 area and stops at the first differing pixel. Each read goes
    // through at(), which locks the sprite first.
    static bool samePixels(Sprite* a, Sprite* b) {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (at(a, x, y) != at(b, x, y)) return false;
        return true;
    }
    // Covers every frame of a strip: rows is height times frames, so a 16x16 sprite with 4 frames
    // gets 64 rows. pitch is halved because it counts bytes while pixels are 16-bit.
    static void fillRandom(Sprite* s, std::mt19937& random) {
        s->lock();
        const int rows = s->height * s->frames;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < s->width; ++x)
                s->pixels[static_cast<size_t>(y) * (s->pitch / 2) + x] = random() & 0xFFFF;
        // The alpha plane is packed, width times rows bytes with no pitch, and exists only on
        // sprites given one with giveAlpha.
        if (s->alpha)
            for (size_t i = 0; i < static_cast<size_t>(s->width) * rows; ++i) s->alpha[i] = random() & 0xFF;
        // Without markChanged the recorder is not told the picture changed. The checking test
        // shows such a change is missed when an otherwise equal frame is skipped.
        s->markChanged();
    }
    Sprite* reference = nullptr;
};

// One drawing operation of a generated frame.
struct Op {
    // Selects which Sprite drawing call apply makes.
    DrawKind kind;
    // Index into the sources array passed to apply.
    int source;
    // Time argument for blitScaled and blitFaded, which picks the frame of an animated source.
    int time;
    // Left, top, right and bottom, set on the target before the draw.
    int16_t clip[4];
    // Arguments whose meaning depends on kind; apply shows each mapping.
    int32_t a[9];
};

// The same function draws both BackBuffer and reference, so both receive identical call sequences.
// setClipToSize at the end undoes the op's clip so the next op and the next frame's full-screen
// fill start unclipped.
void apply(Sprite* target, const Op& op, Sprite* const* sources) {
    target->clipLeft = op.clip[0];
    target->clipTop = op.clip[1];
    target->clipRight = op.clip[2];
    target->clipBottom = op.clip[3];
    Sprite* s = sources[op.source];
    const int32_t* a = op.a;
    switch (op.kind) {
    case DrawKind::Blit:
        // a[0..3] is the destination x, y, width and height, a[4] and a[5] the source size read
        // from (0,0), and a[6] the operation flags.
        target->blitScaled(a[0], a[1], a[2], a[3], s, 0, 0, a[4], a[5], static_cast<uint32_t>(a[6]), op.time);
        break;
    case DrawKind::Faded: target->blitFaded(a[0], a[1], s, a[2], op.time); break;
    case DrawKind::Fill: target->fillRect(a[0], a[1], a[2], a[3], static_cast<uint32_t>(a[4])); break;
    case DrawKind::Darken: target->darkenRect(a[0], a[1], a[2], a[3], a[4]); break;
    case DrawKind::Line: target->drawLine(a[0], a[1], a[2], a[3], a[4]); break;
    // The angle is a[2] / 10, so randomOp's range of -70 to 70 gives -7.0 to 7.0.
    case DrawKind::Triangle: target->blitRotated(a[0], a[1], s, static_cast<float>(a[2]) / 10.0f); break;
    }
    target->setClipToSize();
}

// Builds one op with every field drawn from `random`, so a fixed seed always yields the same op
// sequence.
Op randomOp(std::mt19937& random, int sourceCount) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Op op{};
    op.kind = static_cast<DrawKind>(pick(0, 5));
    op.source = pick(0, sourceCount - 1);
    op.time = pick(0, 1000);
    // One op in four gets a clip rectangle narrower than the screen; the rest clip to the full
    // 800x600.
    const bool clipped = pick(0, 3) == 0;
    // Left 0–300 and right 400–800 (top 0–300, bottom 300–600) keep the rectangle non-empty unless
    // the swap below applies, to one clipped op in four.
    op.clip[0] = static_cast<int16_t>(clipped ? pick(0, 300) : 0);
    op.clip[1] = static_cast<int16_t>(clipped ? pick(0, 300) : 0);
    op.clip[2] = static_cast<int16_t>(clipped ? pick(400, 800) : 800);
    op.clip[3] = static_cast<int16_t>(clipped ? pick(300, 600) : 600);
    if (clipped && pick(0, 3) == 0) std::swap(op.clip[0], op.clip[2]); // an empty clip rectangle
    // Five blit operation flags, 0 being a plain blit.
    static const uint32_t kOps[] = {0, OP_MASK, OP_ALPHA, OP_GLYPH, OP_ADD};
    // Start points range from 60 pixels off the top-left to near the right and bottom edges, so
    // screen clipping is exercised too.
    const int x = pick(-60, 780), y = pick(-60, 580);
    switch (op.kind) {
    case DrawKind::Blit: {
        const int w = pick(1, 120), h = pick(1, 120);
        const bool scaled = pick(0, 1) == 0;
        op.a[0] = x, op.a[1] = y, op.a[2] = w, op.a[3] = h;
        // Half the blits scale from a 1–64 source size chosen apart from the destination. The
        // others copy 1:1 with the source size equal to w and h.
        op.a[4] = scaled ? pick(1, 64) : w, op.a[5] = scaled ? pick(1, 64) : h;
        op.a[6] = static_cast<int32_t>(kOps[pick(0, 4)]);
        break;
    }
    case DrawKind::Faded: op.a[0] = x, op.a[1] = y, op.a[2] = pick(0, 255); break;
    case DrawKind::Fill:
    case DrawKind::Darken:
        // Right and bottom lie 0–200 past the start and may run off the screen.
        op.a[0] = x, op.a[1] = y, op.a[2] = x + pick(0, 200), op.a[3] = y + pick(0, 200);
        // A fill colour is a full 32-bit random value, alpha byte included; a darken amount is
        // 0–255.
        op.a[4] = op.kind == DrawKind::Fill ? static_cast<int32_t>(random()) : pick(0, 255);
        break;
    case DrawKind::Line:
        op.a[0] = x, op.a[1] = y, op.a[2] = pick(-50, 850), op.a[3] = pick(-50, 650);
        // The mask and offset give values from -0x100000 to 0x1EFFFFF, so colours can be negative
        // or exceed 24 bits.
        op.a[4] = static_cast<int32_t>(random() & 0x1FFFFFF) - 0x100000;
        break;
    case DrawKind::Triangle: op.a[0] = x, op.a[1] = y, op.a[2] = pick(-70, 70); break;
    }
    return op;
}

TEST_F(FrameRecorderTest, RecordedFramesDrawWhatDirectDrawingDraws) {
    // The fixed seed makes every op, change and picture the same on every run.
    std::mt19937 random(20261213);
    // Four sources of unrelated odd sizes: two plain memory sprites, a 4-frame memory strip and a
    // surface sprite.
    Sprite* sources[] = {memorySprite(40, 30), memorySprite(16, 16, 0, 4), surfaceSprite(50, 20),
                         memorySprite(33, 47)};
    // The alpha planes start at 0 but are overwritten by fillRandom below, which runs after
    // giveAlpha for that reason.
    giveAlpha(sources[0], 0);
    giveAlpha(sources[1], 0);
    // Gives sources[1] a 400 ms period so its frame depends on op.time.
    sources[1]->period = 400;
    sources[2]->bMask = true;
    for (Sprite* s : sources) fillRandom(s, random);
    FrameRecorder* recorder = backBufferRecorder();
    ASSERT_NE(recorder, nullptr);

    std::vector<Op> ops;
    for (int i = 0; i < 30; ++i) ops.push_back(randomOp(random, 4));
    int framesSame = 0, framesInPart = 0;
    for (int frame = 0; frame < 200; ++frame) {
        // Half the frames repeat the last one; the others move, add or drop an operation, or
        // change a picture behind an unchanged list.
        bool changed = frame == 0;
        // Even frames take the default and change nothing, except frame 0, which changed starts
        // true for. Odd frames make one of four changes chosen by random() % 4.
        switch (frame % 2 ? random() % 4 : 4) {
        case 0: ops[random() % ops.size()] = randomOp(random, 4), changed = true; break;
        case 1: ops.push_back(randomOp(random, 4)), changed = true; break;
        case 2: ops.erase(ops.begin() + static_cast<ptrdiff_t>(random() % ops.size())), changed = true; break;
        // Counts as changed even when no op draws that source.
        case 3: fillRandom(sources[random() % 4], random), changed = true; break;
        default: break;
        }
        // Later times that pick the same frames of the animated picture change nothing.
        for (Op& op : ops) op.time += 1000 * 400;

        beginBackBufferFrame();
        // Both targets start each frame from the same opaque black screen, so earlier frames
        // cannot leak into the comparison.
        BackBuffer->fillRect(0, 0, 800, 600, 0xFF000000);
        for (const Op& op : ops) apply(BackBuffer, op, sources);
        const bool shown = endBackBufferFrame();
        reference->fillRect(0, 0, 800, 600, 0xFF000000);
        for (const Op& op : ops) apply(reference, op, sources);

        // ASSERT stops at the first bad frame instead of reporting every later one.
        ASSERT_TRUE(samePixels(BackBuffer, reference)) << "frame " << frame;
        // Only unchanged frames must be skipped; a changed frame may also be skipped, as the final
        // check allows.
        if (!changed) {
            EXPECT_FALSE(shown) << "frame " << frame;
            ++framesSame;
        }
        // Counts shown frames that redrew less than the whole 800x600 screen.
        if (shown && recorder->lastRedrawnPixels() < 800 * 600) ++framesInPart;
    }
    // About 99 of the 200 frames are unchanged even frames, so more than 50 leaves a wide margin.
    EXPECT_GT(framesSame, 50);
    EXPECT_GT(framesInPart, 30);
    // A change may also fall where nothing is drawn (a picture no operation shows, an operation too
    // faint to draw), and such a frame is skipped too.
    EXPECT_GE(recorder->framesSkipped(), framesSame);
}

// A frame in which a picture already drawn from is changed, freed or read back: what was drawn
// before must show the picture as it was then.
TEST_F(FrameRecorderTest, PicturesChangedWithinAFrameDrawAsTheyWereWhenAsked) {
    using Scene = std::function<void(Sprite * target)>;
    // Each case is a label for failure messages and a scene run once on each target.
    const struct {
        const char* what;
        Scene scene;
    } cases[] = {
        {"a picture drawn, painted over, drawn again",
         [](Sprite* target) {
             Sprite* s = memorySprite(20, 20, 0x1234);
             target->blit(10, 10, s, 0, 0);
             s->fillRect(0, 0, 10, 10, 0xFFFF0000);
             target->blit(40, 10, s, 0, 0);
             releaseSprite(s);
         }},
        {"a picture freed after it was drawn",
         [](Sprite* target) {
             Sprite* s = memorySprite(20, 20, 0x4321);
             target->blit(100, 10, s, 0, 0);
             releaseSprite(s);
             // The half-transparent white fill overlaps the freed picture's blit, so that blit
             // must still be drawn beneath the blend.
             target->fillRect(105, 15, 200, 30, 0x80FFFFFF);
         }},
        {"a picture reloaded after it was drawn",
         [](Sprite* target) {
             Sprite* s = createSprite(30, 30, "");
             s->fillRect(0, 0, 30, 30, 0xFF00FF00);
             target->blit(0, 100, s, 0, 0);
             s->loadPicture();
             target->blit(50, 100, s, 0, 0);
             releaseSprite(s);
         }},
        {"a picture from a file drawn for the first time, then read again",
         [](Sprite* target) {
             // Two by two 32-bit pixels with differing alphas, so OP_ALPHA blends at several
             // weights.
             writeTga("recorded\\first.tga", 2, 2, 32, {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF});
             Sprite* s = loadSprite("recorded\\first.tga");
             // The first use of a loaded picture is the blit itself, which decodes it.
             target->blitScaled(10, 10, 40, 40, s, 0, 0, 2, 2, OP_ALPHA, 0);
             s->loadPicture();
             target->blitScaled(60, 10, 40, 40, s, 0, 0, 2, 2, OP_ALPHA, 0);
             releaseSprite(s);
         }},
        {"the back buffer read as a picture",
         [](Sprite* target) {
             target->fillRect(0, 0, 50, 50, 0xFF0000FF);
             Sprite* copy = surfaceSprite(60, 60);
             // Reading the back buffer mid-frame must already see the blue fill drawn just before,
             // recorded or not.
             copy->blit(0, 0, target, 0, 0);
             target->blitScaled(200, 200, 120, 120, copy, 0, 0, 60, 60, 0, 0);
             releaseSprite(copy);
         }},
        {"shown in the middle of the frame",
         [](Sprite* target) {
             target->darkenRect(0, 0, 400, 300, 100);
             // present in mid-frame splits the scene; the line drawn after it must still land in
             // the same final picture.
             present();
             target->drawLine(0, 0, 799, 599, 0xFFFFFF);
         }},
    };
    for (const auto& c : cases) {
        // Scenes run first through the recorder, then directly. Each run makes and releases its
        // own sprites.
        for (Sprite* target : {BackBuffer, reference}) {
            const bool recorded = target == BackBuffer;
            if (recorded) beginBackBufferFrame();
            target->fillRect(0, 0, 800, 600, 0xFF303030);
            c.scene(target);
            if (recorded) {
                // Each case draws something different from the frame before, so the recorder must
                // show it rather than skip it.
                EXPECT_TRUE(endBackBufferFrame()) << c.what;
            }
        }
        EXPECT_TRUE(samePixels(BackBuffer, reference)) << c.what;
    }
}

TEST_F(FrameRecorderTest, AMovedPictureRedrawsOnlyTheTilesItLeftAndEntered) {
    Sprite* background = memorySprite(800, 600, 0x0841);
    Sprite* piece = memorySprite(10, 10, 0xF800);
    // Each frame is the full background plus a 10x10 piece at (x, 304), so frames differ only in
    // where the piece sits.
    const auto frame = [&](int x) {
        beginBackBufferFrame();
        BackBuffer->fillRect(0, 0, 800, 600, 0xFF000000);
        BackBuffer->blit(0, 0, background, 0, 0);
        BackBuffer->blit(x, 304, piece, 0, 0);
        return endBackBufferFrame();
    };
    frame(100);
    // The first recorded frame has nothing to compare with, so all 800x600 pixels are redrawn.
    EXPECT_EQ(backBufferRecorder()->lastRedrawnPixels(), 800 * 600);
    EXPECT_TRUE(frame(104));
    // The tiles under the piece's old and new places, 100 to 113 across and 304 to 313 down.
    constexpr int kTile = FrameRecorder::kTile;
    // Width in pixels of the whole tiles spanning from..to inclusive: (to / kTile - from / kTile +
    // 1) tiles of kTile pixels. With a tile size of 8, tiles(100, 113) would be (14 - 12 + 1) x 8
    // = 24.
    const auto tiles = [](int from, int to) { return (to / kTile - from / kTile + 1) * kTile; };
    EXPECT_EQ(backBufferRecorder()->lastRedrawnPixels(), tiles(100, 113) * tiles(304, 313));
    // x 103 was under the old piece and is now background; x 104 is the new piece's first column.
    EXPECT_EQ(at(BackBuffer, 103, 308), 0x0841);
    EXPECT_EQ(at(BackBuffer, 104, 308), 0xF800);
}

TEST_F(FrameRecorderTest, CheckingDrawsSkippedFramesAndCatchesAPictureChangedBehindItsBack) {
    FrameRecorder* recorder = backBufferRecorder();
    // With checking on, a skipped frame is still compared, and a mismatch is counted in
    // checkFailures.
    recorder->setChecking(true);
    Sprite* s = memorySprite(20, 20, 0x1111);
    const auto frame = [&] {
        beginBackBufferFrame();
        BackBuffer->fillRect(0, 0, 800, 600, 0xFF000000);
        BackBuffer->blit(5, 5, s, 0, 0);
        return endBackBufferFrame();
    };
    EXPECT_TRUE(frame());
    // Identical to the first frame, so skipped, and checking finds nothing wrong.
    EXPECT_FALSE(frame());
    EXPECT_EQ(recorder->checkFailures(), 0);
    // Pixels written without saying so: the list is equal, the picture is not.
    s->pixels[0] = 0x2222;
    // Still skipped, since the op list is the same and markChanged was not called, but checking
    // counts the changed pixel as one failure.
    EXPECT_FALSE(frame());
    EXPECT_EQ(recorder->checkFailures(), 1);
    s->markChanged();
    // After markChanged the frame differs and is shown; the two skips are the second and third
    // frames.
    EXPECT_TRUE(frame());
    EXPECT_EQ(recorder->framesSkipped(), 2);
}

} // namespace
