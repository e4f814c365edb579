// Shared set-up of the render tests: a display on a headless window, sprites made in code,
// and tiny TGA pictures written into the player's folder.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/gamepath.h"
#include "core/gamerandom.h"
#include "platform/video.h"
#include "render/graph.h"
#include "render/rowops.h"
#include "render/sprite.h"

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pictures written by the tests go to a scratch player's folder, also when the binary
        // is run by hand outside CTest.
        const char* home = std::getenv("GIFTFALL_HOME");
        gamepath::setRoots(gamepath::contentRoot(),
                           home && *home ? home : GIFTFALL_BUILD_DIR "/test-home/render");
        gamepath::forgetCache();
        initTrigTables();
        currentPixelFormat = pixelFormats[0];
        setDisplayMode(800, 600, 16, 0, &window);
    }
    void TearDown() override { releaseDisplay(); }

    // A sprite with its own pixel buffer (no surface), every pixel `fill`.
    static Sprite* memorySprite(int w, int h, uint16_t fill = 0, int frames = 1) {
        auto* s = new Sprite();
        registerSprite(s);
        s->width = static_cast<int16_t>(w);
        s->height = static_cast<int16_t>(h);
        s->frames = static_cast<int16_t>(frames);
        s->pitch = static_cast<int16_t>(2 * w);
        s->pixels = new uint16_t[static_cast<size_t>(w) * h * frames];
        std::fill(s->pixels, s->pixels + static_cast<size_t>(w) * h * frames, fill);
        s->setClipToSize();
        return s;
    }
    // A blank surface sprite, every pixel `fill`.
    static Sprite* surfaceSprite(int w, int h, uint16_t fill = 0) {
        Sprite* s = createSprite(w, h, "");
        s->lock();
        std::fill(s->pixels, s->pixels + static_cast<size_t>(w) * h, fill);
        return s;
    }
    static void giveAlpha(Sprite* s, uint8_t value) {
        const size_t n = static_cast<size_t>(s->width) * s->height * s->frames;
        s->alpha = new uint8_t[n];
        std::fill(s->alpha, s->alpha + n, value);
    }
    static uint16_t at(Sprite* s, int x, int y) {
        s->lock();
        return s->pixels[static_cast<size_t>(y) * (s->pitch / 2) + x];
    }
    static void set(Sprite* s, int x, int y, uint16_t v) {
        s->lock();
        s->pixels[static_cast<size_t>(y) * (s->pitch / 2) + x] = v;
    }

    // An uncompressed TGA (top row first) in the player's folder; pixels are 0xAARRGGBB.
    static void writeTga(const char* gamePath, int w, int h, int bits, const std::vector<uint32_t>& argb) {
        std::string real;
        ASSERT_TRUE(gamepath::resolveWrite(gamePath, real));
        std::vector<uint8_t> bytes(18, 0);
        bytes[2] = 2;
        bytes[12] = static_cast<uint8_t>(w), bytes[13] = static_cast<uint8_t>(w >> 8);
        bytes[14] = static_cast<uint8_t>(h), bytes[15] = static_cast<uint8_t>(h >> 8);
        bytes[16] = static_cast<uint8_t>(bits);
        bytes[17] = 0x20;
        for (uint32_t p : argb) {
            bytes.push_back(static_cast<uint8_t>(p));
            bytes.push_back(static_cast<uint8_t>(p >> 8));
            bytes.push_back(static_cast<uint8_t>(p >> 16));
            if (bits == 32) bytes.push_back(static_cast<uint8_t>(p >> 24));
        }
        FILE* f = std::fopen(real.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        gamepath::forgetCache();
    }

    platform::HeadlessWindow window;
};
