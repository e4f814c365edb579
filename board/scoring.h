// Wave awards: score events, the chain counter, the cascade multiplier, gems, diamonds and the
// diamond collector; RulesOnlyOwner, the board's rules kept without a window, and HeadlessGame,
// which plays a board with them (autoplay, tests, benchmarks, a solver). The game screen keeps
// one ScoreKeeper.
#pragma once
#include <cstdint>

#include "board/board.h"

class ScoreKeeper {
public:
    // A wave holds at most one event per cell.
    static constexpr int kMaxEvents = kMaxCells;
    static constexpr int kBonusLifePoints = 250000;

    int32_t scoreEvents[kMaxEvents] = {};
    int32_t eventCount = 0;
    int32_t chain = 0;
    int32_t score = 0;
    int32_t levelPoints = 0;
    int32_t gems = 0;
    float progress = 0, pendingProgress = 0;
    int32_t lives = 5;
    int32_t bonusLivesGiven = 0;
    int32_t collectorCapacity = 3, collectorFilled = 0;

    void pushScoreEvent(int32_t value);
    // Turns the wave's events into points, gems and diamonds, plays the wave sound and shows
    // the combo caption of long cascades.
    void awardWave(Board& board, BoardOwner& out);
    // score += points with the bonus-life rule (quest), and the "score" text.
    void addScore(int32_t points, int mode, BoardOwner& out);
    // A wave's points: addScore, and they count into levelPoints.
    void addPoints(int32_t points, int mode, BoardOwner& out);
    // What a won gem (kind 1) or diamond (kind 2) scores once it is collected.
    static constexpr int32_t gemPoints(int kind) { return (kind - 1) * 750 + 250; }

    // One 20 ms step of the action and cube progress bar: the part of it still to fill moves in
    // at 1/300 of the target per step.
    void advanceProgress(float target);

    // An empty collector of that many slots; the level's size comes from the game's level rules.
    void setCollectorCapacity(int capacity);
    // True when this diamond filled the last slot.
    bool addDiamond(BoardOwner& out);
    void setCollectorFilled(int n);
};

// The rules the game screen keeps, without a window: the score, the chain, gem points, the
// level-end flags, the progress target and the wands. It never opens a tutorial tip or the
// no-moves screen; effects and sounds are dropped (override them to watch them). A board with no
// owner of its own keeps its rules in one of these.
class RulesOnlyOwner : public BoardOwner {
public:
    ScoreKeeper keeper;
    int32_t levelCompleteFlag = 0, failedFlag = 0;
    int32_t wandCount = 5;
    int32_t magic = 0;
    float target = 900;
    int32_t tutorialsOffered = 0;
    // The mode of the board last awarded: the bonus-life rule of gem points depends on it.
    int32_t mode = MODE_QUEST;

    void pushScoreEvent(int value) override { keeper.pushScoreEvent(value); }
    void awardWave(Board& board) override {
        mode = board.mode;
        keeper.awardWave(board, *this);
    }
    void addChain(int delta) override { keeper.chain += delta; }
    void resetChain() override { keeper.chain = 0; }
    // No effect to wait for: the gem scores at once.
    void collectGem(int, int, int kind) override {
        keeper.addScore(ScoreKeeper::gemPoints(kind), mode, *this);
    }
    bool levelComplete() override { return levelCompleteFlag != 0; }
    void setLevelComplete() override { levelCompleteFlag = 1; }
    void setFailed() override { failedFlag = 1; }
    bool progressReached() override { return keeper.progress > target; }
    void fillBarsForWin() override { keeper.progress = target; }
    bool magicMode() override { return magic != 0; }
    void changeWands(int delta) override { wandCount += delta; }
    void endMagicMode() override { magic = 0; }
    bool isActive() override { return true; }
    // Counted, never shown: play does not pause for tips.
    bool offerTutorial(int, int, int) override {
        ++tutorialsOffered;
        return false;
    }
    // A puzzle without moves stays on the board (its idle rules stop each step) for the caller
    // to see.
    bool openNoMovesScreen() override { return false; }
};

// Plays a board without a window with the rules of RulesOnlyOwner: level starts and steps, for
// the board's own tests, the puzzle solver and benchmarks. It holds no rule of a whole game (no
// lives, no time bar, no level end beyond the flags): those are the game session's.
class HeadlessGame : public RulesOnlyOwner {
public:
    // Board::prepareLevelStart with the level's counters cleared; false when the board could not
    // be prepared.
    bool startLevel(Board& board);
    // One 20 ms step of play: the progress bar, then the board's step while the level runs.
    void step(Board& board, int dt);
    // Steps until the board rests (a step that starts and ends idle); false when it does not
    // within maxSteps or the level ends before it rests.
    bool settle(Board& board, int maxSteps = 5000);
    // A player's swap of cells a and b played out to rest: true when it matched (false when it
    // was swapped back or never came to rest). A solver plays this on a copy of a board.
    bool playSwap(Board& board, int a, int b, int maxSteps = 5000);
};
