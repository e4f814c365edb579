// What a window pays per frame at rest and per new frame, each against a yardstick measured in
// the same run. Recognising a repeated 800 x 600 frame with LastFrame (memcmp against the kept
// copy) against hashing the frame with a four-lane multiply hash, the cheapest alternative
// that keeps no copy; scaling a frame into a 32-bit window surface against memcpy of the
// surface's bytes; and the smooth copy against the sharp one. Each reports `ratio` = ours /
// yardstick (lower is better), best of interleaved rounds.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/cputime.h"
#include "platform/lastframe.h"
#include "platform/letterbox.h"

namespace {

constexpr int kW = 800, kH = 600;

std::vector<uint16_t> menuLikeFrame() {
    std::vector<uint16_t> frame(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            frame[y * kW + x] = static_cast<uint16_t>((x * 2654435761u + y * 40503u) >> 9);
    return frame;
}

// Four independent lanes so the multiplies overlap: about as fast as a scalar hash gets.
uint64_t hashFrame(const uint16_t* pixels, size_t count) {
    uint64_t lanes[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                         0x27D4EB2F165667C5ull};
    const size_t words = count / 4;
    for (size_t i = 0; i + 4 <= words; i += 4)
        for (int k = 0; k < 4; ++k) {
            uint64_t v;
            std::memcpy(&v, pixels + (i + k) * 4, 8);
            lanes[k] = (lanes[k] ^ v) * 0x9FB21C651E98DF25ull;
            lanes[k] ^= lanes[k] >> 29;
        }
    return lanes[0] ^ (lanes[1] << 1) ^ (lanes[2] << 2) ^ (lanes[3] << 3);
}

double micros(const std::function<void()>& work, int reps) {
    const double t0 = cpuSeconds();
    for (int i = 0; i < reps; ++i) work();
    return (cpuSeconds() - t0) * 1e6 / reps;
}

void compare(benchmark::State& state, const std::function<void()>& ours,
             const std::function<void()>& yardstick) {
    for (auto _ : state) {
        ours();
        benchmark::ClobberMemory();
    }
    double oursBest = 1e300, yardBest = 1e300;
    for (int round = 0; round < 12; ++round) {
        oursBest = std::min(oursBest, micros(ours, 5));
        yardBest = std::min(yardBest, micros(yardstick, 5));
    }
    state.counters["ours_us"] = oursBest;
    state.counters["yardstick_us"] = yardBest;
    state.counters["ratio"] = oursBest / yardBest;
}

void BM_RepeatedFrame_lastFrame_vs_hash(benchmark::State& state) {
    const std::vector<uint16_t> frame = menuLikeFrame();
    platform::LastFrame last;
    last.replace(frame.data(), kW, kH, kW * 2);
    uint64_t sink = 0;
    compare(
        state, [&] { sink += last.replace(frame.data(), kW, kH, kW * 2) ? 1 : 0; },
        [&] { sink += hashFrame(frame.data(), frame.size()); });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_RepeatedFrame_lastFrame_vs_hash)->Unit(benchmark::kMicrosecond);

// Window sizes: the 800 x 600 window (no scaling, only the conversion) and 1920 x 1080 full
// screen (1440 x 1080 of picture).
void BM_ScaleIntoSurface_vs_memcpy(benchmark::State& state) {
    const int areaW = static_cast<int>(state.range(0)), areaH = static_cast<int>(state.range(1));
    const std::vector<uint16_t> frame = menuLikeFrame();
    std::vector<uint32_t> surface(static_cast<size_t>(areaW) * areaH), copy(surface.size());
    const platform::AreaRect box = platform::letterbox(areaW, areaH, kW, kH);
    const platform::PixelTables tables =
        platform::makePixelTables({0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000});
    compare(
        state,
        [&] {
            platform::scalePicture(frame.data(), kW, kH, kW, reinterpret_cast<uint8_t*>(surface.data()),
                                   areaW * 4, 4, box, tables);
        },
        [&] { std::memcpy(copy.data(), surface.data(), surface.size() * 4); });
}
BENCHMARK(BM_ScaleIntoSurface_vs_memcpy)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// The smooth (bilinear) copy against the sharp one, into a 32-bit surface: a window twice the
// picture's size and 1920 x 1080 full screen.
void BM_SmoothScale_vs_sharp(benchmark::State& state) {
    const int areaW = static_cast<int>(state.range(0)), areaH = static_cast<int>(state.range(1));
    const std::vector<uint16_t> frame = menuLikeFrame();
    std::vector<uint32_t> surface(static_cast<size_t>(areaW) * areaH);
    const platform::AreaRect box = platform::letterbox(areaW, areaH, kW, kH);
    const platform::PixelTables tables =
        platform::makePixelTables({0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000});
    auto scale = [&](platform::Scaling scaling) {
        platform::scalePicture(frame.data(), kW, kH, kW, reinterpret_cast<uint8_t*>(surface.data()),
                               areaW * 4, 4, box, tables, scaling);
    };
    compare(
        state, [&] { scale(platform::Scaling::Smooth); }, [&] { scale(platform::Scaling::Sharp); });
}
BENCHMARK(BM_SmoothScale_vs_sharp)->Args({1600, 1200})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

} // namespace
