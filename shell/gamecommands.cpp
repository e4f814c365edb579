#include "shell/gamecommands.h"

#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/autoplay.h"
#include "core/playerdata.h"
#include "game/gamescreen.h"
#include "gui/element.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"

namespace {

std::string screenName() {
    ScreenManager* manager = screenManager();
    Dialog* screen = manager ? manager->current() : nullptr;
    return screen ? screen->name : "";
}

// The current screen's shown widget of that name, or null.
GuiElement* shownWidget(const std::string& name) {
    ScreenManager* manager = screenManager();
    Dialog* screen = manager ? manager->current() : nullptr;
    GuiElement* widget = screen ? screen->find(name.c_str()) : nullptr;
    return widget && widget->visible ? widget : nullptr;
}

struct ArrowCode {
    CursorKey key;
    int code;
};
constexpr ArrowCode kArrowCodes[] = {{CursorKey::Left, VK_LEFT},
                                     {CursorKey::Up, VK_UP},
                                     {CursorKey::Right, VK_RIGHT},
                                     {CursorKey::Down, VK_DOWN}};

// The arrows of a walk of the cursor, appended; false when it cannot get there.
bool appendWalk(const Board& board, int from, int to, std::vector<int>& keys) {
    std::vector<CursorKey> path;
    if (!cursorPath(board, from, to, path)) return false;
    for (CursorKey step : path)
        for (const ArrowCode& a : kArrowCodes)
            if (a.key == step) keys.push_back(a.code);
    return true;
}

// Where the computer player waits on the game: the intro and a tutorial note want a key, the
// board at rest a move. The screen's name, or "" when it is neither the intro nor the game.
std::string playScreen(GameScreen*& game) {
    game = gameScreen();
    if (!game) return "";
    const std::string screen = screenName();
    if (strcasecmp(screen.c_str(), "readyintro") == 0) return "readyintro";
    if (strcasecmp(screen.c_str(), "game") == 0) return "game";
    return "";
}

bool boardAtRest(GameScreen& game) {
    const Board& board = game.board;
    return game.boardRunning() && !board.busy && !board.cascadePending && !board.noMovesScreen;
}

void centreOf(const Board& board, int cell, int* xy) {
    xy[0] = board.cells[cell].centreX();
    xy[1] = board.cells[cell].centreY();
}

} // namespace

bool scriptSelectPlayer(const std::string& name) {
    std::vector<std::string> names = readPlayerList().names;
    size_t index = 0;
    while (index < names.size() && !samePlayerName(names[index].c_str(), name.c_str())) ++index;
    CurrentPlayer& player = currentPlayer();
    if (index == names.size()) {
        // A name the name entry would refuse, the next start would leave out.
        if (!validPlayerName(name.c_str())) return false;
        names.push_back(name);
        player.tipsEnabled = 1;
    }
    player.index = static_cast<int32_t>(index);
    std::snprintf(player.name, sizeof player.name, "%s", names[index].c_str());
    // The list and its current player in one write of the file.
    return writePlayerList(names, player.index) == 0;
}

bool scriptStartGame(int mode, int level) {
    ScreenManager* manager = screenManager();
    GameScreen* game = gameScreen();
    if (!manager || !game) return false;
    manager->open("game", 1);
    switch (mode) {
    case MODE_QUEST: return level > 0 ? game->startQuest(level) : game->continueQuest();
    case MODE_PUZZLE: return game->startPuzzle();
    case MODE_ACTION: return game->startAction();
    case MODE_CUBE: return game->startCube();
    default: return false;
    }
}

int scriptComputerClicks(int xy[4]) {
    GameScreen* game = nullptr;
    const std::string screen = playScreen(game);
    // A click moves the intro on: first to "go", then into play.
    if (screen == "readyintro") {
        xy[0] = 400;
        xy[1] = 300;
        return 1;
    }
    if (screen != "game") return 0;
    const Board& board = game->board;
    if (game->tutorialVisible) {
        xy[0] = game->tutorial.x;
        xy[1] = game->tutorial.y;
        return 1;
    }
    if (!boardAtRest(*game)) return 0;
    // A gift left selected would swap with the first click: a click on it lets it go.
    if (board.selectedCell >= 0) {
        centreOf(board, board.selectedCell, xy);
        return 1;
    }
    const Move move = AutoPlayer(game->board).chooseMove();
    if (!move.found()) return 0;
    centreOf(board, move.first, xy);
    centreOf(board, move.second, xy + 2);
    return 2;
}

bool scriptWidgetCentre(const std::string& name, int xy[2]) {
    const GuiElement* widget = shownWidget(name);
    if (!widget) return false;
    xy[0] = widget->x + widget->xs / 2;
    xy[1] = widget->y + widget->ys / 2;
    return true;
}

bool scriptWidgetFocused(const std::string& name) {
    const GuiElement* widget = shownWidget(name);
    return widget && widget->parent && widget->parent->focus == widget;
}

bool scriptComputerKeys(std::vector<int>& keys) {
    keys.clear();
    GameScreen* game = nullptr;
    const std::string screen = playScreen(game);
    // Enter moves the intro on and dismisses a tutorial note, as a click does.
    if (screen == "readyintro" || (screen == "game" && game->tutorialVisible)) {
        keys.push_back(VK_RETURN);
        return false;
    }
    if (screen != "game" || !boardAtRest(*game)) return false;
    const Board& board = game->board;
    // The first arrow only shows the cursor; the walk starts from where it shows.
    if (!board.cursorShown) {
        keys.push_back(VK_LEFT);
        return false;
    }
    // A gift left picked would take the next arrow as its swap: Escape lets it go.
    if (board.selectedCell >= 0) {
        keys.push_back(VK_ESCAPE);
        return false;
    }
    const Move move = AutoPlayer(game->board).chooseMove();
    if (move.found() && appendWalk(board, board.cursorCell, move.first, keys)) {
        keys.push_back(VK_RETURN);
        // An armed teleport gift leaves the arrows free: walk to the target and pick it there.
        if (board.cells[move.first].gift->special == SPECIAL_TELEPORT) {
            if (appendWalk(board, move.first, move.second, keys)) {
                keys.push_back(VK_RETURN);
                return true;
            }
        } else {
            for (const ArrowCode& a : kArrowCodes)
                if (board.cursorTarget(move.first, a.key) == move.second) {
                    keys.push_back(a.code);
                    return true;
                }
        }
    }
    keys.clear();
    return false;
}
