// Where the window opens: the fitting multiple of the picture on every common desktop, the saved
// place kept while a display shows it, and a window whose monitor is gone brought back.
#include <vector>

#include <gtest/gtest.h>

#include "platform/windowplacement.h"

namespace {

using platform::AreaRect;
using platform::WindowFrame;
using platform::WindowPlacement;

// Compares each field on its own and tags every failure with the case's name, so one loop can
// report which desktop or case went wrong.
void expectRect(const AreaRect& got, const AreaRect& wanted, const char* what) {
    EXPECT_EQ(got.x, wanted.x) << what;
    EXPECT_EQ(got.y, wanted.y) << what;
    EXPECT_EQ(got.w, wanted.w) << what;
    EXPECT_EQ(got.h, wanted.h) << what;
}

// For example, 1920 x 1200 with no frame gives min(1920/800, 1200/600) = 2, so the window is 1600
// x 1200 at x = (1920 - 1600) / 2 = 160, y = 0.
TEST(WindowPlacement, AFreshWindowIsTheLargestWholeMultipleThatFitsCentred) {
    struct Case {
        const char* desktop;
        AreaRect usable; // what SDL_GetDisplayUsableBounds gives
        // In the title-bar cases the 30 and the 2s count against the space: 1200 - 32 leaves 1168,
        // too short for a scale of 2. The frame is centred too, so y = (1200 - 632) / 2 + 30 =
        // 314.
        WindowFrame frame;
        AreaRect window;
    } cases[] = {
        {"640 x 480", {0, 0, 640, 480}, {}, {-80, -60, 800, 600}}, // never smaller than the picture
        {"800 x 600", {0, 0, 800, 600}, {}, {0, 0, 800, 600}},
        {"1366 x 768, panel", {0, 0, 1366, 740}, {}, {283, 70, 800, 600}},
        {"1920 x 1080, top bar", {0, 32, 1920, 1048}, {}, {560, 256, 800, 600}},
        {"1920 x 1200", {0, 0, 1920, 1200}, {}, {160, 0, 1600, 1200}},
        {"1920 x 1200 with a title bar", {0, 0, 1920, 1200}, {30, 2, 2, 2}, {560, 314, 800, 600}},
        {"2560 x 1440, panel", {0, 0, 2560, 1400}, {30, 2, 2, 2}, {480, 114, 1600, 1200}},
        {"3840 x 2160, panel", {0, 0, 3840, 2112}, {30, 2, 2, 2}, {720, 170, 2400, 1800}},
        {"5120 x 2880", {0, 0, 5120, 2880}, {}, {960, 240, 3200, 2400}},
        {"right of the primary", {1920, 0, 2560, 1440}, {}, {2400, 120, 1600, 1200}},
    };
    // A default WindowPlacement is a window never placed, so each case tests only the fitting and
    // centring on its one display.
    for (const Case& c : cases) {
        const platform::PlacedWindow placed =
            platform::placeWindow(WindowPlacement{}, {c.usable}, c.frame, 800, 600);
        expectRect(placed.area, c.window, c.desktop);
        // A fitted size is never the player's own size.
        EXPECT_FALSE(placed.playerSize) << c.desktop;
        // The scale must match the width the placement chose, so both functions use the same rule.
        EXPECT_EQ(platform::fittingScale(c.usable, c.frame, 800, 600), c.window.w / 800) << c.desktop;
    }
}

TEST(WindowPlacement, ASavedPlaceStaysWhileADisplayShowsItAndComesBackWhenItsMonitorIsGone) {
    // A laptop panel on the left as the primary display, a large monitor on its right.
    const std::vector<AreaRect> both = {{0, 0, 1920, 1050}, {1920, 0, 2560, 1440}};
    // The same primary alone stands for the monitor being unplugged.
    const std::vector<AreaRect> laptop = {both[0]};
    // Scale 1 centred on the laptop: (1920 - 800) / 2 = 560 and (1050 - 600) / 2 = 225.
    const AreaRect laptopFitted{560, 225, 800, 600};
    struct Case {
        const char* what;
        WindowPlacement saved;
        std::vector<AreaRect> displays;
        // A zero size asks for the fitting size on the display holding the place. At (4000, 1000)
        // that 1600 x 1200 would stick out, so it is centred on the monitor at 1920 + 480 = 2400,
        // y = 120.
        AreaRect window;
        // A 100 x 50 saved size is raised to 400 x 300, half the picture, and still counts as the
        // player's size.
        bool playerSize;
    } cases[] = {
        {"the player's size on the monitor",
         {true, 2000, 100, 1000, 750},
         both,
         {2000, 100, 1000, 750},
         true},
        {"across both, mostly on the monitor",
         {true, 1800, 100, 1000, 750},
         both,
         {1800, 100, 1000, 750},
         true},
        {"the monitor unplugged", {true, 2000, 100, 1000, 750}, laptop, laptopFitted, false},
        {"far off every display", {true, 5000, 5000, 1000, 750}, both, laptopFitted, false},
        {"a monitor left of the primary, gone", {true, -1500, 200, 1000, 750}, laptop, laptopFitted, false},
        {"one pixel still shown", {true, 1919, 1049, 1000, 750}, laptop, {1919, 1049, 1000, 750}, true},
        {"larger than its display", {true, 100, 100, 2000, 1400}, both, laptopFitted, false},
        {"the fitting size at its place", {true, 2000, 100, 0, 0}, both, {2000, 100, 1600, 1200}, false},
        {"the fitting size would stick out", {true, 4000, 1000, 0, 0}, both, {2400, 120, 1600, 1200}, false},
        {"smaller than half the picture", {true, 300, 200, 100, 50}, both, {300, 200, 400, 300}, true},
        {"never placed", {false, 2000, 100, 1000, 750}, both, laptopFitted, false},
        {"no display known", {true, 7, 8, 1000, 750}, {}, {7, 8, 1000, 750}, true},
        {"no display, never placed", {}, {}, {0, 0, 800, 600}, false},
    };
    for (const Case& c : cases) {
        const platform::PlacedWindow placed = platform::placeWindow(c.saved, c.displays, {}, 800, 600);
        expectRect(placed.area, c.window, c.what);
        EXPECT_EQ(placed.playerSize, c.playerSize) << c.what;
    }
}

} // namespace
