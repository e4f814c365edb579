// A scratch player's folder (and an empty content tree) per test, for the tests that write
// profile files.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "core/log.h"

namespace fs = std::filesystem;

class ScratchHome : public ::testing::Test {
protected:
    fs::path root;
    fs::path home;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("giftfall-game-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
        fs::remove_all(root);
        home = root / "home";
        fs::create_directories(home);
        fs::create_directories(root / "content");
        gamepath::setRoots((root / "content").string(), home.string());
        logClose();
    }
    void TearDown() override {
        logClose();
        fs::remove_all(root);
    }

    void writeBytes(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        gamepath::forgetCache();
    }
    static std::string readBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path profiles() const { return home / "data" / "profiles"; }
};
