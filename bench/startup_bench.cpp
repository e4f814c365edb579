// Start-up of the real game to its start screen (every screen of the loading sequence built,
// headless, the splash passed at 100 ms of virtual time per frame) and shutdown, against
// reading every content file into memory once. Reports `ratio` = game / reading in wall time,
// `cpu_ratio` the same in processor time (steadier on a busy machine: the game's own waits for
// the disk are left out), and `peak_MB`, the largest resident size a game run reached. Reads the
// content of $GIFTFALL_DATA, else of the build folder.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kBuildDir = GIFTFALL_BUILD_DIR;
const std::string kContentRoot = [] {
    const char* data = std::getenv("GIFTFALL_DATA");
    return std::string(data && *data ? data : GIFTFALL_BUILD_DIR);
}();

// Every file of the data tree and the default settings, read whole.
size_t readAllContent() {
    size_t total = 0;
    std::vector<char> buffer;
    auto readOne = [&](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(0, std::ios::end);
        buffer.resize(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        total += buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    };
    for (const auto& entry : fs::recursive_directory_iterator(kContentRoot + "/data"))
        if (entry.is_regular_file()) readOne(entry.path());
    readOne(kContentRoot + "/game.ini");
    return total;
}

// One headless run that quits as soon as the start screen is up; its exit code.
int runToStartScreen(const fs::path& home, const fs::path& script) {
    const std::string executable = kBuildDir + "/giftfall";
    const pid_t child = fork();
    if (child == 0) {
        setenv("GIFTFALL_HOME", home.c_str(), 1);
        setenv("GIFTFALL_DATA", kContentRoot.c_str(), 1);
        execl(executable.c_str(), executable.c_str(), "--headless", "--seed", "1", "--frame-ms", "100",
              "--script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ownCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_StartupToStartScreen_vs_readContent(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / ("giftfall-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(home);
    const fs::path script = home / "start.script";
    std::ofstream(script) << "waitscreen logo 20000\nquit\n";

    double gameSeconds = 0, readSeconds = 0, gameCpu = 0, readCpu = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const double c0 = childrenCpuSeconds();
        const auto t0 = Clock::now();
        const int exitCode = runToStartScreen(home, script);
        const auto t1 = Clock::now();
        gameCpu += childrenCpuSeconds() - c0;
        const double c1 = ownCpuSeconds();
        bytes = readAllContent();
        const auto t2 = Clock::now();
        readCpu += ownCpuSeconds() - c1;
        gameSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
        if (exitCode != 0) {
            state.SkipWithError("the game did not reach its start screen");
            break;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["ratio"] = readSeconds > 0 ? gameSeconds / readSeconds : 0;
    state.counters["cpu_ratio"] = readCpu > 0 ? gameCpu / readCpu : 0;
    state.counters["game_cpu_ms"] = gameCpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["read_cpu_ms"] = readCpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["content_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    fs::remove_all(home);
}

// One headless run of the given arguments; its exit code.
int runHeadless(const fs::path& home, const std::vector<std::string>& arguments) {
    const std::string executable = kBuildDir + "/giftfall";
    const pid_t child = fork();
    if (child == 0) {
        setenv("GIFTFALL_HOME", home.c_str(), 1);
        setenv("GIFTFALL_DATA", kContentRoot.c_str(), 1);
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        std::vector<char*> argv{const_cast<char*>(executable.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A golden replay played back headless (a quest level of 6,342 steps, 127 s of game time)
// against the same program started and ended on the same screen without playing: the replay's
// own cost, and how much game time a second of CPU plays back.
void BM_ReplayHeadless_vs_startOnly(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / ("giftfall-replay-bench-" + std::to_string(getpid()));
    fs::create_directories(home);
    const fs::path script = home / "start.script";
    std::ofstream(script) << "quit\n";
    const std::string replay = std::string(GIFTFALL_SOURCE_DIR) + "/tests/replays/quest-specials.gfr";
    constexpr double kGameSeconds = 6342 * 0.02;
    double replayCpu = 0, startCpu = 0;
    for (auto _ : state) {
        const double c0 = childrenCpuSeconds();
        const int replayed = runHeadless(home, {"--replay", replay, "--headless"});
        const double c1 = childrenCpuSeconds();
        const int started = runHeadless(home, {"--headless", "--script", script.string()});
        const double c2 = childrenCpuSeconds();
        replayCpu += c1 - c0;
        startCpu += c2 - c1;
        if (replayed != 0 || started != 0) {
            state.SkipWithError("the replay or the start did not end as they should");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ratio"] = startCpu > 0 ? replayCpu / startCpu : 0;
    state.counters["replay_cpu_ms"] = replayCpu / n * 1e3;
    state.counters["start_cpu_ms"] = startCpu / n * 1e3;
    const double playing = (replayCpu - startCpu) / n;
    state.counters["game_s_per_cpu_s"] = playing > 0 ? kGameSeconds / playing : 0;
    fs::remove_all(home);
}

} // namespace

BENCHMARK(BM_ReplayHeadless_vs_startOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK(BM_StartupToStartScreen_vs_readContent)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
