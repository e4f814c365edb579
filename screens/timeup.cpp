// The time-up and game-over questions: their phases and what each answer does.
#include "screens/timeup.h"

#include <strings.h>

#include <algorithm>

#include "fx/particles.h"
#include "game/gamescreen.h"
#include "game/letterimage.h"
#include "screens/resultpopups.h"

void TimeUpPopup::readTexts() {
    char text[kGuiTextSize];
    popups::gameText("timeup", text, sizeof text);
    word = makeLetterImage(text);
}

void TimeUpPopup::onActivate() {
    Dialog::onActivate();
    // The buttons take the pointer only once the panel has come down: none holds it from before.
    setFocus(nullptr);
    // Every phase restarts on each activation, so a pop-up opened again begins with the word
    // growing.
    panelY = popups::kPanelStart;
    holdTime = kHoldMs;
    wordWidth = 0;
    choice = 0;
    fadeTimer = 0;
    time = 0;
    asking = false;
    GameScreen* game = gameScreen();
    if (!game) return;
    // The game session loses the life, or ends the game, on each activation.
    if (gameOver_)
        game->gameOver();
    else
        game->loseLife();
}

ScreenResult TimeUpPopup::update(int dt) {
    Dialog::update(dt);
    if (choice != 0) {
        fadeTimer += dt;
        // The pop-up closes only after more than 500 ms of fade. "no" then opens the main menu
        // without its fade-in, and "yes" restarts the level.
        if (fadeTimer > popups::kFadeMs) {
            closeModal();
            if (choice < 0)
                popups::openMainMenu(false, false);
            else if (GameScreen* game = gameScreen())
                game->restartLevel();
        }
        return ScreenResult::Continue;
    }
    if (asking) {
        // Stops at the first place at or below its rest, not clamped.
        if (panelY < 0) panelY = popups::slidePanel(panelY, dt);
        return ScreenResult::Continue;
    }
    // With no word picture, the growth is skipped and the hold starts at once.
    const float full = word ? static_cast<float>(word->width) : 0.0f;
    if (wordWidth < full) {
        // At 1.6 px per ms, dt 20 adds 32 pixels, so a 300-wide word takes ten steps, the last one
        // capped at 300.
        wordWidth = std::min(wordWidth + static_cast<float>(dt) * 1.6f, full);
        return ScreenResult::Continue;
    }
    holdTime -= dt;
    // asking turns on once the 2300 ms hold has run below zero.
    if (holdTime < 0) asking = true;
    return ScreenResult::Continue;
}

void TimeUpPopup::draw(int ox, int oy, Sprite* target) {
    if (!target) return;
    if (asking) {
        Dialog::draw(ox, oy + fx::nearest(panelY), target);
        if (fadeTimer > 0) target->darkenRect(0, 0, 800, 600, popups::fadeAmount(fadeTimer));
        return;
    }
    if (background) target->blit(0, 0, background, OP_ALPHA, 0);
    popups::drawScaledWord(target, word.get(), wordWidth, kWordX, kWordY);
}

int TimeUpPopup::mouseMove(uint32_t wParam, int32_t lParam) {
    // Input waits while the panel is still above its rest.
    if (!asking || panelY < 0) return 0;
    return Dialog::mouseMove(wParam, lParam);
}

int TimeUpPopup::keyDown(int code, int32_t lParam) {
    if (!asking || panelY < 0) return 0;
    return Dialog::keyDown(code, lParam);
}

int TimeUpPopup::onCommand(GuiElement* source) {
    // Any command while asking returns 1, but only "yes" and "no" set a choice.
    if (!asking || !source) return 0;
    if (strcasecmp(source->name, "yes") == 0) choice = 1;
    if (strcasecmp(source->name, "no") == 0) choice = -1;
    return 1;
}
