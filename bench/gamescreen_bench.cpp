// One whole frame of the game screen (static layer, dynamic widgets, moving gifts, collector,
// effects, combo caption, then presenting it as a window without a GPU does: the kept copy of
// the frame and the conversion of its changed rows into a 32-bit window surface) over a shipped
// quest level, against copying one 800 x 600 frame with
// memcpy in the same rounds. `ratio` = frame time / memcpy time. Two scenes: a cascade with 500
// particles and the caption up (every row changed since the frame before), and a quiet board at
// rest with the hint glowing (the window showed the picture before the glow's last change). Reads the content
// of $GIFTFALL_DATA, else of the build folder.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/cputime.h"
#include "bench/scratch_home.h"
#include "board/autoplay.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "core/gamerandom.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "game/gamescreen.h"
#include "gui/screenmanager.h"
#include "platform/lastframe.h"
#include "platform/letterbox.h"
#include "platform/video.h"
#include "render/graph.h"
#include "render/sprite.h"

namespace {

constexpr int kParticles = 500;
constexpr int kQuestLevel = 8;
// A cascade frame draws at least this many gifts on the move.
constexpr int kMovingGifts = 8;

struct Stage {
    platform::HeadlessWindow window;
    std::unique_ptr<ScreenManager> manager;
    GameScreen* game = nullptr;
    bool ready = false;

    Stage() {
        const char* data = std::getenv("GIFTFALL_DATA");
        gamepath::setRoots(data && *data ? data : GIFTFALL_BUILD_DIR, benchScratchHome());
        gamepath::forgetCache();
        iniRelease();
        if (!fileExists("data\\menu\\game.ini") || !fileExists("data\\LEVELS\\QUEST\\level8.map")) return;
        initTrigTables();
        if (!BackBuffer) setDisplayMode(800, 600, 16, 0, &window);
        // No player: nothing is saved.
        currentPlayer() = CurrentPlayer{};
        manager = std::make_unique<ScreenManager>();
        startParticleSystem();
        registerGameScreen();
        game = gameScreen();
        manager->open("game", 1);
        ready = game && restartLevel();
    }
    // The benchmark level from the same seed, whatever an earlier scene's moves left.
    bool restartLevel() {
        gameRandom().state = 11;
        return game->startQuest(kQuestLevel);
    }
    // Steps the game (closing its intro at once) until the board plays.
    void playUntilRunning() {
        for (int n = 0; n < 500 && !game->boardRunning(); ++n) {
            manager->update(20);
            Dialog* screen = manager->current();
            if (screen && screen != game) screen->closeModal();
        }
        for (bool& shown : game->tutorialShown) shown = true;
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) manager->update(20);
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

int movingGifts(const Board& board) {
    int n = 0;
    for (const Gift* g = board.giftList; g; g = g->next) n += g->state != GIFT_IDLE ? 1 : 0;
    return n;
}

// The board mid-cascade: the computer player's swaps, stepped until a fall is under way with
// gifts dying, falling and growing at once.
bool startCascade(Stage& st) {
    st.playUntilRunning();
    Board& board = st.game->board;
    for (int attempt = 0; attempt < 20; ++attempt) {
        for (int n = 0; n < 200 && board.busy; ++n) st.step(1);
        const Move move = AutoPlayer(board).chooseMove();
        if (!move.found()) return false;
        board.startSwap(move.first, move.second);
        for (int n = 0; n < 60; ++n) {
            st.step(1);
            if (movingGifts(board) >= kMovingGifts) return true;
        }
    }
    return false;
}

// 500 particles over the screen with the game's own spark pictures, lit and drifting.
void fillEffects(ParticleSystem& effects) {
    effects.clear();
    gameRandom().state = 7;
    for (int i = 0; i < kParticles; ++i) {
        auto* p = new Particle();
        p->sprite = effects.sparks[i % 8];
        p->additive = i % 5 != 4 ? 1 : 0;
        p->x = static_cast<float>(gameRandom().below(780));
        p->y = static_cast<float>(gameRandom().below(580));
        p->lifetime = 1000 + gameRandom().below(1000);
        p->age = gameRandom().below(900);
        effects.add(p);
    }
}

// The picture the window showed before the measured frame.
enum class Before { EveryRowOther, StepsEarlier };

// Times the game's frame against memcpy of a frame, interleaved round by round.
template <class Prepare>
void measureFrame(benchmark::State& state, Before before, Prepare prepare) {
    Stage& st = stage();
    if (!st.ready) {
        state.SkipWithError("generated content missing: build the content target or set GIFTFALL_DATA");
        return;
    }
    if (!prepare(st)) {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    const Surface& back = *BackBuffer->lpSurface;
    const auto backPixels = [&] {
        return std::vector<uint16_t>(back.memory.get(), back.memory.get() + 800 * 600);
    };
    std::vector<uint16_t> shown;
    if (before == Before::StepsEarlier) {
        // Stepped until the picture changes: the glow moves on every few steps.
        st.game->draw(0, 0, BackBuffer);
        shown = backPixels();
        for (int n = 0; n < 50 && backPixels() == shown; ++n) {
            st.step(1);
            st.game->draw(0, 0, BackBuffer);
        }
    } else {
        st.game->draw(0, 0, BackBuffer);
        shown = backPixels();
        for (uint16_t& p : shown) p = static_cast<uint16_t>(~p);
    }
    std::vector<uint16_t> from(800 * 600, 0x1234), to(800 * 600);
    // The window surface of an X desktop at 24 bits, as the window without a GPU paints it.
    std::vector<uint32_t> surface(800 * 600);
    const platform::PixelTables tables = platform::makePixelTables({0xFF0000, 0x00FF00, 0x0000FF, 0});
    platform::LastFrame last;
    double frameSeconds = 0, copySeconds = 0;
    int64_t rounds = 0, rowsPainted = 0;
    for (auto _ : state) {
        last.replace(shown.data(), 800, 600, 1600);
        const double t0 = cpuSeconds();
        std::memcpy(to.data(), from.data(), to.size() * sizeof to[0]);
        benchmark::DoNotOptimize(to.data());
        const double t1 = cpuSeconds();
        st.game->draw(0, 0, BackBuffer);
        if (last.replace(back.memory.get(), 800, 600, back.pitch))
            rowsPainted += platform::scalePicture(last.pixels().data(), 800, 600, 800,
                                                  reinterpret_cast<uint8_t*>(surface.data()), 800 * 4, 4,
                                                  {0, 0, 800, 600}, tables, platform::Scaling::Sharp,
                                                  last.changedTop(), last.changedBottom())
                               .h;
        benchmark::DoNotOptimize(surface.data());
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
    measureFrame(state, Before::EveryRowOther, [](Stage& st) {
        if (!st.restartLevel() || !startCascade(st)) return false;
        fillEffects(*currentParticleSystem());
        st.game->showCombo(1);
        return true;
    });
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
