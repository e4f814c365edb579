// The game screen: drawing order, input routing, the HUD, the tutorial popup and the background.
#include "game/gamescreen.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "audio/gsound.h"
#include "audio/soundlibrary.h"
#include "config/fileio.h"
#include "config/ini.h"
#include "fx/particles.h"
#include "game/cheats.h"
#include "game/letterimage.h"
#include "game/levelrules.h"
#include "game/replaystore.h"
#include "gui/helppages.h"
#include "gui/messages.h"
#include "gui/notice.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "platform/video.h"
#include "render/font.h"

namespace {

// buildBackground reads the background picture path from this file's "back" section.
constexpr const char* kLayoutFile = "data\\menu\\game.ini";

// The HUD widgets each mode shows; every other widget of this list is hidden.
struct ModeWidgets {
    int mode;
    // Unused entries are null, and shownInMode skips them.
    const char* shown[5];
};
constexpr ModeWidgets kModeWidgets[] = {
    {MODE_QUEST, {"magic", "mw", "score", "lifes", "timebar"}},
    {MODE_PUZZLE, {"puzzle_plat", "undo", "reset"}},
    {MODE_ACTION, {"score", "timebar", "live_plate"}},
    {MODE_CUBE, {"score", "timebar", "live_plate"}},
};
// updateHud sets the visibility of only these widgets from the mode. Widgets not listed keep the
// visibility the layout gave them.
constexpr const char* kModeDependent[] = {"magic", "mw",          "score", "lifes",     "timebar",
                                          "undo",  "puzzle_plat", "reset", "live_plate"};

// Names compare without letter case. A mode missing from the table gives false, so every listed
// widget is hidden for it.
bool shownInMode(int mode, const char* widget) {
    for (const ModeWidgets& m : kModeWidgets)
        if (m.mode == mode)
            for (const char* name : m.shown)
                if (name && strcasecmp(name, widget) == 0) return true;
    return false;
}

// Per mode: the tutorial texts and the help page the "help" button opens (-1: the first).
struct ModeHelp {
    int mode;
    const char* tutorialFile;
    int helpPage;
};
constexpr ModeHelp kModeHelp[] = {
    {MODE_QUEST, "data\\menu\\tutorial.ini", -1},
    {MODE_PUZZLE, "data\\menu\\tutpuzzle.ini", 3},
    {MODE_ACTION, "data\\menu\\tutorial.ini", 4},
    {MODE_CUBE, "data\\menu\\tutcube.ini", 2},
};

// A mode missing from the table falls back to the first entry, the quest one.
const ModeHelp& helpOf(int mode) {
    for (const ModeHelp& h : kModeHelp)
        if (h.mode == mode) return h;
    return kModeHelp[0];
}

// Where each quest episode's decoration stands on the background.
constexpr ScreenPoint kDecorations[kEpisodeCount] = {{5, 179}, {6, 141}, {6, 210},
                                                     {5, 158}, {8, 178}, {16, 119}};

// The side pictures of a mode: at the background's left (15, 15) and right (635, 15).
struct ModePictures {
    int mode;
    const char* left;
    const char* right;
};
// Quest has only a right picture. Action mode has no entry, so it gets no side pictures.
constexpr ModePictures kModePictures[] = {
    {MODE_PUZZLE, "DATA\\BACK\\puzzle.jpg", "DATA\\BACK\\puzzle_right.jpg"},
    {MODE_CUBE, "DATA\\BACK\\quad.jpg", "DATA\\BACK\\quad_right.jpg"},
    {MODE_QUEST, nullptr, "DATA\\BACK\\adventure_right.jpg"},
};

// Draws the picture into the image when its file exists; the picture, or null.
Sprite* drawIfPresent(Sprite* image, const char* path, int x, int y) {
    // The existence check comes first, so a missing optional picture is never loaded.
    if (!fileExists(path)) return nullptr;
    Sprite* picture = loadSprite(path);
    if (picture && image) image->blit(x, y, picture, OP_ALPHA, 0);
    return picture;
}

// The same for a picture only this level's background shows: one the registry did not hold
// before goes again at once (a quest's backdrops and decorations would otherwise all stay in
// memory, episode after episode).
void drawOnceIfPresent(Sprite* image, const char* path, int x, int y) {
    // The registry is checked before loading, because the load itself would put the picture there.
    const bool held = findSprite(path) != nullptr;
    Sprite* picture = drawIfPresent(image, path, x, y);
    if (picture && !held) releaseSprite(picture);
}

void setNumberText(GuiElement* widget, int32_t n) {
    if (widget) widget->setNumber(n);
}

// The keyboard's wand key: it presses the "magic" box.
constexpr int kWandKey = 'W';

struct ArrowKey {
    int code;
    CursorKey key;
};
constexpr ArrowKey kArrowKeys[] = {{VK_LEFT, CursorKey::Left},
                                   {VK_UP, CursorKey::Up},
                                   {VK_RIGHT, CursorKey::Right},
                                   {VK_DOWN, CursorKey::Down}};

} // namespace

