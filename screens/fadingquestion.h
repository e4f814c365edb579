// A yes-or-no pop-up over a darkened picture of the screen beneath: "ok" fades the whole screen
// to black over 500 ms and then leaves for another screen, "cancel" goes back at once. The
// in-game menu's "leave this game?" and the quest map's "continue?" are both of this kind.
#pragma once
#include <cstdint>

#include "gui/element.h"

class FadingQuestion : public Dialog {
public:
    // The clock and the choice reset.
    void onActivate() override;
    // The picture beneath is darkened once, so the question stands out.
    void onBackgroundFrozen() override;
    // Ignored while fading: "ok" starts the fade and stops the music, "cancel" closes.
    int onCommand(GuiElement* source) override;
    // Counts the fade; at its end leaves (once).
    ScreenResult update(int dt) override;
    void draw(int ox, int oy, Sprite* target) override;

    // The darkening over the picture at a fade clock value: time x 255 / 500.
    static int fadeAmount(int32_t fadeTime);

    static constexpr int32_t kFadeMs = 500;

    int32_t closing = 0;

protected:
    // The fade has ended: open the next screen.
    virtual void leave() = 0;
    // "cancel" closed the pop-up.
    virtual void cancelled() = 0;
};
