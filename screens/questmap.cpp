/*
 * Runs the episode map: on activation it reads the current player's saved progress, shows each
 * episode button unlocked so far (with its finished look for episodes already passed) and offers
 * the "continue" pop-up when there is progress to resume. A choice stops the music and fades the
 * screen to black over kFadeMs, after which startChosenGame switches to "game" and starts or
 * resumes the quest through gameLink. playEpisodeAnimation captures two sprites that update and
 * draw then use: a sparkle trail circles the previous episode's button for kTrailMs, a burst
 * follows, then the cover over the new button fades out over kRevealMs. While newEpisode is set,
 * all input is ignored.
 */
#include "screens/questmap.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "config/fileio.h"
#include "config/ini.h"
#include "core/gamerandom.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "game/levelrules.h"
#include "game/profilefiles.h"
#include "game/savedgame.h"
#include "gui/messages.h"
#include "gui/widgets.h"
#include "render/sprite.h"
#include "screens/gamelink.h"
#include "screens/screenhelpers.h"

using screens::isNamed;
using screens::widget;

namespace {

constexpr const char* LANGUAGE_FILE = "data\\language.ini";
// The middle of an episode button (172 x 156): where the trail circles and the burst goes off.
constexpr int kButtonMiddleX = 86, kButtonMiddleY = 78;
constexpr float kTrailRadius = 70.0f;
// The unfinished look keeps its top; the bottom band carries the caption of the finished one.
constexpr int kCaptionBand = 50;

// For example episode 2 gives "episode2" and its finished look "episode2_f".
std::string episodeButton(int episode, bool finished) {
    return "episode" + std::to_string(episode) + (finished ? "_f" : "");
}

// The INI text is copied at once into the 32-character buffer, cut short if longer.
void readText(char (&out)[32], const char* key) {
    std::snprintf(out, sizeof out, "%s", iniGetString(LANGUAGE_FILE, "game", key));
}

// The episode of a button name "episodeN" or "episodeN_f"; 0 for anything else.
int episodeOf(const GuiElement* source) {
    // Tries both looks of every episode, so a click on either one names the same episode.
    for (int e = 1; e <= kEpisodeCount; ++e)
        for (bool finished : {false, true})
            if (isNamed(source, episodeButton(e, finished).c_str())) return e;
    return 0;
}

// A table index from an angle: 256 steps a turn.
int angleIndex(float angle) { return fx::nearest(angle * 40.743698f) & 255; }

} // namespace

QuestMap::QuestMap() { episodeSound = getSoundGroup(SOUND_INI, "new_episode"); }

// Both sprites are made by playEpisodeAnimation and kept until it runs again or the map goes.
QuestMap::~QuestMap() {
    releaseSprite(cover);
    releaseSprite(previousLook);
}

void QuestMap::readTexts() {
    readText(restartText, "restart");
    readText(startText, "start");
    readText(continueText, "continue");
    readText(newGameText, "newgame");
}

void QuestMap::setStartPrompt(int episode) {
    if (GuiElement* button = widget(this, episodeButton(episode, false).c_str()))
        button->setPromptText(startText);
}

// Hides every button but episode 1's unfinished one, then shows episode e, and e-1 as finished,
// for each e whose first level is reached; unlocked ends as the highest such e. Passing the last
// quest level also shows the last episode as finished.
void QuestMap::unlockFor(int highestLevel) {
    for (int e = 1; e <= kEpisodeCount; ++e) {
        if (e > 1) screens::setVisible(this, episodeButton(e, false).c_str(), false);
        screens::setVisible(this, episodeButton(e, true).c_str(), false);
    }
    unlocked = 1;
    for (int e = 2; e <= kEpisodeCount; ++e)
        if (highestLevel >= episodeFirstLevel(e)) {
            screens::setVisible(this, episodeButton(e, false).c_str(), true);
            screens::setVisible(this, episodeButton(e - 1, true).c_str(), true);
            unlocked = e;
        }
    if (highestLevel > kQuestLevelCount)
        screens::setVisible(this, episodeButton(kEpisodeCount, true).c_str(), true);
    // Standing at the start of an episode with no level in progress: "start", not "restart".
    const std::string questBoard = profileFilePath(currentPlayer().name, ProfileFile::QuestBoard);
    // No board file means the player stands at the episode's start rather than inside a level.
    const bool levelInProgress = !questBoard.empty() && fileExists(questBoard.c_str());
    if (startsNewEpisode(highestLevel) && !levelInProgress) setStartPrompt(episodeOfLevel(highestLevel));
}

