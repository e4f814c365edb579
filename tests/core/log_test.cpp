/*
 * Tests the error log that failed checks append to gerr.log in the home root. A run opens with one
 * two-line header, built from the first record's compile stamps and the clock, followed by one
 * line per failed check; result names continue without a line end. Each fixture test points
 * gamepath at its own temporary folder, closes any open log and installs a fixed clock, so headers
 * come out the same every time. TearDown clears the replay context, closes the log and restores
 * the real clock. Further tests cover appending across runs, failed opens, replay banners, writes
 * from two threads and the code-to-name table.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "core/log.h"

namespace fs = std::filesystem;

namespace {

// The header written when fixedClock is set and the first record carries the compile stamps used
// throughout these tests; the run line prints day:month:year and hour:minute:second, none
// zero-padded.
constexpr const char* kHeader =
    "------------------- Compilation data: Jul  2 2008 time: 13:43:02 -------------------\n"
    "------------------- Run data: 3:7:2008 time: 9:5:12 -------------------\n";

// Installed through logSetClock so the run line never changes; fields go year, month, day, hour,
// minute, second, and the header prints the date part in day:month:year order.
LogTime fixedClock() { return LogTime{2008, 7, 3, 9, 5, 12}; }

class LogTest : public ::testing::Test {
protected:
    // Per-test folder that is both the home root and the parent of the content root; gerr.log
    // lands directly in it.
    fs::path home;

    void SetUp() override {
        // The process id and the test name keep parallel runs and separate tests out of each
        // other's folders, and remove_all clears anything an aborted earlier run left.
        home = fs::temp_directory_path() / ("giftfall-log-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home);
        fs::create_directories(home);
        gamepath::setRoots(home.string() + "/content", home.string());
        // Closing drops any log opened under an earlier root, so the first record here opens
        // gerr.log in this folder and starts a fresh header.
        logClose();
        logSetClock(fixedClock);
    }
    void TearDown() override {
        logSetContext({});
        logClose();
        // nullptr brings back the real clock, which RealClockWritesLocalTimeWithoutLeadingZeros
        // also relies on.
        logSetClock(nullptr);
        fs::remove_all(home);
    }
    std::string logText() {
        // Binary mode returns the bytes exactly as written, so comparisons see the log's own line
        // ends.
        std::ifstream in(home / "gerr.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(LogTest, NothingFailedLeavesNoFile) {
    // A false condition records nothing, and no file appears until something is written.
    GF_LOG_CHECK(false, 1, "!RegisterClass(&wc)");
    GF_LOG_CHECK_NAMED(0 != 0, -2005532222, "lpSurface->Unlock(NULL)");
    EXPECT_FALSE(fs::exists(home / "gerr.log"));
}

TEST_F(LogTest, OneHeaderPerRunWithTheFirstModulesStamps) {
    logCheck(-2005532222, "lpDDObj->GetDisplayMode( &ddsd )", "render/graph.cpp", 200, "Jul  2 2008",
             "13:43:02");
    // The file is complete after each record, before anything else happens.
    EXPECT_EQ(logText(),
              std::string(kHeader) +
                  "render/graph.cpp line: 200  -  lpDDObj->GetDisplayMode( &ddsd ) = -2005532222\n");
    // The second record's stamps differ, yet the header keeps the first record's; the negative
    // line number is printed as given.
    logCheck(1, "!RegisterClass(&wc)", "shell/runwin.cpp", -7, "Dec 31 2009", "23:59:59");
    EXPECT_EQ(logText(), std::string(kHeader) +
                             "render/graph.cpp line: 200  -  lpDDObj->GetDisplayMode( &ddsd ) = -2005532222\n"
                             "shell/runwin.cpp line: -7  -  !RegisterClass(&wc) = 1\n");
}

TEST_F(LogTest, ResultNameFollowsWithNoLineEnd) {
    logCheck(-2005532222, "lpSurface->Lock(NULL,&ddsd,DDLOCK_WAIT,NULL)", "render/sprite.cpp", 10,
             "Jul  2 2008", "13:43:02");
    // The name is appended with no newline, so the next record starts on the same line;
    // logCheckWithName writes a record and its name the same way.
    logResultName(-2005532222, "Jul  2 2008", "13:43:02");
    logCheckWithName(-2005532088, "lpSurface->Unlock(NULL)", "render/sprite.cpp", 11, "Jul  2 2008",
                     "13:43:02");
    logCheck(0, "x", "m.cpp", 12, "Jul  2 2008", "13:43:02");
    EXPECT_EQ(
        logText(),
        std::string(kHeader) +
            "render/sprite.cpp line: 10  -  lpSurface->Lock(NULL,&ddsd,DDLOCK_WAIT,NULL) = -2005532222\n"
            "DDERR_SURFACELOST"
            "render/sprite.cpp line: 11  -  lpSurface->Unlock(NULL) = -2005532088\n"
            "DDERR_NOTLOCKED"
            "m.cpp line: 12  -  x = 0\n");
}

// The replay being recorded is named once before the first record under it, in a line of its
// own even after a result name left its line open; a record with nothing running names nothing.
TEST_F(LogTest, TheRunningReplayIsNamedBeforeItsFirstRecord) {
    // The replay path is printed in its own banner only once, before the first record logged while
    // it is set.
    logSetContext("replays\\12.gfr");
    logCheck(1, "a", "m.cpp", 1, "Jul  2 2008", "13:43:02");
    // Its name is followed by a newline here because the next record comes under a new replay
    // banner.
    logCheckWithName(-2005532088, "b", "m.cpp", 2, "Jul  2 2008", "13:43:02");
    logSetContext("replays\\13.gfr");
    logCheck(3, "c", "m.cpp", 3, "Jul  2 2008", "13:43:02");
    // With the context cleared, no banner is printed and the record follows directly.
    logSetContext({});
    logCheck(4, "d", "m.cpp", 4, "Jul  2 2008", "13:43:02");
    EXPECT_EQ(logText(), std::string(kHeader) +
                             "------------------- Replay: replays\\12.gfr -------------------\n"
                             "m.cpp line: 1  -  a = 1\n"
                             "m.cpp line: 2  -  b = -2005532088\n"
                             "DDERR_NOTLOCKED\n"
                             "------------------- Replay: replays\\13.gfr -------------------\n"
                             "m.cpp line: 3  -  c = 3\n"
                             "m.cpp line: 4  -  d = 4\n");
}

TEST_F(LogTest, NameAloneStillOpensTheRun) {
    // A name alone still writes the header first; a code the table lacks prints as not found.
    logResultName(12345, "Jul  2 2008", "13:43:02");
    EXPECT_EQ(logText(), std::string(kHeader) + "not found");
}

TEST_F(LogTest, RunsAppendAndEachGetsItsHeader) {
    // Text already in the file stays, because the log is opened for appending.
    std::ofstream(home / "gerr.log", std::ios::binary) << "earlier run\n";
    logCheck(1, "a", "m.cpp", 1, "Jul  2 2008", "13:43:02");
    // After logClose the next record starts a new run, with a second header carrying that record's
    // stamps and the new clock's time.
    logClose();
    logSetClock([] { return LogTime{2026, 12, 12, 23, 0, 9}; });
    logCheck(2, "b", "n.cpp", 2, "Jan  1 2026", "00:00:00");
    EXPECT_EQ(logText(),
              std::string("earlier run\n") + kHeader + "m.cpp line: 1  -  a = 1\n" +
                  "------------------- Compilation data: Jan  1 2026 time: 00:00:00 -------------------\n"
                  "------------------- Run data: 12:12:2026 time: 23:0:9 -------------------\n"
                  "n.cpp line: 2  -  b = 2\n");
}

TEST_F(LogTest, CheckSiteRecordsItsOwnFileAndLine) {
    // The macro records the line it sits on, which is the next line.
    const int line = __LINE__ + 1;
    GF_LOG_CHECK(true, -1, "!( gb_hWnd = CreateWindow( ... ) )");
    const std::string text = logText();
    EXPECT_NE(text.find(std::string("------------------- Compilation data: ") + __DATE__ + " time: "),
              std::string::npos);
    EXPECT_NE(text.find(std::string(__FILE__) + " line: " + std::to_string(line) +
                        "  -  !( gb_hWnd = CreateWindow( ... ) ) = -1\n"),
              std::string::npos)
        << text;
}

TEST_F(LogTest, RealClockWritesLocalTimeWithoutLeadingZeros) {
    // With the real local time, the pattern accepts day 1-31, month 1-12, a year 20xx, hour 0-23,
    // minute 0-59 and second 0-60, none zero-padded.
    logSetClock(nullptr);
    logCheck(1, "a", "m.cpp", 1, "Jul  2 2008", "13:43:02");
    const std::regex runLine(
        "------------------- Run data: ([1-9]|[12][0-9]|3[01]):([1-9]|1[0-2]):20[0-9]{2} "
        "time: ([0-9]|1[0-9]|2[0-3]):([0-9]|[1-5][0-9]):([0-9]|[1-5][0-9]|60) -------------------\n");
    EXPECT_TRUE(std::regex_search(logText(), runLine)) << logText();
}

TEST_F(LogTest, UnopenableFileLosesTheRecordAndRetriesLater) {
    // A directory at the log's path makes the open fail, and the record is dropped rather than
    // held back.
    fs::create_directories(home / "gerr.log");
    logCheck(1, "lost", "m.cpp", 1, "Jul  2 2008", "13:43:02");
    fs::remove(home / "gerr.log");
    // The path is looked up afresh, so the next record tries the open again and succeeds once the
    // directory is gone.
    gamepath::forgetCache();
    logCheck(2, "kept", "m.cpp", 2, "Jul  2 2008", "13:43:02");
    EXPECT_EQ(logText(), std::string(kHeader) + "m.cpp line: 2  -  kept = 2\n");
}

TEST_F(LogTest, RecordsOfTwoThreadsStayWhole) {
    const std::string main =
        "main.cpp line: 1  -  lpDDObj->SetCooperativeLevel(hWnd,DDSCL_NORMAL) = -2005532237\n";
    const std::string audio =
        "gsound.cpp line: 2  -  lpDSBuffer->GetCurrentPosition( &play, &write ) = -2147467259\n";
    constexpr int kRecords = 300;
    // Both threads write the same number of records at the same time; every line must come out
    // whole.
    std::thread other([] {
        for (int i = 0; i < kRecords; ++i)
            logCheck(-2147467259, "lpDSBuffer->GetCurrentPosition( &play, &write )", "gsound.cpp", 2,
                     "Jul  2 2008", "13:43:02");
    });
    for (int i = 0; i < kRecords; ++i)
        logCheck(-2005532237, "lpDDObj->SetCooperativeLevel(hWnd,DDSCL_NORMAL)", "main.cpp", 1, "Jul  2 2008",
                 "13:43:02");
    other.join();
    std::istringstream lines(logText());
    std::string line;
    int headers = 0, mains = 0, audios = 0;
    while (std::getline(lines, line)) {
        line += '\n';
        if (line.starts_with("-------------------"))
            ++headers;
        else if (line == main)
            ++mains;
        else if (line == audio)
            ++audios;
        else
            ADD_FAILURE() << "torn record: " << line;
    }
    // Two header lines mean a single run, so both threads shared one opened file.
    EXPECT_EQ(headers, 2);
    EXPECT_EQ(mains, kRecords);
    EXPECT_EQ(audios, kRecords);
}

// Codes are listed unsigned and cast to int32_t, so 0x887601C2 becomes the -2005532222 logged
// above. A code next to a named one, or of the same family but absent from the table, gives not
// found.
TEST(ResultNameTest, NamesTheDisplayCodes) {
    const struct {
        uint32_t code;
        const char* name;
    } cases[] = {
        {0, "DD_OK"},
        {0x887601C2, "DDERR_SURFACELOST"}, // -2005532222
        {0x80004005, "DDERR_GENERIC"},     // E_FAIL
        {0x8007000E, "DDERR_OUTOFMEMORY"},
        {0x80070057, "DDERR_INVALIDPARAMS"},
        {0x80004001, "DDERR_UNSUPPORTED"},
        {0x800401F0, "DDERR_NOTINITIALIZED"},
        {0x88760005, "DDERR_ALREADYINITIALIZED"},
        {0x8876021C, "DDERR_WASSTILLDRAWING"},
        {0x88760248, "DDERR_NOTLOCKED"},
        {0x887602BB, "DDERR_DEVICEDOESNTOWNSURFACE"},
        {0x887600B5, "not found"}, // a code of the family without a name here
        {0x88760000, "not found"},
        {1, "not found"},
        {0x887602BC, "not found"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ddResultName(static_cast<int32_t>(c.code)), c.name) << std::hex << c.code;
}

} // namespace
