#include "screens/highscores.h"

#include <cstdio>
#include <new>

#include "core/playerdata.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "screens/screenhelpers.h"

void HighScoresScreen::onActivate() { slideIn(false); }

int HighScoresScreen::onCommand(GuiElement* source) {
    if (screens::isNamed(source, "ok")) slideOut(true);
    return 0;
}

void HighScoresScreen::draw(int ox, int oy, Sprite* target) {
    SlidingPanel::draw(ox, oy, target);
    Font* font = loadFont(STATIC_FONT);
    const int left = x + drawOffset();
    const HighScore* table = highScores();
    for (int i = 0; i < kHighscoreCount; ++i) {
        const int rowY = y + kFirstRowY + kRowHeight * i;
        char place[16], score[16];
        std::snprintf(place, sizeof place, "%d.", i + 1);
        std::snprintf(score, sizeof score, "%d", table[i].score);
        drawText(target, font, left + kPlaceX, rowY, place, 0, -1, 0);
        drawText(target, font, left + kNameX, rowY, *table[i].name ? table[i].name : "Empty", 0, -1, 0);
        drawText(target, font, left + kScoreRightX, rowY, score, 0, 1, 0);
    }
}

void registerHighScoresScreen() {
    registerScreen("highscores", [] { return static_cast<Dialog*>(new (std::nothrow) HighScoresScreen()); });
}
