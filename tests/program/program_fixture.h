// The whole-program tests' fixture: the real giftfall executable started in a player's folder
// of each test's own, with arguments or a script, and the settings it leaves behind.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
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
    void TearDown() override { fs::remove_all(home); }

    // Runs the game with these arguments; the exit code, or -1 when it did not exit normally.
    // Its standard output and error go to the files given, when they are.
    int start(const std::vector<std::string>& arguments, const fs::path& outPath = {},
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
            std::vector<char*> argv{const_cast<char*>(executable.c_str())};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(executable.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    int runScript(const std::string& script, const std::vector<std::string>& extra = {}) {
        const fs::path path = home / "test.script";
        std::ofstream(path) << script;
        std::vector<std::string> arguments = {"--headless", "--seed", "1"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back("--script");
        arguments.push_back(path.string());
        return start(arguments);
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
};
