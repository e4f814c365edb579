// The question after a lost level, over the frozen game: "timeup" (a life lost) and "gameover"
// (the last life lost: the score enters the high-score table and a new game's lives and wands
// are given). The word grows, stays, then the panel slides down and asks whether to play the
// level again; a choice fades to black before the level restarts or the main menu opens.
#pragma once
#include <cstdint>

#include "gui/element.h"
#include "render/sprite.h"

class TimeUpPopup : public Dialog {
public:
    // The word grows at 1.6 px/ms to its size, then stays this long before the question.
    static constexpr int32_t kHoldMs = 2300;
    static constexpr int kWordX = 400, kWordY = 300;

    explicit TimeUpPopup(bool gameOver) : gameOver_(gameOver) {}

    // The "timeup" word (both screens show it).
    void readTexts() override;
    // Takes the life (and at game over enters the score and starts the lives anew) in the game
    // session, which saves.
    void onActivate() override;
    ScreenResult update(int dt) override;
    void draw(int ox, int oy, Sprite* target) override;
    // Only while asking, once the panel has come down; the keys' focus and presses wait as long.
    int mouseMove(uint32_t wParam, int32_t lParam) override;
    int keyDown(int code, int32_t lParam) override;
    // "yes" and "no", only while asking.
    int onCommand(GuiElement* source) override;

    OwnedSprite word;
    float wordWidth = 0;
    float panelY = -1000.0f;
    bool asking = false;
    int32_t choice = 0; // 1 yes, -1 no
    int32_t holdTime = kHoldMs;
    int32_t fadeTimer = 0;

private:
    bool gameOver_;
};
