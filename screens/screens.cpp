#include "screens/screens.h"

#include "screens/help.h"
#include "screens/highscores.h"
#include "screens/mainmenu.h"
#include "screens/options.h"
#include "screens/profiles.h"
#include "screens/questmap.h"
#include "screens/startscreens.h"

void registerMenuScreens() {
    registerStartScreens();
    registerMainMenu();
    registerProfileScreens();
    registerOptionsScreens();
    registerHighScoresScreen();
    registerQuestMapScreens();
    registerHelpScreens();
}
