// The whole-program tests' fixture: the real giftfall executable started in a player's folder
// of each test's own, with arguments or a script, and the settings it leaves behind.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("GIFTFALL_HOME");
        home = fs::path(base && *base ? base : GIFTFALL_BUILD_DIR "/test-home/program") /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
    }
    void TearDown() override {
        fs::remove_all(home);
        fs::remove(scriptFile());
    }
    // Beside the player's folder, which a test may make read-only.
    fs::path scriptFile() const { return home.parent_path() / (home.filename().string() + ".script"); }

    // Runs the game with these arguments; the exit code, or -1 when it did not exit normally
    // (`endSignal` then names the signal that ended it), or kTimedOut when it still ran after
    // `timeoutMs` (0: no limit) and was killed, or kKilled when `killWhen` said so. Its standard
    // output and error go to the files given, when they are.
    static constexpr int kTimedOut = -2;
    static constexpr int kKilled = -3;
    // The exit code of a run that could not give up the power to ignore file permissions.
    static constexpr int kCannotDropPrivileges = 125;
    int start(const std::vector<std::string>& arguments, int timeoutMs = 0, const fs::path& outPath = {},
              const fs::path& errPath = {}) {
        const std::string executable = GIFTFALL_BUILD_DIR "/giftfall";
        const pid_t child = fork();
        if (child == 0) {
            for (const auto& [path, stream] : {std::pair{outPath, 1}, std::pair{errPath, 2}}) {
                const int file = path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (file >= 0) dup2(file, stream);
            }
            setenv("GIFTFALL_HOME", home.c_str(), 1);
            setenv("GIFTFALL_DATA", GIFTFALL_CONTENT_ROOT, 1);
            unsetenv("GIFTFALL_HEADLESS");
            // Every frame a headless run skips as unchanged is drawn all the same and compared.
            setenv("GIFTFALL_TEST_CHECK_DRAWING", "1", 1);
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            if (!errorLog.empty()) {
                FILE* log = std::fopen(errorLog.c_str(), "a");
                if (!log || dup2(fileno(log), 2) < 0) _exit(126);
            }
            // Without the power to ignore file permissions, as a player runs it (tests may run as
            // root). The user stays: another user may not reach a checkout in a private folder.
            if (unprivileged && !dropFilePermissionOverrides()) _exit(kCannotDropPrivileges);
            std::vector<char*> argv{const_cast<char*>(executable.c_str())};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(executable.c_str(), argv.data());
            _exit(127);
        }
        if (child < 0) return -1;
        running = child;
        int status = 0;
        endSignal = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        const bool watched = timeoutMs > 0 || killWhen;
        while (watched && waitpid(child, &status, WNOHANG) == 0) {
            const bool late = timeoutMs > 0 && std::chrono::steady_clock::now() >= deadline;
            if (late || (killWhen && killWhen())) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                running = 0;
                return late ? kTimedOut : kKilled;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!watched && waitpid(child, &status, 0) != child) return -1;
        running = 0;
        if (WIFSIGNALED(status)) endSignal = WTERMSIG(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int runScript(const std::string& script, const std::vector<std::string>& extra = {}, int timeoutMs = 0) {
        const fs::path path = scriptFile();
        std::ofstream(path) << script;
        std::vector<std::string> arguments = {"--headless", "--seed", "1"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back("--script");
        arguments.push_back(path.string());
        return start(arguments, timeoutMs);
    }
    // Runs a script as runScript does, the game telling its virtual clock after every command;
    // kStalled when it stopped stepping (its clock told nothing new for kStallMs) and was
    // killed. A game that steps always ends by itself: every wait of a script has its bound
    // in game time.
    static constexpr int kStalled = -4;
    static constexpr int kStallMs = 120000;
    int runStepping(const std::string& script, const std::vector<std::string>& extra = {}) {
        const fs::path output = home.parent_path() / (home.filename().string() + ".clock");
        auto lastStep = std::chrono::steady_clock::now();
        size_t told = 0;
        killWhen = [&] {
            const std::string printed = readFile(output);
            const size_t lines = static_cast<size_t>(std::count(printed.begin(), printed.end(), '\n'));
            const auto now = std::chrono::steady_clock::now();
            if (lines > told) {
                told = lines;
                lastStep = now;
            }
            return now - lastStep > std::chrono::milliseconds(kStallMs);
        };
        std::string telling = "memory\n";
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            telling += line + "\n";
            const size_t first = line.find_first_not_of(" \t\r");
            if (first != std::string::npos && line[first] != '#') telling += "memory\n";
        }
        std::ofstream(scriptFile()) << telling;
        std::vector<std::string> arguments = {"--headless", "--seed", "1"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back("--script");
        arguments.push_back(scriptFile().string());
        const int code = start(arguments, 0, output);
        killWhen = nullptr;
        fs::remove(output);
        return code == kKilled ? kStalled : code;
    }
    std::string readFile(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::map<std::string, std::string> iniSection(const std::string& name) {
        std::ifstream in(home / "game.ini");
        std::map<std::string, std::string> values;
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[')
                inside = line == "[" + name + "]";
            else if (inside && line.find('=') != std::string::npos)
                values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
        return values;
    }

    fs::path home;
    // For the next runs: variables set in the game's environment, a file that receives its
    // standard error, and whether it runs as an unprivileged user.
    std::map<std::string, std::string> environment;
    fs::path errorLog;
    bool unprivileged = false;
    // Asked every millisecond while the game runs: true kills it there (SIGKILL).
    std::function<bool()> killWhen;
    int endSignal = 0; // the signal that ended the last run, if one did
    // The game's process while start() waits for it (another thread may signal it), else 0.
    std::atomic<pid_t> running{0};

private:
    // Gives up the capabilities that let root ignore file permissions (CAP_DAC_OVERRIDE,
    // CAP_DAC_READ_SEARCH, CAP_FOWNER), from the bounding set too, so the game executed next
    // does not get them back. Nothing to give up for an ordinary user.
    static bool dropFilePermissionOverrides() {
        if (geteuid() != 0) return true;
        constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
        for (int capability : kOverrides)
            if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) != 0) return false;
        for (int capability : kOverrides)
            for (uint32_t* set : {&data[0].effective, &data[0].permitted, &data[0].inheritable})
                *set &= ~(1u << capability); // all three are below 32
        return syscall(SYS_capset, &header, data) == 0;
    }
};
