// The effect recipes: what each spawns and how many draws of the shared generator it takes,
// and the behaviour of score texts, flying cells and flying gems.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "fx_fixture.h"

namespace {

// Records what the particle system reports to its owner: tutorial offers as (x, y, kind) and
// scores as points. It answers the game mode from a field that each test sets first, and
// offerTutorial returns false every time.
struct RecordingOwner : EffectsOwner {
    int mode = 0;
    std::vector<int> scores;
    std::vector<std::array<int, 3>> tutorials;
    bool offerTutorial(int x, int y, int type) override {
        tutorials.push_back({x, y, type});
        return false;
    }
    void addScore(int points) override { scores.push_back(points); }
    int gameMode() const override { return mode; }
};

constexpr double kPi = 3.14159265358979323846;

} // namespace

using Recipes = FxTest;

// Each recipe runs on a cleared system and is checked for three counts: the objects it adds to the
// list, how far it moves the shared generator, and how many emitter slots it fills. Splash with 3
// or 7 takes 21 draws for 8 objects, while 8 and -1 add one object with no draws. Glow 0 and 1 add
// one object, and glow 2 and -1 add nothing.
TEST_F(Recipes, EachSpawnsItsObjectsWithItsDraws) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> spawn;
        int objects, draws, emitters;
    } cases[] = {
        {"sparkle", [](ParticleSystem& s) { s.sparkle(100, 100); }, 1, 3, 0},
        {"splash 3", [](ParticleSystem& s) { s.splash(100, 100, 3); }, 8, 21, 0},
        {"splash 7", [](ParticleSystem& s) { s.splash(100, 100, 7); }, 8, 21, 0},
        {"splash 8", [](ParticleSystem& s) { s.splash(100, 100, 8); }, 1, 0, 0},
        {"splash -1", [](ParticleSystem& s) { s.splash(100, 100, -1); }, 1, 0, 0},
        {"chunks light", [](ParticleSystem& s) { s.chunks(100, 100, 2); }, 4, 20, 0},
        {"chunks dark", [](ParticleSystem& s) { s.chunks(100, 100, 0); }, 4, 20, 0},
        {"sparkRing", [](ParticleSystem& s) { s.sparkRing(100, 100); }, 10, 30, 0},
        {"burst", [](ParticleSystem& s) { s.burst(100, 100); }, 20, 60, 0},
        {"glow 0", [](ParticleSystem& s) { s.glow(100, 100, 0); }, 1, 0, 0},
        {"glow 1", [](ParticleSystem& s) { s.glow(100, 100, 1); }, 1, 0, 0},
        {"glow 2", [](ParticleSystem& s) { s.glow(100, 100, 2); }, 0, 0, 0},
        {"glow -1", [](ParticleSystem& s) { s.glow(100, 100, -1); }, 0, 0, 0},
        {"flashTimeBar", [](ParticleSystem& s) { s.flashTimeBar(); }, 1, 0, 0},
        {"score text", [](ParticleSystem& s) { s.addScoreText(100, 100, 50); }, 1, 0, 0},
        {"small gem", [](ParticleSystem& s) { s.collectGem(100, 100, 1); }, 1, 2, 1},
        {"big gem", [](ParticleSystem& s) { s.collectGem(100, 100, 2); }, 1, 2, 1},
        {"cell 0", [](ParticleSystem& s) { s.flyCell(100, 100, 0, 50, 50); }, 1, 3, 0},
        {"cell 1", [](ParticleSystem& s) { s.flyCell(100, 100, 1, 50, 50); }, 1, 3, 0},
        {"cell 2", [](ParticleSystem& s) { s.flyCell(100, 100, 2, 50, 50); }, 1, 3, 1},
        {"cell 3", [](ParticleSystem& s) { s.flyCell(100, 100, 3, 50, 50); }, 1, 3, 1},
        {"confetti", [](ParticleSystem& s) { s.confetti(); }, 0, 0, 10},
    };
    for (const Case& c : cases) {
        ParticleSystem& s = particles();
        s.clear();
        // The state is read after clear, so drawsSince counts only the draws of this recipe.
        const uint32_t seed = gameRandom().state;
        c.spawn(s);
        EXPECT_EQ(count(s), c.objects) << c.name;
        EXPECT_EQ(drawsSince(seed), c.draws) << c.name;
        // Only the cell kinds 2 and 3, small and big gems, and confetti take emitter slots; every
        // other recipe leaves the table empty.
        EXPECT_EQ(usedSlots(s), c.emitters) << c.name;
        // With every picture missing the effects still run their course and draw nothing.
        for (int i = 0; i < 5; ++i) {
            s.update(20);
            s.drawAll(BackBuffer);
        }
    }
}

