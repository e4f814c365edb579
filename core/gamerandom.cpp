/*
 * Defines the shared generator, the seed it was last seeded with and the trigonometry tables,
 * which hold zeros until initTrigTables runs.
 */
#include "core/gamerandom.h"

#include <cmath>

float sinTable[256];
float cosTable[256];

GameRandom& gameRandom() {
    static GameRandom generator;
    return generator;
}

namespace {
// Kept apart from the state, which every draw advances, so the starting seed stays readable.
uint32_t startSeed = 0;
}

void seedGameRandom(uint32_t seed) {
    startSeed = seed;
    gameRandom().state = seed;
}

uint32_t gameRandomSeed() { return startSeed; }

void initTrigTables() {
    // The angle step is the single-precision value of pi/256, doubled per index.
    const float halfStep = 0.012271836f;
    for (int i = 0; i < 256; ++i) {
        const float angle = static_cast<float>(2 * i) * halfStep;
        sinTable[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
        cosTable[i] = static_cast<float>(std::cos(static_cast<double>(angle)));
    }
}