// ---------------------------------------------------------------- tutorial popup

bool TutorialPopup::advance(int dt) {
    // While dismissing, the timer counts down, and false (popup hidden) comes back once it reaches
    // zero or below. Otherwise it counts up to kFadeMs and stays there, and the popup stays
    // visible.
    if (dismissing) {
        timer -= dt;
        return timer > 0;
    }
    if (timer < kFadeMs) timer = std::min(timer + dt, kFadeMs);
    return true;
}

void TutorialPopup::draw(Sprite* target) const {
    if (!target || !image) return;
    // The note stands 58 pixels left of the point and 140 above it, clamped to the screen's top
    // edge.
    const int left = x - 58, top = std::max(y - 140, 0);
    // While fading in or out, only the picture is drawn, with alpha timer/kFadeMs of 255. The
    // timer can pass below zero while dismissing, and the max clamps that to alpha 0. The text
    // shows only once the popup is fully in.
    if (timer < kFadeMs || dismissing) {
        target->blitFaded(left, top, image, std::max(timer, 0) * 255 / kFadeMs, 0);
        return;
    }
    target->blit(left, top, image, OP_ALPHA, 0);
    Font* font = loadFont(STATIC_FONT);
    // Text lines are 16 pixels apart, starting 20 below the picture's top and 45 left of the
    // point.
    for (int line = 0; line < kLines; ++line)
        drawText(target, font, x - 45, top + 20 + 16 * line, lines[line], 0, -1, -1);
}

// ---------------------------------------------------------------- construction

GameScreen::GameScreen()
    : combo(currentParticleSystem()), collector(keeper), tutorial{loadSprite("data\\hint.tga")} {
    // Registering as the effects owner lets tutorial and score calls from the effects reach this
    // screen.
    if (ParticleSystem* effects = currentParticleSystem()) effects->gameScreen = this;
}

GameScreen::~GameScreen() {
    replays.leave();
    if (!gameSaved) saveGame();
    // The owner is cleared only when it is still this screen, so a later registration by another
    // screen survives.
    if (ParticleSystem* effects = currentParticleSystem())
        if (effects->gameScreen == static_cast<EffectsOwner*>(this)) effects->gameScreen = nullptr;
    // The back widget may point at backImage_, so the pointer is cleared before the image is
    // released.
    if (back_ && back_->image == backImage_) back_->image = nullptr;
    releaseSprite(backImage_);
}