TEST_F(Recipes, BurstSpreadsTwentySparksByTheDrawnAngles) {
    // Eight 6 x 6 spark pictures (six-frame strips), each its own colour.
    for (int k = 0; k < 8; ++k) {
        char path[32];
        std::snprintf(path, sizeof path, "data\\fx\\spark%d.tga", k);
        // Each picture is 6 wide and 36 tall, which the system cuts into six 6 x 6 frames, as the
        // assertion below checks. The colour step 0x1F1F1F times k + 1 gives each of the eight
        // pictures its own colour, so the sprite chosen for each spark can be told apart.
        writeSolidTga(path, 6, 36, 0xFF000000u | (0x1F1F1Fu * (k + 1)));
    }
    ParticleSystem& s = particles();
    ASSERT_EQ(s.sparks[3]->height, 6);
    // A fixed seed, copied into expected, so the test can replay the burst's draws one spark at a
    // time in the same order.
    gameRandom().state = 0xC0FFEE;
    GameRandom expected{gameRandom().state};
    s.burst(210, 330);

    // objects walks from the head, newest first, so the spark made i-th sits at index 19 - i.
    std::vector<Particle*> newestFirst = objects<Particle>(s);
    ASSERT_EQ(newestFirst.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        const Particle* p = newestFirst[19 - i];
        // Each spark takes three draws in this order: lifetime, angle, picture. Twenty sparks take
        // the 60 draws listed in the recipe table. The picture draw keeps its low 15 bits and
        // shifts by 12, giving 0 to 7, one of the eight spark pictures.
        const int r1 = expected.nextSigned(), r2 = expected.nextSigned(), u = expected.nextSigned() & 0x7FFF;
        // Lifetime is 400 ms plus a truncated share of 100. For example, r1 = 16384 gives 400 + 50
        // = 450, and r1 = -16384 gives 350.
        EXPECT_EQ(p->lifetime, 400 + static_cast<int>(std::trunc(r1 * 100 / 32768.0))) << i;
        // The direction is the drawn angle (up to half a turn either way) to a 1/256 turn.
        const double want = r2 * kPi / 32768.0;
        double miss = std::atan2(p->vy, p->vx) - want;
        // remainder folds the difference into minus pi to pi, so two angles on either side of the
        // half-turn line do not look a full turn apart.
        miss = std::remainder(miss, 2 * kPi);
        EXPECT_LE(std::fabs(miss), 2 * kPi / 256 + 1e-4) << i;
        // Every spark has the same speed of 0.6 pixels per ms; only its direction comes from the
        // draw.
        EXPECT_NEAR(std::hypot(p->vx, p->vy), 0.6, 1e-4);
        EXPECT_EQ(p->sprite, s.sparks[u >> 12]) << i;
        // 207 and 327 are the burst point less half the 6-pixel frame, so each spark is centred on
        // (210, 330).
        EXPECT_EQ(p->x, 207.0f);
        EXPECT_EQ(p->y, 327.0f);
        EXPECT_EQ(p->dampX, 0.93f);
        EXPECT_EQ(p->dampY, 0.93f);
        EXPECT_EQ(p->gravity, 0.0f);
        EXPECT_EQ(p->additive, 1);
        EXPECT_EQ(p->bounded, 0);
    }
}

