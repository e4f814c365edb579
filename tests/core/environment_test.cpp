// What tests/test_environment.cpp promises every test process, whatever its caller's environment
// held (the test command starts the suite with a caller's GIFTFALL_DATA and GIFTFALL_HOME set).
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TestEnvironment, ThisBuildsContentAndAScratchFolderOfThisProcess) {
    const char* data = std::getenv("GIFTFALL_DATA");
    const char* home = std::getenv("GIFTFALL_HOME");
    ASSERT_TRUE(data && home);
    EXPECT_STREQ(data, GIFTFALL_CONTENT_ROOT);
    EXPECT_EQ(std::string(home), GIFTFALL_BUILD_DIR "/test-home/core-" + std::to_string(getpid()));
}

} // namespace
