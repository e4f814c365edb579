// Wave awards: score events, the chain counter, the cascade multiplier, gems, diamonds and the
// diamond collector; and HeadlessGame, a windowless owner that plays a board with these rules
// (autoplay, tests, benchmarks, a solver). The game screen keeps one ScoreKeeper.
#pragma once
#include <cstdint>

#include "board/board.h"

class ScoreKeeper {
public:
    // A wave holds at most one event per cell.
    static constexpr int MAX_EVENTS = MAX_CELLS;
    static constexpr int BONUS_LIFE_POINTS = 250000;

    int32_t scoreEvents[MAX_EVENTS] = {};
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
    // score += points with the bonus-life rule (quest) and levelPoints.
    void addPoints(int32_t points, int mode, BoardOwner& out);

    void setCollectorCapacity(int level);
    // True when this diamond filled the last slot.
    bool addDiamond(BoardOwner& out);
    void setCollectorFilled(int n);
};

// Plays a board without a window: keeps the score, the chain, the flags and the wands that the
// game screen would keep; effects and sounds are dropped (override them to watch them).
class HeadlessGame : public BoardOwner {
public:
    ScoreKeeper keeper;
    int32_t levelCompleteFlag = 0, failedFlag = 0;
    int32_t wandCount = 5;
    int32_t magic = 0;
    float target = 900;
    int32_t tutorialsOffered = 0;

    // Fills the board and prepares it as a level start does (puzzle: locks only); false when the
    // board could not be prepared.
    bool startLevel(Board& board);
    // One 20 ms step of play: the progress bar, then the board's step while the level runs.
    void step(Board& board, int dt);
    // Steps until the board rests (a step that starts and ends idle); false when it does not
    // within maxSteps or the level ends before it rests.
    bool settle(Board& board, int maxSteps = 5000);
    // A player's swap of cells a and b played out to rest: true when it matched (false when it
    // was swapped back or never came to rest). A solver plays this on a copy of a board.
    bool playSwap(Board& board, int a, int b, int maxSteps = 5000);

    void pushScoreEvent(int value) override { keeper.pushScoreEvent(value); }
    void awardWave(Board& board) override { keeper.awardWave(board, *this); }
    void addChain(int delta) override { keeper.chain += delta; }
    void resetChain() override { keeper.chain = 0; }
    bool levelComplete() override { return levelCompleteFlag != 0; }
    void setLevelComplete() override { levelCompleteFlag = 1; }
    void setFailed() override { failedFlag = 1; }
    bool progressReached() override { return keeper.progress > target; }
    void fillBarsForWin() override { keeper.progress = target; }
    bool magicMode() override { return magic != 0; }
    void changeWands(int delta) override { wandCount += delta; }
    void endMagicMode() override { magic = 0; }
};