TEST_F(Recipes, SplashAndChunksTakeTheirPictures) {
    writeSolidTga("data\\fx\\spark2.tga", 4, 24, 0xFF102030);
    writeSolidTga("data\\fx\\spark7.tga", 4, 24, 0xFF405060);
    // The splash picture is 10 x 80, cut into eight 10 x 10 frames, as checked below.
    writeSolidTga("data\\fx\\splash.tga", 10, 80, 0xFF708090);
    writeSolidTga("data\\fx\\chunk0.tga", 6, 6, 0xFF111111);
    writeSolidTga("data\\fx\\chunk1.tga", 8, 8, 0xFF222222);
    ParticleSystem& s = particles();
    s.splash(100, 50, 2);
    std::vector<Particle*> p = objects<Particle>(s); // newest first: the splash picture, then i = 6 ... 0
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0]->sprite->height, 10);
    EXPECT_EQ(p[0]->sprite->frames, 8);
    // 95 and 45 are the point less half the 10-pixel frame, centring the splash on (100, 50).
    EXPECT_EQ(p[0]->x, 95.0f);
    EXPECT_EQ(p[0]->y, 45.0f);
    EXPECT_EQ(p[0]->lifetime, 500);
    for (int i = 0; i < 7; ++i) {
        // The splash picture is newest, at index 0, so spark i in spawn order sits at 7 - i.
        const Particle* spark = p[7 - i];
        // With colour 2, the first five sparks take spark picture 2 and the last two take spark
        // picture 7.
        EXPECT_EQ(spark->sprite, i > 4 ? s.sparks[7] : s.sparks[2]) << i;
        // Every spark is thrown upward with vy between about -0.255 and -0.055, and drifts no more
        // than 0.12 either way.
        EXPECT_GE(spark->vy, -0.2551f);
        EXPECT_LE(spark->vy, -0.055f);
        EXPECT_LE(std::fabs(spark->vx), 0.1201f);
        EXPECT_GE(spark->lifetime, 500);
        EXPECT_LE(spark->lifetime, 900);
        // 98 is 100 less half the 4-pixel spark frame.
        EXPECT_EQ(spark->x, 98.0f);
    }

    s.clear();
    s.chunks(100, 50, 1);
    p = objects<Particle>(s);
    ASSERT_EQ(p.size(), 4u);
    // With kind 1, the four chunks alternate pictures in spawn order, starting with chunk1, and
    // all are drawn additively.
    const char* want[4] = {"chunk1", "chunk0", "chunk1", "chunk0"};
    for (int i = 0; i < 4; ++i) {
        const Particle* chunk = p[3 - i];
        EXPECT_NE(std::strstr(chunk->sprite->name, want[i]), nullptr) << i;
        EXPECT_EQ(chunk->additive, 1);
        // Scattered up to 24 pixels either way around the centre.
        EXPECT_LE(std::fabs(chunk->x + chunk->sprite->width / 2 - 100), 24.0f);
        EXPECT_LE(std::fabs(chunk->y + chunk->sprite->height / 2 - 50), 24.0f);
    }
    s.clear();
    // Kind 0 takes the chunk2 picture and draws without additive blending.
    s.chunks(100, 50, 0);
    for (const Particle* chunk : objects<Particle>(s)) {
        EXPECT_NE(std::strstr(chunk->sprite->name, "chunk2"), nullptr);
        EXPECT_EQ(chunk->additive, 0);
    }
}

TEST_F(Recipes, ScoreTextRisesFor700MsAndIsSkippedInThePuzzleMode) {
    ParticleSystem& s = particles();
    RecordingOwner owner;
    s.gameScreen = &owner;
    // Mode 1 expects no text at all. The value 12345678 shows as +123456, keeping only its first
    // six digits after the plus sign.
    struct Case {
        int mode, n;
        const char* text;
    } cases[] = {
        {0, 250, "+250"}, {2, 1000, "+1000"}, {4, 999999, "+999999"}, {0, 12345678, "+123456"}, {1, 250, ""}};
    for (const Case& c : cases) {
        s.clear();
        owner.mode = c.mode;
        s.addScoreText(100, 200, c.n);
        std::vector<ScoreText*> texts = objects<ScoreText>(s);
        // An empty expected text marks the mode in which no score text is made.
        if (!*c.text) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_STREQ(texts[0]->text, c.text);
        // 35 steps of 20 ms make 700 ms, during which the system stays alive; the 36th step ends
        // the text.
        for (int i = 0; i < 35; ++i) ASSERT_EQ(s.update(20), EffectLife::Alive) << i;
        EXPECT_NEAR(texts[0]->y, 200 - 12.25, 1e-3); // 700 ms still there, 12.25 pixels up
        EXPECT_EQ(texts[0]->x, 100.0f);
        EXPECT_EQ(s.update(20), EffectLife::Ended);
    }
    // Without an owner the mode test is skipped.
    s.gameScreen = nullptr;
    // The last case cleared the list and added nothing, so the one object counted is this text.
    s.addScoreText(1, 1, 5);
    EXPECT_EQ(count(s), 1);
}

