// A scratch content tree and player's folder per test, with the INI cache emptied.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "config/ini.h"

namespace fs = std::filesystem;

// Each test gets its own folder under the system temp directory, named by process id, suite and
// test, so parallel runs and reruns do not collide.
class ScratchFolders : public ::testing::Test {
protected:
    fs::path root;
    fs::path content;
    fs::path home;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("giftfall-config-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
        // Anything left behind by an earlier run that stopped before TearDown is removed first.
        fs::remove_all(root);
        content = root / "content";
        home = root / "home";
        fs::create_directories(content);
        fs::create_directories(home);
        gamepath::setRoots(content.string(), home.string());
        // The INI cache is released so no file cached by an earlier test is served to this one.
        iniRelease();
    }
    void TearDown() override {
        iniRelease();
        // All permissions are added to the root first so remove_all can enter and delete folders
        // whose permissions a test changed.
        fs::permissions(root, fs::perms::all, fs::perm_options::add);
        fs::remove_all(root);
    }

    static void writeBytes(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        // The path cache is told to forget, so a file written here behind its back is found by the
        // next lookup.
        gamepath::forgetCache();
    }
    static std::string readBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};
