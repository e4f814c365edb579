// The level-complete and puzzle-solved pop-ups: their phases, the counting of the time bonus and
// the choices that follow.
#include "screens/levelcomplete.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "game/gamescreen.h"
#include "game/letterimage.h"
#include "game/levelrules.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "screens/resultpopups.h"

namespace {

constexpr const char* kDarkFont = "DATA\\fonts\\font_dark.tga";

void setWidgetText(const Dialog& dialog, const char* widget, const char* text) {
    // A widget missing from the layout is skipped without error.
    if (GuiElement* w = dialog.find(widget)) w->setText(text);
}

} // namespace

// ---------------------------------------------------------------- "levelcomplete"

LevelComplete::Count LevelComplete::countStep(int32_t figure, int32_t total, int32_t clock) {
    // If adding the step would pass total, the result is total itself, so the count ends exactly
    // on the bonus. The tick is on during the first 20 ms of every 80 ms: a clock of 165 gives 165
    // % 80 = 5 and ticks, while 130 gives 50 and does not.
    figure += kCountStep;
    return {figure < total ? figure : total, clock % 80 < 20};
}

void LevelComplete::formatTime(int32_t seconds, char* out, int size) {
    const int32_t s = seconds % 60;
    // Seconds under 10 get a leading zero: 125 gives "2 : 05" and 71 gives "1 : 11".
    std::snprintf(out, static_cast<size_t>(size), s > 9 ? "%d : %d" : "%d : 0%d", seconds / 60, s);
}

int LevelComplete::digitsLeft(int32_t figure) {
    // At least one digit is counted, so 0 counts as one. The number's left edge steps back one
    // kDigitAdvance per digit from kDigitsRight, so the digits end at kDigitsRight. For example,
    // 1250 starts at kDigitsRight - 4 * kDigitAdvance.
    int count = 1;
    for (int32_t rest = figure / 10; rest > 0; rest /= 10) ++count;
    return kDigitsRight - kDigitAdvance * count;
}

void LevelComplete::load(const char* file, const char* section) {
    Dialog::load(file, section);
    // The pictures are indexed by digit value; draw looks them up with *c - '0'.
    for (int d = 0; d < 10; ++d) digits[d] = letterPicture(static_cast<char>('0' + d));
    completeSound = getSoundGroup(SOUND_INI, "level_complete");
    popSound = getSoundGroup(SOUND_INI, "levcomppop2");
    tickSound = getSoundGroup(SOUND_INI, "scoretick");
}

void LevelComplete::readTexts() {
    popups::gameText("levelcomplete", titleText_, sizeof titleText_);
    // The title is rebuilt from the freshly read text, so a change of language reaches it.
    title = WordEffect(titleText_, kTitleX, kTitleY, kTitleHoldMs);
    char text[kGuiTextSize];
    popups::gameText("bonus", text, sizeof text);
    bonusWord = makeLetterImage(text);
}

void LevelComplete::onActivate() {
    Dialog::onActivate();
    // The buttons take the pointer only once the panel has come down: none holds it from before.
    setFocus(nullptr);
    // The menu button is made visible again on each activation, because an earlier finished quest
    // may have hidden it.
    if (GuiElement* menu = find("mainmenu")) menu->visible = 1;
    menuChosen = false;
    popups::playCentred(completeSound);
    // All phase state is reset here: title, counting, flying number, panel, fade and choice. A
    // second level in the same session therefore plays every phase again.
    bonusNumber.reset();
    fadeTimer = 0;
    numberFlying = false;
    numberDelay = kNumberDelayMs;
    counted = kCountStart;
    nextChosen = false;
    panelY = popups::kPanelStart;
    panelActive = false;
    counting = false;
    time = 0;
    bonusWordWidth = 0;
    setWidgetText(*this, "name", currentPlayer().name);
    title.reset();

    GameScreen* game = gameScreen();
    // Without a game screen, the figures and bonus keep their previous values.
    if (!game) return;
    bonus = game->timeBonus();
    timeBar = game->timeBarWidget();
    // The time limit is kept for the bar: while counting, the bar shows the uncounted bonus over
    // bonusRate * 50.
    bonusRate = game->timeLimit();
    char text[32];
    std::snprintf(text, sizeof text, "%d", game->levelPoints + bonus);
    setWidgetText(*this, "levelscore", text);
    formatTime(game->timeUsed(), text, sizeof text);
    setWidgetText(*this, "time", text);
    std::snprintf(text, sizeof text, "%d", game->gems);
    setWidgetText(*this, "gifts", text);
    // The bonus into the score, the level raised, the game saved and its stored board deleted.
    game->completeLevel();
    notQuest = game->mode != MODE_QUEST;
    ::stopMusic();
    // This runs after completeLevel, so the comparison uses the raised level. Reaching
    // kQuestFinishedLevel in quest mode hides the menu button.
    if (!notQuest && game->level == kQuestFinishedLevel)
        if (GuiElement* menu = find("mainmenu")) menu->visible = 0;
}

