// Linked into every test binary: unless the caller says otherwise, tests read the generated
// content of this build and write into a scratch player folder of their own, never into a
// real player's folder.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("GIFTFALL_DATA", GIFTFALL_CONTENT_ROOT, 0);
        setenv("GIFTFALL_HOME", GIFTFALL_BUILD_DIR "/test-home/" GIFTFALL_TEST_MODULE, 0);
    }
};

const TestEnvironment environment;

} // namespace
