// What scripted runs ask of the game itself: choosing the player as the player list would, a mode
// started as the menus start it, and where the computer player clicks next on the game screen, or
// which keys it presses.
#pragma once
#include <string>
#include <vector>

// Makes the name the current player: an existing entry of "profiles.ini" [users] (letter case
// ignored) is selected; a new name is added to the list first, with the tips on. False for a
// new name the name entry would refuse, and when the list cannot be written.
bool scriptSelectPlayer(const std::string& name);
// The game screen made current, then the mode's start (quest with a level: a new game there).
bool scriptStartGame(int mode, int level);
// The computer player's next clicks as x, y pairs (see ScriptTarget::computerClicks).
int scriptComputerClicks(int xy[4]);
// The current screen's widgets for the script's press (see ScriptTarget::widgetCentre).
bool scriptWidgetCentre(const std::string& name, int xy[2]);
bool scriptWidgetFocused(const std::string& name);
// The computer player's next keys (see ScriptTarget::computerKeys).
bool scriptComputerKeys(std::vector<int>& keys);
