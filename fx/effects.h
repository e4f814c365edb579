// The effect objects with behaviour of their own: the floating score number, the tumbling
// cell that falls off the screen, and the bouncing gem that scores when it settles. The
// recipes that spawn them (and the plain particle recipes) are ParticleSystem operations.
#pragma once
#include "fx/particles.h"

struct Font;

// "+n" in the dark font, rising 12.25 pixels over 700 ms.
class ScoreText : public EffectObject {
public:
    static constexpr int kLifetime = 700;
    ScoreText(int x, int y, int n);
    EffectLife update(int dt) override;
    void draw(Sprite* target) override;

    char text[8] = {};
    Font* font = nullptr;
};

// An effect that drags an emitter of its system along as its trail; the emitter goes with it,
// also when the system is cleared.
class TrailedEffect : public EffectObject {
public:
    explicit TrailedEffect(ParticleSystem* system) : system(system) {}
    ~TrailedEffect() override { system->releaseEmitter(emitterSlot); }

    ParticleSystem* system;
    int32_t emitterSlot = -1; // -1: no trail (none asked for, or the table was full)
};

// A cell texture spinning about its centre (x, y), with an optional spark trail.
class FlyingCell : public TrailedEffect {
public:
    using TrailedEffect::TrailedEffect;
    EffectLife update(int dt) override;
    void draw(Sprite* target) override;

    float angle = 0.0f;           // radians
    float angularVelocity = 0.0f; // radians per ms
};

// A diamond under a glow that bounces on the bottom of the board area and then scores.
class FlyingGem : public TrailedEffect {
public:
    using TrailedEffect::TrailedEffect;
    EffectLife update(int dt) override;
    void draw(Sprite* target) override;
    // Its points go to the game now, once: when it lands, or when play is left before that.
    void score();

    int32_t bouncesLeft = 3;
    int32_t kindIndex = 0; // gem kind - 1
    Sprite* glowSprite = nullptr;
    bool scored = false;
};
