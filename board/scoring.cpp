// Wave awards, the rules-only owner and the headless game.
#include "board/scoring.h"

#include <cstring>

namespace {

// Indexed by the wave index clamped at 3 (see the playSound call below), so the fourth and every
// later wave share the last sound.
const BoardSound WAVE_SOUNDS[4] = {SND_ROW, SND_ROW3, SND_ROW4, SND_ROW5};

// Combo caption shown after the award of the wave with this index (-1 none).
int comboForWave(int waveIndex) {
    switch (waveIndex) {
    // Only the even wave indices 2 to 8 have a caption (0 to 3); caption 4 is shown for a filled
    // diamond collector.
    case 2: return 0;
    case 4: return 1;
    case 6: return 2;
    case 8: return 3;
    default: return -1;
    }
}

} // namespace

void ScoreKeeper::pushScoreEvent(int32_t value) {
    // Events beyond kMaxEvents are dropped without notice.
    if (eventCount < kMaxEvents) scoreEvents[eventCount++] = value;
}

void ScoreKeeper::addScore(int32_t points, int mode, BoardOwner& out) {
    score += points;
    // One life per call: a single award that passes two thresholds (for example 0 to 600000) gives
    // only the life at 250000 now.
    if (mode == MODE_QUEST && score >= (bonusLivesGiven + 1) * kBonusLifePoints) {
        ++bonusLivesGiven;
        ++lives;
        out.bonusLife();
    }
    out.scoreChanged(score);
}

void ScoreKeeper::addPoints(int32_t points, int mode, BoardOwner& out) {
    levelPoints += points;
    addScore(points, mode, out);
}

void ScoreKeeper::awardWave(Board& b, BoardOwner& out) {
    const bool progressMode = b.mode == MODE_ACTION || b.mode == MODE_CUBE;
    const int n = eventCount;
    // Example: 5 events with chain 2 give mult 5; 3 events with chain 0 give 1.
    int mult = n + chain - 2;
    if (mult > 10) mult = 10;
    // A wave that only broke locks or grew layers would otherwise take points off later waves.
    if (mult < 1) mult = 1;
    if (progressMode) pendingProgress += static_cast<float>(n);

    // Events are awarded newest first.
    for (int e = n - 1; e >= 0; --e) {
        const int value = scoreEvents[e];
        // A value is code*1000 + cell: 1017 with mult 3 is cell 17, code 1, scoring 30 + 50 = 80
        // points.
        const int code = value >= 3000 ? 3 : value >= 2000 ? 2 : value >= 1000 ? 1 : 0;
        const int cell = value - 1000 * code;
        static const int FLAT[4] = {0, 50, 500, 100};
        const int points = code <= 1 ? 10 * mult + FLAT[code] : FLAT[code];
        out.addScoreText(b.column(cell) * kCellSize + kCellSize / 2 + b.originX,
                         b.row(cell) * kCellSize + kCellSize / 2 + b.originY, points);
        if (progressMode) pendingProgress += 0.1f * static_cast<float>(points);
        addPoints(points, b.mode, out);
    }
    eventCount = 0;
    // The next wave's multiplier starts from this one's.
    chain = mult - 1;

    // A kind needs threshold cells in this wave for a gem, more than threshold for a diamond;
    // kindCentre packs x + 1000*y.
    const int threshold = b.mode == MODE_CUBE ? 8 : 4;
    for (int k = 0; k < kOrdinaryKinds; ++k) {
        if (b.kindCount[k] < threshold) continue;
        const int x = b.kindCentre[k] % 1000, y = b.kindCentre[k] / 1000;
        const bool diamond = b.kindCount[k] > threshold;
        out.collectGem(x, y, diamond ? 2 : 1);
        ++gems;
        if (diamond && b.mode != MODE_PUZZLE && addDiamond(out)) {
            out.showCombo(4);
            // The collector bonus goes straight to score: it skips the bonus-life check and
            // levelPoints.
            score += 10000;
            out.scoreChanged(score);
        }
    }
    // Cleared so that the next wave counts its kinds from zero.
    std::memset(b.kindCount, 0, sizeof b.kindCount);
    std::memset(b.kindCentre, 0, sizeof b.kindCentre);

    out.playSound(WAVE_SOUNDS[b.waveIndex < 3 ? b.waveIndex : 3], 1, 1, 1, 1);
    const int combo = comboForWave(b.waveIndex);
    if (b.mode != MODE_PUZZLE && combo >= 0) out.showCombo(combo);
}

void ScoreKeeper::advanceProgress(float target) {
    if (pendingProgress <= 0) return;
    // With target 900 the bar moves 3 per step; pendingProgress may end up to one step below zero.
    progress += target / 300;
    pendingProgress -= target / 300;
}

void ScoreKeeper::setCollectorCapacity(int capacity) {
    collectorFilled = 0;
    collectorCapacity = capacity;
}

bool ScoreKeeper::addDiamond(BoardOwner& out) {
    if (collectorFilled >= collectorCapacity) return false;
    ++collectorFilled;
    // Slots sit 48 apart around x 432: with capacity 3 they are at 360, 408 and 456.
    out.sparkRing(48 * (collectorFilled - 1) - 48 * collectorCapacity / 2 + 432, 40);
    return collectorFilled == collectorCapacity;
}

void ScoreKeeper::setCollectorFilled(int n) {
    // Clamped to 0..collectorCapacity.
    collectorFilled = n < 0 ? 0 : n > collectorCapacity ? collectorCapacity : n;
}

// ---------------------------------------------------------------- headless game

bool HeadlessGame::startLevel(Board& board) {
    levelCompleteFlag = failedFlag = 0;
    board.winSignalled = false;
    keeper.progress = keeper.pendingProgress = 0;
    keeper.levelPoints = keeper.gems = 0;
    return board.prepareLevelStart();
}

void HeadlessGame::step(Board& board, int dt) {
    if (board.mode == MODE_ACTION || board.mode == MODE_CUBE) keeper.advanceProgress(target);
    // After either flag is set, the bar still moves but the board no longer steps.
    if (!levelCompleteFlag && !failedFlag) board.update(dt);
}

bool HeadlessGame::settle(Board& board, int maxSteps) {
    for (int n = 0; n < maxSteps; ++n) {
        // A pending swap origin keeps the first step of a swap from counting as rest.
        const bool before = !board.busy && !board.cascadePending && board.swapOrigin == -1;
        step(board, 20);
        const bool after = !board.busy && !board.cascadePending;
        // A level that ends stops the board's steps: it rests only if it came to rest.
        if ((before && after) || levelCompleteFlag || failedFlag) return after;
    }
    return false;
}

bool HeadlessGame::playSwap(Board& board, int a, int b, int maxSteps) {
    board.startSwap(a, b);
    bool matched = false;
    for (int n = 0; n < maxSteps; ++n) {
        const bool before = !board.busy && !board.cascadePending && board.swapOrigin == -1;
        step(board, 20);
        // Latched: any step with a cascade pending counts as a match.
        matched = matched || board.cascadePending;
        if (before && !board.busy && !board.cascadePending) return matched;
        if (levelCompleteFlag || failedFlag) return matched;
    }
    // A match that never comes to rest within maxSteps still gives false.
    return false;
}