// Widgets are looked up only after Dialog::load has built them. A missing one, or one of the wrong
// type for the dynamic_cast, stays null, and every later use checks for null.
void GameScreen::load(const char* file, const char* section) {
    Dialog::load(file, section);
    scoreText_ = find("score");
    livesText_ = find("lifes");
    levelText_ = find("level");
    wandText_ = find("mw");
    timeBar_ = dynamic_cast<GuiProgress*>(find("timebar"));
    magicBox_ = dynamic_cast<GuiCheckBox*>(find("magic"));
    back_ = find("back");
    timeupSound_ = getSoundGroup(SOUND_INI, "timeup");
    bonuslifeSound_ = getSoundGroup(SOUND_INI, "bonuslife");
    view.load(board);
    // Run at once, so the widget visibility matches the mode before the first frame.
    updateHud();
}

void GameScreen::prepareForPlay() {
    // Pictures decode and sounds read their samples on first use; during play that use comes
    // mid-cascade (the combo font alone takes some 9 ms), and memory would grow level by level
    // as new gifts and effects appear.
    view.prepareForPlay();
    combo.prepareForPlay();
    if (ParticleSystem* effects = currentParticleSystem()) effects->prepareForPlay();
    readSoundGroupSamples(timeupSound_);
    readSoundGroupSamples(bonuslifeSound_);
}

GameScreen* gameScreen() {
    ScreenManager* manager = screenManager();
    return manager ? dynamic_cast<GameScreen*>(manager->open("game", 0)) : nullptr;
}

void registerGameScreen() {
    // With nothrow new, a failed allocation gives null instead of throwing.
    registerScreen("game", [] { return static_cast<Dialog*>(new (std::nothrow) GameScreen()); });
}

// ---------------------------------------------------------------- the step and drawing

ScreenResult GameScreen::update(int dt) {
    // The popup pauses the game until it has faded out.
    if (tutorialVisible) {
        // While the popup is visible, nothing else steps: not the caption, the board or the
        // dialog.
        tutorialVisible = tutorial.advance(dt);
        return ScreenResult::Continue;
    }
    // Re-enabled every frame, so the box follows the wand count as it changes during play.
    if (magicBox_) magicBox_->enabled = wandCount != 0 ? 1 : 0;
    combo.updateCombo(dt);
    step(dt);
    if (hudDirty_) rebuildStatic(false);
    return Dialog::update(dt);
}

bool GameScreen::stepEffects(int dt) {
    ParticleSystem* effects = currentParticleSystem();
    // True while any effect object remains or the combo caption still shows, so the level's end
    // waits for both.
    const bool alive = effects && effects->update(dt) == EffectLife::Alive;
    return alive || combo.showing();
}

void GameScreen::drawOverlays(Sprite* target) const {
    // The collector is left out in puzzle mode and shifted in quest mode. Effects draw after it,
    // so particles appear over it.
    if (mode != MODE_PUZZLE) collector.drawCollector(target, mode == MODE_QUEST);
    if (ParticleSystem* effects = currentParticleSystem()) effects->drawAll(target);
}

void GameScreen::draw(int ox, int oy, Sprite* target) {
    if (!target) return;
    // The static cache is built on first need and then serves as the frame's background.
    if (!cache) renderStatic(1);
    if (cache) target->blit(0, 0, cache, 0, 0);
    // A negative fadeTime is the fade-in. The screen is darkened by -fadeTime x 255 / kFadeInMs,
    // so fadeTime = -kFadeInMs is fully dark and 0 is clear. Nothing dynamic draws yet.
    if (fadeTime < 0) {
        if (previousDecoration_)
            target->blit(decorationAt_.x, decorationAt_.y, previousDecoration_, OP_ALPHA, 0);
        if (!resumed && timeBar_) timeBar_->setValue(0);
        target->darkenRect(0, 0, 800, 600, -fadeTime * 255 / kFadeInMs);
        return;
    }
    drawDynamic(ox, oy, target);
    // With the popup, overlays go under the board's dynamic layer and the popup on top, and the
    // combo caption is not drawn.
    if (tutorialVisible) {
        drawOverlays(target);
        board.drawDynamic(target);
        tutorial.draw(target);
        return;
    }
    board.drawDynamic(target);
    // The previous gift shows over the board only while the level loads.
    if (previousDecoration_ && levelLoading)
        target->blit(decorationAt_.x, decorationAt_.y, previousDecoration_, OP_ALPHA, 0);
    drawOverlays(target);
    combo.drawCombo(target);
}

