/*
 * Runs the main menu on one clock, `time`. Below zero it fades in from black; at rest it stays
 * where a pop-up set it (0); once a mode is chosen it climbs past kFadeMs and the mode starts
 * through the game link. Buttons set one of three chosen flags, open a pop-up and reset the clock,
 * or leave for the quest map. When every puzzle is solved, "puzzle" shows a question first, whose
 * "ok" calls back into startPuzzlesAgain.
 */
#include "screens/mainmenu.h"

#include <new>

#include "audio/gsound.h"
#include "config/ini.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "render/sprite.h"
#include "screens/gamelink.h"
#include "screens/screenhelpers.h"

using screens::isNamed;

// Starting at -500 ms makes the first showing fade in.
MainMenu::MainMenu() { time = -kFadeMs; }

// The chosen flags are cleared first, so a menu that comes back does not start its last mode
// again. Confetti is thrown once, then cleared.
void MainMenu::onActivate() {
    puzzleChosen = actionChosen = cubeChosen = 0;
    Dialog::onActivate();
    if (GuiElement* label = screens::widget(this, "name")) label->setText(currentPlayer().name);
    switchMusic(MUSIC_MENU);
    if (confetti) {
        if (ParticleSystem* particles = currentParticleSystem()) particles->confetti();
        confetti = 0;
    }
}

// The name entry is shown without cancel, and player 0 is made current, in memory and in
// profiles.ini.
void MainMenu::forceNameEntry() {
    screens::showNameEntryCancel(screens::showModal("editname"), false);
    currentPlayer().index = 0;
    iniSetInt("profiles.ini", "main", "current", 0);
}

void MainMenu::leaveForGame() {
    time = -kFadeMs;
    confetti = 1;
    screens::show("game");
}

// With several flags set, puzzle wins over action, action over cube.
void MainMenu::startChosenMode() {
    leaveForGame();
    GameLink& game = gameLink();
    if (puzzleChosen)
        game.startPuzzle();
    else if (actionChosen)
        game.startAction();
    else if (cubeChosen)
        game.startCube();
}

void MainMenu::startPuzzlesAgain() {
    leaveForGame();
    gameLink().startPuzzleFromFirst();
}

ScreenResult MainMenu::update(int dt) {
    if (ParticleSystem* particles = currentParticleSystem()) particles->update(dt);
    // The clock runs only while fading. At rest, an empty player name forces the name entry before
    // any other work, and the dialog is not updated that frame.
    if (time < 0 || modeChosen()) {
        time += dt;
    } else if (!*currentPlayer().name) {
        forceNameEntry();
        return ScreenResult::Continue;
    }
    // Example: a mode chosen at time 0 starts once the clock passes 500 ms.
    if (time > kFadeMs && modeChosen()) {
        startChosenMode();
        return ScreenResult::Continue;
    }
    // The pending high scores wait until the fade-in has reached 0.
    if (showHighScores && time >= 0) {
        screens::showModal("highscores");
        time = 0;
        showHighScores = 0;
    }
    return Dialog::update(dt);
}

int MainMenu::fadeAlpha(int32_t time, bool modeChosen) {
    // Example: at -250 ms the amount is 250, giving about 128; at -500 or +500 it is 255.
    const int32_t amount = time < 0 ? -time : modeChosen ? time : 0;
    return fx::nearest(static_cast<float>(amount) * 0.002f * 255.0f);
}

void MainMenu::draw(int ox, int oy, Sprite* target) {
    Dialog::draw(ox, oy, target);
    if (!target) return;
    if (ParticleSystem* particles = currentParticleSystem()) particles->drawAll(target);
    const int alpha = fadeAlpha(time, modeChosen());
    if (alpha > 0) target->darkenRect(0, 0, 800, 600, alpha);
}

bool MainMenu::keyFocusable(const GuiElement& child) const {
    return Dialog::keyFocusable(child) || &child == find(kNamePlate);
}

int MainMenu::keyDown(int code, int32_t lParam) {
    if (time < 0 || modeChosen()) return 0;
    // Enter or Space on the name plate the keyboard focused: a click on the name area.
    if ((code == VK_RETURN || code == VK_SPACE) && keyboardFocus() && focus == find(kNamePlate)) {
        if (lParam & kKeyWasDown) return 0;
        code = VK_LBUTTON;
        lParam = packPoint((nameArea[0] + nameArea[2]) / 2, (nameArea[1] + nameArea[3]) / 2);
    }
    const int px = pointX(lParam), py = pointY(lParam);
    // The point in lParam is tested whatever the code; the bounds are exclusive.
    if (nameArea[0] < px && px < nameArea[2] && nameArea[1] < py && py < nameArea[3]) {
        screens::showModal("profilemenu");
        time = 0;
        return 0;
    }
    return Dialog::keyDown(code, lParam);
}

int MainMenu::onCommand(GuiElement* source) {
    // Pop-ups over the menu leave it at rest: it comes back without a fade.
    struct PopUp {
        const char* button;
        const char* screen;
    };
    static constexpr PopUp kPopUps[] = {
        {"options", "options"}, {"scores", "highscores"}, {"rules", "helpmenu"}, {"mylevels", "mylevels"}};
    struct Mode {
        const char* button;
        int32_t MainMenu::*chosen;
    };
    static constexpr Mode kModes[] = {{"action", &MainMenu::actionChosen},
                                      {"cube", &MainMenu::cubeChosen},
                                      {"puzzle", &MainMenu::puzzleChosen}};

    // Quest leaves for the map at once, and the menu throws confetti when it is next shown.
    if (isNamed(source, "quest")) {
        screens::show("questmap");
        confetti = 1;
        return 0;
    }
    // Past the last puzzle the saved level has no board: say so, and offer them all again.
    if (isNamed(source, "puzzle") && gameLink().everyPuzzleSolved()) {
        screens::showModal(kPuzzlesSolved);
        time = 0;
        return 0;
    }
    for (const Mode& mode : kModes)
        if (isNamed(source, mode.button)) {
            // The member pointer sets the chosen flag; update then fades out and starts the mode.
            this->*mode.chosen = 1;
            stopMusic();
            return 0;
        }
    for (const PopUp& popUp : kPopUps)
        if (isNamed(source, popUp.button)) {
            screens::showModal(popUp.screen);
            time = 0;
            return 0;
        }
    if (isNamed(source, "exit")) {
        if (ScreenManager* manager = screenManager()) manager->requestQuit();
        time = 0;
    }
    return 0;
}

void PuzzlesSolvedQuestion::leave() {
    if (auto* menu = screens::screenNamed<MainMenu>("mainmenu")) menu->startPuzzlesAgain();
}

void registerMainMenu() {
    registerScreen("mainmenu", [] { return static_cast<Dialog*>(new (std::nothrow) MainMenu()); });
    registerScreen(MainMenu::kPuzzlesSolved,
                   [] { return static_cast<Dialog*>(new (std::nothrow) PuzzlesSolvedQuestion()); });
}
