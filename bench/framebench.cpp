// giftfall_framebench: the benchmark binary's cascade frame (quest level 8, a cascade with 500
// sparks and the combo caption, drawn and presented) without Google Benchmark, so that the
// same frame is timed on the desktop and in a browser (built with emscripten) by one program.
// Times N frames (argument 1, default 300) with the memcpy of one 800 x 600 frame interleaved
// round by round, and prints the means:
//   clock=<thread-cpu|monotonic> frames=N frame_us=<mean> memcpy_us=<mean> rows_painted=<mean>
//   frame_wall_us=<mean> memcpy_wall_us=<mean>
// frame_us and memcpy_us read the benchmarks' clock (this thread's CPU time; a browser has only
// its monotonic clock); the _wall_ figures read the monotonic clock everywhere, so a desktop
// figure can be set against a browser's like for like (both count the time other processes
// take the core away).
// Reads the content of $GIFTFALL_DATA, else of the build folder. Exit status 1 when the
// content is missing or the scene cannot be set up.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/cascade_scene.h"
#include "bench/cputime.h"

namespace {

constexpr int kDefaultFrames = 300;
constexpr int kMaxFrames = 100000;
// Untimed frames first: caches, the browser's tiered compiler.
constexpr int kWarmUpFrames = 20;

int framesAsked(int argc, char** argv) {
    if (argc < 2) return kDefaultFrames;
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || n < 1 || n > kMaxFrames) return -1;
    return static_cast<int>(n);
}

} // namespace

int main(int argc, char** argv) {
    const int frames = framesAsked(argc, argv);
    if (frames < 0) {
        std::fprintf(stderr, "usage: giftfall_framebench [FRAMES 1..%d]\n", kMaxFrames);
        return 2;
    }
    bench::Stage& st = bench::stage(GIFTFALL_BUILD_DIR);
    if (!st.ready) {
        std::fprintf(stderr, "framebench: generated content missing: set GIFTFALL_DATA\n");
        return 1;
    }
    if (!bench::setUpCascade500Particles(st)) {
        std::fprintf(stderr, "framebench: the cascade scene could not be set up\n");
        return 1;
    }
    bench::PresentedFrame frame(st, bench::Before::EveryRowOther);
    bench::FrameCopy copy;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame.showBefore();
        copy.copy();
        frame.drawAndPresent();
    }
    using Wall = std::chrono::steady_clock;
    const auto seconds = [](Wall::duration d) { return std::chrono::duration<double>(d).count(); };
    double frameSeconds = 0, copySeconds = 0, frameWall = 0, copyWall = 0;
    long rowsPainted = 0;
    for (int i = 0; i < frames; ++i) {
        frame.showBefore();
        const Wall::time_point w0 = Wall::now();
        const double t0 = cpuSeconds();
        copy.copy();
        const double t1 = cpuSeconds();
        const Wall::time_point w1 = Wall::now();
        rowsPainted += frame.drawAndPresent();
        const double t2 = cpuSeconds();
        const Wall::time_point w2 = Wall::now();
        copySeconds += t1 - t0;
        frameSeconds += t2 - t1;
        copyWall += seconds(w1 - w0);
        frameWall += seconds(w2 - w1);
    }
    // Read back, so neither the copy nor the surface is work the compiler may drop.
    const unsigned check = copy.result()[frames % 1000] ^ frame.surface()[frames % 1000];
    std::printf("clock=%s frames=%d frame_us=%.1f memcpy_us=%.2f rows_painted=%.1f frame_wall_us=%.1f "
                "memcpy_wall_us=%.2f check=%u\n",
                kBenchClockName, frames, frameSeconds / frames * 1e6, copySeconds / frames * 1e6,
                static_cast<double>(rowsPainted) / frames, frameWall / frames * 1e6, copyWall / frames * 1e6,
                check & 1u);
    std::fflush(stdout);
    return 0;
}
