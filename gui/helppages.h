// The rules screen as the screens below it reach it: the game screen opens the rules at the page
// of its mode, but the rules screen's class lives in a higher module, so it answers through this
// interface.
#pragma once

class HelpPages {
public:
    virtual ~HelpPages() = default;
    // Shows page `page` (0 first); a page that does not exist leaves the page as it is.
    virtual void showPage(int page) = 0;
};

// Opens the rules screen "helpmenu" as a pop-up over the current screen, at that page.
void openHelpPage(int page);
