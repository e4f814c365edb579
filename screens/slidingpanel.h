// The pop-up base whose widgets slide in from the right over the frozen screen beneath and slide
// out again before it closes: options, the in-game menu, high scores, the rules and the player
// selection stand on it. The particle system keeps running (and drawing) underneath.
#pragma once
#include <cstdint>

#include "gui/element.h"

class SlidingPanel : public Dialog {
public:
    SlidingPanel();
    // Particles, then one step of the slide; the step after the panel has left closes it.
    ScreenResult update(int dt) override;
    // The frozen picture, the particles, then the widgets shifted by the offset.
    void draw(int ox, int oy, Sprite* target) override;
    // Escape slides out with the whoosh; every key then goes to the focused widget.
    int keyDown(int code, int32_t lParam) override;

    // From 650 pixels to the right, moving left.
    void slideIn(bool withSound);
    // Moving right until 550 pixels, then closing.
    void slideOut(bool withSound);
    // The widgets' horizontal shift in whole pixels.
    int drawOffset() const;
    // One step of the slide on its own (offset, direction, closing), as update does it.
    void slide(int dt);
    // Pixels per 20 ms at an offset: fast while far out, 17 near the place; single precision,
    // as the panels have always moved.
    static float speed(float offset);

    static constexpr float kStartOffset = 650.0f;
    static constexpr float kGoneOffset = 550.0f;

    SoundGroup* whoosh = nullptr;
    float offset = kStartOffset; // horizontal shift of the widgets; 0 in place
    int32_t direction = 0;       // -1 sliding in, +1 sliding out, 0 at rest
    int32_t closing = 0;         // the panel has left: close at the next step

protected:
    // Every widget, oldest first, shifted by (dx, dy).
    void drawWidgets(int dx, int dy, Sprite* target);
};
