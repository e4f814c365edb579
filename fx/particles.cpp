/*
 * Runs the effect list and the emitters behind every effect. ParticleSystem is an EffectList: its
 * update first lets each emitter spawn at most one Particle into the list, then updates every
 * object and deletes those that end. Objects live in an intrusive doubly linked list, newest
 * first, and are deleted by the list that owns them. Emitters sit in a fixed table of slots
 * addressed by index, with -1 meaning none. One process-wide system is created on demand, and a
 * separate, redirectable current pointer names the system in use.
 */
#include "fx/particles.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "audio/soundlibrary.h"
#include "config/fileio.h"
#include "core/gamerandom.h"
#include "render/sprite.h"

namespace {

// r / 32767: a signed draw as a fraction up to one either way.
constexpr float kUnit = 3.0518509e-5f;

// Sound.ini sections in EffectSound order; playSound indexes sounds[] by that same value.
const char* const kSoundSections[FXSND_COUNT] = {"flycell", "collectgem", "line4", "line5"};
const char* const kCellPictures[4] = {"data\\fx\\cell0.tga", "data\\fx\\cell1.tga",
                                      "data\\fx\\cell_score.tga", "data\\fx\\cell_wand.tga"};
constexpr int kCellSide = 64; // a power of two, as rotated drawing needs

// Out in every direction by this much, a bounded particle is gone for good.
constexpr float kBoundLeft = -30.0f, kBoundTop = -30.0f, kBoundRight = 830.0f, kBoundBottom = 630.0f;

// The picture centred in a transparent 64 x 64 texture; the loaded picture is not kept.
Sprite* makeCellTexture(const char* path) {
    // Without the picture the texture stays blank; a picture is centred, so a 40 x 40 one lands at
    // (12, 12).
    Sprite* texture = createSpriteWithAlpha(kCellSide, kCellSide, "", 0);
    Sprite* picture = loadSprite(path);
    if (picture) {
        texture->blit(kCellSide / 2 - picture->width / 2, kCellSide / 2 - picture->height / 2, picture,
                      OP_ALPHA, 0);
        releaseSprite(picture);
    }
    return texture;
}

// Owns the process-wide system; currentSystem below only points at a system and owns none.
std::unique_ptr<ParticleSystem>& processSystem() {
    static std::unique_ptr<ParticleSystem> system;
    return system;
}

ParticleSystem*& currentSystem() {
    static ParticleSystem* system = nullptr;
    return system;
}

} // namespace

namespace fx {

// Rounds in the current rounding mode, to nearest-even by default: 2.5 gives 2 and 3.5 gives 4.
int nearest(float value) { return static_cast<int>(std::nearbyint(value)); }

// The product is taken in 64 bits and truncated toward zero: range 200 with r = 32767 gives 199,
// and with r = -32767 gives -199, so 600 + randomPart(200, r) spans 401 to 799.
int randomPart(int range, int r) { return static_cast<int>(int64_t{range} * r / 32768); }

void makeStrip(Sprite* sprite, int frames, int period) {
    // Refuses a null sprite, fewer than one frame, or a sprite already cut into this count, so the
    // height is divided only once; a 192-pixel-high sheet cut into 6 frames becomes 32 high.
    if (!sprite || frames < 1 || sprite->frames == frames) return;
    sprite->frames = static_cast<int16_t>(frames);
    sprite->period = period;
    sprite->height = static_cast<int16_t>(sprite->height / frames);
    sprite->setClipToSize();
}

} // namespace fx

using fx::makeStrip;
using fx::nearest;
using fx::randomPart;

// --- effect objects ---

int EffectObject::lifeTime1000() const {
    // A zero lifetime would divide by zero; such an object shows its first frame.
    if (lifetime <= 0) return 0;
    // Age per mille of lifetime, computed in 64 bits: age 250 of a 500 lifetime gives 500.
    return static_cast<int>(int64_t{age} * 1000 / lifetime);
}

EffectLife EffectObject::update(int dt) {
    age += dt;
    // Ends once age reaches lifetime, so a 500 ms object ends on its 25th 20 ms update.
    return age >= lifetime ? end() : EffectLife::Alive;
}

void EffectObject::draw(Sprite* target) {
    if (!sprite || !target) return;
    // Drawn centred on (x, y), unlike Particle::draw, which uses (x, y) as the corner.
    target->blit(nearest(x - static_cast<float>(sprite->width / 2)),
                 nearest(y - static_cast<float>(sprite->height / 2)), sprite, OP_ALPHA, lifeTime1000());
}

