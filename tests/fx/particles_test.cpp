// The list, particles and emitters: timing of spawns, life and death of particles, motion,
// drawing modes and the emitter table.
#include "fx_fixture.h"

namespace {

// Counts its own updates; the first update may add a child to the same list.
struct Probe : EffectObject {
    int updates = 0;
    bool spawnChild = false;
    Probe* child = nullptr;
    // Adds its child only on its first update, through the owner that add set, and then ages like
    // any plain object.
    EffectLife update(int dt) override {
        ++updates;
        if (spawnChild && !child) {
            child = new Probe();
            child->lifetime = 1000;
            owner->add(child);
        }
        return EffectObject::update(dt);
    }
};

// A bare particle at a point, with a life long enough that no test here outlives it.
Particle* particleAt(float x, float y) {
    auto* p = new Particle();
    p->x = x;
    p->y = y;
    p->lifetime = 1000000;
    return p;
}

} // namespace

using ParticleList = FxTest;

// Each case empties the table, so the emitter lands in slot 0. Its particles live 1000000 ms, so
// the count after the steps equals the number spawned.
TEST_F(ParticleList, EmitterSpawnsByItsInterval) {
    struct Case {
        int interval0, rangeInterval, steps, spawned;
    } cases[] = {
        {2, 1, 10, 10},                  // below one step: a particle every step
        {0, 0, 5, 5},     {30, 0, 6, 3}, // 30 ms: every second step
        {1000, 1, 50, 1},                // the first at once...
        {1000, 1, 51, 2},                // ...the next one 1000 ms later
    };
    for (const Case& c : cases) {
        ParticleSystem& s = particles();
        s.clear();
        // The arguments, as the next test checks them: position, position spread, velocity,
        // velocity range, damping per axis, gravity, lifetime and its range, interval and its
        // range, picture, frame count, then two flags that the next test sees as additive and
        // bounded.
        ASSERT_EQ(s.createEmitter(10, 10, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1000000, 0, c.interval0, c.rangeInterval,
                                  "", 1, 0, 0),
                  0);
        for (int i = 0; i < c.steps; ++i) s.update(20);
        EXPECT_EQ(count(s), c.spawned) << "interval " << c.interval0 << " after " << c.steps << " steps";
    }
}

TEST_F(ParticleList, EmitterDrawsPositionVelocityLifetimeAndIntervalInOrder) {
    // The position is drawn only when a spread is nonzero, which costs two extra draws: 6 against
    // 4.
    struct Case {
        int spreadX, spreadY, draws;
    } cases[] = {{40, 10, 6}, {0, 7, 6}, {0, 0, 4}};
    for (const Case& c : cases) {
        ParticleSystem& s = particles();
        s.clear();
        const int slot = s.createEmitter(100, 200, c.spreadX, c.spreadY, 0.5f, -0.25f, 0.1f, 0.2f, 0.9f, 0.8f,
                                         0.03f, 600, 200, 50, 20, "", 1, 1, 1);
        const uint32_t seed = gameRandom().state;
        GameRandom expected{seed};
        // Updating only the emitter, not the whole system, keeps the count to the emitter's own
        // draws.
        s.emitter(slot)->update(20);
        ASSERT_EQ(drawsSince(seed), c.draws);

        // The spread draws come first, x then y, each scaled by its spread over 32768.
        int x = 100, y = 200;
        if (c.draws == 6) {
            x += expected.nextSigned() * c.spreadX / 32768;
            y += expected.nextSigned() * c.spreadY / 32768;
        }
        const int r3 = expected.nextSigned(), r4 = expected.nextSigned();
        const int r5 = expected.nextSigned(), r6 = expected.nextSigned();
        ASSERT_EQ(count(s), 1);
        auto* p = dynamic_cast<Particle*>(s.head);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, static_cast<float>(x));
        EXPECT_EQ(p->y, static_cast<float>(y));
        // For example, r3 = 32767 gives 0.5 + 0.1 = 0.6. Velocity ranges divide by 32767, while
        // lifetime and interval divide by 32768.
        EXPECT_NEAR(p->vx, 0.5 + 0.1 * r3 / 32767.0, 1e-6);
        EXPECT_NEAR(p->vy, -0.25 + 0.2 * r4 / 32767.0, 1e-6);
        // Integer arithmetic: r5 = -16384 gives 600 - 100 = 500.
        EXPECT_EQ(p->lifetime, 600 + 200 * r5 / 32768);
        // The next countdown already has this step's 20 ms taken off. For example, r6 = 16384
        // gives 50 + 10 - 20 = 40.
        EXPECT_EQ(s.emitter(slot)->countdown, 50 + 20 * r6 / 32768 - 20);
        EXPECT_EQ(p->dampX, 0.9f);
        EXPECT_EQ(p->dampY, 0.8f);
        EXPECT_EQ(p->gravity, 0.03f);
        EXPECT_EQ(p->additive, 1);
        EXPECT_EQ(p->bounded, 1);
        EXPECT_EQ(p->sprite, nullptr); // no such picture
    }
}

