/*
 * Spawns the game's visual effects on a ParticleSystem. Each recipe builds particles or effect
 * objects with randomised speeds and lifetimes drawn from the shared game generator and adds them
 * to the system's list; some also claim an emitter as a trail or play a sound. FlyingCell and
 * FlyingGem move their trail emitter to their own position on every update and give the slot back
 * when destroyed. A gem's points reach the game screen once, either when it ends after its last
 * bounce or earlier through scoreGemsInFlight. prepareForPlay decodes the spark, diamond and
 * spawned pictures and reads the effect sound samples.
 */
#include "fx/effects.h"

#include <cstdio>

#include "audio/soundlibrary.h"
#include "core/gamerandom.h"
#include "render/font.h"
#include "render/sprite.h"

using fx::makeStrip;
using fx::nearest;
using fx::randomPart;

namespace {

// The effects' two kinds of draw from the shared generator.
int drawSigned() { return gameRandom().nextSigned(); }
// The low fifteen bits of a signed draw, 0 to 32767, so scaling by a negative factor always points
// the same way, as the upward speeds in splash, chunks and collectGem rely on.
int drawUnsigned() { return gameRandom().nextSigned() & 0x7FFF; }

// A particle whose picture is centred on (x, y) (its position is the top-left corner).
Particle* centred(Sprite* picture, int x, int y) {
    auto* p = new Particle();
    p->sprite = picture;
    // Without a picture the particle's corner sits on (x, y); a 32 x 24 picture placed at (100,
    // 100) gets its corner at (84, 88).
    const int w = picture ? picture->width : 0, h = picture ? picture->height : 0;
    p->x = static_cast<float>(x - w / 2);
    p->y = static_cast<float>(y - h / 2);
    return p;
}

Sprite* stripPicture(const char* path, int frames, int period) {
    Sprite* s = loadSprite(path);
    // If the loaded picture already has this many frames, makeStrip leaves it as it is, so its
    // height is divided only once for a given frame count.
    makeStrip(s, frames, period);
    return s;
}

// The trail of sparks behind flying cells and gems; parked off-screen until the first move.
int createTrail(ParticleSystem& system, int spread, int interval, const char* picture) {
    // The emitter starts at (0, 1000), below the 630 bound, with unbounded particles that die by
    // lifetime, about 400 to 800 ms. A range of 1 on the interval adds randomPart(1, r), which is
    // 0 for draws within ±32767, so the interval is exact. Returns the slot, or -1 when every slot
    // is taken.
    return system.createEmitter(0, 1000, spread, spread, 0, 0, 0.1f, 0.1f, 0.96f, 0.98f, 0.002f, 600, 200,
                                interval, 1, picture, 6, 1, 0);
}

// Indexed by cell kind; kinds 0 and 1 fly with no trail.
const char* const kCellTrails[4] = {nullptr, nullptr, "DATA\\fx\\spark0.tga", "DATA\\fx\\spark4.tga"};
const char* const kGlowPictures[2] = {"data\\fx\\glow_green.tga", "data\\fx\\glow_blue.tga"};
const char* const kChunkPictures[3] = {"data\\fx\\chunk0.tga", "data\\fx\\chunk1.tga",
                                       "data\\fx\\chunk2.tga"};
constexpr const char* kGemGlowPicture = "data\\fx\\glow.tga";
constexpr const char* kSplashPicture = "data\\fx\\splash.tga";
constexpr const char* kTimeBarFlashPicture = "data\\timebar_n.jpg";
// Ten pictures, one confetti emitter each.
const char* const kConfettiPictures[10] = {"data\\fx\\konfeti_big1.tga", "data\\fx\\konfeti_small1.tga",
                                           "data\\fx\\konfeti_big2.tga", "data\\fx\\konfeti_small2.tga",
                                           "data\\fx\\konfeti_big4.tga", "data\\fx\\konfeti_small4.tga",
                                           "data\\fx\\konfeti_big5.tga", "data\\fx\\konfeti_small5.tga",
                                           "data\\fx\\konfeti_big6.tga", "data\\fx\\konfeti_small6.tga"};

// Where a falling gem bounces: the bottom of its picture at this line.
constexpr float kGemFloor = 545.0f;

} // namespace

