/*
 * Exercises the process-level helpers. SingleInstance takes a lock under a folder, so a second
 * acquire of the same folder is refused with OtherCopy and leaves a wake request that the holder
 * takes once; the lock is freed when the holder is destroyed. EndRequests turns hang-up, terminate
 * and interrupt signals into values read back with take, each reported once. isWebAddress accepts
 * only http and https addresses in any letter case, with a host and without spaces, control bytes
 * or non-ASCII bytes, and openWebAddress refuses every address it rejects.
 */
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

fs::path scratchFolder(const char* name) {
    // The process id in the name keeps parallel runs apart, and removing any leftover folder means
    // each test starts from nothing.
    fs::path folder =
        fs::temp_directory_path() / (std::string("instance-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    return folder;
}

TEST(SingleInstance, SecondCopyIsRefusedAndWakesTheFirst) {
    const fs::path folder = scratchFolder("second");
    platform::SingleInstance first;
    // The folder was just removed, so acquire must work on a folder that does not exist yet.
    ASSERT_EQ(first.acquire(folder.string()), platform::InstanceLock::Held);
    EXPECT_FALSE(first.takeWakeRequest());

    {
        platform::SingleInstance second;
        EXPECT_EQ(second.acquire(folder.string()), platform::InstanceLock::OtherCopy);
        EXPECT_FALSE(second.holdsLock());
    }
    // The refused acquire leaves the request itself; the long-name test takes it while the second
    // copy still exists.
    EXPECT_TRUE(first.takeWakeRequest());
    EXPECT_FALSE(first.takeWakeRequest()); // one request, reported once
    fs::remove_all(folder);
}

TEST(SingleInstance, LongFolderNamesStillWakeTheFirstCopy) {
    const fs::path folder = scratchFolder("long") / std::string(150, 'x');
    platform::SingleInstance owner;
    ASSERT_EQ(owner.acquire(folder.string()), platform::InstanceLock::Held);
    platform::SingleInstance second;
    EXPECT_EQ(second.acquire(folder.string()), platform::InstanceLock::OtherCopy);
    EXPECT_TRUE(owner.takeWakeRequest());
    fs::remove_all(folder.parent_path());
}

TEST(SingleInstance, LockIsFreedWhenTheFirstCopyEnds) {
    const fs::path folder = scratchFolder("freed");
    {
        platform::SingleInstance first;
        ASSERT_EQ(first.acquire(folder.string()), platform::InstanceLock::Held);
    }
    platform::SingleInstance next;
    EXPECT_EQ(next.acquire(folder.string()), platform::InstanceLock::Held);
    fs::remove_all(folder);
}

// A lock file that cannot be opened (a folder of that name) must not let two copies in: the
// player's folder itself is locked as well.
TEST(SingleInstance, ALockFileThatCannotBeOpenedStillKeepsASecondCopyOut) {
    const fs::path folder = scratchFolder("folderlock");
    fs::create_directories(folder / "giftfall.lock");
    platform::SingleInstance first;
    ASSERT_EQ(first.acquire(folder.string()), platform::InstanceLock::Held);
    platform::SingleInstance second;
    EXPECT_EQ(second.acquire(folder.string()), platform::InstanceLock::OtherCopy);
    EXPECT_TRUE(first.takeWakeRequest());
    fs::remove_all(folder);
}

TEST(EndRequests, TheSignalsThatEndAProgramBecomeRequests) {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        platform::EndRequests requests;
        EXPECT_EQ(requests.take(), 0);
        // Unhandled, these would end the test program.
        ASSERT_EQ(kill(getpid(), signal), 0);
        // A signal a process sends itself is delivered before kill returns, so take already sees
        // it.
        EXPECT_EQ(requests.take(), signal);
        EXPECT_EQ(requests.take(), 0) << "taken once";
    }
}

TEST(WebAddress, OnlyHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* address;
        bool web;
    } cases[] = {
        {"https://giftfall.example/more", true},
        {"http://giftfall.example", true},
        {"HTTPS://giftfall.example/a?b=c&d", true},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///home/anna/.local/share/giftfall/play.url", false},
        {"/home/anna/.local/share/giftfall/fscommand/wgame.exe", false},
        {"fscommand/wgame.exe", false},
        {"javascript:alert(1)", false},
        {"-https://giftfall.example", false},
        {"https://giftfall.example/a b", false},
        {"https://giftfall.example/\nfile:///x", false},
        {"https://giftfall.example/\xe9", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::isWebAddress(c.address), c.web) << c.address;
        if (!c.web) {
            // An address that fails the check must never reach the opener.
            EXPECT_FALSE(platform::openWebAddress(c.address)) << c.address;
        }
    }
}

} // namespace
