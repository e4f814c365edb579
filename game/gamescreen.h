// The screen "game": the view and the input over a GameSession. It builds each level's
// background, keeps the static layer (background, HUD widgets, resting board), draws the moving
// gifts, the diamond collector, the effects, the combo caption and the tutorial popup, fades a
// level in, routes the pointer and keys to the board, and opens the in-game menu and help.
//
// What the pop-ups and menus use (the spellings stay): the session's state `level`,
// `maxQuestLevel`, `score`, `levelPoints`, `gems`, `lives`, `wandCount`, `mode`, `levelLoading`;
// its operations `startQuest`, `continueQuest`, `startPuzzle`, `startAction`, `startCube`,
// `restartLevel`, `nextLevel`, `completeLevel`, `solvePuzzle`, `loseLife`, `gameOver`,
// `timeUsed`, `timeBonus`, `timeLimit`, `addScore`, `updateBars`, `saveGame`; and from this
// screen `timeBarWidget`, `loadingTimeBar`, `previousDecoration`, `decorationPosition`,
// `makeLetterImage`, `rebuildStatic`. Find the screen with gameScreen().
#pragma once
#include <cstdint>

#include "board/boardview.h"
#include "game/combocaption.h"
#include "game/diamondcollector.h"
#include "game/gamesession.h"
#include "game/replaycapture.h"
#include "gui/element.h"
#include "render/sprite.h"

class GuiProgress;
class GuiCheckBox;
struct SoundGroup;

struct ScreenPoint {
    int x = 0, y = 0;
};

// The tutorial text over the board: a note picture with five lines, fading in over 120 ms and
// out again when the player dismisses it.
struct TutorialPopup {
    static constexpr int kLines = 5;
    static constexpr int kFadeMs = 120;

    Sprite* image = nullptr;
    int x = 400, y = 300;
    char lines[kLines][256] = {};
    int32_t timer = 0;
    bool dismissing = false;

    // False once it has faded out after a dismissal.
    bool advance(int dt);
    void draw(Sprite* target) const;
};

class GameScreen : public Dialog, public GameSession {
public:
    GameScreen();
    ~GameScreen() override;

    // --- The screen.
    // The layout, then the HUD widgets the code drives and the sounds.
    void load(const char* file, const char* section) override;
    void draw(int ox, int oy, Sprite* target) override;
    ScreenResult update(int dt) override;
    int keyDown(int code, int32_t lParam) override;
    int keyUp(int code, int32_t lParam) override;
    int onChar(int code, int32_t lParam) override;
    int mouseMove(uint32_t wParam, int32_t lParam) override;
    // Only while play is active: "menu", "help", "undo", "reset", "magic".
    int onCommand(GuiElement* source) override;
    void onActivate() override;
    // The combo captions.
    void readTexts() override;
    void onDeactivate() override;
    // The widgets, then the board's cells and resting gifts.
    Sprite* renderStatic(int all) override;

    // --- For the pop-ups.
    // The time bar in quest mode, none otherwise.
    GuiProgress* timeBarWidget() const;
    // The quest time bar while a level is loading (the intro refills it), none otherwise.
    GuiProgress* loadingTimeBar() const;
    // The previous quest level's decoration while a new level of its episode loads, and where
    // it stands on the background.
    Sprite* previousDecoration() const { return mode == MODE_QUEST ? previousDecoration_ : nullptr; }
    ScreenPoint decorationPosition() const { return decorationAt_; }
    static OwnedSprite makeLetterImage(const char* text);

    // --- Session hooks.
    void rebuildStatic(bool all) override { renderStatic(all ? 1 : 0); }
    // The "back" picture of the level: the mode's pictures, the quest episode's background and
    // decorations, the board's border.
    void buildBackground() override;
    void updateHud() override;
    void showBar(float value) override;
    void openScreen(const char* screenName, bool modal) override;
    bool stepEffects(int dt) override;
    bool showTutorial(int x, int y, int type) override;
    void hideCombo() override { combo.hideCombo(); }
    void prepareForPlay() override;
    void timeUp() override;
    void contentBroken(const char* path) override;
    void levelStarted() override;
    void levelEnded(LevelEnd end) override;
    // The replay of the level that ended the game stays with the entry.
    void highScoreEntered(const char* name, int32_t points) override;

    // --- Board presentation.
    void playSound(BoardSound sound, int lx, int ly, int sx, int sy) override;
    void playBirthSound() override { view.playBirthSound(); }
    void stopMusic() override;
    void flyCell(int x, int y, int piece, int rx, int ry) override;
    void splash(int x, int y, int colour) override;
    void chunks(int x, int y, int light) override;
    void burst(int x, int y) override;
    void glow(int x, int y, int colour) override;
    void sparkRing(int x, int y) override;
    void addScoreText(int x, int y, int points) override;
    void flashTimeBar() override;
    void showCombo(int type) override { combo.showCombo(type); }
    void scoreChanged(int newScore) override;
    void bonusLife() override;
    // A bouncing gem that scores when it settles.
    void collectGem(int x, int y, int kind) override;
    // The "nomovespuzzle" notice, drawn and stepped over the board until undo or a reset.
    bool openNoMovesScreen() override;
    void updateNoMovesScreen(int dt) override;
    void drawNoMovesScreen(Sprite* target) override;

    BoardView view;
    ComboCaption combo;
    DiamondCollectorView collector;
    TutorialPopup tutorial;
    bool tutorialVisible = false;
    int32_t mouseX = 0, mouseY = 0;
    // Every level played here becomes a replay.
    ReplayCapture replays{*this};

private:
    // The board's keys: the arrows, Enter and Space (unless a HUD button has the keyboard's
    // focus), Escape while a gift the keys picked is held, and the wand key W. False for any
    // other key.
    bool boardKey(int code, int32_t lParam);
    void setCursor(int index) const;
    void drawOverlays(Sprite* target) const;

    GuiElement* scoreText_ = nullptr;
    GuiElement* livesText_ = nullptr;
    GuiElement* levelText_ = nullptr;
    GuiElement* wandText_ = nullptr;
    GuiProgress* timeBar_ = nullptr;
    GuiCheckBox* magicBox_ = nullptr;
    GuiElement* back_ = nullptr;
    // The level's own copy of the background picture, drawn into.
    Sprite* backImage_ = nullptr;
    Sprite* previousDecoration_ = nullptr;
    bool previousDecorationLoaded_ = false; // loaded for this level alone, released with it
    ScreenPoint decorationAt_;
    Dialog* noMoves_ = nullptr;
    SoundGroup* timeupSound_ = nullptr;
    SoundGroup* bonuslifeSound_ = nullptr;
    // A HUD text changed outside a rebuild: the static layer is rebuilt after the step.
    bool hudDirty_ = false;
    // The puzzle's "reset" deals the level again within the same replay.
    bool resetting_ = false;
};

// The game screen, created on first use; null before the screen manager exists.
GameScreen* gameScreen();
// Enters "game" in the screen manager's registry.
void registerGameScreen();
