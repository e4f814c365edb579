// The result of a won level, over the frozen game: "levelcomplete" (the title popping in, the time
// bonus counted up while the time bar drains, the bonus flying down into the score, then the panel
// with "next" and "mainmenu") and "puzzlesolved" (the title, then any key). The rules of the level
// end are the game session's; these screens show them and choose what follows.
#pragma once
#include <cstdint>

#include "gui/element.h"
#include "render/sprite.h"
#include "screens/wordeffect.h"

class GuiProgress;
struct SoundGroup;

class LevelComplete : public Dialog {
public:
    static constexpr int kTitleX = 40, kTitleY = 300, kTitleHoldMs = 1500;
    // Counting starts here and adds this much a step.
    static constexpr int32_t kCountStart = 500, kCountStep = 250;
    static constexpr int32_t kNumberDelayMs = 750;
    // The "bonus" word grows at 1.6 px/ms and shrinks at 2.6 px/ms about this point.
    static constexpr int kWordX = 400, kWordY = 280;
    // The counted digits: the last one ends at x 540, each 40 pixels left of the next, top y 310.
    static constexpr int kDigitsRight = 540, kDigitAdvance = 40, kDigitsTop = 310;
    // The flying number gives way to the panel below this line.
    static constexpr float kNumberLandY = 590.0f;

    // One step of the count: the new figure, and whether the tick sounds (at the steps whose
    // clock, mod 80, is below 20).
    struct Count {
        int32_t counted;
        bool tick;
    };
    static Count countStep(int32_t counted, int32_t bonus, int32_t clock);
    // The play time as "m : ss".
    static void formatTime(int32_t seconds, char* out, int size);
    // The left end of the counted digits of a figure.
    static int digitsLeft(int32_t figure);

    // The layout, then the digit pictures and the sounds.
    void load(const char* file, const char* section) override;
    // The title and the "bonus" word.
    void readTexts() override;
    // Ends the level in the game session (bonus into the score, the level raised, saved) and
    // shows its figures.
    void onActivate() override;
    ScreenResult update(int dt) override;
    void draw(int ox, int oy, Sprite* target) override;
    // Only once the panel has come to rest; the keys' focus and presses wait as long.
    int mouseMove(uint32_t wParam, int32_t lParam) override;
    int keyDown(int code, int32_t lParam) override;
    // "next" and "mainmenu", once the panel is up.
    int onCommand(GuiElement* source) override;

    Sprite* digits[10] = {};
    WordEffect title;
    OwnedSprite bonusWord;
    OwnedSprite bonusNumber;
    float numberWidth = 0, numberX = 0, numberY = 0;
    float bonusWordWidth = 0;
    int32_t bonusRate = 0;
    int32_t counted = kCountStart;
    int32_t bonus = 0;
    int32_t fadeTimer = 0;
    float panelY = -1000.0f;
    bool nextChosen = false, menuChosen = false;
    bool panelActive = false;
    bool counting = false, numberFlying = false;
    bool notQuest = false;
    GuiProgress* timeBar = nullptr;
    int32_t numberDelay = kNumberDelayMs;
    SoundGroup* completeSound = nullptr;
    SoundGroup* popSound = nullptr;
    SoundGroup* tickSound = nullptr;

private:
    void leave();
    void stepFlying(int dt);
    void stepCounting(int dt);
    void landNumber();
    void drawBonusWord(Sprite* target) const;

    char titleText_[64] = {};
};

// "puzzlesolved": the title stays up; from 1500 ms on any key or button goes to the next puzzle.
class PuzzleSolved : public Dialog {
public:
    static constexpr int kTitleX = 120, kTitleY = 300;
    static constexpr int32_t kWaitMs = 1500;
    // Where the middle of the "pressanykey" line stands.
    static constexpr int kPromptX = 400, kPromptY = 500;

    void load(const char* file, const char* section) override;
    // The title and the "pressanykey" prompt.
    void readTexts() override;
    // The level raised and saved in the game session; the title pops in again.
    void onActivate() override;
    ScreenResult update(int dt) override;
    void draw(int ox, int oy, Sprite* target) override;
    int keyDown(int code, int32_t lParam) override;

    WordEffect title;
    bool pressAnyKey = false;
    bool nextChosen = false;
    int32_t fadeTimer = 0;
    char prompt[kGuiTextSize] = {};
    SoundGroup* completeSound = nullptr;

private:
    char titleText_[64] = {};
};
