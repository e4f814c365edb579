#include "screens/gamelink.h"

#include <utility>

#include "game/gamescreen.h"
#include "gui/screenmanager.h"

namespace {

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
    void startPuzzleFromFirst() override {
        if (GameScreen* game = screen()) game->startPuzzleFromFirst();
    }
    // Unlike the other members, this one asks the free function directly and never touches the
    // game screen.
    bool everyPuzzleSolved() const override { return ::everyPuzzleSolved(); }
    void startAction() override {
        if (GameScreen* game = screen()) game->startAction();
    }
    void startCube() override {
        if (GameScreen* game = screen()) game->startCube();
    }
    void startOwnLevel(std::vector<uint8_t> bytes, const std::string& file) override {
        if (GameScreen* game = screen()) game->startOwnLevel(std::move(bytes), file);
    }
    bool saveGame() override {
        GameScreen* game = screen();
        // With no game screen there is nothing to save, so this counts as success.
        return !game || game->saveGame();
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

ScreenGameLink theScreenLink;
GameLink* standIn = nullptr;

} // namespace

GameLink& gameLink() { return standIn ? *standIn : theScreenLink; }

void setGameLink(GameLink* link) { standIn = link; }
