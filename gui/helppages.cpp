/*
 * Opens the rules pop-up through the screen manager, then turns it to a page.
 */
#include "gui/helppages.h"

#include "gui/screenmanager.h"

void openHelpPage(int page) {
    ScreenManager* manager = screenManager();
    if (!manager) return;
    if (auto* help = dynamic_cast<HelpPages*>(manager->openModal("helpmenu"))) help->showPage(page);
}
