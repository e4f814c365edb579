/*
 * Lists the player's own levels over the main menu, kRows to a page. `first` is always a multiple
 * of kRows, since only onActivate, the page buttons and stepRow change it. `hover` is the lit
 * entry, set either by the pointer through rowAt or by Up and Down through stepRow; litByKeys says
 * which, and only a key-lit row plays on Enter. Playing copies the entry, closes the panel, primes
 * the main menu to fade in with confetti, and hands the level to the game link.
 */
#include "screens/mylevels.h"

#include <algorithm>
#include <new>

#include "core/playerdata.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/gamelink.h"
#include "screens/mainmenu.h"
#include "screens/screenhelpers.h"

namespace {

// The colour of the lit row's frame.
constexpr uint32_t kLitFrame = 0xFFFFC830;

// The text cut to whole characters that fit in `width` pixels, "..." marking a cut.
std::string fitted(const Font* font, const std::string& text, int width) {
    // A null font leaves the text whole. When not even one character fits, only "..." is returned.
    if (!font || font->textWidth(text.c_str()) <= width) return text;
    std::string cut = text;
    while (!cut.empty() && font->textWidth((cut + "...").c_str()) > width) cut.pop_back();
    return cut + "...";
}

} // namespace

// The folder is read afresh on each activation, and the page and lighting reset. The hint shows
// only for an empty list; the arrows only for more than 9 entries.
void MyLevelsScreen::onActivate() {
    entries = listOwnLevels(currentPlayer().name);
    first = 0;
    hover = -1;
    litByKeys = false;
    screens::setVisible(this, "hint", entries.empty());
    // The arrows only where there is more than a page.
    for (const char* arrow : {"up", "down"})
        screens::setVisible(this, arrow, entries.size() > static_cast<size_t>(kRows));
    slideIn(false);
}

void MyLevelsScreen::readTexts() {
    SlidingPanel::readTexts();
    wonText = iniGetString("data\\language.ini", "game", "levelwon");
    // An empty language entry falls back to "won".
    if (wonText.empty()) wonText = "won";
}

int MyLevelsScreen::onCommand(GuiElement* source) {
    const int count = static_cast<int>(entries.size());
    if (screens::isNamed(source, "ok")) slideOut(true);
    // Example with 20 entries: "down" moves `first` 0, 9, 18, then stops, since 27 is past the
    // end; "up" never goes below 0.
    if (screens::isNamed(source, "up")) first = std::max(0, first - kRows);
    if (screens::isNamed(source, "down") && first + kRows < count) first += kRows;
    return 0;
}

int MyLevelsScreen::rowAt(int px, int py) const {
    // Measured from where the panel is drawn, so the hit area follows the slide.
    const int left = x + drawOffset();
    if (px < left + kRowLeft - 10 || px >= left + kRowRight + 8) return -1;
    // The band starts half a row above the first row's centre, at y + 73. A point at y + 113 gives
    // row 1, entry first + 1.
    const int top = y + kFirstRowY - kRowHeight / 2;
    if (py < top) return -1;
    const int row = (py - top) / kRowHeight;
    const int entry = first + row;
    return row < kRows && entry < static_cast<int>(entries.size()) ? entry : -1;
}

int MyLevelsScreen::mouseMove(uint32_t wParam, int32_t lParam) {
    hover = rowAt(pointX(lParam), pointY(lParam));
    // Any pointer move hands the lighting back to the mouse.
    litByKeys = false;
    return SlidingPanel::mouseMove(wParam, lParam);
}

void MyLevelsScreen::stepRow(int step) {
    const int count = static_cast<int>(entries.size());
    if (count == 0) return;
    // With nothing lit, or a row lit by the pointer, the step is ignored and the page's top row
    // lit. Otherwise the step is clamped to the list. `first` then snaps to the lit row's page:
    // from entry 8, Down lights 9 and turns to page 9.
    hover = hover < 0 || !litByKeys ? first : std::clamp(hover + step, 0, count - 1);
    litByKeys = true;
    first = hover / kRows * kRows;
}

