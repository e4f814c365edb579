// Help: the rules screen "helpmenu", a sliding panel paging through up to ten pages laid out in
// "data\menu\help0.ini" ... "help9.ini", and the eight tutorial tips ("tiptile_dlg" ...
// "tipbad_dlg") with their "no more tips" box.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "gui/helppages.h"
#include "screens/slidingpanel.h"

class HelpMenu : public SlidingPanel, public HelpPages {
public:
    static constexpr int kMaxPages = 10;

    // The pages up to the first missing file, then the screen's own layout.
    void load(const char* file, const char* section) override;
    // Slides in without a sound, at the first page.
    void onActivate() override;
    // Its own captions and every page's.
    void reloadTexts() override;
    // The arrows only where there is a page to go to; the panel; the page on it.
    void draw(int ox, int oy, Sprite* target) override;
    // "prev" and "next" turn the page, "ok" slides out.
    int onCommand(GuiElement* source) override;
    void showPage(int page) override;

    int pageCount() const;

    int32_t page = 0;
    std::array<std::unique_ptr<Dialog>, kMaxPages> pages;
};

class TipDialog : public Dialog {
public:
    // The box's caption.
    void readTexts() override;
    // A checked "show" box means no more tips are wanted.
    void onActivate() override;
    // The layout, then the box's caption in the help font.
    void draw(int ox, int oy, Sprite* target) override;
    // "ok" goes back to the game; with the box checked the tips stop, in the player's saved
    // game too.
    int onCommand(GuiElement* source) override;

    static constexpr int kCaptionX = 436, kCaptionY = 354;

    char caption[64] = {};
};

void registerHelpScreens();
