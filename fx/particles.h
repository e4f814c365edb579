// The particle system: effect objects that move and animate by elapsed game time in one
// intrusive list, up to ten emitters that keep spawning particles, the shared effect pictures
// and sounds, the ready-made effect recipes, and the process-wide current system.
#pragma once
#include <cstdint>

struct Sprite;
struct SoundGroup;
class EffectList;
class ParticleSystem;

namespace fx {

// Nearest integer, ties to even (the rounding every effect position goes through).
int nearest(float value);

// (range x r) / 32768 truncated toward zero: the random part of a value, r a signed draw.
int randomPart(int range, int r);

// Makes a loaded picture an n-frame strip played over `period` ms: frames n, period, and the
// height cut to one frame. Done once per picture: the registry shares it, so a picture that
// already has n frames is left alone.
void makeStrip(Sprite* sprite, int frames, int period);

} // namespace fx

// What a logic step of an effect answers: an object lives on or has ended (its list then deletes
// it); a list lives on while any of its objects remains.
enum class EffectLife { Alive, Ended };

// The game screen's side of the effects: the few effects that score or teach go through it.
// Without an owner those calls are skipped.
class EffectsOwner {
public:
    virtual ~EffectsOwner() = default;
    // The tutorial tip of `type` at a screen point; true when it opened.
    virtual bool offerTutorial(int /*x*/, int /*y*/, int /*type*/) { return false; }
    virtual void addScore(int /*points*/) {}
    // 0 quest, 1 puzzle, 2 action, 4 cube.
    virtual int gameMode() const { return 0; }
};

class EffectObject {
public:
    EffectObject() = default;
    virtual ~EffectObject() = default;
    EffectObject(const EffectObject&) = delete;
    EffectObject& operator=(const EffectObject&) = delete;

    // Advances by dt ms; Ended when the object has ended (its list then deletes it).
    virtual EffectLife update(int dt);
    // x, y is the picture's centre; the picture's 1000 ms animation plays once over the life.
    virtual void draw(Sprite* target);

    EffectObject* next = nullptr;
    EffectObject* prev = nullptr;
    EffectList* owner = nullptr;
    Sprite* sprite = nullptr;
    int32_t dead = 0;
    int32_t bounded = 0;
    int32_t age = 0; // may start negative to delay the object
    int32_t lifetime = 0;
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;

protected:
    // age x 1000 / lifetime: the animation time that spreads a 1000 ms strip over the life.
    int lifeTime1000() const;
    // Marks the object dead; its list deletes it.
    EffectLife end() {
        dead = 1;
        return EffectLife::Ended;
    }
};

// x, y is the picture's top-left corner.
class Particle : public EffectObject {
public:
    EffectLife update(int dt) override;
    void draw(Sprite* target) override;

    int32_t additive = 0;
    float dampX = 1.0f, dampY = 1.0f; // applied once per update
    float gravity = 0.01f;
};

// A doubly linked list of effect objects, newest at the head; it owns them.
class EffectList {
public:
    EffectList() = default;
    virtual ~EffectList();
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // Newest first, so the oldest object ends up on top.
    virtual void drawAll(Sprite* target);
    // Alive while any object remains. Objects added during the walk are first updated next time.
    virtual EffectLife updateAll(int dt);
    // Takes ownership; the object goes to the head.
    virtual EffectObject* add(EffectObject* object);
    // Unlinks and deletes the object.
    virtual void remove(EffectObject* object);
    virtual void clear();

    EffectObject* head = nullptr;
};

struct Emitter {
    ParticleSystem* owner = nullptr; // null: inactive
    int32_t x = 0, y = 0;
    int32_t spreadX = 0, spreadY = 0;
    float vx0 = 0.0f, vy0 = 0.0f;
    float rangeVx = 0.0f, rangeVy = 0.0f;
    float dampX = 1.0f, dampY = 1.0f;
    float gravity = 0.0f;
    int32_t lifetime0 = 0, rangeLifetime = 0;
    int32_t additive = 0, bounded = 0;
    int32_t interval0 = 0, rangeInterval = 0;
    int32_t countdown = 0;
    Sprite* sprite = nullptr;