EffectLife Particle::update(int dt) {
    if (bounded) {
        // A bounded particle ignores its lifetime and ends only when found outside the bounds,
        // checked before it moves.
        if (x > kBoundRight || x < kBoundLeft || y < kBoundTop || y > kBoundBottom) return end();
        age += dt;
    } else {
        age += dt;
        if (age >= lifetime) return end();
    }
    const float step = static_cast<float>(dt);
    vx = vx * dampX;
    // Gravity is added before damping: with gravity 0.018, a 20 ms step adds 0.018 px/ms to vy,
    // and the sum is then multiplied by dampY.
    vy = (vy + step * gravity * 0.05f) * dampY;
    x += step * vx;
    y += step * vy;
    // Up to a pixel of sideways jitter per step.
    x += static_cast<float>(gameRandom().nextSigned()) * kUnit;
    // Because of the jitter, each live particle takes one draw from the shared generator on every
    // update, so the number of particles shifts the generator's sequence.
    return EffectLife::Alive;
}

void Particle::draw(Sprite* target) {
    if (!sprite || !target) return;
    target->blit(nearest(x), nearest(y), sprite, additive ? OP_ADD : OP_ALPHA, lifeTime1000());
}

// --- the list ---

EffectList::~EffectList() { EffectList::clear(); }

void EffectList::drawAll(Sprite* target) {
    // The newest objects come first, so older ones are drawn over them.
    for (EffectObject* o = head; o; o = o->next) o->draw(target);
}

EffectLife EffectList::updateAll(int dt) {
    for (EffectObject* o = head; o;) {
        // The next link is read first because remove deletes the object.
        EffectObject* following = o->next;
        if (o->update(dt) == EffectLife::Ended) remove(o);
        o = following;
    }
    // Reports Ended once the list is empty.
    return head ? EffectLife::Alive : EffectLife::Ended;
}

EffectObject* EffectList::add(EffectObject* object) {
    if (!object) return nullptr;
    // Adds at the head in constant time; the list now owns the object and deletes it on removal.
    object->owner = this;
    object->prev = nullptr;
    object->next = head;
    if (head) head->prev = object;
    head = object;
    return object;
}

void EffectList::remove(EffectObject* object) {
    // Null, or an object owned by another list, is left alone.
    if (!object || object->owner != this) return;
    if (object == head) {
        head = object->next;
        if (head) head->prev = nullptr;
    } else {
        if (object->prev) object->prev->next = object->next;
        if (object->next) object->next->prev = object->prev;
    }
    delete object;
}

void EffectList::clear() {
    while (head) remove(head);
}

// --- emitters ---

void Emitter::update(int dt) {
    if (!owner) return;
    // Spawns at most one particle per update, however large dt is; createEmitter sets countdown to
    // 0, so the first update always spawns.
    if (countdown <= 0) {
        GameRandom& random = gameRandom();
        auto* p = new Particle();
        int px = x, py = y;
        // The two position draws happen only when there is a spread, so an emitter with no spread
        // uses four draws per particle instead of six.
        if (spreadX != 0 || spreadY != 0) {
            const int r1 = random.nextSigned();
            const int r2 = random.nextSigned();
            px = x + randomPart(spreadX, r1);
            py = y + randomPart(spreadY, r2);
        }
        p->x = static_cast<float>(px);
        p->y = static_cast<float>(py);
        p->vx = rangeVx * static_cast<float>(random.nextSigned()) * kUnit + vx0;
        p->vy = rangeVy * static_cast<float>(random.nextSigned()) * kUnit + vy0;
        p->gravity = gravity;
        p->dampX = dampX;
        p->dampY = dampY;
        p->additive = additive;
        p->bounded = bounded;
        p->sprite = sprite;
        p->lifetime = lifetime0 + randomPart(rangeLifetime, random.nextSigned());
        owner->add(p);
        // With rangeInterval 1 the added part is 0 for draws within ±32767, so interval0 is the
        // exact gap.
        countdown = interval0 + randomPart(rangeInterval, random.nextSigned());
    }
    countdown -= dt;
}

// --- the system ---

ParticleSystem::ParticleSystem() {
    char path[64];
    // Eight spark colours, each cut into a 6-frame strip; the diamond files are numbered 1 to 4.
    for (int i = 0; i < 8; ++i) {
        std::snprintf(path, sizeof path, "data\\fx\\spark%d.tga", i);
        sparks[i] = loadSprite(path);
        makeStrip(sparks[i], 6, 1000);
    }
    for (int i = 0; i < 4; ++i) {
        std::snprintf(path, sizeof path, "data\\fx\\diamond_small%d.tga", i + 1);
        smallDiamonds[i] = loadSprite(path);
        std::snprintf(path, sizeof path, "data\\fx\\diamond_big%d.tga", i + 1);
        bigDiamonds[i] = loadSprite(path);
    }
    for (int i = 0; i < 4; ++i) cellTextures[i] = makeCellTexture(kCellPictures[i]);
    for (int i = 0; i < FXSND_COUNT; ++i)
        sounds[i] = getSoundGroup("data\\sound\\sound.ini", kSoundSections[i]);
}

