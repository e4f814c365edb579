#include "screens/screens.h"

#include "screens/highscores.h"
#include "screens/options.h"
#include "screens/startscreens.h"

void registerMenuScreens() {
    registerStartScreens();
    registerOptionsScreens();
    registerHighScoresScreen();
}
