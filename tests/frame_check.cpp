#include "frame_check.h"

#include <algorithm>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "gui/element.h"
#include "platform/video.h"
#include "render/graph.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace frame_check {

Frame readPng(const std::string& path) {
    Frame frame;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(path.c_str(), &frame.width, &frame.height, &channels, 3), stbi_image_free);
    if (!pixels) return {};
    frame.rgb.assign(pixels.get(), pixels.get() + static_cast<size_t>(frame.width) * frame.height * 3);
    return frame;
}

Look lookAt(const Frame& frame, const Area& area) {
    Look look;
    std::set<uint32_t> colours;
    size_t count = 0, warm = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, frame.height); ++y)
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, frame.width); ++x) {
            const uint8_t* p = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            warm += p[0] >= 100 && p[0] >= p[2] + 60;
            ++count;
        }
    look.colours = colours.size();
    look.warmShare = count ? static_cast<double>(warm) / static_cast<double>(count) : 0.0;
    return look;
}

Area widgetArea(const char* layoutFile, const char* widget) {
    // Pictures load only on a display; a test that has one keeps it (and its sprites).
    platform::HeadlessWindow window;
    const bool ownDisplay = BackBuffer == nullptr;
    if (ownDisplay) {
        currentPixelFormat = pixelFormats[0];
        setDisplayMode(800, 600, 16, 0, &window);
    }
    Area area;
    {
        Dialog layout;
        layout.load(layoutFile, "");
        if (const GuiElement* e = layout.find(widget)) area = {e->x, e->y, e->xs, e->ys};
    }
    if (ownDisplay) releaseDisplay();
    return area;
}

namespace {

// The backdrop is a night-blue sky over snow, with no warm colour at all behind the title and
// the buttons: a gold title covers a tenth of its box or more, a red button plate most of its.
void expectWarm(const Frame& frame, const char* layoutFile, const char* widget) {
    const Area area = widgetArea(layoutFile, widget);
    ASSERT_GT(area.w * area.h, 100) << layoutFile << " " << widget;
    const Look look = lookAt(frame, area);
    EXPECT_GT(look.colours, 100u) << widget << ": flat where the picture should be";
    EXPECT_GT(look.warmShare, 0.1) << widget << ": not drawn where the layout puts it";
}

Frame readScreen(const std::string& pngPath) {
    Frame frame = readPng(pngPath);
    EXPECT_EQ(frame.width, 800) << pngPath;
    EXPECT_EQ(frame.height, 600) << pngPath;
    EXPECT_GT(lookAt(frame, {0, 0, 800, 600}).colours, 1000u) << pngPath << ": next to nothing drawn";
    // Above every title lies plain night sky: warm there is garbage, not the backdrop.
    EXPECT_LT(lookAt(frame, {0, 0, 800, 40}).warmShare, 0.02) << pngPath << ": not the night sky up top";
    return frame;
}

} // namespace

void expectStartScreen(const std::string& pngPath) {
    SCOPED_TRACE(pngPath);
    const Frame frame = readScreen(pngPath);
    expectWarm(frame, "data\\menu\\logo.ini", "logo");
    expectWarm(frame, "data\\menu\\logo.ini", "start");
}

void expectMainMenu(const std::string& pngPath) {
    SCOPED_TRACE(pngPath);
    const Frame frame = readScreen(pngPath);
    expectWarm(frame, "data\\menu\\mainmenu.ini", "logo");
    for (const char* button : {"quest", "action", "cube", "puzzle", "exit"})
        expectWarm(frame, "data\\menu\\mainmenu.ini", button);
}

} // namespace frame_check
