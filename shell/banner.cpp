/*
 * Holds a notice's title, its text and a countdown. show restarts the countdown at kShownMs,
 * update spends game time from it, and draw paints only while the countdown is above zero. Each
 * draw loads both fonts and wraps both strings to kWidth. It then darkens a full-width band from
 * the top, sized by the line counts, and writes every line centred on x 400, title lines first.
 */
#include "shell/banner.h"

#include <sstream>

#include "render/font.h"
#include "render/sprite.h"

namespace {

constexpr const char* kTitleFont = "DATA\\fonts\\fontmenu.tga";
constexpr const char* kTextFont = "DATA\\fonts\\fontStatic.tga";
constexpr int kPadding = 10;
constexpr int kLineGap = 4;
constexpr int kDarkening = 200; // of 255: the screen beneath stays faintly visible

} // namespace

void Banner::show(const std::string& title, const std::string& text) {
    title_ = title;
    text_ = text;
    remainingMs_ = kShownMs;
}

void Banner::update(int elapsedMs) {
    // The count may end below zero; shown() tests for above zero, so the overshoot does no harm.
    if (remainingMs_ > 0) remainingMs_ -= elapsedMs;
}

std::vector<std::string> Banner::wrap(const Font& font, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word joins the line while the widened line still fits; the first word of a line is
        // always taken, even when it alone is wider than width.
        if (!line.empty() && font.textWidth(longer.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void Banner::draw(Sprite* target) const {
    if (!shown() || !target) return;
    Font* titleFont = loadFont(kTitleFont);
    Font* textFont = loadFont(kTextFont);
    if (!titleFont || !textFont) return;
    const std::vector<std::string> titleLines = wrap(*titleFont, title_, kWidth);
    const std::vector<std::string> textLines = wrap(*textFont, text_, kWidth);
    const int titleHeight = titleFont->cellHeight + kLineGap;
    const int textHeight = textFont->cellHeight + kLineGap;
    // Example: with cell heights 20 and 12, two title lines and three text lines give 20 + 2·24 +
    // 3·16 = 116 pixels.
    const int height = kPadding * 2 + static_cast<int>(titleLines.size()) * titleHeight +
                       static_cast<int>(textLines.size()) * textHeight;
    target->darkenRect(0, 0, 800, height, kDarkening);
    int y = kPadding;
    for (const std::string& line : titleLines) {
        drawText(target, titleFont, 400, y, line.c_str(), 0, 0, -1);
        y += titleHeight;
    }
    for (const std::string& line : textLines) {
        drawText(target, textFont, 400, y, line.c_str(), 0, 0, -1);
        y += textHeight;
    }
}
