// Whole shipped quest levels played headless by the level check's computer player at a human
// pace (2 s of game time before each move): game time over wall time. Reads the content of
// $GIFTFALL_DATA, else of the build folder.
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/scratch_home.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "tools/levelc/levelcheck.h"

namespace {

// The level and the swap and fall speeds ("data\common.ini") come from the content tree of
// $GIFTFALL_DATA, else of the build folder, whichever benchmark ran before; the player's folder
// is an empty one of this process.
std::vector<uint8_t> questLevel(int number) {
    const char* data = std::getenv("GIFTFALL_DATA");
    gamepath::setRoots(data && *data ? data : GIFTFALL_BUILD_DIR, benchScratchHome());
    gamepath::forgetCache();
    iniRelease();
    std::vector<uint8_t> bytes;
    fileLoadWhole(("data\\LEVELS\\QUEST\\level" + std::to_string(number) + ".map").c_str(), bytes);
    return bytes;
}

void BM_AutoplayQuestLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::vector<uint8_t> bytes = questLevel(level);
    if (bytes.empty()) {
        state.SkipWithError("the generated levels are missing: build the content target first");
        return;
    }
    double gameSeconds = 0, wallSeconds = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QuestRun run = playQuestLevel(bytes, seed++);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += run.timeUsedMs / 1000.0;
    }
    state.counters["game_over_wall"] = gameSeconds / wallSeconds;
    state.counters["game_seconds_per_level"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayQuestLevel)->Arg(1)->Arg(20)->Arg(40)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
