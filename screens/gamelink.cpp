#include "screens/gamelink.h"

#if __has_include("game/gamescreen.h")
#include "game/gamescreen.h"
#include "gui/screenmanager.h"
#define GIFTFALL_HAS_GAME_SCREEN 1
#endif

namespace {

#ifdef GIFTFALL_HAS_GAME_SCREEN

// TODO(merge game): written against the game screen's announced operations; check the names
// and the level field when the game branch lands.
class ScreenGameLink : public GameLink {
public:
    void startQuest(int level) override {
        if (GameScreen* game = screen()) game->startQuest(level);
    }
    void continueQuest() override {
        if (GameScreen* game = screen()) game->continueQuest();
    }
    void startPuzzle() override {
        if (GameScreen* game = screen()) game->startPuzzle();
    }
    void startAction() override {
        if (GameScreen* game = screen()) game->startAction();
    }
    void startCube() override {
        if (GameScreen* game = screen()) game->startCube();
    }
    void saveGame() override {
        if (GameScreen* game = screen()) game->saveGame();
    }
    int32_t level() const override {
        GameScreen* game = screen();
        return game ? game->level : 1;
    }
    void setLevel(int32_t level) override {
        if (GameScreen* game = screen()) game->level = level;
    }

private:
    static GameScreen* screen() {
        ScreenManager* manager = screenManager();
        return manager ? dynamic_cast<GameScreen*>(manager->open("game", 0)) : nullptr;
    }
};

#else

// TODO(merge game): until the game screen lands, mode starts only open the empty "game" screen
// (the menus do that themselves) and the level lives here.
class ScreenGameLink : public GameLink {
public:
    void startQuest(int level) override { level_ = level; }
    void continueQuest() override {}
    void startPuzzle() override {}
    void startAction() override {}
    void startCube() override {}
    void saveGame() override {}
    int32_t level() const override { return level_; }
    void setLevel(int32_t level) override { level_ = level; }

private:
    int32_t level_ = 1;
};

#endif

ScreenGameLink theScreenLink;
GameLink* standIn = nullptr;

} // namespace

GameLink& gameLink() { return standIn ? *standIn : theScreenLink; }

void setGameLink(GameLink* link) { standIn = link; }
