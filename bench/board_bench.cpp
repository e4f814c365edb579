// Board costs against the 20 ms logic step: one step of a full board in a cascade, a move search
// on a board without moves, and a whole level played by the computer player.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/cputime.h"
#include "board/autoplay.h"
#include "board/board.h"
#include "board/scoring.h"
#include "core/gamerandom.h"

namespace {

constexpr double kStepSeconds = 0.020;

void fullBoard(Board& b, int mode, int kinds) {
    b.clearGifts();
    b.resize(14, 10, 250, 70);
    b.mode = mode;
    for (int i = 0; i < b.cellCount; ++i) b.cells[i].active = 1;
    for (int k = 0; k < 10; ++k) b.giftEnabled[k] = k < kinds;
    b.fillEmpty();
    b.prepareBoard();
}

// The per-step cost while a wave of 42 cells dies, the columns fall and new gifts grow.
void BM_BoardStepInCascade(benchmark::State& state) {
    gameRandom().state = 1;
    HeadlessGame game;
    Board start, b;
    start.setOwner(&game);
    b.setOwner(&game);
    fullBoard(start, MODE_ACTION, 6);
    for (int i = 0; i < 42; ++i) start.matchCell(i * 3 % 140, 0);
    start.busy = true;
    int64_t steps = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.copyRulesFrom(start);
        game.levelCompleteFlag = 0;
        state.ResumeTiming();
        const double t0 = cpuSeconds();
        for (int n = 0; n < 100 && (b.busy || b.cascadePending); ++n, ++steps) b.update(20);
        seconds += cpuSeconds() - t0;
    }
    state.SetItemsProcessed(steps);
    state.counters["us_per_step"] = seconds / static_cast<double>(steps) * 1e6;
    state.counters["step_share_pct"] = seconds / static_cast<double>(steps) / kStepSeconds * 100;
}
BENCHMARK(BM_BoardStepInCascade)->Unit(benchmark::kMicrosecond);

// The move search on a full board that has no move at all: every family runs to its end.
void BM_FindMoveWithoutMoves(benchmark::State& state) {
    Board b;
    b.resize(14, 10, 250, 70);
    for (int i = 0; i < b.cellCount; ++i) {
        b.cells[i].active = 1;
        const int r = i / 14, q = i % 14;
        Gift* g = b.newGift((r % 2) * 2 + q % 2); // rows 0101... and 2323...
        b.putGift(i, g);
        b.addGift(g);
    }
    if (b.findMove().found()) state.SkipWithError("the board has a move");
    const double t0 = cpuSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(b.findMove());
    const double perCall = (cpuSeconds() - t0) / static_cast<double>(state.iterations());
    state.counters["us_per_call"] = perCall * 1e6;
    state.counters["step_share_pct"] = perCall / kStepSeconds * 100;
}
BENCHMARK(BM_FindMoveWithoutMoves);

// One action level (target 900) played headless by the computer player; the counter is game
// time over the CPU time it took.
void BM_AutoplayOneLevel(benchmark::State& state) {
    double gameSeconds = 0, cpuTotal = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        gameRandom().state = seed++;
        HeadlessGame game;
        Board b;
        b.setOwner(&game);
        fullBoard(b, MODE_ACTION, 5);
        game.target = 900;
        AutoPlayer player(b, 300);
        const double t0 = cpuSeconds();
        int ms = 0;
        for (; ms < 3600 * 1000 && !game.levelCompleteFlag; ms += 20) {
            player.update(20);
            game.step(b, 20);
        }
        cpuTotal += cpuSeconds() - t0;
        gameSeconds += ms / 1000.0;
    }
    state.counters["game_over_cpu"] = gameSeconds / cpuTotal;
    state.counters["game_seconds_per_level"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayOneLevel)->Unit(benchmark::kMillisecond);

} // namespace
