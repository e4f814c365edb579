// The high-score table "highscores": ten rows of place, name and score drawn over a sliding
// panel, following the panel as it slides.
#pragma once
#include <string>

#include "screens/slidingpanel.h"

struct Font;

class HighScoresScreen : public SlidingPanel {
public:
    // Slides in without a sound; the widgets' clocks are not restarted.
    void onActivate() override;
    // "ok" slides out.
    int onCommand(GuiElement* source) override;
    // The panel, then the table at the layout's origin shifted by the slide.
    void draw(int ox, int oy, Sprite* target) override;
    // The word an unfilled row shows, in the game's language.
    void readTexts() override;

    // The name cut to whole characters that fit in `width` pixels of the font (the table cuts a
    // name where it would run into its score).
    static std::string fittedName(const Font* font, const char* name, int width);

    // Table layout, relative to the layout's origin.
    static constexpr int kFirstRowY = 90;
    static constexpr int kRowHeight = 34;
    static constexpr int kPlaceX = 90;
    static constexpr int kNameX = 120;
    static constexpr int kScoreRightX = 360;
    static constexpr int kNameScoreGap = 12; // the least room between a name and its score

    char emptyText[32] = {};
};

void registerHighScoresScreen();
