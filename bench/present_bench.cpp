// The game screen's overlays in one frame: a full diamond collector of eight slots and the combo
// caption (held, then rising and fading), drawn over the 800 x 600 back buffer with the game's own
// pictures, against a plain full-screen blit measured in the same rounds. `ratio` = overlay time /
// blit time. Reads the content of $GIFTFALL_DATA, else of the build folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/cputime.h"
#include "bench/scratch_home.h"
#include "board/scoring.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "core/gamerandom.h"
#include "game/combocaption.h"
#include "game/diamondcollector.h"
#include "platform/video.h"
#include "render/font.h"
#include "render/graph.h"
#include "render/sprite.h"

namespace {

void BM_CollectorAndCombo_vs_FullScreenBlit(benchmark::State& state) {
    const char* data = std::getenv("GIFTFALL_DATA");
    gamepath::setRoots(data && *data ? data : GIFTFALL_BUILD_DIR, benchScratchHome());
    gamepath::forgetCache();
    if (!fileExists("DATA\\fonts\\combo.jpg") || !fileExists("DATA\\fx\\diamond_collector.jpg")) {
        state.SkipWithError("generated content missing: build the content target or set GIFTFALL_DATA");
        return;
    }
    static platform::HeadlessWindow window;
    initTrigTables();
    if (!BackBuffer) setDisplayMode(800, 600, 16, 0, &window);
    loadFont("DATA\\fonts\\combo.jpg");
    Sprite* fullScreen = createSprite(800, 600, "");

    ScoreKeeper keeper;
    keeper.setCollectorCapacity(8);
    keeper.setCollectorFilled(8);
    const DiamondCollectorView collector(keeper);
    ComboCaption caption(nullptr);
    std::snprintf(caption.captions[1], sizeof caption.captions[1], "Super combo!");

    double overlaySeconds = 0, blitSeconds = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        // Every showing of the caption is measured over its whole two seconds.
        if (!caption.showing()) caption.showCombo(1);
        caption.updateCombo(20);
        const double t0 = cpuSeconds();
        BackBuffer->blit(0, 0, fullScreen, OP_ALPHA, 0);
        const double t1 = cpuSeconds();
        collector.drawCollector(BackBuffer, true);
        caption.drawCombo(BackBuffer);
        const double t2 = cpuSeconds();
        blitSeconds += t1 - t0;
        overlaySeconds += t2 - t1;
        ++rounds;
    }
    state.counters["overlay_us"] = overlaySeconds / static_cast<double>(rounds) * 1e6;
    state.counters["blit_us"] = blitSeconds / static_cast<double>(rounds) * 1e6;
    state.counters["ratio"] = overlaySeconds / blitSeconds;
    releaseSprite(fullScreen);
}
BENCHMARK(BM_CollectorAndCombo_vs_FullScreenBlit)->Unit(benchmark::kMicrosecond);

} // namespace
