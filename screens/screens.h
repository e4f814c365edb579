// Every screen class of the menus, entered into the screen manager's registry by name before the
// first screen opens.
#pragma once

void registerMenuScreens();
// Every screen the game opens by name and the widgets its code finds there: a layout without
// one of them is a broken install, reported when the screen is made instead of leaving a screen
// with no way on. (Part of registerMenuScreens; alone for the checks of the shipped layouts.)
void registerLayoutNeedsOfEveryScreen();
