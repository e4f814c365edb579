// soundgen: synthesises every sound effect (WAVE) and both music tracks (Ogg Vorbis) of the
// game into <content root>/data/sound. Deterministic: the same bytes on every run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/soundgen/audiofile.h"
#include "tools/soundgen/effects.h"
#include "tools/soundgen/music.h"

namespace {

// The music streams, so a modest quality keeps the data tree small without audible loss
// on soft bells and pads.
constexpr float kMusicQuality = 0.25f;

struct Job {
    std::string path;
    std::function<bool(const std::string&)> make;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <content root>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    std::error_code error;
    fs::create_directories(root / "data/sound/music", error);
    if (error) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", (root / "data/sound/music").c_str(),
                     error.message().c_str());
        return 1;
    }

    // The music takes longest, so it goes first and the effects fill the other core.
    std::vector<Job> jobs;
    for (size_t t = 0; t < music::tracks().size(); ++t) {
        const music::Track& track = music::tracks()[t];
        jobs.push_back({music::trackPath(track), [&track, t](const std::string& path) {
                            return soundfile::writeOgg(path, track.compose(), kMusicQuality,
                                                       uint32_t(0x6166 + t));
                        }});
    }
    for (const effects::Recipe& recipe : effects::recipes()) {
        for (int v = 0; v < recipe.variants; ++v) {
            jobs.push_back({effects::variantPath(recipe, v), [&recipe, v](const std::string& path) {
                                return soundfile::writeWave(path, effects::renderVariant(recipe, v));
                            }});
        }
    }

    auto begin = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex report;
    auto worker = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            std::string path = (root / jobs[i].path).string();
            if (!jobs[i].make(path)) {
                std::lock_guard<std::mutex> lock(report);
                std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
                ++failures;
            }
        }
    };
    unsigned cores = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned k = 0; k < cores; ++k) workers.emplace_back(worker);
    for (std::thread& w : workers) w.join();

    uintmax_t bytes = 0;
    for (const Job& job : jobs) bytes += fs::file_size(root / job.path, error);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("soundgen: %zu files, %.1f MB in %.1f s\n", jobs.size(), bytes / 1e6, seconds);
    return failures == 0 ? 0 : 1;
}
