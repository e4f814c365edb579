// The particle system under a full screen of effects: one logic step (update) and one frame
// (drawAll) of 500 particles into the 800 x 600 back buffer, against a plain full-screen blit
// measured in the same rounds. `ratio` = effects time / blit time; `step_share_pct` is the
// share of the 20 ms logic step the effects take.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "bench/cputime.h"
#include "core/gamerandom.h"
#include "fx/particles.h"
#include "platform/video.h"
#include "render/graph.h"
#include "render/sprite.h"

namespace {

constexpr double kStepSeconds = 0.020;
constexpr int kParticles = 500;

// A picture made in memory: `frames` frames of w x h, every pixel `fill`, optionally a soft
// round alpha plane (the look of the spark and glow pictures).
Sprite* picture(int w, int h, int frames, uint16_t fill, bool soft) {
    Sprite* s = createSprite(w, h * frames, "");
    s->lock();
    std::fill(s->pixels, s->pixels + static_cast<size_t>(s->pitch / 2) * h * frames, fill);
    if (soft) {
        s->alpha = new uint8_t[static_cast<size_t>(w) * h * frames];
        for (int f = 0; f < frames; ++f)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
                    const int d2 = dx * dx + dy * dy, r2 = w * w;
                    s->alpha[(static_cast<size_t>(f) * h + y) * w + x] =
                        static_cast<uint8_t>(d2 >= r2 ? 0 : 255 - 255 * d2 / r2);
                }
    }
    fx::makeStrip(s, frames, 1000);
    return s;
}

struct Stage {
    platform::HeadlessWindow window;
    Sprite* fullScreen = nullptr;
    Sprite* spark = nullptr;
    Sprite* glow = nullptr;

    Stage() {
        initTrigTables();
        if (!BackBuffer) setDisplayMode(800, 600, 16, 0, &window);
        fullScreen = createSprite(800, 600, "");
        spark = picture(16, 16, 6, 0x7BEF, false);
        glow = picture(48, 48, 5, 0x3C1F, true);
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

// 500 long-lived particles spread over the screen: four in five additive sparks, the rest
// blended glows, drifting slowly with the usual damping and gravity.
void fillScreen(ParticleSystem& effects, Stage& st) {
    gameRandom().state = 7;
    for (int i = 0; i < kParticles; ++i) {
        auto* p = new Particle();
        const bool glow = i % 5 == 4;
        p->sprite = glow ? st.glow : st.spark;
        p->additive = glow ? 0 : 1;
        p->x = static_cast<float>(gameRandom().below(780));
        p->y = static_cast<float>(gameRandom().below(580));
        p->vx = static_cast<float>(gameRandom().nextSigned()) * 3e-6f;
        p->vy = static_cast<float>(gameRandom().nextSigned()) * 3e-6f;
        p->dampX = p->dampY = 0.98f;
        p->gravity = 0.0f;
        p->lifetime = 1000 + gameRandom().below(1000);
        effects.add(p);
    }
}

void BM_Fx500Particles_vs_FullScreenBlit(benchmark::State& state) {
    Stage& st = stage();
    ParticleSystem effects;
    double fxSeconds = 0, blitSeconds = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        // Lifetimes run out after about 50 steps: start again with a full screen.
        if (rounds % 40 == 0) {
            state.PauseTiming();
            effects.clear();
            fillScreen(effects, st);
            state.ResumeTiming();
        }
        const double t0 = cpuSeconds();
        BackBuffer->blit(0, 0, st.fullScreen, OP_ALPHA, 0);
        const double t1 = cpuSeconds();
        effects.update(20);
        effects.drawAll(BackBuffer);
        const double t2 = cpuSeconds();
        blitSeconds += t1 - t0;
        fxSeconds += t2 - t1;
        ++rounds;
    }
    state.counters["fx_us"] = fxSeconds / static_cast<double>(rounds) * 1e6;
    state.counters["blit_us"] = blitSeconds / static_cast<double>(rounds) * 1e6;
    state.counters["ratio"] = fxSeconds / blitSeconds;
    state.counters["step_share_pct"] = fxSeconds / static_cast<double>(rounds) / kStepSeconds * 100;
}
BENCHMARK(BM_Fx500Particles_vs_FullScreenBlit)->Unit(benchmark::kMicrosecond);

} // namespace
