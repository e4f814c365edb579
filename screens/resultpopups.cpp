// The result pop-ups' shared motion and ways out, the "no moves" notice, the won-game screens and
// the registration of the whole family.
#include "screens/resultpopups.h"

#include <algorithm>
#include <new>

#include "audio/soundlibrary.h"
#include "config/ini.h"
#include "fx/particles.h"
#include "game/letterimage.h"
#include "gui/screenmanager.h"
#include "render/font.h"
#include "screens/levelcomplete.h"
#include "screens/mainmenu.h"
#include "screens/questmap.h"
#include "screens/screenhelpers.h"
#include "screens/timeup.h"

namespace {

// The language file whose [game] section gameText reads.
constexpr const char* kTexts = "data\\language.ini";
// The font NoMovesNotice::load gives its texts after the layout is loaded.
constexpr const char* kDarkFont = "DATA\\fonts\\font_dark.tga";

} // namespace

namespace popups {

// The speed, in pixels per 20 ms, is (panelY - 3) / -6 held between 0.01 and 35: it stays 35 above
// y = -207, and past 3 it keeps creeping on at 0.01. Example: panelY -60 and dt 20 give speed 63 /
// 6 = 10.5, so the result is -60 + 20 x 10.5 x 0.05 = -49.5.
float slidePanel(float panelY, int dt) {
    const float speed = std::clamp((panelY - 3.0f) * -0.16666667f, 0.01f, 35.0f);
    return panelY + static_cast<float>(dt) * speed * 0.05f;
}

// Not clamped: 250 ms gives 127, and 500 ms gives 255.
int fadeAmount(int32_t fadeTimer) { return fadeTimer * 255 / kFadeMs; }

void gameText(const char* key, char* out, int size) {
    copyGuiText(out, size, iniGetString(kTexts, "game", key));
}

void playCentred(SoundGroup* group) { playSoundGroup(group, 10, 10, 10, 10); }

void stepParticles(int dt) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->update(dt);
}

void drawParticles(Sprite* target) {
    if (ParticleSystem* effects = currentParticleSystem()) effects->drawAll(target);
}

void drawScaledWord(Sprite* target, Sprite* word, float width, int cx, int cy) {
    // The height below divides by the word's width, so a zero-wide word is not drawn.
    if (!target || !word || word->width <= 0) return;
    const int w = fx::nearest(width);
    const int h = fx::nearest(width * static_cast<float>(word->height) / static_cast<float>(word->width));
    // The rounded size can be zero, for example while a growing word is still under half a pixel
    // wide. A 200 x 50 word at width 100 is drawn 100 x 25 from (cx - 50, cy - 12).
    if (w <= 0 || h <= 0) return;
    target->blitScaled(cx - w / 2, cy - h / 2, w, h, word, 0, 0, word->width, word->height, OP_ALPHA, 0);
}

void openMainMenu(bool fadeIn, bool showHighScores) {
    // The menu is fetched without being shown, so its fade clock and high-score flag are set
    // before show makes it current.
    auto* menu = screens::screenNamed<MainMenu>("mainmenu");
    if (menu && fadeIn) menu->time = -MainMenu::kFadeMs;
    if (menu && showHighScores) menu->showHighScores = 1;
    screens::show("mainmenu");
}

void openQuestMapForEpisode(int episode) {
    auto* map = screens::show<QuestMap>("questmap");
    if (!map) return;
    // Marked settled so the map asks no "continue" question; the animation then starts on the map
    // already shown.
    map->arrived = 1;
    map->playEpisodeAnimation(episode);
}

} // namespace popups

// ---------------------------------------------------------------- "nomovespuzzle"

void NoMovesNotice::load(const char* file, const char* section) {
    Dialog::load(file, section);
    font = loadFont(kDarkFont);
}

void NoMovesNotice::readTexts() {
    char text[kGuiTextSize];
    popups::gameText("nomoves", text, sizeof text);
    word = makeLetterImage(text);
}

void NoMovesNotice::draw(int ox, int oy, Sprite* target) {
    Dialog::draw(ox, oy, target);
    if (target && word)
        target->blit(kWordX - word->width / 2, kWordY - word->height / 2, word.get(), OP_ALPHA, 0);
}

// ---------------------------------------------------------------- "winquest", "winpuzzle"

void WinScreen::onActivate() {
    Dialog::onActivate();
    // Each activation sets off a fresh burst of confetti.
    if (ParticleSystem* effects = currentParticleSystem()) effects->confetti();
}

ScreenResult WinScreen::update(int dt) {
    popups::stepParticles(dt);
    return Dialog::update(dt);
}

void WinScreen::draw(int ox, int oy, Sprite* target) {
    Dialog::draw(ox, oy, target);
    popups::drawParticles(target);
}

int WinScreen::keyDown(int, int32_t) {
    // Any key leaves, and quest_ decides whether the high-score table opens after the fade.
    // Returning 1 without calling Dialog::keyDown keeps the key from the widgets.
    popups::openMainMenu(true, quest_);
    return 1;
}

// ---------------------------------------------------------------- registration

void registerResultPopups() {
    // Each factory uses nothrow new, so a failed allocation hands the registry null instead of
    // throwing. One class serves two names where the constructor's flag tells them apart: timeup
    // and gameover, winquest and winpuzzle.
    registerScreen("levelcomplete", [] { return static_cast<Dialog*>(new (std::nothrow) LevelComplete()); });
    registerScreen("puzzlesolved", [] { return static_cast<Dialog*>(new (std::nothrow) PuzzleSolved()); });
    registerScreen("timeup", [] { return static_cast<Dialog*>(new (std::nothrow) TimeUpPopup(false)); });
    registerScreen("gameover", [] { return static_cast<Dialog*>(new (std::nothrow) TimeUpPopup(true)); });
    registerScreen("nomovespuzzle", [] { return static_cast<Dialog*>(new (std::nothrow) NoMovesNotice()); });
    registerScreen("winquest", [] { return static_cast<Dialog*>(new (std::nothrow) WinScreen(true)); });
    registerScreen("winpuzzle", [] { return static_cast<Dialog*>(new (std::nothrow) WinScreen(false)); });
}