TEST_F(ParticleList, BoundedParticleEndsOnlyOutsideTheScreenArea) {
    // A bounded particle ends only more than 30 pixels outside 800 x 600: y of 631 or -31, or x of
    // 831 or -31. Positions exactly 30 pixels out survive.
    struct Case {
        float x, y;
        bool ends;
    } cases[] = {
        {400, 631, true}, {400, 630, false}, {400, -31, true}, {400, -30, false},
        {831, 300, true}, {830, 300, false}, {-31, 300, true}, {-30, 300, false},
    };
    for (const Case& c : cases) {
        Particle p;
        p.x = c.x, p.y = c.y;
        p.bounded = 1;
        p.gravity = 0;
        p.lifetime = 10; // long past: a bounded particle does not die of age
        p.age = 500;
        const uint32_t seed = gameRandom().state;
        EXPECT_EQ(p.update(20), c.ends ? EffectLife::Ended : EffectLife::Alive) << c.x << "," << c.y;
        EXPECT_EQ(p.dead, c.ends ? 1 : 0);
        // A surviving particle ages by the step; one that ends keeps its old age.
        EXPECT_EQ(p.age, c.ends ? 500 : 520);
        // An ending particle neither moves nor draws its jitter.
        EXPECT_EQ(drawsSince(seed), c.ends ? 0 : 1);
    }
}

TEST_F(ParticleList, UnboundedParticleEndsWhenItsAgeReachesItsLifetime) {
    Particle p;
    p.lifetime = 40;
    // At 20 ms the age is still short of 40; at 40 it reaches the lifetime and the particle ends.
    EXPECT_EQ(p.update(20), EffectLife::Alive);
    EXPECT_EQ(p.update(20), EffectLife::Ended);
    EXPECT_EQ(p.dead, 1);
}

