// The renderer's loops on an 800 x 600 RGB565 target, each against a yardstick measured in the
// same run: memcpy for the opaque copy, pixman for blending, additive light and darkening.
// Every benchmark reports `ratio` = our time / the yardstick's time (lower is better), both
// taken as the best of interleaved rounds so that drift hits both sides alike.
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/gamerandom.h"
#include "platform/video.h"
#include "render/graph.h"
#include "render/rowops.h"
#include "render/sprite.h"

namespace {

// One RGB565 pixel is 2 bytes, so a whole frame is 800 * 600 * 2 = 960000 bytes, the size of every
// full-frame memcpy below.
constexpr int kW = 800, kH = 600;

// --- the scene: our sprites and the same pixels as premultiplied a8r8g8b8 for pixman ---

struct Picture {
    Sprite* sprite = nullptr;
    // The pixels again as premultiplied a8r8g8b8 for pixman. `image` points into this buffer
    // rather than owning a copy, so it must not be resized after the image is made.
    std::vector<uint32_t> premultiplied;
    pixman_image_t* image = nullptr;
};

// Widens each 5- or 6-bit channel to 8 bits by repeating its top bits below it, so full scale
// stays full scale and zero stays zero: r = 31 gives 248 | 7 = 255, and g = 63 gives 252 | 3 =
// 255.
uint32_t expand565(uint16_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

struct Scene {
    platform::HeadlessWindow window;
    // Pixman draws into its own copy of the frame, so the two sides never touch each other's
    // pixels. resetTargets gives both the same starting picture.
    std::vector<uint16_t> pixmanTarget = std::vector<uint16_t>(kW * kH);
    pixman_image_t* target = nullptr;
    Sprite* fullScreen = nullptr;
    Picture softGift, blendedGift, particle, big, texture;

    Scene() {
        initTrigTables();
        setDisplayMode(kW, kH, 16, 0, &window);
        // The stride is kW * 2 bytes per row. The 16-bit buffer is passed through a uint32_t
        // pointer because that is the type pixman_image_create_bits takes.
        target = pixman_image_create_bits(PIXMAN_r5g6b5, kW, kH,
                                          reinterpret_cast<uint32_t*>(pixmanTarget.data()), kW * 2);
        fullScreen = pattern(kW, kH, 0, nullptr);
        // A gift: opaque inside a circle of radius 22.1, a soft rim out to 24, clear corners
        // (about two thirds opaque, a fifth clear, the rest blended).
        softGift = picture(48, 48, [](int x, int y) {
            // Distance from the pixel's centre to the picture's centre. For example, d = 23 falls
            // in the rim and gets alpha 255 * 1 / 1.9, truncated to 134.
            const float d = std::hypot(x + 0.5f - 24, y + 0.5f - 24);
            return d <= 22.1f ? 255 : d >= 24 ? 0 : static_cast<int>(255 * (24 - d) / 1.9f);
        });
        // Every pixel at alpha 128, so no pixel can take an opaque or clear shortcut.
        blendedGift = picture(48, 48, [](int, int) { return 128; });
        particle = picture(
            32, 32, [](int, int) { return 255; }, true);
        // Tiles of 8 x 8 pixels: where (x / 8 + y / 8) % 3 is 0 the alpha is 100, and elsewhere
        // the tile is opaque.
        big = picture(256, 192, [](int x, int y) { return (x / 8 + y / 8) % 3 ? 255 : 100; });
        // An opaque disc of radius 30 (30² = 900) centred at (32, 32), clear outside.
        texture = picture(
            64, 64, [](int x, int y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? 255 : 0; });
        // Runs last, after fullScreen exists, so both targets start from the same picture.
        resetTargets();
    }

    static Sprite* pattern(int w, int h, int seed, const std::function<int(int, int)>* alpha) {
        Sprite* s = createSprite(w, h, "");
        s->lock();
        // Deterministic pixel noise from x, y and the seed. The index uses pitch / 2 because pitch
        // counts bytes and each pixel is 16 bits.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s->pixels[y * (s->pitch / 2) + x] =
                    static_cast<uint16_t>((x * 2654435761u + y * 40503u + seed) >> 7);
        if (alpha) {
            // The alpha plane is packed at w bytes per row, independent of pitch.
            s->alpha = new uint8_t[static_cast<size_t>(w) * h];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) s->alpha[y * w + x] = static_cast<uint8_t>((*alpha)(x, y));
        }
        return s;
    }

    // Additive particles are dark glows: black outside, light in the middle.
    Picture picture(int w, int h, std::function<int(int, int)> alpha, bool glow = false) {
        Picture p;
        // Seeding with w * 7 gives pictures of different widths different pixels. A glow gets no
        // alpha plane, so all of its pixels are drawn.
        p.sprite = pattern(w, h, w * 7, glow ? nullptr : &alpha);
        if (glow)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // k falls linearly from 1 at the centre to 0 at radius w / 2 and beyond. For a
                    // 32-pixel glow, a pixel 8 from the centre gets k = 1 - 8 / 16 = 0.5, which
                    // halves each channel.
                    const float k =
                        std::max(0.0f, 1 - std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f) / (w / 2.0f));
                    const uint16_t v = p.sprite->pixels[y * w + x];
                    p.sprite->pixels[y * w + x] =
                        k == 0 ? 0
                               : static_cast<uint16_t>((static_cast<int>((v >> 11) * k) << 11) |
                                                       (static_cast<int>(((v >> 5) & 63) * k) << 5) |
                                                       static_cast<int>((v & 31) * k));
                }
        p.premultiplied.resize(static_cast<size_t>(w) * h);
        for (int i = 0; i < w * h; ++i) {
            const uint32_t rgb = expand565(p.sprite->pixels[i]);
            const uint32_t a = p.sprite->alpha ? p.sprite->alpha[i] : 255;
            // Rounds c * a / 255 to the nearest value: c = 200 and a = 128 give (25600 + 127) /
            // 255 = 100. Without an alpha plane a = 255, so the colour is unchanged.
            const auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            p.premultiplied[i] =
                (a << 24) | (mul(rgb >> 16 & 255) << 16) | (mul(rgb >> 8 & 255) << 8) | mul(rgb & 255);
        }
        p.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, p.premultiplied.data(), w * 4);
        return p;
    }

    void resetTargets() {
        // Op 0 is the plain opaque copy, so the previous contents of the frame do not matter.
        BackBuffer->blit(0, 0, fullScreen, 0, 0);
        BackBuffer->lock();
        std::memcpy(pixmanTarget.data(), BackBuffer->pixels, kW * kH * 2);
    }
};

