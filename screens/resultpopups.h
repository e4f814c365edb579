// What the result pop-ups share: the panel that slides down into place, the fade to black after
// a choice, and the ways out of a game (the main menu, the quest map with a new episode). Also the
// two simplest of them: the puzzle's "no moves" notice and the screens of a won quest or of the
// last puzzle solved, and the registration of every result pop-up.
#pragma once
#include <cstdint>

#include "gui/element.h"
#include "render/sprite.h"

struct SoundGroup;

namespace popups {

// The panel's widgets start this far above their places.
constexpr float kPanelStart = -1000.0f;
// A choice darkens the screen to black over this time before the next screen.
constexpr int32_t kFadeMs = 500;

// One step of the panel sliding down: 35 pixels a step while far away, slowing over the last 200
// (speed (y - 3) / -6, at least 0.01). The result is not clamped: the caller decides where it stops.
float slidePanel(float panelY, int dt);
// The darkening after a choice, fadeTimer x 255 / 500.
int fadeAmount(int32_t fadeTimer);

// The text of "data\language.ini" [game] under a key.
void gameText(const char* key, char* out, int size);
void playCentred(SoundGroup* group);
void stepParticles(int dt);
void drawParticles(Sprite* target);
// A word picture at a width (its height in proportion), its middle on (cx, cy).
void drawScaledWord(Sprite* target, Sprite* word, float width, int cx, int cy);

// The main menu, fading in from black (showHighScores: the table opens once it has).
void openMainMenu(bool fadeIn, bool showHighScores);
// The quest map, settled, celebrating the episode that has just opened.
void openQuestMapForEpisode(int episode);

} // namespace popups

// "nomovespuzzle": a puzzle board without a move. The board opens it without making it current,
// then steps and draws it over itself until the player undoes or resets.
class NoMovesNotice : public Dialog {
public:
    // Where the middle of the "nomoves" word stands.
    static constexpr int kWordX = 430, kWordY = 150;

    // The layout, then its texts in the dark font and the "nomoves" word.
    void load(const char* file, const char* section) override;
    // The "nomoves" word.
    void readTexts() override;
    void draw(int ox, int oy, Sprite* target) override;

    OwnedSprite word;
};

// "winquest" and "winpuzzle": confetti over the screen until any key or button, then the main
// menu fading in (after the quest, with the high scores).
class WinScreen : public Dialog {
public:
    explicit WinScreen(bool quest) : quest_(quest) {}
    void onActivate() override;
    ScreenResult update(int dt) override;
    void draw(int ox, int oy, Sprite* target) override;
    int keyDown(int code, int32_t lParam) override;

private:
    bool quest_;
};

// Enters every result pop-up ("levelcomplete", "puzzlesolved", "timeup", "gameover",
// "nomovespuzzle", "winquest", "winpuzzle") in the screen manager's registry.
void registerResultPopups();
