// Shared set-up of the GUI tests: a display on a headless window, a scratch player's folder
// (layouts and tiny pictures written by the tests, an empty content root so nothing else is
// found), a font made in code, and a dialog that records the commands it receives.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "gui/element.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "platform/video.h"
#include "render/font.h"
#include "render/graph.h"
#include "render/sprite.h"

// A dialog that keeps the names of the widgets whose commands reached it, in order.
class RecordingDialog : public Dialog {
public:
    int onCommand(GuiElement* source) override {
        commands.push_back(source->name);
        return 1;
    }
    std::vector<std::string> commands;
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("GIFTFALL_HOME");
        home_ = std::string(home && *home ? home : GIFTFALL_BUILD_DIR "/test-home/gui") + "/" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_ + "/content");
        gamepath::setRoots(home_ + "/content", home_);
        gamepath::forgetCache();
        iniRelease();
        currentPixelFormat = pixelFormats[0];
        setDisplayMode(800, 600, 16, 0, &window_);
        ScreenManager::keyHistoryReset();
    }
    void TearDown() override {
        releaseDisplay();
        iniRelease();
    }

    // A layout (or any text file) in the player's folder.
    static void writeFile(const char* gamePath, const std::string& contents) {
        ASSERT_EQ(fileSaveWhole(gamePath, contents.data(), contents.size()), 0) << gamePath;
        gamepath::forgetCache();
        iniRelease();
    }

    // A w x h picture of one opaque colour (0xRRGGBB), stacked `h` rows high.
    static void writePicture(const char* gamePath, int w, int h, uint32_t rgb) {
        std::vector<uint8_t> bytes(18, 0);
        bytes[2] = 2;
        bytes[12] = static_cast<uint8_t>(w), bytes[13] = static_cast<uint8_t>(w >> 8);
        bytes[14] = static_cast<uint8_t>(h), bytes[15] = static_cast<uint8_t>(h >> 8);
        bytes[16] = 24;
        bytes[17] = 0x20;
        for (int i = 0; i < w * h; ++i) {
            bytes.push_back(static_cast<uint8_t>(rgb));
            bytes.push_back(static_cast<uint8_t>(rgb >> 8));
            bytes.push_back(static_cast<uint8_t>(rgb >> 16));
        }
        ASSERT_EQ(fileSaveWhole(gamePath, bytes.data(), bytes.size()), 0) << gamePath;
        gamepath::forgetCache();
    }

    // A font of the registry under `path`: every glyph `width` pixels wide, cells `height` high.
    static Font* codeFont(const char* path, int width, int height) {
        auto* font = new Font();
        registerSprite(font);
        nameSprite(font, path);
        for (auto& glyph : font->glyphWidths) glyph = {0, static_cast<int8_t>(width), 0};
        font->cellHeight = static_cast<int16_t>(height);
        font->spaceWidth = static_cast<int16_t>(width);
        return font;
    }

    // A dialog of the given class loaded from a layout written first.
    template <class D = RecordingDialog>
    static D* loadDialog(const char* gamePath, const std::string& layout) {
        writeFile(gamePath, layout);
        auto* dialog = new D();
        dialog->load(gamePath, "");
        return dialog;
    }

    static uint16_t pixelAt(Sprite* s, int x, int y) {
        s->lock();
        return s->pixels[static_cast<size_t>(y) * (s->pitch / 2) + x];
    }

    // Mouse messages through a dialog, as the screen manager sends them.
    static void moveTo(GuiElement* d, int x, int y) { d->mouseMove(0, packPoint(x, y)); }
    static void press(GuiElement* d, int x, int y) {
        moveTo(d, x, y);
        d->keyDown(VK_LBUTTON, packPoint(x, y));
    }
    static void release(GuiElement* d, int x, int y) {
        moveTo(d, x, y);
        d->keyUp(VK_LBUTTON, packPoint(x, y));
    }

    std::string home_;
    platform::HeadlessWindow window_;
};
