// Replays fuzz inputs without libFuzzer: every file of the folders (or the files) named on the
// command line goes once, in name order, through the target's entry point. Linked with a fuzz
// target's source, it turns the checked-in corpus into a test of the ordinary build.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!fs::is_directory(argv[i], error)) {
            inputs.emplace_back(argv[i]);
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[i], error))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    // An empty or missing corpus replays nothing and would pass unnoticed.
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs) {
        std::error_code error;
        const size_t size = fs::file_size(path, error);
        std::ifstream in(path, std::ios::binary);
        // Exactly the input's size on the heap, so a read past its end is caught as under libFuzzer.
        const std::unique_ptr<uint8_t[]> data(new uint8_t[error ? 1 : std::max<size_t>(size, 1)]);
        if (error || !in.read(reinterpret_cast<char*>(data.get()), static_cast<std::streamsize>(size))) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 1;
        }
        // Named before it runs: a crash's report follows the name of the input that caused it.
        std::fprintf(stderr, "%s\n", path.filename().c_str());
        LLVMFuzzerTestOneInput(data.get(), size);
    }
    std::printf("replay: %zu inputs\n", inputs.size());
    return 0;
}
