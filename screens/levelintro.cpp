// The level intro: phases, timings and the hand-over to play.
#include "screens/levelintro.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "config/ini.h"
#include "core/gamerandom.h"
#include "core/playerdata.h"
#include "fx/particles.h"
#include "game/gamescreen.h"
#include "game/letterimage.h"
#include "game/levelrules.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"

namespace {

constexpr const char* kTexts = "data\\language.ini";

// The quest levels that bring in a new element, and the tip that explains it.
struct LevelTip {
    int level;
    const char* tip;
};
constexpr LevelTip kTips[] = {{1, "tiptile_dlg"},      {3, "tipscore_dlg"},   {4, "tipwand_dlg"},
                              {8, "tipraduga_dlg"},    {11, "tipdouble_dlg"}, {18, "tiplocked_dlg"},
                              {22, "tipteleport_dlg"}, {33, "tipbad_dlg"}};

// Degrees of the 256-step tables per radian.
constexpr float kTableStepsPerRadian = 40.743698f;

// Both helpers do nothing when no particle system is current, so the intro still runs without
// effects.
void stepParticles(int dt) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->update(dt);
}

void drawParticles(Sprite* target) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->drawAll(target);
}

} // namespace

// The time becomes a fraction e of kGoMs. Up to 0.8 (320 ms) the scale grows linearly to 1.15,
// then falls linearly to exactly 1 at 400 ms and stays there. At 200 ms, e is 0.5 and the scale
// 0.71875.
float LevelIntro::goScale(int timeMs) {
    const float e = static_cast<float>(timeMs) / kGoMs;
    if (e > 1) return 1;
    if (e <= 0) return 0;
    if (e <= 0.8f) return e * 1.4375f;
    return 1.7499999f - e * 0.74999994f;
}

// d rises from 0 at 300 ms to 255 at 1350 ms and falls back to 17 by 2250 ms. It is negative
// (opacity above 255) until 2314 ms, then climbs to 255 at 2699 ms. So the decoration fades out,
// returns and fades out again. At 825 ms, d is 127 and the result 128.
int LevelIntro::decorationOpacity(int t) {
    int d;
    if (t < 300)
        d = 0;
    else if (t < 1350)
        d = (t - 300) * 255 / 1050;
    else if (t < 2250)
        d = (1350 - t) * 255 / 964 + 255;
    else
        d = (t - 2314) * 255 / 385;
    return 255 - d;
}

// A linear search over kTips; the first exact match wins.
const char* LevelIntro::tipOfLevel(int questLevel) {
    for (const LevelTip& t : kTips)
        if (t.level == questLevel) return t.tip;
    return nullptr;
}

// snprintf cuts the title to `size` bytes.
void LevelIntro::titleOf(char* out, int size, const char* word, bool quest, int questLevel) {
    if (quest)
        std::snprintf(out, static_cast<size_t>(size), "%s %s", word, questLevelName(questLevel).c_str());
    else
        std::snprintf(out, static_cast<size_t>(size), "%s %d", word, questLevel);
}

// The three [main] values are read from the layout file's own [main], whatever the section. "go"
// is made a picture once here; its size later sets the scaled draw.
void LevelIntro::load(const char* file, const char* section) {
    Dialog::load(file, section);
    xCenter = iniGetInt(file, "main", "x_center");
    yCenter = iniGetInt(file, "main", "y_center");
    timeRelax = iniGetInt(file, "main", "time_relax");
    copyGuiText(levelWord, sizeof levelWord, iniGetString(kTexts, "game", "level"));
    char go[64];
    copyGuiText(go, sizeof go, iniGetString(kTexts, "game", "go"));
    goWord = makeLetterImage(go);
    popSound = getSoundGroup(SOUND_INI, "intropop2");
    presentSound = getSoundGroup(SOUND_INI, "new_frame_present");
}

// Every phase flag, the clock and the orbit are reset, then the first phase is chosen from the
// game screen. Without one the intro waits on the title, level 1, non-quest.
void LevelIntro::onActivate() {
    Dialog::onActivate();
    time = 0;
    goWidth = goHeight = 0;
    relax = timeRelax;
    waiting = true;
    goPhase = presenting = burstDone = false;
    orbitRadius = 20;
    orbitAngle = 0;
    GameScreen* game = gameScreen();
    level = game ? game->level : 1;
    notQuest = !game || game->mode != MODE_QUEST;
    char text[96];
    titleOf(text, sizeof text, levelWord, !notQuest, level);
    title = WordEffect(text, 196 - 20 * (notQuest ? 1 : 0), 300, kTitleHoldMs);
    decoration = game ? game->previousDecoration() : nullptr;
    if (game) {
        decorationX = game->decorationPosition().x;
        decorationY = game->decorationPosition().y;
    }
    // A bar to refill skips the waiting and starts the clock at kPresentMs, where the refill
    // begins. A decoration then sets it back to 0, so the presentation runs first and the refill
    // carries straight on past 2700 ms.
    refillBar = game ? game->loadingTimeBar() : nullptr;
    if (refillBar) {
        waiting = false;
        time = kPresentMs;
    }
    if (decoration) {
        playSoundGroup(presentSound, 10, 10, 10, 10);
        presenting = true;
        time = 0;
    }
    if (game) game->levelLoading = false;
}