Sprite* GameScreen::renderStatic(int all) {
    Sprite* image = Dialog::renderStatic(all);
    if (cache) board.drawStatic(cache, all);
    // Both dirty flags clear here, since the cache now holds the board and the HUD as they stand.
    board.staticDirty = false;
    hudDirty_ = false;
    return image;
}

// ---------------------------------------------------------------- input

bool GameScreen::boardKey(int code, int32_t lParam) {
    // The kKeyWasDown bit marks a repeat of a held key, so the wand and the pick act only on the
    // first press.
    const bool held = (lParam & kKeyWasDown) != 0;
    switch (code) {
    case kWandKey:
        // The "magic" box pressed as a click presses it.
        if (!held && magicBox_ && magicBox_->keyPress(1)) magicBox_->keyPress(0);
        return true;
    // When the board does not use the key, it is not consumed, and keyDown goes on to open the
    // resume menu.
    case VK_ESCAPE: return board.cursorKey(CursorKey::Drop);
    case VK_RETURN:
    case VK_SPACE:
        // A HUD button the keyboard focused takes the press instead (the dialog's keys).
        if (keyboardFocus()) return false;
        if (!held) board.cursorKey(CursorKey::Pick);
        return true;
    default: break;
    }
    // Arrow keys are always consumed, even when the focus was on a HUD button.
    for (const auto& [key, cursorKey] : kArrowKeys)
        if (code == key) {
            // Back from the HUD's buttons to the board (a button under the pointer keeps its
            // hover).
            if (keyboardFocus()) setFocus(nullptr);
            board.cursorKey(cursorKey);
            return true;
        }
    return false;
}

int GameScreen::keyDown(int code, int32_t lParam) {
    if (!active) return 0;
    if (tutorialVisible) {
        // Any key or click starts the fade-out.
        tutorial.dismissing = true;
        // A key only dismisses the note; a click still reaches the widget under the pointer.
        if (code != VK_LBUTTON && code != VK_RBUTTON) return 0;
        return Dialog::keyDown(code, lParam);
    }
    // Keys the board consumed go no further.
    if (boardKey(code, lParam)) return 0;
    if (code == VK_ESCAPE) {
        rebuildStatic(false);
        openScreen("resumemenu", true);
    }
    // Every key not consumed also reaches the board as a possible mouse button at the pointer, and
    // then the dialog.
    board.mouseButton(code, pointX(lParam), pointY(lParam));
    Dialog::keyDown(code, lParam);
    // Tab took the keyboard to the HUD's buttons: one thing shows the keyboard's place.
    if (keyboardFocus()) board.cursorShown = false;
    return 0;
}

int GameScreen::keyUp(int code, int32_t lParam) {
    if (!active) return 0;
    // The board hears the left release before the dialog does.
    if (code == VK_LBUTTON) board.buttonReleased();
    return Dialog::keyUp(code, lParam);
}

int GameScreen::mouseMove(uint32_t wParam, int32_t lParam) {
    if (!active) return 0;
    mouseX = pointX(lParam);
    mouseY = pointY(lParam);
    board.mouseMove(mouseX, mouseY);
    return Dialog::mouseMove(wParam, lParam);
}

int GameScreen::onChar(int code, int32_t lParam) {
    if (!active) return 0;
    // This screen is the CheatTarget. Each typed character tests the whole cheat table against the
    // key history.
    applyTypedCheats(*this);
    return Dialog::onChar(code, lParam);
}