void QuestMap::onActivate() {
    setFocus(nullptr);
    // Every button says "restart" until unlockFor or the code below sets "start" on the episode to
    // begin.
    previousEpisode = newEpisode = noProgress = 0;
    for (int e = 1; e <= kEpisodeCount; ++e)
        for (bool finished : {false, true})
            if (GuiElement* button = widget(this, episodeButton(e, finished).c_str()))
                button->setPromptText(restartText);
    GuiElement* continueButton = widget(this, "continue");
    if (continueButton) continueButton->setText(continueText);
    arrived = 0;

    SavedGame saved;
    const std::string path = profileFilePath(currentPlayer().name, ProfileFile::Progress);
    // A progress file that exists but reads badly still counts as found; only a missing one does
    // not.
    savedGameFound_ = !path.empty() && loadSavedGame(path.c_str(), saved) != SavedGameRead::Missing;
    if (savedGameFound_) {
        gameLink().setLevel(saved.quest.level);
        unlockFor(saved.quest.highestLevel);
        // A save with no level reached yet is treated like a new player: only episode 1, prompting
        // "start", and no "continue" pop-up.
        if (saved.quest.highestLevel == 0) {
            noProgress = 1;
            unlockFor(1);
            setStartPrompt(1);
        } else if (saved.quest.level == kQuestFinishedLevel) {
            if (continueButton) continueButton->setText(newGameText);
            // A finished quest offers a new game, and arrived set here keeps the "continue" pop-up
            // from showing.
            arrived = 1;
        }
    } else {
        unlockFor(1);
        setStartPrompt(1);
    }
    chosen = 0;
    time = 0;
}

void QuestMap::startChosenGame() {
    screens::show("game");
    GameLink& game = gameLink();
    if (chosen == kContinueChoice) {
        // "continue" on a finished quest or with no progress begins again at level 1.
        if (game.level() == kQuestFinishedLevel || noProgress)
            game.startQuest(1);
        else
            game.continueQuest();
    } else {
        game.startQuest(episodeFirstLevel(chosen));
    }
}

ScreenResult QuestMap::update(int dt) {
    ParticleSystem* particles = currentParticleSystem();
    if (particles) particles->update(dt);
    if (newEpisode && arrived) {
        animTime += dt;
        if (previousEpisode) {
            // The trail phase lasts kTrailMs; clearing previousEpisode ends it with a burst on the
            // new button and starts the reveal with animTime back at 0.
            if (animTime > kTrailMs) {
                animTime = 0;
                previousEpisode = 0;
                if (particles) particles->burst(newX + kButtonMiddleX, newY + kButtonMiddleY);
            }
            radius = kTrailRadius;
            // The step is per update, not per millisecond, so the circling speed follows the frame
            // rate.
            angle += 0.2f;
            const int index = angleIndex(angle);
            if (particles)
                particles->sparkle(previousX + kButtonMiddleX + fx::nearest(cosTable[index] * kTrailRadius),
                                   previousY + kButtonMiddleY + fx::nearest(sinTable[index] * kTrailRadius));
        } else if (animTime > kRevealMs) {
            animTime = 0;
            newEpisode = 0;
        }
    } else if (chosen) {
        time += dt;
        // Once the fade reaches kFadeMs the game starts and Dialog::update is skipped for this
        // frame.
        if (time >= kFadeMs) {
            startChosenGame();
            return ScreenResult::Continue;
        }
    }
    // Until the player has answered, the "continue" pop-up is requested over the map;
    // ContinueDialog::cancelled sets arrived to stop it.
    if (!arrived) {
        if (savedGameFound_ && !noProgress)
            screens::showModal("continue");
        else
            arrived = 1;
    }
    return Dialog::update(dt);
}

int QuestMap::previousLookOpacity(int32_t t) {
    // Fully opaque up to 600 ms, then fading until 1400 ms: at t = 1000, d = 400 * 255 / 800 =
    // 127, so the opacity is 128.
    const int d = t <= 600 ? 0 : t < 1400 ? (t - 600) * 255 / 800 : 255;
    return 255 - d;
}

// 255 at t = 0 down to 0 at kRevealMs.
int QuestMap::coverOpacity(int32_t t) { return 255 - t * 255 / kRevealMs; }