TEST_F(ParticleList, DampingAndGravityActOncePerStep) {
    // Each step adds gravity, multiplies by damping, then moves by speed times 20 ms. In the
    // second case, vy becomes (0 + 0.01) * 0.5 = 0.005 and y moves 0.1. Then vy becomes (0.005 +
    // 0.01) * 0.5 = 0.0075 and y moves 0.15, for 0.25 in all.
    struct Case {
        float gravity, dampX, dampY, vx, vy;
        int steps;
        float wantVx, wantVy, wantDx, wantDy;
    } cases[] = {
        {0.018f, 1, 1, 0, 0, 1, 0, 0.018f, 0, 0.36f},
        {0.01f, 1, 0.5f, 0, 0, 2, 0, 0.0075f, 0, 0.25f},
        {0, 0.5f, 1, 1, 0, 2, 0.25f, 0, 15, 0},
        {0, 0.93f, 0.93f, -0.6f, 0.3f, 1, -0.558f, 0.279f, -11.16f, 5.58f},
    };
    for (const Case& c : cases) {
        Particle p;
        p.lifetime = 100000;
        p.gravity = c.gravity, p.dampX = c.dampX, p.dampY = c.dampY, p.vx = c.vx, p.vy = c.vy;
        p.x = 100, p.y = 100;
        // Each update also draws one jitter from the shared generator and adds draw / 32767 pixels
        // to x only, so a copy of the generator replays it.
        GameRandom jitter{gameRandom().state};
        double jitterSum = 0;
        for (int i = 0; i < c.steps; ++i) {
            jitterSum += jitter.nextSigned() / 32767.0;
            ASSERT_EQ(p.update(20), EffectLife::Alive);
        }
        EXPECT_NEAR(p.vx, c.wantVx, 1e-5);
        EXPECT_NEAR(p.vy, c.wantVy, 1e-5);
        EXPECT_NEAR(p.x - 100, c.wantDx + jitterSum, 1e-4);
        EXPECT_NEAR(p.y - 100, c.wantDy, 1e-4);
    }
}

