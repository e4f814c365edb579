#include <filesystem>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

fs::path scratchFolder(const char* name) {
    fs::path folder =
        fs::temp_directory_path() / (std::string("instance-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    return folder;
}

TEST(SingleInstance, SecondCopyIsRefusedAndWakesTheFirst) {
    const fs::path folder = scratchFolder("second");
    platform::SingleInstance first;
    ASSERT_TRUE(first.acquire(folder.string()));
    EXPECT_FALSE(first.takeWakeRequest());

    {
        platform::SingleInstance second;
        EXPECT_FALSE(second.acquire(folder.string()));
    }
    EXPECT_TRUE(first.takeWakeRequest());
    EXPECT_FALSE(first.takeWakeRequest()); // one request, reported once
    fs::remove_all(folder);
}

TEST(SingleInstance, LongFolderNamesStillWakeTheFirstCopy) {
    const fs::path folder = scratchFolder("long") / std::string(150, 'x');
    platform::SingleInstance owner;
    ASSERT_TRUE(owner.acquire(folder.string()));
    platform::SingleInstance second;
    EXPECT_FALSE(second.acquire(folder.string()));
    EXPECT_TRUE(owner.takeWakeRequest());
    fs::remove_all(folder.parent_path());
}

TEST(SingleInstance, LockIsFreedWhenTheFirstCopyEnds) {
    const fs::path folder = scratchFolder("freed");
    {
        platform::SingleInstance first;
        ASSERT_TRUE(first.acquire(folder.string()));
    }
    platform::SingleInstance next;
    EXPECT_TRUE(next.acquire(folder.string()));
    fs::remove_all(folder);
}

TEST(LaunchFile, RefusesMissingFilesAndFolders) {
    EXPECT_FALSE(platform::launchFile(""));
    EXPECT_FALSE(platform::launchFile("/nonexistent/play.url"));
    EXPECT_FALSE(platform::launchFile(fs::temp_directory_path().string()));
}

} // namespace