void LevelComplete::leave() {
    closeModal();
    GameScreen* game = gameScreen();
    // A main-menu choice wins. Otherwise, a quest level that starts a new episode opens that
    // episode on the map, and any other case moves the game screen to the next level.
    if (menuChosen) {
        popups::openMainMenu(false, false);
    } else if (game && game->mode == MODE_QUEST && startsNewEpisode(game->level)) {
        popups::openQuestMapForEpisode(episodeOfLevel(game->level));
    } else if (game) {
        game->nextLevel();
    }
}

ScreenResult LevelComplete::update(int dt) {
    popups::stepParticles(dt);
    Dialog::update(dt);
    // Once either choice is made, only the fade advances, until fadeTimer reaches kFadeMs.
    if (nextChosen || menuChosen) {
        fadeTimer += dt;
        if (fadeTimer >= popups::kFadeMs) leave();
        return ScreenResult::Continue;
    }
    if (panelActive) {
        // The panel slides down and is clamped at 0. Input is passed on only at 0; see mouseMove
        // and keyDown.
        if (panelY < 0) panelY = std::min(popups::slidePanel(panelY, dt), 0.0f);
        return ScreenResult::Continue;
    }
    // The phases run as follows: title, then counting (only if there is a bonus), then the flying
    // number, then the panel. A zero bonus goes straight from the title to the panel.
    if (numberFlying) {
        stepFlying(dt);
    } else if (counting) {
        // The clock stands still while the word grows.
        if (bonusWord && bonusWordWidth < static_cast<float>(bonusWord->width)) {
            // The word grows by 1.6 px per ms, so a 160 px word takes 100 ms.
            bonusWordWidth += static_cast<float>(dt) * 1.6f;
            return ScreenResult::Continue;
        }
        stepCounting(dt);
    } else {
        title.update(dt);
        if (title.finished()) {
            if (bonus != 0)
                counting = true;
            else
                panelActive = true;
            // The sound plays once, because counting or panelActive now steers later frames away
            // from this branch.
            popups::playCentred(popSound);
        }
    }
    // time advances only in the title, counting and flying phases; countStep reads it to decide
    // the ticks.
    time += dt;
    return ScreenResult::Continue;
}

void LevelComplete::stepCounting(int dt) {
    // This snaps the word to its exact width, in case the last growth step overshot it.
    if (bonusWord) bonusWordWidth = static_cast<float>(bonusWord->width);
    if (counted != bonus) {
        const Count next = countStep(counted, bonus, time);
        counted = next.counted;
        if (next.tick) popups::playCentred(tickSound);
        // The bar drains as the bonus is counted.
        if (timeBar && bonusRate > 0)
            timeBar->setValue(static_cast<float>(bonus - counted) / static_cast<float>(bonusRate * 50));
        return;
    }
    // After the count ends, the number waits about kNumberDelayMs, until numberDelay goes
    // negative, before it flies.
    if (numberDelay >= 0) {
        numberDelay -= dt;
        return;
    }
    char figure[16];
    std::snprintf(figure, sizeof figure, "%d", counted);
    bonusNumber = makeLetterImage(figure);
    // A number image that failed to build flies with width 0.
    numberWidth = bonusNumber ? static_cast<float>(bonusNumber->width) : 0;
    // From where the counted digits stand, the number's middle flying.
    numberX = static_cast<float>(digitsLeft(counted)) + numberWidth / 2;
    numberY = kDigitsTop;
    numberFlying = true;
}

void LevelComplete::stepFlying(int dt) {
    const float t = static_cast<float>(dt);
    // Per ms, the word shrinks by 2.6 px and the number by 0.27 px, and the number moves 0.54 px
    // down and 0.08 px right.
    bonusWordWidth = std::max(bonusWordWidth - t * 2.6f, 0.0f);
    // The landing check runs before the move, so the number lands on the frame after it passes
    // kNumberLandY. panelActive then stops further calls to stepFlying.
    if (numberY > kNumberLandY) landNumber();
    numberWidth = std::max(numberWidth - t * 0.27f, 0.0f);
    numberY += t * 0.54f;
    numberX += t * 0.08f;
}

void LevelComplete::landNumber() {
    panelActive = true;
    GameScreen* game = gameScreen();
    if (!game) return;
    // The score shows the bonus now: the frozen picture beneath is drawn again.
    game->addScore(0);
    // The frozen background is drawn again from the game, so the panel appears over the raised
    // score.
    game->rebuildStatic(true);
    if (background) game->draw(0, 0, background);
}

void LevelComplete::drawBonusWord(Sprite* target) const {
    popups::drawScaledWord(target, bonusWord.get(), bonusWordWidth, kWordX, kWordY);
}

