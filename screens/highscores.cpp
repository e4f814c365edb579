/*
 * Drives the high-score table. onActivate marks each filled row whose replay file exists, and
 * rowAt and nextReplayRow turn clicks and Up/Down presses into a row. watchRow loads and checks
 * that row's replay and hands it to the game screen's replay player, with this screen as the sink;
 * when the replay ends, the sink reopens "highscores". draw lays out each row at the panel's slide
 * offset, cuts names so they stop short of the score, and adds play marks plus a gold frame around
 * the lit row.
 */
#include "screens/highscores.h"

#include <cstdio>
#include <new>

#include "config/fileio.h"
#include "config/ini.h"
#include "core/playerdata.h"
#include "game/gamescreen.h"
#include "game/replaystore.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "screens/screenhelpers.h"

void HighScoresScreen::onActivate() {
    slideIn(false);
    // No row is lit when the table opens, so Up or Down starts from an end.
    litRow = -1;
    const HighScore* table = highScores();
    for (int i = 0; i < kHighscoreCount; ++i)
        hasReplay[i] =
            *table[i].name && fileExists(highScoreReplayPath(table[i].name, table[i].score).c_str());
}

int HighScoresScreen::rowAt(int px, int py) const {
    const int left = x + drawOffset();
    // The hit area runs horizontally from 30 px left of the place column to 10 px past the score's
    // right edge.
    if (px < left + kPlaceX - 30 || px >= left + kScoreRightX + 10) return -1;
    // For a point 70 px below the first row's top, 70 / 34 = 2, which is the third row.
    const int row = (py - (y + kFirstRowY)) / kRowHeight;
    // The check on the top edge is needed because integer division truncates toward zero. A point
    // 10 px above the first row gives -10 / 34 = 0 and would otherwise hit row 0.
    return py >= y + kFirstRowY && row < kHighscoreCount ? row : -1;
}

int HighScoresScreen::nextReplayRow(int row, int direction) const {
    // Rows without a replay are skipped. The scan stops at either end of the table and does not
    // wrap.
    for (int i = row + direction; i >= 0 && i < kHighscoreCount; i += direction)
        if (hasReplay[i]) return i;
    return -1;
}

int HighScoresScreen::keyDown(int code, int32_t lParam) {
    // Replay keys and clicks are handled only while direction is 0; everything else goes to the
    // panel.
    if (direction == 0) {
        // A click that misses, or hits a row with no playable replay, falls through to the panel.
        if (code == VK_LBUTTON && watchRow(rowAt(pointX(lParam), pointY(lParam)))) return 0;
        if (code == VK_UP || code == VK_DOWN) {
            // With no lit row, the start lies just outside the table: Up scans from
            // kHighscoreCount downward and Down from -1 upward. Either way, the first press lands
            // on the nearest replay row at that end.
            const int start = litRow >= 0 ? litRow : code == VK_UP ? kHighscoreCount : -1;
            const int next = nextReplayRow(start, code == VK_UP ? -1 : 1);
            // If there is no further replay row in that direction, the lit row stays and the key
            // is still consumed.
            if (next >= 0) litRow = next;
            return 0;
        }
        // With no row lit, watchRow(-1) returns false, and Enter or Space goes on to the panel.
        if ((code == VK_RETURN || code == VK_SPACE) && watchRow(litRow)) return 0;
    }
    return SlidingPanel::keyDown(code, lParam);
}

bool HighScoresScreen::watchRow(int row) {
    if (row < 0 || row >= kHighscoreCount || !hasReplay[row]) return false;
    const HighScore& entry = highScores()[row];
    std::vector<uint8_t> bytes;
    Replay replay;
    std::string why;
    GameScreen* game = gameScreen();
    if (!game || fileLoadWhole(highScoreReplayPath(entry.name, entry.score).c_str(), bytes) != kFileOk ||
        !playableReplay(bytes, replay, why)) {
        // Gone, damaged or from another version: the row is no longer offered.
        hasReplay[row] = false;
        return false;
    }
    litRow = row;
    // The key or click counts as handled only if the replay player accepts the replay.
    return game->replays.watch(std::move(replay), *this);
}

void HighScoresScreen::replayFinished(const Replay&) {
    if (ScreenManager* manager = screenManager()) manager->open("highscores", 1);
}

void HighScoresScreen::readTexts() {
    SlidingPanel::readTexts();
    // A longer word is cut to fit the 32-byte buffer.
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
        // Example: a score 40 px wide leaves 360 - 12 - 40 - 120 = 188 px for the name.
        const int nameWidth = kScoreRightX - kNameScoreGap - (font ? font->textWidth(score) : 0) - kNameX;
        const std::string name = fittedName(font, *table[i].name ? table[i].name : emptyText, nameWidth);
        drawText(target, font, left + kNameX, rowY, name.c_str(), 0, -1, 0);
        drawText(target, font, left + kScoreRightX, rowY, score, 0, 1, 0);
    }
    drawReplayMarks(target, left);
}

void HighScoresScreen::drawReplayMarks(Sprite* target, int left) const {
    constexpr uint32_t kGold = 0xFFE8C060;
    for (int i = 0; i < kHighscoreCount; ++i) {
        if (!hasReplay[i]) continue;
        const int rowY = y + kFirstRowY + kRowHeight * i;
        // A small "play" triangle before the place.
        const int tipX = left + kPlaceX - 12, midY = rowY + 9;
        // Eight columns, each one pixel wide, shrink toward the tip. Column 0 spans midY-5 to
        // midY+5 and column 7 spans midY-1 to midY+1.
        for (int column = 0; column < 8; ++column)
            target->fillRect(tipX - 8 + column, midY - (8 - column) / 2 - 1, tipX - 7 + column,
                             midY + (8 - column) / 2 + 1, kGold);
        // Only the lit row gets the frame.
        if (i != litRow) continue;
        const int l = left + kPlaceX - 26, t = rowY - 5, r = left + kScoreRightX + 8,
                  b = rowY + kRowHeight - 9;
        // Four 2-px bars, top, bottom, left and right, make a frame from l to r and from t to b.
        target->fillRect(l, t, r, t + 2, kGold);
        target->fillRect(l, b - 2, r, b, kGold);
        target->fillRect(l, t, l + 2, b, kGold);
        target->fillRect(r - 2, t, r, b, kGold);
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
