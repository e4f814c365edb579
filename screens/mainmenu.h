// The main menu "mainmenu": the four game modes, the player's own levels, options, high scores,
// the rules, the player's name (a click on it switches player) and exit. It fades in from black, fades out
// for 500 ms before a mode starts, throws confetti when it comes back, and asks for a name when there is no
// player.
#pragma once
#include <cstdint>

#include "screens/fadingquestion.h"

class MainMenu : public Dialog {
public:
    MainMenu();
    // The player's name, the menu music and, once after a game or the quest map, confetti.
    void onActivate() override;
    // Particles, the fades, the forced name entry, the mode start and the high scores after a
    // won quest.
    ScreenResult update(int dt) override;
    // The menu, the particles, then the fade's darkening.
    void draw(int ox, int oy, Sprite* target) override;
    // Ignored while fading; a press of either button on the name area opens the player list,
    // and so do Enter and Space on the name plate.
    int keyDown(int code, int32_t lParam) override;
    // The name plate too: the keyboard's way to the player list.
    bool keyFocusable(const GuiElement& child) const override;
    // The nine buttons. "puzzle" asks first when every puzzle is solved.
    int onCommand(GuiElement* source) override;
    // The answer "yes" to that question: the puzzles from the first, as a chosen mode starts.
    void startPuzzlesAgain();

    bool modeChosen() const { return puzzleChosen || actionChosen || cubeChosen; }
    // The darkening at a clock value: |time| / 500 of full black while fading in, time / 500
    // while fading out towards a game, in single precision and rounded; 0 at rest.
    static int fadeAlpha(int32_t time, bool modeChosen);

    static constexpr int32_t kFadeMs = 500;
    static constexpr const char* kNamePlate = "nameplate";
    // The question shown for "puzzle" once every puzzle is solved.
    static constexpr const char* kPuzzlesSolved = "puzzlesdone";

    int32_t showHighScores = 0; // a won quest: show the table once the menu has faded in
    int32_t confetti = 1;       // throw confetti at the next activation
    int32_t puzzleChosen = 0, actionChosen = 0, cubeChosen = 0;
    int32_t nameArea[4] = {360, 80, 665, 170}; // left, top, right, bottom, all exclusive

private:
    // No player yet: the name entry, without its "cancel".
    void forceNameEntry();
    void startChosenMode();
    // Leaving for the game: the menu fades in and throws confetti when it is next shown.
    void leaveForGame();
};

// "Every puzzle is solved: play them again from the first?": "ok" fades out into the first
// puzzle, "cancel" goes back to the menu.
class PuzzlesSolvedQuestion : public FadingQuestion {
protected:
    void leave() override;
    void cancelled() override {}
};

void registerMainMenu();