int GameScreen::onCommand(GuiElement* source) {
    if (!active || !source) return 0;
    const char* command = source->name;
    // Commands are the source widget's name, compared without letter case. Any source, known or
    // not, returns 1.
    if (strcasecmp(command, "menu") == 0) {
        rebuildStatic(false);
        openScreen("resumemenu", true);
    } else if (strcasecmp(command, "help") == 0) {
        rebuildStatic(false);
        openHelpPage(helpOf(mode).helpPage);
    } else if (strcasecmp(command, "undo") == 0) {
        board.undo();
    } else if (strcasecmp(command, "reset") == 0) {
        // resetting_ brackets restartLevel so levelStarted starts no new replay. fadeTime 0 and
        // introShown then skip the fade-in and the intro.
        resetting_ = true;
        restartLevel();
        resetting_ = false;
        fadeTime = 0;
        introShown = true;
    } else if (strcasecmp(command, "magic") == 0 && magicBox_) {
        // With no wands the box is unticked and magic keeps its value. Otherwise magic follows the
        // tick.
        if (wandCount <= 0)
            magicBox_->checked = 0;
        else
            magic = magicBox_->checked != 0;
        setCursor(magic ? 1 : 0);
    }
    return 1;
}

void GameScreen::readTexts() { combo.readCaptions(); }

void GameScreen::onActivate() {
    Dialog::onActivate();
    if (ParticleSystem* effects = currentParticleSystem()) {
        // Clearing scores any gem still in flight first, then the screen becomes the owner again.
        effects->clear();
        effects->gameScreen = this;
    }
    board.hoverCell = -1;
    // Back from the in-game menu or the rules the keyboard plays on the board again.
    if (keyboardFocus()) setFocus(nullptr);
    // A popup left from before (a new game opens the screen again) does not hold the next level.
    tutorialVisible = false;
    // Failure, magic and the wand box start fresh on each activation, and the HUD is refreshed to
    // match.
    failed = false;
    magic = false;
    if (magicBox_) {
        magicBox_->enabled = wandCount != 0 ? 1 : 0;
        magicBox_->checked = 0;
    }
    updateHud();
    // Without the intro shown, music stops, and a new quest level starts with an empty time bar.
    if (!introShown) {
        ::stopMusic();
        if (!resumed && mode == MODE_QUEST && timeBar_) timeBar_->setValue(0);
    }
    rebuildStatic(true);
    // Play runs while the board is the current screen: the desktop keeps its screensaver away.
    if (ScreenManager* manager = screenManager()) manager->setPlayRunning(true);
}

void GameScreen::onDeactivate() {
    // The in-game menu or help opens mid-cascade: the gems in flight score before the menu can
    // save, and before the effects are cleared on the way back.
    if (ParticleSystem* effects = currentParticleSystem())
        if (effects->gameScreen == static_cast<EffectsOwner*>(this)) effects->scoreGemsInFlight();
    setCursor(0);
    if (ScreenManager* manager = screenManager()) manager->setPlayRunning(false);
}

void GameScreen::setCursor(int index) const {
    if (ScreenManager* manager = screenManager()) manager->cursorIndex = index;
}

// ---------------------------------------------------------------- for the pop-ups

GuiProgress* GameScreen::timeBarWidget() const { return mode == MODE_QUEST ? timeBar_ : nullptr; }

// Null unless a level is loading in quest mode.
GuiProgress* GameScreen::loadingTimeBar() const { return levelLoading ? timeBarWidget() : nullptr; }

OwnedSprite GameScreen::makeLetterImage(const char* text) { return ::makeLetterImage(text); }

// ---------------------------------------------------------------- session hooks

