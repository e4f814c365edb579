// The level intro "readyintro", the game's own start of every level, opened over the game screen:
// the previous quest decoration presented with an orbiting sparkle and a burst, the time bar
// refilled, the level's title popping in, then "go", a short pause, and play (with the level's
// tip when tips are on). A click (or Enter) skips to "go"; a second one starts the level.
#pragma once
#include <cstdint>

#include "gui/element.h"
#include "render/sprite.h"
#include "screens/wordeffect.h"

class GuiProgress;
class GameScreen;
struct SoundGroup;

class LevelIntro : public Dialog {
public:
    // The presentation of the previous decoration, and the time bar's refill after it.
    static constexpr int kPresentMs = 2700;
    static constexpr int kSparklesUntilMs = 2300;
    static constexpr int kOrbitGrowsUntilMs = 1300;
    static constexpr int kRefillEndMs = 3700;
    // "go" grows over this time and then stays; its pop sound plays 300 ms in.
    static constexpr int kGoMs = 400;
    static constexpr int kTitleHoldMs = 1100;

    // The layout, then [main] "x_center", "y_center" and "time_relax".
    void load(const char* file, const char* section) override;
    void onActivate() override;
    ScreenResult update(int dt) override;
    void draw(int ox, int oy, Sprite* target) override;
    // Only the left button (or Enter, Space) counts: nothing while presenting, "go" before it,
    // play in it.
    int keyDown(int code, int32_t lParam) override;

    // Size of "go" at a time of its phase, 0 ... 1.15 of the picture.
    static float goScale(int timeMs);
    // Opacity of the presented decoration at a time of the presentation (above 255: opaque).
    static int decorationOpacity(int timeMs);
    // The tip pop-up a quest level opens when tips are on; null for the other levels.
    static const char* tipOfLevel(int level);
    // The title of a level: "Level 2-3" in quest mode, "Level 12" in the others.
    static void titleOf(char* out, int size, const char* levelWord, bool quest, int level);

    int32_t xCenter = 400, yCenter = 300, timeRelax = 0;
    int32_t relax = 0;
    float goWidth = 0, goHeight = 0;
    bool goPhase = false;
    bool presenting = false;
    bool waiting = true;
    bool burstDone = false;
    bool notQuest = false;
    int32_t level = 1;
    float orbitRadius = 20, orbitAngle = 0;
    Sprite* decoration = nullptr;
    int32_t decorationX = 0, decorationY = 0;
    GuiProgress* refillBar = nullptr;
    WordEffect title;
    OwnedSprite goWord;
    char levelWord[64] = {};
    SoundGroup* popSound = nullptr;
    SoundGroup* presentSound = nullptr;

private:
    void startLevel();
    void stepPresentation(int dt);
};

// Enters "readyintro" in the screen manager's registry.
void registerLevelIntro();
