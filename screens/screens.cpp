#include "screens/screens.h"

#include "screens/startscreens.h"

void registerMenuScreens() {
    registerStartScreens();
}
