// "My levels": the levels a player wrote, the ".txt" files in "levels" of the player's folder,
// listed over the main menu with their name, size and whether the player has won them, a file
// that cannot be played with its problem instead. A click on a playable row plays it as the
// command line's --level does.
#pragma once
#include <string>
#include <vector>

#include "game/ownlevel.h"
#include "screens/slidingpanel.h"

class MyLevelsScreen : public SlidingPanel {
public:
    // Reads the folder afresh and slides in.
    void onActivate() override;
    // "ok" slides out; "up" and "down" turn a page.
    int onCommand(GuiElement* source) override;
    // A left click on a playable row plays it. Up and Down light a row (turning the page at its
    // ends), Enter or Space then plays it; every other key goes the dialog's way.
    int keyDown(int code, int32_t lParam) override;
    // The row under the pointer is lit, and a broken one's whole problem shown below the rows.
    int mouseMove(uint32_t wParam, int32_t lParam) override;
    void draw(int ox, int oy, Sprite* target) override;
    void readTexts() override;

    // The row at a point of the screen, -1 for none (rows of the current page only).
    int rowAt(int px, int py) const;
    // Plays the entry: the main menu gives way to the game screen with the level.
    void play(const OwnLevelEntry& entry);
    // Lights the entry `step` rows on from the lit one (the first row when none is lit).
    void stepRow(int step);

    // Table layout, relative to the layout's origin: rows in the well, the problem line under
    // them, the folder's path under the hint when there is nothing to list.
    static constexpr int kRows = 9;
    static constexpr int kFirstRowY = 90;
    static constexpr int kRowHeight = 34;
    static constexpr int kRowLeft = 35, kRowRight = 415;
    static constexpr int kSizeRightX = 340;
    static constexpr int kProblemY = kFirstRowY + kRows * kRowHeight;
    static constexpr int kFolderY = 190;

    std::vector<OwnLevelEntry> entries;
    int first = 0;  // the entry in the top row
    int hover = -1; // the entry under the pointer, or the one the keys lit
    bool litByKeys = false;
    std::string wonText;
};

void registerMyLevelsScreen();
