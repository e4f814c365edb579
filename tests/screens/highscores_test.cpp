// The high-score table: ten rows that follow the panel as it slides, "Empty" for unfilled ones.
#include <cstring>

#include "screens/highscores.h"
#include "screens_fixture.h"

namespace {

using HighScores = ScreensTest;

// Pixels where the full drawing differs from the panel alone.
int tableInk(HighScoresScreen* screen, int left, int top, int right, int bottom) {
    Sprite* full = createSprite(800, 600, "");
    Sprite* panel = createSprite(800, 600, "");
    screen->draw(0, 0, full);
    screen->SlidingPanel::draw(0, 0, panel);
    full->lock();
    panel->lock();
    int n = 0;
    for (int y = std::max(0, top); y < std::min(600, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(800, right); ++x)
            n += full->pixels[y * full->pitch / 2 + x] != panel->pixels[y * panel->pitch / 2 + x];
    releaseSprite(full);
    releaseSprite(panel);
    return n;
}

TEST_F(HighScores, TheTableFollowsThePanel) {
    std::strcpy(highScores()[0].name, "Holly");
    highScores()[0].score = 98765;
    manager->open("mainmenu", 1);
    auto* screen = dynamic_cast<HighScoresScreen*>(manager->openModal("highscores"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->offset, 650.0f);
    // At 650 pixels the table lies right of the screen.
    EXPECT_EQ(tableInk(screen, 0, 0, 800, 600), 0);

    steps(21);
    ASSERT_EQ(screen->offset, 0.0f);
    const int x = screen->x, y = screen->y;
    for (int row = 0; row < kHighscoreCount; ++row) {
        const int rowY = y + HighScoresScreen::kFirstRowY + HighScoresScreen::kRowHeight * row;
        SCOPED_TRACE(row);
        EXPECT_GT(tableInk(screen, x + 80, rowY - 10, x + 118, rowY + 10), 0) << "the place";
        EXPECT_GT(tableInk(screen, x + 120, rowY - 10, x + 200, rowY + 10), 0) << "the name or Empty";
        EXPECT_GT(tableInk(screen, x + 300, rowY - 10, x + 360, rowY + 10), 0) << "the score";
        EXPECT_EQ(tableInk(screen, x + 362, rowY - 10, x + 420, rowY + 10), 0) << "right-aligned at 360";
    }

    // Half way, the table has moved with the panel.
    screen->offset = 200.0f;
    const int rowY = y + HighScoresScreen::kFirstRowY;
    EXPECT_EQ(tableInk(screen, x + 80, rowY - 10, x + 118, rowY + 10), 0);
    EXPECT_GT(tableInk(screen, x + 280, rowY - 10, x + 318, rowY + 10), 0);

    clickOn("ok");
    EXPECT_EQ(screen->direction, 1);
}

} // namespace