TEST_F(Recipes, FlyingCellDriftsByItsColumnAndFallsOffTheScreen) {
    ParticleSystem& s = particles();
    RecordingOwner owner;
    s.gameScreen = &owner;
    // rx is the column argument. 336 gives almost no sideways speed, 0 a leftward one and 672 a
    // rightward one, each within about 0.05 of 0, -0.12 or 0.12.
    struct Case {
        int rx;
        float minVx, maxVx;
    } cases[] = {{336, -0.051f, 0.051f}, {0, -0.171f, -0.069f}, {672, 0.069f, 0.171f}};
    for (const Case& c : cases) {
        s.clear();
        owner.tutorials.clear();
        s.flyCell(300, 250, 2, c.rx, 100);
        // Throwing a cell offers the tutorial exactly once, with the cell's start position and its
        // kind.
        ASSERT_EQ(owner.tutorials.size(), 1u);
        EXPECT_EQ(owner.tutorials[0], (std::array<int, 3>{300, 250, 2}));
        FlyingCell* cell = objects<FlyingCell>(s).at(0);
        EXPECT_EQ(cell->sprite, s.cellTextures[2]);
        EXPECT_GE(cell->vx, c.minVx);
        EXPECT_LE(cell->vx, c.maxVx);
        EXPECT_GE(cell->vy, -0.2301f);
        EXPECT_LE(cell->vy, -0.2099f);
        EXPECT_LE(std::fabs(cell->angularVelocity), 0.0061f);
        // Age starts at -21, so the first 20 ms step only brings it to -1, and the cell starts
        // moving on the second step.
        EXPECT_EQ(cell->age, -21);
        const int slot = cell->emitterSlot;
        // Kind 2 takes an emitter for its trail; with the table empty, it gets slot 0.
        ASSERT_EQ(slot, 0);
        EXPECT_EQ(s.emitter(slot)->x, 0); // parked off-screen
        EXPECT_EQ(s.emitter(slot)->y, 1000);

        // The first step only ages it.
        cell->update(20);
        EXPECT_EQ(cell->x, 300.0f);
        EXPECT_EQ(cell->y, 250.0f);
        EXPECT_EQ(cell->age, -1);
        cell->update(20);
        EXPECT_LT(cell->y, 250.0f); // thrown upwards
        // Once moving, the trail's emitter follows the cell's position rounded to whole pixels.
        EXPECT_EQ(s.emitter(slot)->x, fx::nearest(cell->x));
        EXPECT_EQ(s.emitter(slot)->y, fx::nearest(cell->y));

        int steps = 0;
        float lastY = 0;
        // Steps until the cell leaves the list, capped at 1000 steps; lastY keeps the height from
        // before the final step.
        while (!objects<FlyingCell>(s).empty() && steps < 1000) {
            lastY = objects<FlyingCell>(s)[0]->y;
            s.update(20);
            ++steps;
        }
        // The cell leaves from below 650 and within 200 steps, which is under 4 seconds of 20 ms
        // steps.
        EXPECT_GT(lastY, 650.0f);
        EXPECT_LT(steps, 200);
        EXPECT_EQ(s.emitter(slot), nullptr); // its trail went with it
    }
}

TEST_F(Recipes, CellTexturesCentreTheirPicturesAndLetTheLoadedOneGo) {
    // An 8 x 8 picture. The texture is 64 x 64 with the picture centred from 28 to 35 on each
    // axis, since (64 - 8) / 2 = 28.
    writeSolidTga("data\\fx\\cell1.tga", 8, 8, 0xFF00FF00);
    ParticleSystem& s = particles();
    Sprite* t = s.cellTextures[1];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 64);
    // colorToPixel gives the texture's 16-bit pixel for the same colour, so pixels can be compared
    // directly.
    const uint16_t green = colorToPixel(0xFF00FF00);
    EXPECT_EQ(at(t, 28, 28), green);
    EXPECT_EQ(at(t, 35, 35), green);
    EXPECT_EQ(at(t, 27, 28), 0);
    EXPECT_EQ(at(t, 36, 35), 0);
    // Once the texture is built, the loaded file's sprite is no longer in the registry.
    EXPECT_EQ(findSprite("data\\fx\\cell1.tga"), nullptr);
    // A missing picture leaves a transparent texture.
    EXPECT_EQ(at(s.cellTextures[0], 32, 32), 0);

    // Drawn turned about its centre: a quarter turn of a centred square covers the same pixels.
    s.flyCell(100, 100, 1, 336, 0);
    FlyingCell* cell = objects<FlyingCell>(s).at(0);
    cell->angle = static_cast<float>(kPi / 2);
    Sprite* target = memorySprite(200, 200, 0);
    cell->draw(target);
    // The cell at (100, 100) covers 96 to 103 around its centre whatever the quarter turn, while
    // 90 lies outside the square.
    EXPECT_EQ(at(target, 100, 100), green);
    EXPECT_EQ(at(target, 96, 96), green);
    EXPECT_EQ(at(target, 90, 100), 0);
}

