/*
 * Tests the cheat table against the typed-key history and applies each code that matches through
 * the CheatTarget. applyTypedCheats walks every code in table order, and applyCheat carries out
 * that code's steps in order against the target.
 */
#include "game/cheats.h"

#include "gui/screenmanager.h"

namespace {
using enum CheatAction;
}

// Skips move the level on before completing it, since the level complete screen adds one more:
// "wuk8" from level 3 leads to level 8.
const CheatCode kCheatCodes[9] = {
    {"zimbrot", {{CompleteLevel, 0}}},
    {"wuk8", {{AddLevels, 4}, {CompleteLevel, 0}}},
    {"wuk31", {{SetLevel, 39}, {CompleteLevel, 0}}},
    {"wuk2", {{SetLevel, 5}, {CompleteLevel, 0}}},
    {"wuk67", {{SetLevel, 21}, {CompleteLevel, 0}}},
    {"pobx", {{Fail, 0}}},
    {"flemig", {{AddScore, 24990}}},
    {"trocandy", {{SetLives, 0}, {Fail, 0}}},
    {"q48", {{SetTimeLeft, 17000}}},
};

// Both steps run in order. A one-step code leaves its second step zero-initialised as None, which
// does nothing.
void applyCheat(const CheatCode& code, CheatTarget& target) {
    for (const CheatStep& step : code.steps) {
        switch (step.action) {
        case None: break;
        case CompleteLevel: target.setLevelComplete(); break;
        // Relative to the target's current level: from level 3, AddLevels 4 sets level 7.
        case AddLevels: target.setLevel(target.currentLevel() + step.value); break;
        case SetLevel: target.setLevel(step.value); break;
        case Fail: target.setFailed(); break;
        case SetLives: target.setLives(step.value); break;
        case AddScore: target.addScore(step.value); break;
        case SetTimeLeft: target.setTimeLeft(step.value); break;
        }
    }
}

int applyTypedCheats(CheatTarget& target) {
    int applied = 0;
    for (const CheatCode& code : kCheatCodes) {
        // One match does not stop the loop: every code whose word matches is applied and counted.
        if (!ScreenManager::keyHistoryMatch(code.word)) continue;
        applyCheat(code, target);
        ++applied;
    }
    return applied;
}