void GameScreen::updateHud() {
    for (const char* name : kModeDependent)
        if (GuiElement* widget = find(name)) widget->visible = shownInMode(mode, name) ? 1 : 0;
    // Numbers are written to the widgets, and hudDirty_ makes update rebuild the static cache.
    if (levelText_) levelText_->setText(levelText(mode, level).c_str());
    setNumberText(scoreText_, score);
    setNumberText(livesText_, lives);
    setNumberText(wandText_, wandCount);
    if (magicBox_) {
        magicBox_->enabled = wandCount != 0 ? 1 : 0;
        magicBox_->checked = magic ? 1 : 0;
    }
    if (ScreenManager* manager = screenManager())
        if (manager->current() == this) setCursor(magic ? 1 : 0);
    hudDirty_ = true;
}

void GameScreen::showBar(float value) {
    if (timeBar_) timeBar_->setValue(value);
}

void GameScreen::openScreen(const char* screenName, bool modal) {
    ScreenManager* manager = screenManager();
    if (!manager) return;
    if (modal)
        manager->openModal(screenName);
    else
        manager->open(screenName, 1);
}

bool GameScreen::showTutorial(int x, int y, int type) {
    tutorial.x = x;
    tutorial.y = y;
    // The section is the type number and the keys run str0 to str(kLines - 1), in the mode's
    // tutorial file. The timer restarts at 0 so the popup fades in. The return value is always
    // true.
    const char* file = helpOf(mode).tutorialFile;
    char section[8], key[8];
    std::snprintf(section, sizeof section, "%d", type);
    for (int line = 0; line < TutorialPopup::kLines; ++line) {
        std::snprintf(key, sizeof key, "str%d", line);
        copyGuiText(tutorial.lines[line], sizeof tutorial.lines[line], iniGetString(file, section, key));
    }
    tutorial.timer = 0;
    tutorial.dismissing = false;
    tutorialVisible = true;
    return true;
}

void GameScreen::timeUp() { playSoundGroup(timeupSound_, 10, 10, 10, 10); }

void GameScreen::levelStarted() {
    // A Reset restarts the level without starting a new replay.
    if (!resetting_) replays.levelStarted();
}

void GameScreen::levelEnded(LevelEnd end) { replays.levelEnded(end); }

void GameScreen::highScoreEntered(const char* name, int32_t points) {
    keepReplayForHighScore(replays.lastReplayPath(), name, points);
}

void GameScreen::contentBroken(const char* path) {
    // The notice says "damaged" when the file exists and "missing" when it does not.
    if (ScreenManager* manager = screenManager())
        showNotice(*manager, NoticeKind::LevelUnreadable, path, fileExists(path) ? "damaged" : "missing");
}

void GameScreen::buildBackground() {
    if (!back_) return;
    // The last level's intro is over: a decoration loaded for it alone goes.
    if (previousDecoration_ && previousDecorationLoaded_) releaseSprite(previousDecoration_);
    previousDecoration_ = nullptr;
    previousDecorationLoaded_ = false;
    char path[kGuiTextSize];
    copyGuiText(path, sizeof path, iniGetString(kLayoutFile, "back", "path"));
    Sprite* picture = loadSprite(path);
    // Drawing goes onto a copy, so the registry's shared picture is never changed. If there is no
    // copy, the widget shows the picture itself, and the side pictures and frame are skipped,
    // because drawIfPresent and the frame need an image.
    Sprite* image =
        picture && picture->width > 0 ? createSprite(picture->width, picture->height, "") : nullptr;
    if (image) image->blit(0, 0, picture, 0, 0);
    if (back_->image == backImage_) back_->image = nullptr;
    releaseSprite(backImage_);
    backImage_ = image;
    back_->image = image ? image : picture;

    for (const ModePictures& m : kModePictures)
        if (m.mode == mode) {
            if (m.left) drawIfPresent(image, m.left, 15, 15);
            drawIfPresent(image, m.right, 635, 15);
        }
    // Decorations are only for quest mode. An episode of 0 skips them, and episode n uses
    // kDecorations[n - 1].
    const int episode = mode == MODE_QUEST ? episodeOfLevel(level) : 0;
    if (episode > 0) {
        const int place = placeInEpisode(level);
        decorationAt_ = kDecorations[episode - 1];
        std::snprintf(path, sizeof path, "data\\BACK\\back%d.jpg", episode);
        drawOnceIfPresent(image, path, 15, 15);
        std::snprintf(path, sizeof path, "data\\BACK\\%d\\gift%dshadow.tga", episode, episode);
        drawOnceIfPresent(image, path, decorationAt_.x, decorationAt_.y);
        // The current place's gift: episode 2, place 3 gives data\BACK\2\gift02.jpg. The "0" is
        // literal text.
        std::snprintf(path, sizeof path, "data\\BACK\\%d\\gift0%d.jpg", episode, place - 1);
        drawOnceIfPresent(image, path, decorationAt_.x, decorationAt_.y);
        std::snprintf(path, sizeof path, "data\\BACK\\%d\\gift0%d.jpg", episode, place - 2);
        // The gift before it (place - 2) is kept only while the level loads, and draw shows it
        // over the board. previousDecorationLoaded_ records whether this load added it to the
        // registry, so the next build releases it.
        if (place > 1 && levelLoading && fileExists(path)) {
            previousDecorationLoaded_ = findSprite(path) == nullptr;
            previousDecoration_ = loadSprite(path);
        }
    }
    // The board frame is drawn last, over the decorations.
    if (image) board.drawFrame(image);
}

