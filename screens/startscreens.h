// The first two screens of a run: the splash ("splash"), which shows for about three seconds,
// fades to black and then builds every other screen, and the start screen ("logo") with the
// loading bar and the "start" button that leads to the main menu.
#pragma once
#include <cstdint>

#include "gui/element.h"

class SplashScreen : public Dialog {
public:
    // Counts logic steps and moves the sparks its delayed widgets set off; the step after the
    // 151st builds the other screens.
    ScreenResult update(int dt) override;
    // The sparks over the pictures; darkens over the last 50 steps: (steps - 100) x 255 / 50,
    // black after 150.
    void draw(int ox, int oy, Sprite* target) override;
    // Sparks still flying end with the splash.
    void onDeactivate() override;

    static constexpr int kFadeStart = 100;
    static constexpr int kLastStep = 150;

    int32_t steps = 0;
};

class StartScreen : public Dialog {
public:
    // "start" opens the main menu.
    int onCommand(GuiElement* source) override;
    // Widget clocks restart, then the menu music plays.
    void onActivate() override;
};

// Makes the start screen current and loads every screen the game needs behind it, showing the
// progress on its "loading" bar; "start" stays hidden until the end, when the sound effects
// come up to their setting.
void loadScreens();

// Enters "splash" and "logo" in the screen manager's registry.
void registerStartScreens();