// Built once on first use and shared by every benchmark, so each benchmark inherits whatever the
// previous one drew unless compare resets it.
Scene& scene() {
    static Scene s;
    return s;
}

// Best-of-rounds time of one call, in microseconds.
double bestMicros(const std::function<void()>& work, int rounds, int reps) {
    // Times `reps` calls in one stretch and divides by reps. It keeps the minimum over rounds
    // because interruptions only ever add time. For example, 5 calls taking 50 µs count as 10 µs.
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i) work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count() / reps);
    }
    return best;
}

// Runs `ours` under the benchmark's own timing, then interleaves both sides for the ratio.
void compare(benchmark::State& state, const std::function<void()>& ours,
             const std::function<void()>& baseline) {
    // Both targets go back to the same picture, so the result does not depend on which benchmark
    // ran before.
    scene().resetTargets();
    for (auto _ : state) {
        ours();
        benchmark::ClobberMemory();
    }
    double oursBest = 1e300, baseBest = 1e300;
    // Twelve rounds alternate the two sides, each round a 5-call run. The minimum of each side is
    // kept, so a slow stretch of the machine hits both alike.
    for (int round = 0; round < 12; ++round) {
        oursBest = std::min(oursBest, bestMicros(ours, 1, 5));
        baseBest = std::min(baseBest, bestMicros(baseline, 1, 5));
    }
    state.counters["ours_us"] = oursBest;
    state.counters["baseline_us"] = baseBest;
    state.counters["ratio"] = oursBest / baseBest;
}

// The board: 14 x 10 cells of 48 pixels.
template <class F>
void forEachCell(F f) {
    // The cells span x from 64 to 736 and y from 60 to 540, which is 140 draws per board.
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 14; ++col) f(64 + col * 48, 60 + row * 48);
}