// --- ScoreText ---

ScoreText::ScoreText(int x, int y, int n) {
    this->x = static_cast<float>(x);
    this->y = static_cast<float>(y);
    lifetime = kLifetime;
    // Seven characters at most: a larger number is cut rather than overrunning the field.
    std::snprintf(text, sizeof text, "+%d", n);
    font = loadFont("DATA\\fonts\\font_dark.tga");
}

EffectLife ScoreText::update(int dt) {
    age += dt;
    // Ends only once age passes 700, so an update landing exactly on 700 keeps it for one more
    // step.
    if (age > kLifetime) return end();
    // At 0.0175 px per ms upward, each 20 ms step lifts it 0.35 pixels.
    y -= static_cast<float>(dt) * 0.0175f;
    return EffectLife::Alive;
}

void ScoreText::draw(Sprite* target) {
    if (text[0]) drawText(target, font, nearest(x), nearest(y), text, 0, 0, 0);
}

// --- FlyingCell ---

EffectLife FlyingCell::update(int dt) {
    age += dt;
    // flyCell starts age at -21: with 20 ms steps the first update leaves it at -1 and returns
    // here, and the second update moves it.
    if (age < 0) return EffectLife::Alive;
    // It has no lifetime; only falling below 650 ends it.
    if (y > 650.0f) return end();
    const float step = static_cast<float>(dt);
    angle += step * angularVelocity;
    x += step * vx;
    // Gravity of 0.001 px/ms per ms, added before the vertical move.
    vy += step * 0.001f;
    y += step * vy;
    // The trail follows the rounded centre; moveEmitter ignores a -1 slot.
    system->moveEmitter(emitterSlot, nearest(x), nearest(y));
    return EffectLife::Alive;
}

void FlyingCell::draw(Sprite* target) {
    if (sprite && target) target->blitRotated(nearest(x), nearest(y), sprite, angle);
}

// --- FlyingGem ---

EffectLife FlyingGem::update(int dt) {
    // The emitter is moved to where the gem was before this step, so the trail starts one step
    // behind it.
    system->moveEmitter(emitterSlot, nearest(x), nearest(y));
    age += dt;
    const float step = static_cast<float>(dt);
    x += step * vx;
    y += step * vy;
    vy += step * 0.0005f;
    const int height = sprite ? sprite->height : 0;
    // Bounces once its centre passes the floor less half its height, i.e. once the bottom of its
    // picture passes 545.
    if (y > kGemFloor - static_cast<float>(height / 2)) {
        --bouncesLeft;
        // Takes back this step's fall, using the speed gravity has already raised.
        y -= step * vy;
        if (vy < -0.5f) vy = -0.5f;
        // Reversed at 40 percent: falling at 0.3 px/ms, it leaves at 0.12 upward.
        vy = vy * -0.4f;
    }
    // bouncesLeft starts at 3, so after the third bounce the gem scores and ends in the same
    // update.
    if (bouncesLeft > 0) return EffectLife::Alive;
    score();
    // Kind 1 (index 0) is worth 250, kind 2 is 1000 and kind 3 is 1750, the same sum score() pays.
    const int points = kindIndex * 750 + 250;
    system->addScoreText(nearest(x), nearest(y), points);
    system->sparkRing(nearest(x), nearest(y));
    system->playSound(FXSND_COLLECTGEM);
    return end();
}

void FlyingGem::score() {
    // The flag turns a second call, from landing after scoreGemsInFlight or the reverse, into a
    // no-op; without a game screen the points are dropped but still count as paid.
    if (scored) return;
    scored = true;
    if (system->gameScreen) system->gameScreen->addScore(kindIndex * 750 + 250);
}

