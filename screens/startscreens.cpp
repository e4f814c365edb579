/*
 * The splash counts its update steps, darkens over steps 101 to 150, then calls loadScreens.
 * loadScreens makes the start screen current and opens the other screens in stages, drawing and
 * presenting a frame after each. That keeps the loading bar moving while the work runs inside one
 * update. The start screen's "start" button then opens the main menu.
 */
#include "screens/startscreens.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "audio/gsound.h"
#include "fx/particles.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "render/graph.h"
#include "render/sprite.h"

namespace {

// What loadScreens does between two pictures: the screens to open (activate 1 makes one
// current for its activation run), and the bar's value shown afterwards.
struct LoadStage {
    // Unused slots are null, which ends the loop over a stage.
    const char* screens[8];
    int activate[8];
    float progress;
};

// "logo" is reopened with 1 after the other screens of a stage, so the start screen is current
// again when the frame is drawn.
constexpr LoadStage kStages[] = {
    {{"game", "logo"}, {0, 1}, 0.3f},
    {{"timeup", "levelcomplete", "logo"}, {0, 0, 1}, 0.6f},
    {{"editname", "options", "profilemenu", "logo", "readyintro", "levelcomplete", "logo"},
     {1, 0, 1, 1, 0, 0, 1},
     0.8f},
};

void showLoadingPicture() {
    if (ScreenManager* manager = screenManager()) manager->draw(0, 0, BackBuffer);
    present();
}

GuiElement* findOnCurrent(const char* name) {
    ScreenManager* manager = screenManager();
    Dialog* screen = manager ? manager->current() : nullptr;
    return screen ? screen->find(name) : nullptr;
}

void setStartVisible(int visible) {
    if (GuiElement* start = findOnCurrent("start")) start->visible = static_cast<int16_t>(visible);
}

} // namespace

ScreenResult SplashScreen::update(int dt) {
    // Loading starts on the first call that finds steps at 151, which is the call after the 151st.
    if (steps > kLastStep) {
        loadScreens();
        return ScreenResult::Continue;
    }
    ++steps;
    if (ParticleSystem* particles = currentParticleSystem()) particles->update(dt);
    return Dialog::update(dt);
}

void SplashScreen::draw(int ox, int oy, Sprite* target) {
    Dialog::draw(ox, oy, target);
    if (ParticleSystem* particles = currentParticleSystem(); particles && target) particles->drawAll(target);
    if (steps > kFadeStart && target) {
        // Step 125 gives (125 - 100) x 255 / 50 = 127; after step 150 the whole 800 x 600 screen
        // is black.
        const int amount = steps <= kLastStep ? (steps - kFadeStart) * 255 / (kLastStep - kFadeStart) : 255;
        target->darkenRect(0, 0, 800, 600, amount);
    }
}

void SplashScreen::onDeactivate() {
    // Whatever the splash's delayed widgets set off ends with it, not over the next screen.
    if (ParticleSystem* particles = currentParticleSystem()) particles->clear();
}

int StartScreen::onCommand(GuiElement* source) {
    if (source && strcasecmp(source->name, "start") == 0)
        if (ScreenManager* manager = screenManager()) manager->open("mainmenu", 1);
    return 0;
}

void StartScreen::onActivate() {
    Dialog::onActivate();
    switchMusic(MUSIC_MENU);
}

void loadScreens() {
    ScreenManager* manager = screenManager();
    if (!manager) return;
    manager->open("logo", 1);
    // The bar belongs to the start screen, which stays one object all along.
    auto* bar = dynamic_cast<GuiProgress*>(findOnCurrent("loading"));
    auto setProgress = [bar](float value) {
        if (bar) bar->setValue(value);
        showLoadingPicture();
    };
    setStartVisible(0);
    setProgress(0.0f);
    for (const LoadStage& stage : kStages) {
        for (int i = 0; i < 8 && stage.screens[i]; ++i) manager->open(stage.screens[i], stage.activate[i]);
        setProgress(stage.progress);
    }
    // The main menu is opened activated, then "logo" again, so the start screen is current in the
    // last frame, now with "start" shown.
    manager->open("mainmenu", 1);
    manager->open("logo", 1);
    setStartVisible(1);
    audioRestoreEffectsVolume();
    setProgress(0.8f);
}

void registerStartScreens() {
    registerScreen("splash", [] { return static_cast<Dialog*>(new (std::nothrow) SplashScreen()); });
    registerScreen("logo", [] { return static_cast<Dialog*>(new (std::nothrow) StartScreen()); });
}