void composite(pixman_op_t op, pixman_image_t* src, int x, int y, int w, int h) {
    // No mask, and the source is read from its origin. For an image with a transform, pixman
    // applies it when sampling the source.
    pixman_image_composite32(op, src, nullptr, scene().target, 0, 0, 0, 0, x, y, w, h);
}

void BM_OpaqueBlit_vs_memcpy(benchmark::State& state) {
    Scene& s = scene();
    // 960000 bytes copied from a constant frame into a separate buffer.
    std::vector<uint16_t> from(kW * kH, 0x1234), to(kW * kH);
    compare(
        state, [&] { BackBuffer->blit(0, 0, s.fullScreen, 0, 0); },
        [&] {
            std::memcpy(to.data(), from.data(), kW * kH * 2);
            benchmark::DoNotOptimize(to.data());
        });
}

void BM_FillRectAlpha80_vs_pixman(benchmark::State& state) {
    // pixman_color_t holds 16-bit premultiplied channels, so blue 0x8000 with alpha 0x8000 is full
    // blue at half cover.
    pixman_color_t blue = {0, 0, 0x8000, 0x8000};
    pixman_image_t* solid = pixman_image_create_solid_fill(&blue);
    compare(
        state, [] { BackBuffer->fillRect(0, 0, kW, kH, 0x800000FF); },
        [&] { composite(PIXMAN_OP_OVER, solid, 0, 0, kW, kH); });
    // Released only after compare, whose lambdas use the fill.
    pixman_image_unref(solid);
}

void BM_Darken128_vs_pixman(benchmark::State& state) {
    // OVER with black at half alpha halves every channel of the target, which is the darkening.
    pixman_color_t halfBlack = {0, 0, 0, 0x8000};
    pixman_image_t* solid = pixman_image_create_solid_fill(&halfBlack);
    compare(
        state, [] { BackBuffer->darkenRect(0, 0, kW, kH, 128); },
        [&] { composite(PIXMAN_OP_OVER, solid, 0, 0, kW, kH); });
    pixman_image_unref(solid);
}

// Both sides draw the same 140 cells. Our blit uses the sprite's alpha plane; pixman does OVER
// with the premultiplied copy.
void boardWorkload(benchmark::State& state, Picture& gift) {
    compare(
        state, [&] { forEachCell([&](int x, int y) { BackBuffer->blit(x, y, gift.sprite, OP_ALPHA, 0); }); },
        [&] { forEachCell([&](int x, int y) { composite(PIXMAN_OP_OVER, gift.image, x, y, 48, 48); }); });
}

void BM_BoardSoftEdges_vs_pixman(benchmark::State& state) { boardWorkload(state, scene().softGift); }
void BM_BoardAllBlended_vs_pixman(benchmark::State& state) { boardWorkload(state, scene().blendedGift); }

void BM_AdditiveParticles_vs_pixman(benchmark::State& state) {
    Scene& s = scene();
    auto place = [](int i, int& x, int& y) {
        // Positions follow from i: i = 1 gives (237, 171) and i = 5 gives (225, 115). Every 32 x
        // 32 particle lands inside the frame.
        x = 100 + (i * 137) % 560;
        y = 80 + (i * 91) % 420;
    };
    compare(
        state,
        [&] {
            for (int i = 0; i < 100; ++i) {
                int x, y;
                place(i, x, y);
                BackBuffer->blit(x, y, s.particle.sprite, OP_ADD, 0);
            }
        },
        [&] {
            for (int i = 0; i < 100; ++i) {
                int x, y;
                place(i, x, y);
                composite(PIXMAN_OP_ADD, s.particle.image, x, y, 32, 32);
            }
        });
}

void BM_BlitScaled_vs_pixman(benchmark::State& state) {
    Scene& s = scene();
    pixman_transform_t scale;
    // A pixman transform maps destination to source, so a scale of 256 / 640 = 0.4 samples the
    // whole 256 x 192 picture across the 640 x 480 box at (80, 60).
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(256.0 / 640.0),
                                pixman_double_to_fixed(192.0 / 480.0));
    pixman_image_set_transform(s.big.image, &scale);
    // Nearest sampling: each destination pixel takes one source pixel.
    pixman_image_set_filter(s.big.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    compare(
        state, [&] { BackBuffer->blitScaled(80, 60, 640, 480, s.big.sprite, 0, 0, 256, 192, OP_ALPHA, 0); },
        [&] { composite(PIXMAN_OP_OVER, s.big.image, 80, 60, 640, 480); });
    // Cleared so that any later use of the image sees it untransformed.
    pixman_image_set_transform(s.big.image, nullptr);
}

