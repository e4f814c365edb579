// The game's one random generator (shared by the board and the effects) and the
// 256-step sine and cosine tables. Process-wide: one state, seeded once at start-up.
#pragma once
#include <cstdint>

// Linear congruential generator: state = state * 214013 + 2531011 (mod 2^32).
struct GameRandom {
    uint32_t state = 0;

    uint32_t advance() {
        state = state * 214013u + 2531011u;
        return state;
    }
    // A value 0 ... 32767 (the board's draw).
    int nextValue() { return static_cast<int>((advance() >> 16) & 32767u); }
    // A draw below n: n * value div 32768.
    int below(int n) { return static_cast<int>((static_cast<int64_t>(n) * nextValue()) / 32768); }
    // state >> 16 taken as a signed 16-bit value (the effects' draw, -32768 ... 32767).
    int nextSigned() { return static_cast<int16_t>(static_cast<uint16_t>(advance() >> 16)); }
};

// The shared generator; seeded by the shell with the millisecond tick count.
GameRandom& gameRandom();
// Seeds the shared generator and remembers the seed (a replay names the game's seed).
void seedGameRandom(uint32_t seed);
uint32_t gameRandomSeed();

// sinTable[i] / cosTable[i] hold sin / cos of i * 2pi / 256; filled by initTrigTables().
extern float sinTable[256];
extern float cosTable[256];
void initTrigTables();
