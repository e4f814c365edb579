// The sparks the splash screen's delayed pictures set off belong to the splash: they move and
// show there and are gone when the start screen takes over.
#include "screens/startscreens.h"
#include "screens_fixture.h"

namespace {

using SplashSparks = ScreensTest;

bool hasEffects() { return currentParticleSystem() && currentParticleSystem()->head; }

TEST_F(SplashSparks, MoveAndShowOnTheSplashAndEndWithIt) {
    auto* splash = dynamic_cast<SplashScreen*>(manager->open("splash", 1));
    ASSERT_NE(splash, nullptr);
    // The logo shows after 400 ms: its ring of sparks starts in the step before.
    steps(18);
    EXPECT_FALSE(hasEffects());
    steps(1);
    ASSERT_TRUE(hasEffects());
    const float firstX = currentParticleSystem()->head->x;
    steps(1);
    EXPECT_NE(currentParticleSystem()->head->x, firstX) << "the splash moves its sparks";

    // They are drawn over the splash picture.
    Sprite* withSparks = createSprite(800, 600, "");
    Sprite* without = createSprite(800, 600, "");
    splash->draw(0, 0, withSparks);
    splash->Dialog::draw(0, 0, without);
    int differing = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) differing += pixelAt(withSparks, x, y) != pixelAt(without, x, y);
    EXPECT_GT(differing, 0);
    releaseSprite(withSparks);
    releaseSprite(without);

    steps(131);
    EXPECT_EQ(currentName(), "splash");
    steps(1);
    EXPECT_EQ(currentName(), "logo");
    EXPECT_FALSE(hasEffects()) << "nothing of the splash flies on over the next screens";
}

} // namespace
