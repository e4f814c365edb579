// The high-score table "highscores": ten rows of place, name and score drawn over a sliding
// panel, following the panel as it slides. A row whose game left its replay is marked and can
// be watched: a click on it, or Up and Down to light it and Enter; the table comes back after.
#pragma once
#include <string>

#include "core/playerdata.h"
#include "game/replaycapture.h"
#include "screens/slidingpanel.h"

struct Font;

class HighScoresScreen : public SlidingPanel, public ReplaySink {
public:
    // Slides in without a sound; the widgets' clocks are not restarted. Finds the rows with a
    // replay this game can play.
    void onActivate() override;
    int keyDown(int code, int32_t lParam) override;
    // A watched replay is over: the table again.
    void replayFinished(const Replay& replayed) override;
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

    // The row under a screen point; -1 for none.
    int rowAt(int px, int py) const;

    char emptyText[32] = {};
    bool hasReplay[kHighscoreCount] = {};
    int litRow = -1; // the row Up and Down lit, -1 for none

private:
    // Plays the row's replay on the game screen; false when it has none it can play.
    bool watchRow(int row);
    // The next row with a replay from `row` in a direction (+1, -1); -1 for none.
    int nextReplayRow(int row, int direction) const;
    void drawReplayMarks(Sprite* target, int left) const;
};

void registerHighScoresScreen();