int MyLevelsScreen::keyDown(int code, int32_t lParam) {
    // Keys and clicks are taken only while the panel is still (direction 0).
    if ((code == VK_UP || code == VK_DOWN) && direction == 0 && !entries.empty()) {
        stepRow(code == VK_UP ? -1 : 1);
        return 0;
    }
    if ((code == VK_RETURN || code == VK_SPACE) && litByKeys && hover >= 0 && direction == 0) {
        // A held key plays nothing. A broken row swallows the press without playing.
        if (lParam & kKeyWasDown) return 0;
        if (entries[static_cast<size_t>(hover)].problem.empty()) play(entries[static_cast<size_t>(hover)]);
        return 0;
    }
    // Tab hands focus to the dialog's own widgets, so the key-lit row stops being the Enter
    // target.
    if (code == VK_TAB) litByKeys = false;
    if (code == VK_LBUTTON && direction == 0) {
        const int entry = rowAt(pointX(lParam), pointY(lParam));
        if (entry >= 0 && entries[static_cast<size_t>(entry)].problem.empty()) {
            play(entries[static_cast<size_t>(entry)]);
            return 0;
        }
    }
    return SlidingPanel::keyDown(code, lParam);
}

void MyLevelsScreen::play(const OwnLevelEntry& entry) {
    // The entry is read once more when the list next opens: keep what the game needs first.
    const OwnLevelEntry chosen = entry;
    closeModal();
    if (auto* menu = screens::screenNamed<MainMenu>("mainmenu")) {
        // As leaveForGame does, the menu is set to fade in and throw confetti when the game
        // returns to it.
        menu->time = -MainMenu::kFadeMs;
        menu->confetti = 1;
    }
    screens::show("game");
    gameLink().startOwnLevel(chosen.bytes, chosen.file);
}

void MyLevelsScreen::draw(int ox, int oy, Sprite* target) {
    SlidingPanel::draw(ox, oy, target);
    if (!target) return;
    Font* font = loadFont(STATIC_FONT);
    const int left = x + drawOffset();
    // With nothing listed, the folder path is cut to 440 pixels under the hint.
    if (entries.empty()) {
        const std::string folder = fitted(font, ownLevelsFolder(), 440);
        drawText(target, font, left + 224, y + kFolderY, folder.c_str(), 0, 0, -1);
        return;
    }
    const int count = static_cast<int>(entries.size());
    for (int row = 0; row < kRows && first + row < count; ++row) {
        const OwnLevelEntry& e = entries[static_cast<size_t>(first + row)];
        const int rowY = y + kFirstRowY + kRowHeight * row;
        const int style = 0;
        // The row under the pointer: a gold frame, as the keys' focus has.
        if (first + row == hover)
            target->frameRect(left + kRowLeft - 8, rowY - kRowHeight / 2 + 2, left + kRowRight + 6,
                              rowY + kRowHeight / 2 - 2, 2, kLitFrame);
        // A broken row shows its name cut to 150 pixels and its problem cut to 215, from x 200; a
        // playable one shows its name, size and won mark.
        if (!e.problem.empty()) {
            // The name, then as much of the problem as the row holds.
            const std::string name = fitted(font, e.name, 150);
            drawText(target, font, left + kRowLeft, rowY, name.c_str(), style, -1, 0);
            const std::string problem = fitted(font, e.problem, kRowRight - 200);
            drawText(target, font, left + 200, rowY, problem.c_str(), style, -1, 0);
            continue;
        }
        const std::string size = std::to_string(e.width) + " x " + std::to_string(e.height);
        const std::string name = fitted(font, e.name, 200);
        drawText(target, font, left + kRowLeft, rowY, name.c_str(), style, -1, 0);
        drawText(target, font, left + kSizeRightX, rowY, size.c_str(), style, 1, 0);
        if (e.won) drawText(target, font, left + kRowRight, rowY, wonText.c_str(), style, 1, 0);
    }
    // The lit broken entry's problem, cut to 520 pixels, goes on the line under the rows, y + 396.
    if (hover >= 0 && hover < count && !entries[static_cast<size_t>(hover)].problem.empty()) {
        const OwnLevelEntry& e = entries[static_cast<size_t>(hover)];
        const std::string said = fitted(font, e.problem, 520);
        drawText(target, font, left + 224, y + kProblemY, said.c_str(), 0, 0, 0);
    }
}

void registerMyLevelsScreen() {
    registerScreen("mylevels", [] { return static_cast<Dialog*>(new (std::nothrow) MyLevelsScreen()); });
}
