// What the menus ask of the game screen "game": the mode starts, the save before leaving a game,
// and the quest level the map reads and continues from. The one place that names the game
// screen's class, so tests can stand in for it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GameLink {
public:
    virtual ~GameLink() = default;
    // A new quest game at that level: lives and wands 5, score 0.
    virtual void startQuest(int level) = 0;
    // The saved quest game, or a new one at level 1 when there is none.
    virtual void continueQuest() = 0;
    // Each resumes the player's saved game of its mode when there is one.
    virtual void startPuzzle() = 0;
    // Puzzle mode from the first puzzle, whatever the saved puzzle level.
    virtual void startPuzzleFromFirst() = 0;
    // The current player has solved the last puzzle.
    virtual bool everyPuzzleSolved() const = 0;
    virtual void startAction() = 0;
    virtual void startCube() = 0;
    // A level of the player's own (its level file's bytes) from the "levels" folder's `file`.
    virtual void startOwnLevel(std::vector<uint8_t> bytes, const std::string& file) = 0;
    // False when the game could not be saved.
    virtual bool saveGame() = 0;
    // The game's level number (41 once the quest is won).
    virtual int32_t level() const = 0;
    virtual void setLevel(int32_t level) = 0;
};

// The game screen "game" (created by the screen manager if need be), or the stand-in a test set.
GameLink& gameLink();
// Tests stand in for the game screen; null goes back to it.
void setGameLink(GameLink* link);