void FlyingGem::draw(Sprite* target) {
    if (!target) return;
    // The glow is added first, centred like the gem, so the gem is drawn over it.
    if (glowSprite)
        target->blit(nearest(x - static_cast<float>(glowSprite->width / 2)),
                     nearest(y - static_cast<float>(glowSprite->height / 2)), glowSprite, OP_ADD, 0);
    if (sprite)
        target->blit(nearest(x - static_cast<float>(sprite->width / 2)),
                     nearest(y - static_cast<float>(sprite->height / 2)), sprite, OP_ALPHA, age);
}

// --- the recipes ---

void ParticleSystem::addScoreText(int x, int y, int n) {
    // Only the floating number is skipped in game mode 1; the gem's ring and sound still follow.
    if (gameScreen && gameScreen->gameMode() == 1) return;
    add(new ScoreText(x, y, n));
}

void ParticleSystem::flyCell(int x, int y, int kind, int rx, int /*ry*/) {
    if (gameScreen) gameScreen->offerTutorial(x, y, 2);
    auto* cell = new FlyingCell(this);
    cell->x = static_cast<float>(x);
    cell->y = static_cast<float>(y);
    // Kinds outside 0-3 fly without a picture or a trail.
    const bool known = kind >= 0 && kind < 4;
    cell->sprite = known ? cellTextures[kind] : nullptr;
    if (known && kCellTrails[kind]) cell->emitterSlot = createTrail(*this, 0, 2, kCellTrails[kind]);
    // Rises at 0.21 to 0.23 px/ms; the sideways speed below is ±0.05 plus (rx - 336) / 2800, so rx
    // = 616 adds 0.1 px/ms to the right.
    cell->vy = static_cast<float>(drawSigned()) * 3.0518510e-7f - 0.22f;
    // Cells left of the board's middle fly left, those right of it fly right.
    cell->vx =
        static_cast<float>(drawSigned()) * 1.5259255e-6f + static_cast<float>(rx - 336) * 0.00035714285f;
    // Spins at up to 0.006 radians per ms either way.
    cell->angularVelocity = static_cast<float>(drawSigned()) * 1.8311106e-7f;
    add(cell);
    // The first step after spawning only ages it.
    cell->age = -21;
}

void ParticleSystem::sparkle(int x, int y) {
    Particle* p = centred(sparks[7], x, y);
    // Lives about 400 to 800 ms; each speed reaches ±0.1 px/ms.
    p->lifetime = 600 + randomPart(200, drawSigned());
    p->vx = static_cast<float>(drawSigned()) * 3.051851e-6f;
    p->dampY = 0.95f;
    p->vy = static_cast<float>(drawSigned()) * 3.051851e-6f;
    p->gravity = 0.018f;
    p->additive = 1;
    add(p);
}

void ParticleSystem::splash(int x, int y, int colour) {
    Sprite* spark7 = stripPicture("data\\fx\\spark7.tga", 6, 1000);
    // Only the eight spark colours have pictures; any other colour leaves the splash alone.
    if (colour >= 0 && colour <= 7) {
        for (int i = 0; i < 7; ++i) {
            const int lifetime = 700 + randomPart(200, drawSigned());
            // Always upward, at 0.055 to 0.255 px/ms, since the unsigned draw is never negative;
            // the sideways speed reaches ±0.12.
            const float vy = static_cast<float>(drawUnsigned()) * -6.103702e-6f - 0.055f;
            const float vx = static_cast<float>(drawSigned()) * 3.6622212e-6f;
            // Sparks 0 to 4 take the colour's picture; sparks 5 and 6 take the spark7 strip.
            Particle* p = centred(i > 4 ? spark7 : sparks[colour], x, y);
            p->lifetime = lifetime;
            p->vy = vy;
            p->dampX = 0.98f;
            p->vx = vx;
            p->gravity = 0.018f;
            p->additive = 1;
            add(p);
        }
    }
    // The splash itself is one 8-frame picture centred on the spot, lasting 500 ms with no
    // gravity.
    Particle* p = centred(stripPicture(kSplashPicture, 8, 1000), x, y);
    p->lifetime = 500;
    p->gravity = 0.0f;
    p->additive = 1;
    add(p);
}

