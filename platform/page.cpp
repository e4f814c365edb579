#include "platform/page.h"

#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// platform/page_library.js
extern "C" void giftfall_page_saved();
extern "C" void giftfall_page_ended(int code);

namespace platform {
namespace {

// The page's callbacks reach the game through these: the one running game of the page.
std::function<bool()> gFrame;
std::function<void()> gPageHidden;
PageQueries gQueries;

void animationFrame() {
    if (gFrame && !gFrame()) {
        gFrame = nullptr;
        emscripten_cancel_main_loop();
    }
}

} // namespace

void runOnAnimationFrames(std::function<bool()> frame) {
    gFrame = std::move(frame);
    // 0 frames per second: the browser's animation frames; no simulated endless loop, main returns.
    emscripten_set_main_loop(animationFrame, 0, 0);
}

void playerFilesCommitted() { giftfall_page_saved(); }

void setPageHiddenHandler(std::function<void()> handler) { gPageHidden = std::move(handler); }

void setPageQueries(PageQueries queries) { gQueries = std::move(queries); }

void pageRunEnded(int code) { giftfall_page_ended(code); }

} // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void giftfall_store_now() {
    if (platform::gPageHidden) platform::gPageHidden();
}

// The screen shown ("" before the game runs); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* giftfall_current_screen() {
    static std::string screen;
    screen = platform::gQueries.currentScreen ? platform::gQueries.currentScreen() : "";
    return screen.c_str();
}

// The number of points the computer player would click next; giftfall_computer_click(i) reads
// their coordinates (x of point k at 2k, y at 2k + 1).
namespace {
int gClicks[4] = {};
}
extern "C" EMSCRIPTEN_KEEPALIVE int giftfall_computer_clicks() {
    return platform::gQueries.computerClicks ? platform::gQueries.computerClicks(gClicks) : 0;
}
// 1 when the widget `name` is shown (its centre then read as giftfall_computer_click(0), (1)).
extern "C" EMSCRIPTEN_KEEPALIVE int giftfall_widget_centre(const char* name) {
    return name && platform::gQueries.widgetCentre && platform::gQueries.widgetCentre(name, gClicks) ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int giftfall_computer_click(int index) {
    return index >= 0 && index < 4 ? gClicks[index] : -1;
}

#else

namespace platform {

void runOnAnimationFrames(std::function<bool()> frame) {
    while (frame()) {}
}
void playerFilesCommitted() {}
void setPageHiddenHandler(std::function<void()>) {}
void setPageQueries(PageQueries) {}
void pageRunEnded(int) {}

} // namespace platform

#endif
