// Linked into every test binary: tests read the generated content of this build and write into
// a scratch player folder of their own, whatever the caller's environment says. An inherited
// GIFTFALL_DATA would have the content tests check another tree, and an inherited GIFTFALL_HOME
// would be shared by every test process at once and may be a real player's folder. ctest runs
// every test as a process of its own, several at once, so the folder carries the process id, and
// the process removes it when it leaves. (Whole-program tests give the game they start a player's
// folder of its own inside this one.)
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("GIFTFALL_DATA", GIFTFALL_CONTENT_ROOT, 1);
        setenv("GIFTFALL_HOME", scratch.c_str(), 1);
    }
    ~TestEnvironment() {
        // A forked child that leaves through exit() must not take its parent's folder along.
        if (getpid() != owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const pid_t owner = getpid();
    const std::string scratch =
        std::string(GIFTFALL_BUILD_DIR "/test-home/" GIFTFALL_TEST_MODULE "-") + std::to_string(owner);
};

const TestEnvironment environment;

} // namespace
