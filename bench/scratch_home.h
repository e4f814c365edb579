// A player's folder of this benchmark process's own under the system's temporary folder, made
// once and removed when the process ends: several benchmark runs may share the machine.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline const std::string& benchScratchHome() {
    static const std::string home = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("giftfall-bench-" + std::to_string(getpid()));
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        std::atexit([] {
            std::error_code ignoredToo;
            std::filesystem::remove_all(benchScratchHome(), ignoredToo);
        });
        return folder.string();
    }();
    return home;
}
