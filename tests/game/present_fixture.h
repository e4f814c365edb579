// Shared set-up of the presentation tests (combo caption, diamond collector, word pictures, the
// popping word): a display on a headless window, a content tree and player's folder of the test's
// own, an empty INI cache, a known generator seed, and pictures made in code.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/fileio.h"
#include "config/ini.h"
#include "render/render_fixture.h"

class PresentTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / ("giftfall-present-" + std::to_string(::getpid()) +
                                                          "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "content");
        std::filesystem::create_directories(root_ / "home");
        useScratchContent();
        gameRandom().state = 12345;
    }
    void TearDown() override {
        iniRelease();
        RenderTest::TearDown();
        std::filesystem::remove_all(root_);
    }

    // An empty content tree: every picture is missing unless the test writes it.
    void useScratchContent() { useContent((root_ / "content").string()); }
    // The generated content, read-only; false when it is missing.
    bool useGeneratedContent() {
        useContent(GIFTFALL_CONTENT_ROOT);
        return fileExists("data\\letters\\a.tga") && fileExists("DATA\\fonts\\combo.jpg");
    }

    // A text file in the player's folder (INI files: the cache is dropped).
    static void writeText(const char* gamePath, const std::string& text) {
        std::string real;
        ASSERT_TRUE(gamepath::resolveWrite(gamePath, real));
        std::ofstream(real, std::ios::binary) << text;
        gamepath::forgetCache();
        iniRelease();
    }
    // A picture of one colour (0xAARRGGBB) in the player's folder, 32-bit with its alpha.
    static void writeSolidTga(const char* gamePath, int w, int h, uint32_t argb) {
        writeTga(gamePath, w, h, 32, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
    }
    // A registered picture of one colour with an opaque alpha plane, found under `gamePath` as if
    // it had been loaded from there (for names whose format the tests cannot write, like JPEG).
    static Sprite* registerSolid(const char* gamePath, int w, int h, uint32_t argb) {
        Sprite* s = memorySprite(w, h, colorToPixel(argb));
        giveAlpha(s, 255);
        nameSprite(s, gamePath);
        return s;
    }
    static int countPixels(Sprite* s, int left, int top, int right, int bottom, uint16_t value) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += at(s, x, y) == value;
        return n;
    }

private:
    void useContent(const std::string& content) {
        gamepath::setRoots(content, (root_ / "home").string());
        gamepath::forgetCache();
        iniRelease();
    }

    std::filesystem::path root_;
};
