// Every screen class of the menus, entered into the screen manager's registry by name before the
// first screen opens.
#pragma once

void registerMenuScreens();