// Clamped so the fade stays black after kFadeMs; for example t = kFadeMs / 2 gives 127.
int QuestMap::fadeAlpha(int32_t t) { return std::min(t * 255 / kFadeMs, 255); }

void QuestMap::draw(int ox, int oy, Sprite* target) {
    Dialog::draw(ox, oy, target);
    if (!target) return;
    if (newEpisode && previousEpisode) {
        target->blitFaded(previousX, previousY, previousLook, previousLookOpacity(animTime), 0);
        target->blit(newX, newY, cover, OP_ALPHA, 0);
    } else if (newEpisode) {
        target->blitFaded(newX, newY, cover, coverOpacity(animTime), 0);
    }
    if (ParticleSystem* particles = currentParticleSystem()) particles->drawAll(target);
    // The alpha goes to the top byte of an otherwise black colour.
    if (chosen && time > 0) target->fillRect(0, 0, 800, 600, static_cast<uint32_t>(fadeAlpha(time)) << 24);
}

int QuestMap::mouseMove(uint32_t wParam, int32_t lParam) {
    if (newEpisode) return 0;
    return Dialog::mouseMove(wParam, lParam);
}

int QuestMap::keyDown(int code, int32_t lParam) {
    if (newEpisode) return 0;
    return Dialog::keyDown(code, lParam);
}

int QuestMap::keyUp(int code, int32_t lParam) {
    if (newEpisode) return 0;
    return Dialog::keyUp(code, lParam);
}

int QuestMap::onChar(int code, int32_t lParam) {
    if (newEpisode) return 0;
    return Dialog::onChar(code, lParam);
}

int QuestMap::onCommand(GuiElement* source) {
    if (const int episode = episodeOf(source)) {
        chosen = episode;
        stopMusic();
    } else if (isNamed(source, "continue")) {
        chosen = kContinueChoice;
        stopMusic();
    } else if (isNamed(source, "back")) {
        screens::show("mainmenu");
    }
    // Every command counts as handled.
    return 1;
}

void QuestMap::playEpisodeAnimation(int episode) {
    if (episode < 1 || episode > kEpisodeCount) return;
    // For episode 1, previousEpisode is 0, so update skips the trail and goes straight to the
    // reveal.
    radius = angle = 0.0f;
    newEpisode = episode;
    previousEpisode = episode - 1;
    animTime = 0;

    if (auto* button = widget<GuiButton>(this, episodeButton(episode, false).c_str())) {
        newX = button->x;
        newY = button->y;
        releaseSprite(cover);
        // Drawing each non-button child at minus the button's position puts the button's area at
        // the cover's origin.
        cover = createSpriteWithAlpha(button->xs, button->ys, "", 255);
        // What the map shows there without the button: the map picture and the locked plate.
        for (GuiElement* child = lastChild; cover && child; child = child->prev)
            if (!dynamic_cast<GuiButton*>(child)) child->draw(-newX, -newY, cover);
    }
    if (previousEpisode >= 1) {
        if (auto* button = widget<GuiButton>(this, episodeButton(previousEpisode, false).c_str())) {
            previousX = button->x;
            previousY = button->y;
            releaseSprite(previousLook);
            // Only the top of the old button is kept, at least one pixel high, since its bottom
            // band holds the finished caption.
            previousLook = createSpriteWithAlpha(button->xs, std::max(1, button->ys - kCaptionBand), "", 255);
            // Alpha and all: the button's rounded corners stay see-through.
            if (previousLook) previousLook->blitWithAlpha(0, 0, button->images[0]);
        }
        screens::playCentred(episodeSound);
    } else if (ParticleSystem* particles = currentParticleSystem()) {
        particles->burst(newX + kButtonMiddleX, newY + kButtonMiddleY);
    }
}

void ContinueDialog::leave() {
    screens::show("game");
    gameLink().continueQuest();
}

void ContinueDialog::cancelled() {
    // Declining to continue leaves the map up and stops it from asking again.
    if (auto* map = screens::screenNamed<QuestMap>("questmap")) map->arrived = 1;
}

void registerQuestMapScreens() {
    registerScreen("questmap", [] { return static_cast<Dialog*>(new (std::nothrow) QuestMap()); });
    registerScreen("continue", [] { return static_cast<Dialog*>(new (std::nothrow) ContinueDialog()); });
}