void LevelIntro::stepPresentation(int dt) {
    // The angle maps to a step of the 256-entry tables, masked so it wraps: 0.15 rad gives step 6.
    // The angle advances 0.15 a call, not by dt.
    const int index = static_cast<int>(std::lround(orbitAngle * kTableStepsPerRadian)) & 255;
    const int cx = decorationX + decoration->width / 2, cy = decorationY + decoration->height / 2;
    const int px = fx::nearest(static_cast<float>(cx) + cosTable[index] * orbitRadius);
    const int py = fx::nearest(static_cast<float>(cy) + sinTable[index] * orbitRadius) - 20;
    // From 20, the radius reaches about 98 pixels at 1300 ms, then shrinks twice as fast.
    orbitRadius += time <= kOrbitGrowsUntilMs ? dt * 0.06f : -dt * 0.12f;
    orbitAngle += 0.15f;
    ParticleSystem* effects = currentParticleSystem();
    // Sparkles until 2300 ms, then one burst at the centre, which burstDone keeps single.
    if (time <= kSparklesUntilMs) {
        if (effects) effects->sparkle(px, py);
    } else if (!burstDone) {
        burstDone = true;
        if (effects) effects->burst(cx, cy);
    }
    if (time > kPresentMs) presenting = false;
}

ScreenResult LevelIntro::update(int dt) {
    stepParticles(dt);
    time += dt;
    // Checked before any phase step, so the level starts on the update after the pause has gone
    // below zero.
    if (goPhase && relax < 0) {
        closeModal();
        startLevel();
        return ScreenResult::Continue;
    }
    if (presenting) {
        stepPresentation(dt);
    } else if (!waiting) {
        // The refill runs at double speed.
        time += dt;
        // With dt added twice, the refill from 2700 to 3700 ms takes about 500 ms; the title then
        // starts from time 0.
        if (time > kRefillEndMs) {
            time = 0;
            waiting = true;
        }
    } else if (!goPhase) {
        title.update(dt);
        if (title.finished()) {
            goPhase = true;
            time = 0;
        }
    } else if (time > kGoMs) {
        // The time_relax pause counts down only once "go" has fully grown.
        relax -= dt;
    } else {
        // The pop plays on an update whose clock falls in 300 to 319 ms.
        if (time >= 300 && time < 320) playSoundGroup(popSound, 10, 10, 10, 10);
        const float scale = goScale(time);
        goWidth = goWord ? goWord->width * scale : 0;
        goHeight = goWord ? goWord->height * scale : 0;
    }
    return ScreenResult::Continue;
}

void LevelIntro::draw(int ox, int oy, Sprite* target) {
    Dialog::draw(ox, oy, target);
    if (!target) return;
    if (!waiting && refillBar) {
        // The bar fills from 0 at 2700 ms to 1 at 3700 ms of the clock.
        refillBar->setValue(time > kPresentMs ? (time - kPresentMs) * 0.001f : 0.0f);
        refillBar->draw(0, 0, target);
    }
    if (presenting) {
        target->blitFaded(decorationX, decorationY, decoration, decorationOpacity(time), 0);
    } else if (!goPhase) {
        title.draw(target);
    } else if (goWord) {
        const int w = static_cast<int>(std::lround(goWidth)), h = static_cast<int>(std::lround(goHeight));
        // Outside quest mode "go" stands 24 pixels left, as the title stands 20 left.
        const int cx = xCenter - (notQuest ? 24 : 0);
        target->blitScaled(cx - w / 2, yCenter - h / 2, w, h, goWord.get(), 0, 0, goWord->width,
                           goWord->height, OP_ALPHA, 0);
    }
    drawParticles(target);
}

int LevelIntro::keyDown(int code, int32_t lParam) {
    // Enter and Space (a pad's A) move the intro on as the left button does; a held key
    // counts once.
    const bool keyClick = (code == VK_RETURN || code == VK_SPACE) && !(lParam & kKeyWasDown);
    // 1 is returned whether the press was used or not. During the presentation no press moves the
    // intro on.
    if ((code != VK_LBUTTON && !keyClick) || presenting) return 1;
    // The first press jumps to "go", skipping the title. The second starts play at once, without
    // the pause.
    if (!goPhase) {
        goPhase = true;
        return 1;
    }
    closeModal();
    startLevel();
    return 1;
}

void LevelIntro::startLevel() {
    GameScreen* game = gameScreen();
    if (!game) return;
    if (refillBar)
        refillBar->setValue(1.0f);
    else
        game->updateBars();
    game->rebuildStatic(true);
    switchMusic(MUSIC_GAME);
    const char* tip = tipOfLevel(level);
    // The tip opens only with tips on, a listed level, and a decoration or a bar to refill.
    if (currentPlayer().tipsEnabled && (decoration || refillBar) && tip)
        if (ScreenManager* manager = screenManager()) manager->openModal(tip);
}

void registerLevelIntro() {
    registerScreen("readyintro", [] { return static_cast<Dialog*>(new (std::nothrow) LevelIntro()); });
}