// ---------------------------------------------------------------- board presentation

void GameScreen::playSound(BoardSound sound, int lx, int ly, int sx, int sy) {
    view.playSound(sound, lx, ly, sx, sy);
}

void GameScreen::stopMusic() { ::stopMusic(); }

// Each effect hook forwards to the current system and does nothing without one.
void GameScreen::flyCell(int x, int y, int piece, int rx, int ry) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->flyCell(x, y, piece, rx, ry);
}
void GameScreen::splash(int x, int y, int colour) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->splash(x, y, colour);
}
void GameScreen::chunks(int x, int y, int light) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->chunks(x, y, light);
}
void GameScreen::burst(int x, int y) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->burst(x, y);
}
void GameScreen::glow(int x, int y, int colour) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->glow(x, y, colour);
}
void GameScreen::sparkRing(int x, int y) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->sparkRing(x, y);
}
void GameScreen::addScoreText(int x, int y, int points) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->addScoreText(x, y, points);
}
void GameScreen::flashTimeBar() {
    if (ParticleSystem* effects = currentParticleSystem()) effects->flashTimeBar();
}

void GameScreen::collectGem(int x, int y, int kind) {
    // With no system, the session's own collectGem runs, so the gem still counts.
    if (ParticleSystem* effects = currentParticleSystem())
        effects->collectGem(x, y, kind);
    else
        GameSession::collectGem(x, y, kind);
}

void GameScreen::scoreChanged(int newScore) {
    setNumberText(scoreText_, newScore);
    hudDirty_ = true;
}

void GameScreen::bonusLife() {
    playSoundGroup(bonuslifeSound_, 10, 10, 10, 10);
    setNumberText(livesText_, lives);
    // The static cache is rebuilt straight away, so the new life count shows.
    rebuildStatic(false);
}

bool GameScreen::openNoMovesScreen() {
    ScreenManager* manager = screenManager();
    // Opened without taking the focus: the game stays current and draws it over the board.
    noMoves_ = manager ? manager->open("nomovespuzzle", 0) : nullptr;
    // The no-moves screen does not become current, so it is activated here and then updated and
    // drawn by this screen.
    if (noMoves_) noMoves_->onActivate();
    return noMoves_ != nullptr;
}

void GameScreen::updateNoMovesScreen(int dt) {
    if (noMoves_) noMoves_->update(dt);
}

void GameScreen::drawNoMovesScreen(Sprite* target) {
    if (noMoves_) noMoves_->draw(0, 0, target);
}
