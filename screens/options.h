// The options pop-up ("options" over the main menu, "resumemenu" over the game): the two volume
// sliders, full screen, the game's own pointer and (over the menu) the language, and in the game
// the way back to the main menu through the question "confirm_dlg".
#pragma once
#include "screens/fadingquestion.h"
#include "screens/slidingpanel.h"

class OptionsScreen : public SlidingPanel {
public:
    // The widgets show the settings; the panel slides in with its whoosh (the widgets' clocks
    // are not restarted).
    void onActivate() override;
    // The sliders change the volumes as they move; the boxes switch the display and the
    // pointer; "language" moves on to the next language (its name is a caption of the layout, so
    // it changes with it); "mainmenu" saves the game and asks; "ok" slides out.
    int onCommand(GuiElement* source) override;
};

// "Leave this game?": fades to black and shows the main menu fading in, or goes back to the
// in-game menu, which stands in place.
class ConfirmDialog : public FadingQuestion {
public:
    // The game was saved ("your gifts are saved": the layout's lines), or could not be (a
    // warning that leaving loses it, from "data\language.ini" [game] "notsaved1" and
    // "notsaved2").
    void tellSaved(bool saved);

protected:
    void leave() override;
    void cancelled() override;
};

void registerOptionsScreens();