TEST_F(ParticleList, ListUnlinksEndedObjectsAndAddsAtTheHead) {
    // Lifetimes in steps of 20 ms; after each step the survivors, newest first.
    EffectList list;
    const int lifetimes[] = {40, 20, 60}; // added in this order: head is the last
    std::vector<EffectObject*> added;
    for (int life : lifetimes) {
        auto* o = new EffectObject();
        o->lifetime = life;
        added.push_back(list.add(o));
        EXPECT_EQ(o->owner, &list);
    }
    // With 20 ms steps, the 20 ms object ends at the first step, the 40 ms one at the second and
    // the 60 ms one at the third.
    const std::vector<std::vector<EffectObject*>> survivors = {
        {added[2], added[0]}, // the middle object ended
        {added[2]},           // the tail
        {},                   // the head, and last
    };
    for (const auto& want : survivors) {
        // updateAll reports Ended once nothing is left in the list.
        EXPECT_EQ(list.updateAll(20), want.empty() ? EffectLife::Ended : EffectLife::Alive);
        std::vector<EffectObject*> got;
        EffectObject* prev = nullptr;
        for (EffectObject* o = list.head; o; prev = o, o = o->next) {
            // Each survivor's prev must point to the one before it, so unlinking keeps both
            // directions consistent.
            EXPECT_EQ(o->prev, prev);
            got.push_back(o);
        }
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(list.head, nullptr);
}

TEST_F(ParticleList, ObjectAddedDuringTheWalkWaitsForTheNextUpdate) {
    EffectList list;
    auto* parent = new Probe();
    parent->lifetime = 1000;
    parent->spawnChild = true;
    list.add(parent);
    // The child goes in at the head during this walk but is not updated until the next walk.
    list.updateAll(20);
    ASSERT_NE(parent->child, nullptr);
    EXPECT_EQ(parent->child->updates, 0);
    EXPECT_EQ(list.head, parent->child);
    list.updateAll(20);
    EXPECT_EQ(parent->child->updates, 1);
    EXPECT_EQ(parent->updates, 2);
}

TEST_F(ParticleList, FirstAddedIsDrawnOnTopAndModesBlendAsAsked) {
    Sprite* target = memorySprite(8, 8, 0x0841);
    Sprite* red = memorySprite(4, 4, 0x8000);
    Sprite* green = memorySprite(4, 4, 0x0400);
    EffectList list;
    // Pixel (3, 3) lies in both 4 x 4 squares, red from (0, 0) and green from (2, 2). The later
    // object is drawn first, so an opaque first object covers it.
    struct Case {
        int additiveFirst, additiveSecond;
        uint16_t overlap;
    } cases[] = {
        {0, 0, 0x8000}, // the first (red) covers the later (green)
        {1, 0, 0x8400}, // red added onto green
        {0, 1, 0x8000}, // green was drawn first, red covers it
        {1, 1, 0x8000 + 0x0400 + 0x0841},
    };
    for (const Case& c : cases) {
        std::fill(target->pixels, target->pixels + 64, uint16_t{0x0841});
        list.clear();
        auto* first = list.add(particleAt(0, 0));
        auto* second = list.add(particleAt(2, 2));
        first->sprite = red;
        second->sprite = green;
        static_cast<Particle*>(first)->additive = c.additiveFirst;
        static_cast<Particle*>(second)->additive = c.additiveSecond;
        list.drawAll(target);
        EXPECT_EQ(at(target, 3, 3), c.overlap) << c.additiveFirst << c.additiveSecond;
        // Outside the overlap only red shows, added onto the background when it is additive.
        EXPECT_EQ(at(target, 1, 1), c.additiveFirst ? 0x8000 + 0x0841 : 0x8000);
        EXPECT_EQ(at(target, 7, 7), 0x0841); // outside both
    }
    // Additive drawing saturates each channel instead of carrying into the next.
    Sprite* white = memorySprite(1, 1, 0xF800);
    std::fill(target->pixels, target->pixels + 64, uint16_t{0xF800});
    list.clear();
    auto* p = static_cast<Particle*>(list.add(particleAt(5, 5)));
    p->sprite = white;
    p->additive = 1;
    list.drawAll(target);
    // 0xF800 added to 0xF800 stays 0xF800 instead of overflowing into the neighbouring bits.
    EXPECT_EQ(at(target, 5, 5), 0xF800);
}

TEST_F(ParticleList, AnimationPlaysOnceOverTheLife) {
    // Four frames of 2 x 2, frame k filled with k + 1; the object is centred on (4, 4).
    Sprite* strip = memorySprite(2, 8, 0);
    for (int k = 0; k < 4; ++k)
        std::fill(strip->pixels + 4 * k, strip->pixels + 4 * k + 4, static_cast<uint16_t>(k + 1));
    // The frame follows age over lifetime, not the strip's 1000 ms period. 400 ms over four frames
    // gives 100 ms each, so age 250 shows frame 2, and age 400 wraps back to frame 0.
    fx::makeStrip(strip, 4, 1000);
    Sprite* target = memorySprite(8, 8, 0);
    struct Case {
        int age, frame;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {250, 2}, {399, 3}, {400, 0}};
    for (const Case& c : cases) {
        EffectObject o;
        o.sprite = strip;
        o.x = 4, o.y = 4;
        o.lifetime = 400;
        o.age = c.age;
        o.draw(target);
        EXPECT_EQ(at(target, 3, 3), c.frame + 1) << "age " << c.age;
        // (2, 2) lies just outside the 2 x 2 frame centred on (4, 4).
        EXPECT_EQ(at(target, 2, 2), 0);
    }
}

TEST_F(ParticleList, StripIsMadeOncePerPicture) {
    Sprite* s = memorySprite(12, 60, 0);
    fx::makeStrip(s, 6, 1000);
    EXPECT_EQ(s->frames, 6);
    EXPECT_EQ(s->height, 10);
    EXPECT_EQ(s->period, 1000);
    // A picture already cut into 6 frames keeps its height and its period; the new period is
    // ignored.
    fx::makeStrip(s, 6, 500); // already a 6-frame strip
    EXPECT_EQ(s->height, 10);
    EXPECT_EQ(s->period, 1000);
    // A null picture is accepted and does nothing.
    fx::makeStrip(nullptr, 6, 1000);
}

TEST_F(ParticleList, EmitterTableSlotsAndRefusals) {
    ParticleSystem& s = particles();
    for (int i = 0; i < kEmitterSlots; ++i)
        ASSERT_EQ(s.createEmitter(i, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 100, 0, 1000, 0, "", 1, 0, 0), i);
    Emitter* before[kEmitterSlots];
    std::copy(s.emitters, s.emitters + kEmitterSlots, before);
    // A full table refuses with -1 and leaves every slot as it was.
    EXPECT_EQ(s.createEmitter(99, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 100, 0, 1000, 0, "", 1, 0, 0), -1);
    EXPECT_TRUE(std::equal(before, before + kEmitterSlots, s.emitters));

    struct Release {
        int slot, result;
    } releases[] = {{3, -1}, {3, 3}, {-1, -1}, {kEmitterSlots, kEmitterSlots}, {-7, -7}};
    // Releasing a held slot returns -1; an empty or out-of-range slot comes back unchanged. So the
    // first release of 3 gives -1 and the second gives 3.
    for (const Release& r : releases) EXPECT_EQ(s.releaseEmitter(r.slot), r.result) << r.slot;
    EXPECT_EQ(s.emitters[3], nullptr);
    // The freed slot is the first empty one again.
    EXPECT_EQ(s.createEmitter(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 100, 0, 1000, 0, "", 1, 0, 0), 3);

    s.moveEmitter(5, 321, 123);
    EXPECT_EQ(s.emitter(5)->x, 321);
    EXPECT_EQ(s.emitter(5)->y, 123);
    // Out-of-range slots are ignored, and so is a released slot below.
    for (int slot : {-1, kEmitterSlots, 100}) s.moveEmitter(slot, 1, 1); // nothing, and no harm
    s.releaseEmitter(5);
    s.moveEmitter(5, 1, 1);

    // Emitters keep spawning but do not count as live effects.
    s.clear();
    EXPECT_EQ(usedSlots(s), 0);
    s.createEmitter(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 30, 0, 1000, 0, "", 1, 0, 0);
    EXPECT_EQ(s.update(20), EffectLife::Alive); // its first particle, 30 ms
    // Only list objects count for the result. With the particle gone the system reports Ended,
    // while the emitter keeps its slot.
    EXPECT_EQ(s.update(20), EffectLife::Ended); // gone; the emitter waits
    EXPECT_EQ(usedSlots(s), 1);
}

TEST_F(ParticleList, EmitterPictureBecomesAStripOnlyWhenTheFileExists) {
    writeSolidTga("data\\fx\\piece.tga", 4, 12, 0xFFFF0000);
    ParticleSystem& s = particles();
    const int withPicture =
        s.createEmitter(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 100, 0, 1000, 0, "DATA\\FX\\piece.tga", 3, 0, 0);
    const int without =
        s.createEmitter(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 100, 0, 1000, 0, "data\\fx\\nothing.tga", 3, 0, 0);
    ASSERT_NE(s.emitter(withPicture)->sprite, nullptr);
    // 12 / 3 gives frames 4 pixels high; the period comes out as 1000.
    EXPECT_EQ(s.emitter(withPicture)->sprite->frames, 3);
    EXPECT_EQ(s.emitter(withPicture)->sprite->height, 4);
    EXPECT_EQ(s.emitter(withPicture)->sprite->period, 1000);
    EXPECT_EQ(s.emitter(without)->sprite, nullptr);
    // Particles without a picture live and draw nothing.
    s.update(20);
    s.drawAll(BackBuffer);
    // Each emitter spawned one particle on this step, even the one without a picture.
    EXPECT_EQ(count(s), 2);
}

TEST_F(ParticleList, ProcessWideSystemAndScreenSystems) {
    EXPECT_EQ(currentParticleSystem(), nullptr);
    ParticleSystem* main = startParticleSystem();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(currentParticleSystem(), main);
    // A second start returns the same system instead of making another.
    EXPECT_EQ(startParticleSystem(), main); // once only
    ParticleSystem own;
    setCurrentParticleSystem(&own);
    EXPECT_EQ(currentParticleSystem(), &own);
    // Setting null falls back to the process-wide system.
    setCurrentParticleSystem(nullptr);
    EXPECT_EQ(currentParticleSystem(), main);
    // Stopping leaves no current system at all.
    stopParticleSystem();
    EXPECT_EQ(currentParticleSystem(), nullptr);
}
