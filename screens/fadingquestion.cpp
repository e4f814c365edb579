/*
 * Runs a fading yes-or-no pop-up. onCommand turns "ok" into the closing flag, and update then
 * advances the fade clock and calls leave once the clock reaches kFadeMs. While closing, draw
 * darkens the whole 800x600 screen by fadeAmount of that clock.
 */
#include "screens/fadingquestion.h"

#include "audio/gsound.h"
#include "render/sprite.h"
#include "screens/screenhelpers.h"

using screens::isNamed;

namespace {

// The picture beneath is dimmed once, so the question stands out.
constexpr uint32_t kDimBeneath = 0x64000000;

} // namespace

void FadingQuestion::onActivate() {
    Dialog::onActivate();
    time = 0;
    closing = 0;
}

void FadingQuestion::onBackgroundFrozen() {
    if (background) background->fillRect(0, 0, 800, 600, kDimBeneath);
}

int FadingQuestion::onCommand(GuiElement* source) {
    // Once closing, every command is swallowed, so a second "ok" or a late "cancel" cannot
    // interrupt the fade.
    if (closing) return 0;
    if (isNamed(source, "ok")) {
        closing = 1;
        stopMusic();
    } else if (isNamed(source, "cancel")) {
        closeModal();
        cancelled();
    }
    return 0;
}

ScreenResult FadingQuestion::update(int dt) {
    if (closing) {
        // The clock stops growing at kFadeMs; a large dt can still overshoot it, e.g. 480 + 40 =
        // 520.
        if (time < kFadeMs) time += dt;
        if (time >= kFadeMs) {
            leave();
            return ScreenResult::Continue;
        }
    }
    return Dialog::update(dt);
}

// At 250 ms this gives 250 * 255 / 500 = 127, about half dark; at 500 ms it gives the full 255.
int FadingQuestion::fadeAmount(int32_t fadeTime) { return fadeTime * 255 / kFadeMs; }

void FadingQuestion::draw(int ox, int oy, Sprite* target) {
    Dialog::draw(ox, oy, target);
    if (closing && target) target->darkenRect(0, 0, 800, 600, fadeAmount(time));
}