TEST_F(Recipes, GemBouncesThreeTimesThenScoresWhereItSettles) {
    ParticleSystem& s = particles();
    RecordingOwner owner;
    s.gameScreen = &owner;
    struct Case {
        int kind, points;
        const char* text;
    } cases[] = {{1, 250, "+250"}, {2, 1000, "+1000"}};
    for (const Case& c : cases) {
        s.clear();
        owner.scores.clear();
        // Replays the next draw on a copy of the generator without moving the shared one. Its 15
        // bits shifted by 13 give 0 to 3, the picture that collectGem will pick.
        const int picked = (GameRandom{gameRandom().state}.nextSigned() & 0x7FFF) >> 13;
        s.collectGem(200, 300, c.kind);
        FlyingGem* gem = objects<FlyingGem>(s).at(0);
        EXPECT_EQ(gem->kindIndex, c.kind - 1);
        EXPECT_EQ(gem->sprite, c.kind == 1 ? s.smallDiamonds[picked] : s.bigDiamonds[picked]);
        EXPECT_EQ(gem->sprite->frames, 15);
        // Both kinds are 15-frame strips; the small gem cycles in 1000 ms and the big gem in 500
        // ms.
        EXPECT_EQ(gem->sprite->period, c.kind == 1 ? 1000 : 500);
        // Sideways speed is (410 - 200) * 0.0004 = 0.084, so the gem heads toward x 410 from where
        // it starts.
        EXPECT_NEAR(gem->vx, (410 - 200) * 0.0004, 1e-6);
        // The gem starts upward with vy between -0.25 and -0.15.
        EXPECT_GE(gem->vy, -0.2501f);
        EXPECT_LE(gem->vy, -0.1499f);
        const int slot = gem->emitterSlot;
        ASSERT_GE(slot, 0);

        int bounces = 0, steps = 0;
        float lastX = 0;
        // Runs until the gem leaves the list, capped at 2000 steps. bouncesLeft drops by one at
        // each bounce, which the loop sums.
        while (!objects<FlyingGem>(s).empty() && steps < 2000) {
            lastX = gem->x;
            const int before = gem->bouncesLeft;
            s.update(20);
            ++steps;
            if (!objects<FlyingGem>(s).empty()) {
                bounces += before - gem->bouncesLeft;
                EXPECT_LE(gem->y, 545.0f);
                // The trail's emitter sits at the gem's x from before this step, rounded.
                EXPECT_EQ(s.emitter(slot)->x, fx::nearest(lastX));
            }
            // The score arrives only in the step in which the gem leaves the list, never while it
            // is still flying.
            EXPECT_TRUE(owner.scores.empty() || objects<FlyingGem>(s).empty());
        }
        EXPECT_EQ(bounces, 2); // the third ends it
        EXPECT_EQ(owner.scores, std::vector<int>{c.points});
        EXPECT_EQ(s.emitter(slot), nullptr);
        std::vector<ScoreText*> texts = objects<ScoreText>(s);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_STREQ(texts[0]->text, c.text);
        // Where it settled: it drifted right toward x 410 and came back near the floor.
        EXPECT_GT(texts[0]->x, lastX);
        EXPECT_GT(texts[0]->y, 500.0f);
        int ring = 0;
        // A damping of 0.97 picks out the ring's particles from any other particles in the list.
        for (Particle* p : objects<Particle>(s)) ring += p->dampX == 0.97f;
        EXPECT_EQ(ring, 10);
    }
}