void ParticleSystem::chunks(int x, int y, int light) {
    Sprite* pictures[4];
    // Light chunks alternate the two light pictures and are drawn additively; dark chunks all use
    // chunk2, drawn with alpha.
    if (light != 0) {
        pictures[0] = pictures[2] = loadSprite(kChunkPictures[1]);
        pictures[1] = pictures[3] = loadSprite(kChunkPictures[0]);
    } else {
        pictures[0] = pictures[1] = pictures[2] = pictures[3] = loadSprite(kChunkPictures[2]);
    }
    for (Sprite* picture : pictures) {
        auto* p = new Particle();
        p->sprite = picture;
        // Each of the four lives about 300 to 700 ms, rises at 0.1 to 0.3 px/ms and starts up to
        // 24 pixels off the centre on each axis.
        p->lifetime = 500 + randomPart(200, drawSigned());
        p->vy = static_cast<float>(drawUnsigned()) * -6.103702e-6f - 0.1f;
        p->vx = static_cast<float>(drawSigned()) * 3.051851e-6f;
        const int w = picture ? picture->width : 0, h = picture ? picture->height : 0;
        const int offsetX = randomPart(24, drawSigned());
        const int offsetY = randomPart(24, drawSigned());
        p->x = static_cast<float>(offsetX + x - w / 2);
        p->y = static_cast<float>(offsetY + y - h / 2);
        p->gravity = 0.02f;
        p->additive = light != 0 ? 1 : 0;
        add(p);
    }
}

void ParticleSystem::sparkRing(int x, int y) {
    for (int i = 0; i < 10; ++i) {
        Particle* p = centred(sparks[7], x, y);
        p->lifetime = 300 + randomPart(100, drawSigned());
        p->vy = static_cast<float>(drawSigned()) * 1.5259255e-6f;
        p->dampX = 0.97f;
        // Sideways speeds of up to ±0.6 px/ms against ±0.05 upright, damped 3 percent per update,
        // spread the sparks as a flat horizontal ring.
        p->vx = static_cast<float>(drawSigned()) * 1.8311106e-5f;
        p->gravity = 0.0f;
        p->additive = 1;
        add(p);
    }
}

void ParticleSystem::burst(int x, int y) {
    for (int i = 0; i < 20; ++i) {
        const int lifetime = 400 + randomPart(100, drawSigned());
        // A signed draw as an angle of up to half a turn either way, in 1/256 turns.
        const float radians = static_cast<float>(drawSigned()) * 9.587672e-5f;
        // The & 255 wraps negative angles into the table: r = -10000 gives about -0.959 radians,
        // -39, and so index 217.
        const int index = static_cast<int>(radians * 40.743698f) & 255;
        // (draw * 8) >> 15 picks one of the eight spark colours, 0 to 7.
        Particle* p = centred(sparks[(drawUnsigned() * 8) >> 15], x, y);
        p->lifetime = lifetime;
        // Speed 0.6 px/ms in the chosen direction, shrinking 7 percent on each update.
        p->vx = cosTable[index] * 0.6f;
        p->vy = sinTable[index] * 0.6f;
        p->dampX = p->dampY = 0.93f;
        p->gravity = 0.0f;
        p->additive = 1;
        add(p);
    }
}

