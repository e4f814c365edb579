#include "screens/highscores.h"

#include <cstdio>
#include <new>

#include "config/ini.h"
#include "core/playerdata.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "screens/screenhelpers.h"

void HighScoresScreen::onActivate() { slideIn(false); }

void HighScoresScreen::readTexts() {
    SlidingPanel::readTexts();
    std::snprintf(emptyText, sizeof emptyText, "%s", iniGetString("data\\language.ini", "game", "empty"));
}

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
        const int nameWidth = kScoreRightX - kNameScoreGap - (font ? font->textWidth(score) : 0) - kNameX;
        const std::string name = fittedName(font, *table[i].name ? table[i].name : emptyText, nameWidth);
        drawText(target, font, left + kNameX, rowY, name.c_str(), 0, -1, 0);
        drawText(target, font, left + kScoreRightX, rowY, score, 0, 1, 0);
    }
}

std::string HighScoresScreen::fittedName(const Font* font, const char* name, int width) {
    std::string fitted(name ? name : "");
    while (font && !fitted.empty() && font->textWidth(fitted.c_str()) > width) fitted.pop_back();
    return fitted;
}

void registerHighScoresScreen() {
    registerScreen("highscores", [] { return static_cast<Dialog*>(new (std::nothrow) HighScoresScreen()); });
}
