// The game's folders for a fuzz target that writes files: a content and a player folder of the
// process's own, on a memory file system where there is one (every save is written and synced,
// which costs nothing there), removed at exit.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/gamepath.h"

namespace fuzzing {

// Makes the folders, points the game at them and returns their parent.
inline const std::string& useScratchRoots(const char* target) {
    static std::string scratch;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    scratch = (base / ("giftfall-fuzz-" + std::string(target) + "-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(scratch + "/content");
    std::atexit([] { std::filesystem::remove_all(scratch); });
    gamepath::setRoots(scratch + "/content", scratch + "/home");
    return scratch;
}

} // namespace fuzzing
