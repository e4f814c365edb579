// Linked into every test binary: unless the caller says otherwise, tests read the generated
// content of this build and write into a scratch player folder of their own, never into a
// real player's folder. ctest runs every test as a process of its own, several at once, so
// the folder carries the process id, and the process removes it when it leaves.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("GIFTFALL_DATA", GIFTFALL_CONTENT_ROOT, 0);
        if (const char* home = std::getenv("GIFTFALL_HOME"); home && *home) return;
        scratch =
            std::string(GIFTFALL_BUILD_DIR "/test-home/" GIFTFALL_TEST_MODULE "-") + std::to_string(getpid());
        setenv("GIFTFALL_HOME", scratch.c_str(), 1);
    }
    ~TestEnvironment() {
        std::error_code ignored;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
    }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    std::string scratch; // the folder this process made up, and so removes
};

const TestEnvironment environment;

} // namespace