// Play left mid-cascade (the in-game menu, help) must not lose the points of a gem still in
// flight: each gem scores exactly once, whether it lands, is scored early, or is cleared.
TEST_F(Recipes, AGemCutShortScoresOnceAndNeverAgainWhenItLands) {
    ParticleSystem& s = particles();
    RecordingOwner owner;
    s.gameScreen = &owner;
    const struct {
        const char* name;
        bool scoreEarly, clear;
    } cases[] = {{"cleared in flight", false, true},
                 {"scored early, then cleared", true, true},
                 {"scored early, then lands", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.clear();
        owner.scores.clear();
        // Two gems, one of each kind, then one step so that both are in flight.
        s.collectGem(200, 300, 1);
        s.collectGem(220, 300, 2);
        s.update(20);
        ASSERT_EQ(objects<FlyingGem>(s).size(), 2u);
        // scoreGemsInFlight hands over their points at once; any landing that follows must add
        // none.
        if (c.scoreEarly) s.scoreGemsInFlight();
        if (c.clear) s.clear();
        // Lets any gem still in the list land, capped at 2000 steps; after a clear the loop does
        // nothing.
        for (int n = 0; n < 2000 && !objects<FlyingGem>(s).empty(); ++n) s.update(20);
        ASSERT_TRUE(objects<FlyingGem>(s).empty());
        std::vector<int> scores = owner.scores;
        // Sorted, since the two gems may score in either order.
        std::sort(scores.begin(), scores.end());
        EXPECT_EQ(scores, (std::vector<int>{250, 1000}));
    }
}

TEST_F(Recipes, FullEmitterTableLeavesCellsAndGemsWithoutTrails) {
    // The picture of the first confetti emitter: 5 x 75, cut into fifteen 5 x 5 frames.
    writeSolidTga("data\\fx\\konfeti_big1.tga", 5, 75, 0xFFFF00FF);
    ParticleSystem& s = particles();
    s.confetti();
    ASSERT_EQ(usedSlots(s), kEmitterSlots);
    // Each confetti emitter looks for its own picture; only the first has one written here.
    Emitter* first = s.emitter(0);
    ASSERT_NE(first->sprite, nullptr);
    EXPECT_EQ(first->sprite->frames, 15);
    EXPECT_EQ(first->sprite->height, 5);
    EXPECT_EQ(s.emitter(1)->sprite, nullptr); // no such picture

    s.flyCell(100, 100, 3, 0, 0);
    s.collectGem(100, 100, 1);
    // With no slot free, the cell and the gem get -1 and fly without a trail.
    EXPECT_EQ(objects<FlyingCell>(s).at(0)->emitterSlot, -1);
    EXPECT_EQ(objects<FlyingGem>(s).at(0)->emitterSlot, -1);

    // One piece from every emitter at once: above the screen, falling, bounded.
    s.update(20);
    // Counting only bounded particles keeps any other particle out of the tally of confetti
    // pieces.
    int pieces = 0;
    for (Particle* p : objects<Particle>(s)) {
        if (!p->bounded) continue;
        ++pieces;
        // Pieces start across the 800-pixel width, with a pixel of slack on either side, and fall
        // at 0.03 to 0.09.
        EXPECT_GE(p->x, -1.0f);
        EXPECT_LE(p->x, 801.0f);
        EXPECT_GE(p->vy, 0.0299f);
        EXPECT_LE(p->vy, 0.0901f);
        EXPECT_EQ(p->additive, 0);
    }
    EXPECT_EQ(pieces, 10);
    // The cell and gem leave their (empty) slots alone when they go.
    s.EffectList::clear();
    EXPECT_EQ(usedSlots(s), kEmitterSlots);
    s.clear();
    EXPECT_EQ(usedSlots(s), 0);
}

TEST_F(Recipes, FlashShowsTheLitTimeBarAtItsPlaceForHalfASecond) {
    // The lit bar, already in the registry under its name: 30 x 6 of one colour.
    Sprite* bar = memorySprite(30, 6, 0x1234);
    // Named so that flashTimeBar finds this sprite in the registry instead of loading a file.
    nameSprite(bar, "data\\timebar_n.jpg");
    ParticleSystem& s = particles();
    s.flashTimeBar();
    EffectObject* flash = s.head;
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->sprite, bar);
    EXPECT_EQ(flash->lifetime, 500);
    s.drawAll(BackBuffer);
    // The bar covers x 268 to 297 and y 535 to 540, 30 by 6 pixels. The pixels just left of it,
    // right of it and below it stay clear.
    EXPECT_EQ(at(BackBuffer, 268, 535), 0x1234);
    EXPECT_EQ(at(BackBuffer, 297, 540), 0x1234);
    EXPECT_EQ(at(BackBuffer, 267, 535), 0);
    EXPECT_EQ(at(BackBuffer, 298, 540), 0);
    EXPECT_EQ(at(BackBuffer, 268, 541), 0);
    // 24 steps, or 480 ms, keep the flash alive; the 25th step reaches 500 ms and ends it.
    for (int i = 0; i < 24; ++i) ASSERT_EQ(s.update(20), EffectLife::Alive);
    EXPECT_EQ(s.update(20), EffectLife::Ended);
}
