/*
 * Checks that platform::gpuLikely finds a GPU in a device folder holding a dri render node or an
 * nvidiactl entry, and not in one holding only a card node, a by-path entry, a file named nvidia,
 * nothing at all, or no folder. Each case rebuilds the fixture's folder, so files from one case
 * never show up in the next.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/gpuprobe.h"

namespace {

namespace fs = std::filesystem;

// A device folder of its own per case and process (ctest runs several at once), holding the
// files named.
class GpuProbe : public ::testing::Test {
protected:
    // The process id and the test name together keep parallel runs and cases out of each other's
    // folders.
    fs::path root =
        fs::temp_directory_path() / ("giftfall-gpuprobe-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(root); }
    void TearDown() override { fs::remove_all(root); }
    void touch(const std::string& name) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << "";
    }
};

TEST_F(GpuProbe, ARenderNodeOrTheNvidiaDeviceMeansAGpu) {
    struct Case {
        const char* files[2];
        bool gpu;
    } cases[] = {
        {{nullptr, nullptr}, false},
        {{"dri/card0", nullptr}, false}, // a display controller alone renders nothing
        {{"dri/by-path/x", nullptr}, false},
        {{"dri/card0", "dri/renderD128"}, true},
        {{"nvidiactl", nullptr}, true},
        {{"nvidia", nullptr}, false},
    };
    for (const Case& c : cases) {
        // Clearing the folder first means each case is judged only on its own files.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const char* f : c.files)
            if (f) touch(f);
        EXPECT_EQ(platform::gpuLikely(root.c_str()), c.gpu)
            << (c.files[0] ? c.files[0] : "(none)") << " " << (c.files[1] ? c.files[1] : "");
    }
    EXPECT_FALSE(platform::gpuLikely((root / "missing").c_str()));
}

} // namespace