void BM_BlitRotated64_vs_pixman(benchmark::State& state) {
    Scene& s = scene();
    // 30 degrees about the texture's centre, drawn into a 92 x 92 box around (400, 300).
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // Destination to source: move the box centre to the origin (-46), rotate, then move to the
    // texture centre (+32). The 92 x 92 box at (354, 254) is centred on (400, 300) and holds the
    // turned 64-pixel texture, since 64 * (cos 30° + sin 30°) ≈ 87.4.
    pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(-46), pixman_int_to_fixed(-46));
    pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(0.5236)),
                            pixman_double_to_fixed(std::sin(0.5236)));
    pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(32), pixman_int_to_fixed(32));
    pixman_image_set_transform(s.texture.image, &t);
    pixman_image_set_filter(s.texture.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    compare(
        state, [&] { BackBuffer->blitRotated(400, 300, s.texture.sprite, 0.5236f); },
        [&] { composite(PIXMAN_OP_OVER, s.texture.image, 354, 254, 92, 92); });
    pixman_image_set_transform(s.texture.image, nullptr);
}

// Presenting through SDL's software renderer, against copying the frame once.
void BM_PresentSdlSoftware_vs_memcpy(benchmark::State& state) {
    // The first driver whose window opens and is not headless is kept.
    const char* drivers[] = {"dummy", "offscreen"};
    std::unique_ptr<platform::Window> window;
    // The renderer choice must be in the environment before the window opens.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    for (const char* driver : drivers) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        window = platform::openWindow("bench", {});
        if (window && !window->headless()) break;
        window.reset();
    }
    // Both variables are removed afterwards so that windows opened later in the process are not
    // affected.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_RENDER_DRIVER");
    if (!window) {
        state.SkipWithError("no SDL video driver works here");
        // The state loop still runs; after SkipWithError it does no iterations.
        for (auto _ : state) {}
        return;
    }
    // A constant grey frame, presented with a pitch of kW * 2 bytes.
    std::vector<uint16_t> frame(kW * kH, 0x7BEF), copy(kW * kH);
    compare(
        state, [&] { window->present(frame.data(), kW, kH, kW * 2); },
        [&] {
            std::memcpy(copy.data(), frame.data(), kW * kH * 2);
            benchmark::DoNotOptimize(copy.data());
        });
}

// The same alpha row loop on each instruction-set path (one 800-pixel row of soft edges).
void BM_BlendRowPath(benchmark::State& state) {
    // range(0) selects the row path; null means this CPU cannot run it.
    const RowOps* ops = rowOpsFor(static_cast<RowPath>(state.range(0)));
    if (!ops) {
        state.SkipWithError("path not available on this CPU");
        for (auto _ : state) {}
        return;
    }
    std::vector<uint16_t> d(800, 0x1234), s(800, 0xBEEF);
    std::vector<uint8_t> a(800);
    for (int i = 0; i < 800; ++i)
        a[i] = static_cast<uint8_t>(i % 48 < 4 || i % 48 >= 44 ? 60 + i % 100 : 255);
    for (auto _ : state) {
        // The row is blended in place, so each iteration blends onto the previous result.
        ops->blendAlpha(d.data(), s.data(), a.data(), 800);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_OpaqueBlit_vs_memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRectAlpha80_vs_pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Darken128_vs_pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardSoftEdges_vs_pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardAllBlended_vs_pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdditiveParticles_vs_pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitScaled_vs_pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitRotated64_vs_pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSdlSoftware_vs_memcpy)->Unit(benchmark::kMicrosecond);
// One run per row path, passed as range(0).
BENCHMARK(BM_BlendRowPath)
    ->Arg(static_cast<int>(RowPath::Scalar))
    ->Arg(static_cast<int>(RowPath::Sse2))
    ->Arg(static_cast<int>(RowPath::Avx2));