ParticleSystem::~ParticleSystem() {
    // Emitters are freed first, so the trailed effects deleted next find their slots empty and
    // releaseEmitter does nothing for them.
    freeEmitters();
    EffectList::clear();
}

void ParticleSystem::freeEmitters() {
    for (Emitter*& e : emitters) {
        delete e;
        e = nullptr;
    }
}

EffectLife ParticleSystem::update(int dt) {
    for (Emitter* e : emitters)
        if (e) e->update(dt);
    return updateAll(dt);
}

void ParticleSystem::clear() {
    // Gems pay their points before they are deleted; deleting the trailed effects frees their own
    // emitters, and freeEmitters then drops the rest, such as confetti.
    scoreGemsInFlight();
    EffectList::clear();
    freeEmitters();
}

int ParticleSystem::createEmitter(int x, int y, int spreadX, int spreadY, float vx0, float vy0, float rangeVx,
                                  float rangeVy, float dampX, float dampY, float gravity, int lifetime0,
                                  int rangeLifetime, int interval0, int rangeInterval, const char* spritePath,
                                  int frames, int additive, int bounded) {
    for (int slot = 0; slot < kEmitterSlots; ++slot) {
        // Takes the first free slot; when every slot is taken it returns -1 and creates nothing.
        if (emitters[slot]) continue;
        auto* e = new Emitter();
        e->owner = this;
        e->x = x, e->y = y;
        e->spreadX = spreadX, e->spreadY = spreadY;
        e->vx0 = vx0, e->vy0 = vy0;
        e->rangeVx = rangeVx, e->rangeVy = rangeVy;
        e->dampX = dampX, e->dampY = dampY;
        e->gravity = gravity;
        e->lifetime0 = lifetime0, e->rangeLifetime = rangeLifetime;
        e->interval0 = interval0, e->rangeInterval = rangeInterval;
        e->additive = additive, e->bounded = bounded;
        e->countdown = 0;
        // A missing file skips loading; a strip is cut only for more than one frame, always with
        // period 1000.
        if (fileExists(spritePath)) {
            e->sprite = loadSprite(spritePath);
            if (frames > 1) makeStrip(e->sprite, frames, 1000);
        }
        emitters[slot] = e;
        return slot;
    }
    return -1;
}

int ParticleSystem::releaseEmitter(int slot) {
    // Returns -1 when it freed the slot and the slot unchanged otherwise, so a caller can store
    // the result back; given -1, it returns -1.
    if (slot < 0 || slot >= kEmitterSlots || !emitters[slot]) return slot;
    delete emitters[slot];
    emitters[slot] = nullptr;
    return -1;
}

void ParticleSystem::moveEmitter(int slot, int x, int y) {
    // Out-of-range or empty slots, such as -1 for an effect with no trail, are ignored.
    if (Emitter* e = emitter(slot)) {
        e->x = x;
        e->y = y;
    }
}

Emitter* ParticleSystem::emitter(int slot) const {
    return slot >= 0 && slot < kEmitterSlots ? emitters[slot] : nullptr;
}

void ParticleSystem::playSound(EffectSound sound) const {
    // Sounds outside the table play nothing.
    if (sound >= 0 && sound < FXSND_COUNT) playSoundGroup(sounds[sound], 400, 100, 400, 100);
}

// --- the process-wide system ---

ParticleSystem* startParticleSystem() {
    std::unique_ptr<ParticleSystem>& system = processSystem();
    // Created once; later calls reuse the same system and only make it current again.
    if (!system) system = std::make_unique<ParticleSystem>();
    currentSystem() = system.get();
    return system.get();
}

void stopParticleSystem() {
    std::unique_ptr<ParticleSystem>& system = processSystem();
    // The current pointer is cleared only if it names this system; a pointer set to another system
    // is kept.
    if (currentSystem() == system.get()) currentSystem() = nullptr;
    system.reset();
}

ParticleSystem* currentParticleSystem() { return currentSystem(); }

void setCurrentParticleSystem(ParticleSystem* system) {
    // Null falls back to the process-wide system, which is itself null before the first start and
    // after a stop.
    currentSystem() = system ? system : processSystem().get();
}
