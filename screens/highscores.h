// The high-score table "highscores": ten rows of place, name and score drawn over a sliding
// panel, following the panel as it slides.
#pragma once
#include "screens/slidingpanel.h"

class HighScoresScreen : public SlidingPanel {
public:
    // Slides in without a sound; the widgets' clocks are not restarted.
    void onActivate() override;
    // "ok" slides out.
    int onCommand(GuiElement* source) override;
    // The panel, then the table at the layout's origin shifted by the slide.
    void draw(int ox, int oy, Sprite* target) override;

    // Table layout, relative to the layout's origin.
    static constexpr int kFirstRowY = 90;
    static constexpr int kRowHeight = 34;
    static constexpr int kPlaceX = 90;
    static constexpr int kNameX = 120;
    static constexpr int kScoreRightX = 360;
};

void registerHighScoresScreen();