    // Spawns at most one particle per logic step, when the countdown has run out.
    void update(int dt);
};

constexpr int kEmitterSlots = 10;

// Sounds of the effects, in the order of their sections.
enum EffectSound { FXSND_FLYCELL, FXSND_COLLECTGEM, FXSND_LINE4, FXSND_LINE5, FXSND_COUNT };

class ParticleSystem : public EffectList {
public:
    // Loads the spark, diamond and cell pictures (needs the display) and the effect sounds.
    ParticleSystem();
    // Frees the emitters, then the effects.
    ~ParticleSystem() override;

    // Decodes the pictures of the effects play spawns and reads their sounds now, so that the
    // first cascade does not stall on them (confetti waits for its screens).
    void prepareForPlay();
    // The emitters, then every effect: Alive while any effect object remains (emitters do not
    // count), which is what the game screen waits on before it ends a level.
    EffectLife update(int dt);
    // The list, then every emitter. A gem still in flight scores first: it was won.
    void clear() override;

    // The first empty slot 0 ... 9, or -1 when all are taken. A sprite path that names no file
    // gives particles without a picture.
    int createEmitter(int x, int y, int spreadX, int spreadY, float vx0, float vy0, float rangeVx,
                      float rangeVy, float dampX, float dampY, float gravity, int lifetime0,
                      int rangeLifetime, int interval0, int rangeInterval, const char* spritePath, int frames,
                      int additive, int bounded);
    // -1 after freeing; an empty or unknown slot comes back as given (so -1 gives -1).
    int releaseEmitter(int slot);
    void moveEmitter(int slot, int x, int y);
    Emitter* emitter(int slot) const;

    // Plays one of the effect sounds centred at full volume.
    void playSound(EffectSound sound) const;

    // --- the recipes; points are screen pixels, on the board cell centres ---
    // A "+n" rising for 700 ms (nothing in the puzzle mode).
    void addScoreText(int x, int y, int n);
    // A tumbling cell picture of kind 0-3 falling off the screen; rx is relative to the board.
    void flyCell(int x, int y, int kind, int rx, int ry);
    void sparkle(int x, int y);
    // Seven sparks of colour 0-7 and a splash picture; other colours give the picture alone.
    void splash(int x, int y, int colour);
    void chunks(int x, int y, int light);
    void sparkRing(int x, int y);
    void burst(int x, int y);
    // Colour 0 green, 1 blue; any other colour spawns nothing.
    void glow(int x, int y, int colour);
    void flashTimeBar();
    // A gem of kind 1 (small) or 2 (big) that bounces three times and then scores.
    void collectGem(int x, int y, int kind);
    // Every gem still in flight scores now (and not again when it lands): play is left, and its
    // effects will not be stepped on.
    void scoreGemsInFlight();
    // Ten emitters dropping confetti pieces from above the screen.
    void confetti();

    EffectsOwner* gameScreen = nullptr;
    Emitter* emitters[kEmitterSlots] = {};
    Sprite* sparks[8] = {};
    Sprite* smallDiamonds[4] = {};
    Sprite* bigDiamonds[4] = {};
    Sprite* cellTextures[4] = {};
    SoundGroup* sounds[FXSND_COUNT] = {};

private:
    void freeEmitters();
};

// The process-wide system: made once by the shell at start-up (after the display and audio)
// and made current; later calls only make it current again.
ParticleSystem* startParticleSystem();
// Deletes the process-wide system (shutdown and tests); the current one falls back to none.
void stopParticleSystem();
// The system screens update, draw and spawn into; null before start-up.
ParticleSystem* currentParticleSystem();
// A screen with a system of its own makes it current; null goes back to the process-wide one.
void setCurrentParticleSystem(ParticleSystem* system);
