// One whole frame of the game screen (static layer, dynamic widgets, moving gifts, collector,
// effects, combo caption, then presenting it as a window without a GPU does: the kept copy of
// the frame and the conversion of its changed rows into a 32-bit window surface) over a shipped
// quest level, against copying one 800 x 600 frame with
// memcpy in the same rounds. `ratio` = frame time / memcpy time. Two scenes: a cascade with 500
// particles and the caption up (every row changed since the frame before), and a quiet board at
// rest with the hint glowing (the window showed the picture before the glow's last change). Reads the content
// of $GIFTFALL_DATA, else of the build folder.
#include <benchmark/benchmark.h>

#include "bench/cascade_scene.h"
#include "bench/cputime.h"
#include "fx/particles.h"

namespace {

using bench::Before;
using bench::Stage;

// Times the game's frame against memcpy of a frame, interleaved round by round.
template <class Prepare>
void measureFrame(benchmark::State& state, Before before, Prepare prepare) {
    Stage& st = bench::stage(GIFTFALL_BUILD_DIR);
    if (!st.ready) {
        state.SkipWithError("generated content missing: build the content target or set GIFTFALL_DATA");
        return;
    }
    if (!prepare(st)) {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    bench::PresentedFrame frame(st, before);
    bench::FrameCopy copy;
    double frameSeconds = 0, copySeconds = 0;
    int64_t rounds = 0, rowsPainted = 0;
    for (auto _ : state) {
        frame.showBefore();
        const double t0 = cpuSeconds();
        copy.copy();
        benchmark::DoNotOptimize(copy.result().data());
        const double t1 = cpuSeconds();
        rowsPainted += frame.drawAndPresent();
        benchmark::DoNotOptimize(frame.surface().data());
        const double t2 = cpuSeconds();
        copySeconds += t1 - t0;
        frameSeconds += t2 - t1;
        ++rounds;
    }
    state.counters["frame_us"] = frameSeconds / static_cast<double>(rounds) * 1e6;
    state.counters["memcpy_us"] = copySeconds / static_cast<double>(rounds) * 1e6;
    state.counters["rows_painted"] = static_cast<double>(rowsPainted) / static_cast<double>(rounds);
    state.counters["ratio"] = frameSeconds / copySeconds;
}

void BM_GameFrame_Cascade500Particles_vs_memcpy(benchmark::State& state) {
    measureFrame(state, Before::EveryRowOther, bench::setUpCascade500Particles);
}
BENCHMARK(BM_GameFrame_Cascade500Particles_vs_memcpy)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_QuietHint_vs_memcpy(benchmark::State& state) {
    measureFrame(state, Before::StepsEarlier, [](Stage& st) {
        if (!st.restartLevel()) return false;
        st.playUntilRunning();
        // The hint glows after ten seconds of rest.
        for (int n = 0; n < 1500; ++n) {
            st.step(1);
            bool hinted = false;
            for (const Gift* g = st.game->board.giftList; g; g = g->next) hinted = hinted || g->hintState > 1;
            if (hinted) {
                currentParticleSystem()->clear();
                st.game->hideCombo();
                return true;
            }
        }
        return false;
    });
}
BENCHMARK(BM_GameFrame_QuietHint_vs_memcpy)->Unit(benchmark::kMicrosecond);

} // namespace