void LevelComplete::draw(int ox, int oy, Sprite* target) {
    if (!target) return;
    if (panelActive) {
        // The whole layout is offset by the panel's rounded slide position.
        Dialog::draw(ox, oy + fx::nearest(panelY), target);
        if (timeBar) timeBar->draw(0, 0, target);
        if (fadeTimer > 0) target->darkenRect(0, 0, 800, 600, popups::fadeAmount(fadeTimer));
        popups::drawParticles(target);
        return;
    }
    // Before the panel phase, each frame starts from the frozen picture and then adds that phase's
    // figures.
    if (background) target->blit(0, 0, background, OP_ALPHA, 0);
    if (numberFlying) {
        popups::drawScaledWord(target, bonusNumber.get(), numberWidth, fx::nearest(numberX),
                               fx::nearest(numberY));
        drawBonusWord(target);
        if (timeBar) timeBar->draw(0, 0, target);
    } else if (counting) {
        drawBonusWord(target);
        if (timeBar) timeBar->draw(0, 0, target);
        char figure[16];
        std::snprintf(figure, sizeof figure, "%d", counted);
        int x = digitsLeft(counted);
        // The digits are laid out from digitsLeft at kDigitAdvance apart; a digit with no picture
        // leaves a gap.
        for (const char* c = figure; *c; ++c, x += kDigitAdvance)
            if (Sprite* digit = digits[*c - '0']) target->blit(x, kDigitsTop, digit, OP_ALPHA, 0);
    } else {
        title.draw(target);
    }
}

int LevelComplete::mouseMove(uint32_t wParam, int32_t lParam) {
    // Pointer input is swallowed until the panel has fully arrived at 0.
    if (!panelActive || panelY != 0) return 0;
    return Dialog::mouseMove(wParam, lParam);
}

int LevelComplete::keyDown(int code, int32_t lParam) {
    if (!panelActive || panelY != 0) return 0;
    return Dialog::keyDown(code, lParam);
}

int LevelComplete::onCommand(GuiElement* source) {
    // Commands are ignored before the panel phase. Afterwards every command returns 1, but only
    // "next" and "mainmenu", compared case-insensitively, set a choice.
    if (!panelActive || !source) return 0;
    if (strcasecmp(source->name, "next") == 0) nextChosen = true;
    if (strcasecmp(source->name, "mainmenu") == 0) menuChosen = true;
    return 1;
}

// ---------------------------------------------------------------- "puzzlesolved"

void PuzzleSolved::load(const char* file, const char* section) {
    Dialog::load(file, section);
    // Only the sound differs from the dialog's plain load.
    completeSound = getSoundGroup(SOUND_INI, "level_complete_puzzle");
}

void PuzzleSolved::readTexts() {
    popups::gameText("puzzlesolved", titleText_, sizeof titleText_);
    // A hold time of 0 is passed for this title.
    title = WordEffect(titleText_, kTitleX, kTitleY, 0);
    popups::gameText("pressanykey", prompt, sizeof prompt);
}

void PuzzleSolved::onActivate() {
    Dialog::onActivate();
    time = 0;
    pressAnyKey = false;
    // The puzzle is marked solved as soon as the pop-up opens.
    if (GameScreen* game = gameScreen()) game->solvePuzzle();
    nextChosen = false;
    fadeTimer = 0;
    title.reset();
    popups::playCentred(completeSound);
    ::stopMusic();
}

ScreenResult PuzzleSolved::update(int dt) {
    if (nextChosen) {
        fadeTimer += dt;
        // When the fade reaches kFadeMs, the pop-up closes and the game moves to the next puzzle.
        if (fadeTimer >= popups::kFadeMs) {
            closeModal();
            if (GameScreen* game = gameScreen()) game->nextLevel();
        }
        return ScreenResult::Continue;
    }
    // The check runs before time grows, so the prompt appears one frame after kWaitMs has passed.
    if (time > kWaitMs) pressAnyKey = true;
    time += dt;
    title.update(dt);
    return ScreenResult::Continue;
}

void PuzzleSolved::draw(int ox, int oy, Sprite* target) {
    if (!target) return;
    if (nextChosen) {
        Dialog::draw(ox, oy, target);
        target->darkenRect(0, 0, 800, 600, popups::fadeAmount(fadeTimer));
        return;
    }
    if (background) target->blit(0, 0, background, OP_ALPHA, 0);
    title.draw(target);
    // The prompt is drawn in the dark font only once pressAnyKey is set.
    if (pressAnyKey) drawText(target, loadFont(kDarkFont), kPromptX, kPromptY, prompt, 0, 0, 0);
}

int PuzzleSolved::keyDown(int, int32_t) {
    // Keys pressed before the prompt are swallowed with no effect; after it, any key starts the
    // fade.
    if (pressAnyKey) nextChosen = true;
    return 1;
}
