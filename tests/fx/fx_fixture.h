// Shared set-up of the effect tests: a display on a headless window, an empty content tree (so
// every effect picture is missing unless a test writes one), a clean player's folder, a known
// generator seed, and small helpers to count and find what the system holds.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fx/effects.h"
#include "fx/particles.h"
#include "render/render_fixture.h"

class FxTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        const std::string home = gamepath::homeRoot();
        savedContent_ = gamepath::contentRoot();
        std::filesystem::remove_all(home + "/data");
        std::filesystem::create_directories(emptyContent());
        gamepath::setRoots(emptyContent(), home);
        gamepath::forgetCache();
        gameRandom().state = 12345;
    }
    void TearDown() override {
        system_.reset();
        gamepath::setRoots(savedContent_, gamepath::homeRoot());
        gamepath::forgetCache();
        RenderTest::TearDown();
    }

    // Made on first use, so a test can write pictures before the system loads them.
    ParticleSystem& particles() {
        if (!system_) system_ = std::make_unique<ParticleSystem>();
        return *system_;
    }

    static std::string emptyContent() { return GIFTFALL_BUILD_DIR "/test-home/fx-empty-content"; }

    // A picture of one solid colour (0xAARRGGBB, 32-bit with its alpha) in the player's folder.
    static void writeSolidTga(const char* gamePath, int w, int h, uint32_t argb) {
        writeTga(gamePath, w, h, 32, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
    }

    template <class T = EffectObject>
    static std::vector<T*> objects(const EffectList& list) {
        std::vector<T*> found;
        for (EffectObject* o = list.head; o; o = o->next)
            if (T* t = dynamic_cast<T*>(o)) found.push_back(t);
        return found;
    }
    static int count(const EffectList& list) { return static_cast<int>(objects(list).size()); }
    static int usedSlots(const ParticleSystem& system) {
        int n = 0;
        for (Emitter* e : system.emitters) n += e != nullptr;
        return n;
    }
    // How many draws the shared generator advanced from `from` to its present state.
    static int drawsSince(uint32_t from) {
        GameRandom copy{from};
        for (int n = 0; n < 100000; ++n) {
            if (copy.state == gameRandom().state) return n;
            copy.advance();
        }
        return -1;
    }

    std::unique_ptr<ParticleSystem> system_;
    std::string savedContent_;
};