void ParticleSystem::glow(int x, int y, int colour) {
    // Only colours 0 and 1 have a glow picture; any other colour adds nothing.
    if (colour < 0 || colour > 1) return;
    Particle* p = centred(stripPicture(kGlowPictures[colour], 5, 1000), x, y);
    p->lifetime = 1000;
    p->gravity = 0.0f;
    p->additive = 1;
    add(p);
}

void ParticleSystem::flashTimeBar() {
    auto* o = new EffectObject();
    o->sprite = loadSprite(kTimeBarFlashPicture);
    const int w = o->sprite ? o->sprite->width : 0, h = o->sprite ? o->sprite->height : 0;
    // The object keeps its centre; the lit bar's top-left corner lands on (268, 535).
    o->x = static_cast<float>(268 + w / 2);
    o->y = static_cast<float>(535 + h / 2);
    o->lifetime = 500;
    add(o);
}

void ParticleSystem::scoreGemsInFlight() {
    // Each gem still on the list pays its points now; it keeps flying and cannot pay again when it
    // lands.
    for (EffectObject* o = head; o; o = o->next)
        if (auto* gem = dynamic_cast<FlyingGem*>(o)) gem->score();
}

void ParticleSystem::collectGem(int x, int y, int kind) {
    // 0 to 3: one of the four diamond pictures of the kind's size.
    const int d = (drawUnsigned() * 4) >> 15;
    Sprite* picture;
    EffectSound sound;
    if (kind == 1) {
        picture = smallDiamonds[d];
        // Small gems cut their strip into 15 frames with period 1000, big gems with period 500.
        makeStrip(picture, 15, 1000);
        sound = FXSND_LINE4;
    } else {
        picture = bigDiamonds[d];
        makeStrip(picture, 15, 500);
        sound = FXSND_LINE5;
    }
    auto* gem = new FlyingGem(this);
    gem->sprite = picture;
    gem->bouncesLeft = 3;
    gem->kindIndex = kind - 1;
    gem->glowSprite = loadSprite(kGemGlowPicture);
    // The trail spreads 10 pixels either way and spawns every 40 ms; the slot is -1 if the table
    // is full.
    gem->emitterSlot = createTrail(*this, 10, 40, "DATA\\fx\\spark7.tga");
    playSound(sound);
    gem->x = static_cast<float>(x);
    gem->y = static_cast<float>(y);
    // Drifts toward the diamond collector's column while it rises and falls.
    gem->vx = static_cast<float>(410 - x) * 0.0004f;
    // Rises at 0.15 to 0.25 px/ms; sideways it moves (410 - x) / 2500, so from x = 210 it drifts
    // 0.08 px/ms to the right.
    gem->vy = static_cast<float>(drawSigned()) * 1.5259255e-6f - 0.2f;
    add(gem);
}

// Adds ten emitters that stay until released or cleared. Each spawns once on its first update and
// then once every 1000 ms, at about x 0 to 800 and y -20, falling at 0.03 to 0.09 px/ms. The
// particles are bounded, so they end only on passing y 630, whatever their lifetime.
void ParticleSystem::confetti() {
    for (const char* picture : kConfettiPictures)
        createEmitter(400, -20, 400, 0, 0, 0.06f, 0.05f, 0.03f, 1, 1, 0, 900, 300, 1000, 1, picture, 15, 0,
                      1);
}

void ParticleSystem::prepareForPlay() {
    decodeSprites(sparks);
    decodeSprites(smallDiamonds);
    decodeSprites(bigDiamonds);
    // The pictures the recipes load by path while spawning.
    const char* const spawned[] = {kGlowPictures[0],  kGlowPictures[1],    kChunkPictures[0],
                                   kChunkPictures[1], kChunkPictures[2],   kGemGlowPicture,
                                   kSplashPicture,    kTimeBarFlashPicture};
    for (const char* path : spawned) decodeSprites({loadSprite(path)});
    // Reads the samples of each effect sound group the constructor fetched.
    for (const SoundGroup* group : sounds) readSoundGroupSamples(group);
}
