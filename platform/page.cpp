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

void pageRunEnded(int code) { giftfall_page_ended(code); }

} // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void giftfall_store_now() {
    if (platform::gPageHidden) platform::gPageHidden();
}

#else

namespace platform {

void runOnAnimationFrames(std::function<bool()> frame) {
    while (frame()) {}
}
void playerFilesCommitted() {}
void setPageHiddenHandler(std::function<void()>) {}
void pageRunEnded(int) {}

} // namespace platform

#endif
