// A notice over every screen: a dark band across the top of the picture with a title and a few
// lines in the game's own fonts, shown for a while of game time and then gone, while the game
// plays on beneath it (clicks go through). The game tells the player there that progress cannot
// be saved: a desktop's message box is not there on every desktop, and never in full screen.
#pragma once
#include <string>
#include <vector>

struct Font;
struct Sprite;

class Banner {
public:
    // Shown from now for kShownMs; the text wrapped to the band's width.
    void show(const std::string& title, const std::string& text);
    // Game time passes (nothing passes while the game stands still in the background).
    void update(int elapsedMs);
    // Over whatever the screen drew.
    void draw(Sprite* target) const;
    bool shown() const { return remainingMs_ > 0; }

    static constexpr int kShownMs = 12000;
    static constexpr int kWidth = 760; // of the text, centred on the 800-pixel picture

    // The text cut at blanks into lines at most `width` pixels wide in `font` (a word wider than
    // that stands alone on its line).
    static std::vector<std::string> wrap(const Font& font, const std::string& text, int width);

private:
    std::string title_;
    std::string text_;
    int remainingMs_ = 0;
};
