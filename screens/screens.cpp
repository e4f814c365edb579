/*
 * Lists, for each screen the game opens by name, the widgets and kinds its code looks up, and
 * hands each list to registerLayoutNeeds. Several lists are built from shared pieces (the option
 * controls, yes/no, ok/cancel, next/main menu) joined by a small helper. The quest map's list
 * grows by a loop over its episode buttons. registerMenuScreens registers these needs first, then
 * calls each menu family's own registration.
 */
#include "screens/screens.h"

#include <string>
#include <vector>

#include "gui/notice.h"
#include "screens/help.h"
#include "screens/highscores.h"
#include "screens/mainmenu.h"
#include "screens/mylevels.h"
#include "screens/options.h"
#include "screens/profiles.h"
#include "screens/questmap.h"
#include "screens/startscreens.h"

void registerLayoutNeedsOfEveryScreen() {
    using enum WidgetKind;
    // Shared by "options" and "resumemenu", which each add one button of their own.
    const std::vector<WidgetNeed> options = {{"sound", Progress},
                                             {"music", Progress},
                                             {"fullscreen", CheckBox},
                                             {"custom", CheckBox},
                                             {"ok", Button}};
    // Takes both lists by value and appends b after a, so the shared lists stay unchanged;
    // with({{"edit", Edit}}, okCancel) gives edit, ok, cancel in that order.
    auto with = [](std::vector<WidgetNeed> a, std::vector<WidgetNeed> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<WidgetNeed> yesNo = {{"yes", Button}, {"no", Button}};
    const std::vector<WidgetNeed> okCancel = {{"ok", Button}, {"cancel", Button}};
    const std::vector<WidgetNeed> nextOrMenu = {{"next", Button}, {"mainmenu", Button}};
    // Not const, because the twelve episode buttons are appended below, making fifteen needs.
    std::vector<WidgetNeed> questMap = {{"continue", Button}, {"back", Button}, {"background", Static}};
    // Six plain episode buttons and six finished looks with the _f suffix.
    static const char* const kEpisodes[] = {"episode1",   "episode2",   "episode3",   "episode4",
                                            "episode5",   "episode6",   "episode1_f", "episode2_f",
                                            "episode3_f", "episode4_f", "episode5_f", "episode6_f"};
    for (const char* episode : kEpisodes) questMap.push_back({episode, Button});
    // A screen with an empty list is registered as needing no widget; every tip dialog needs the
    // same ok button and show check box.
    const struct {
        const char* screen;
        std::vector<WidgetNeed> widgets;
    } needs[] = {
        {"splash", {}},
        {"logo", {{"loading", Progress}, {"start", Button}}},
        {"mainmenu",
         {{"quest", Button},
          {"action", Button},
          {"cube", Button},
          {"puzzle", Button},
          {"options", Button},
          {"scores", Button},
          {"rules", Button},
          {"exit", Button},
          {"mylevels", Button},
          {"name", Static}}},
        {"profilemenu",
         {{"up", Button}, {"down", Button}, {"ok", Button}, {"cancel", Button}, {"delete", Button}}},
        {"editname", with({{"edit", Edit}}, okCancel)},
        {"deletedialog", yesNo},
        {"options", with(options, {{"language", Button}})},
        {"resumemenu", with(options, {{"mainmenu", Button}})},
        {"confirm_dlg", okCancel},
        {"highscores", {{"ok", Button}}},
        {"mylevels", {{"ok", Button}, {"up", Button}, {"down", Button}, {"hint", Static}}},
        {"questmap", questMap},
        {"continue", okCancel},
        {MainMenu::kPuzzlesSolved, okCancel},
        {"readyintro", {}},
        {"levelcomplete",
         with(nextOrMenu, {{"name", Static}, {"levelscore", Static}, {"time", Static}, {"gifts", Static}})},
        {"puzzlesolved", nextOrMenu},
        {"timeup", yesNo},
        {"gameover", yesNo},
        {"nomovespuzzle", {}},
        {"winquest", {}},
        {"winpuzzle", {}},
        {"helpmenu", {{"prev", Button}, {"next", Button}, {"ok", Button}}},
        {"game",
         {{"back", Static},
          {"score", Static},
          {"lifes", Static},
          {"level", Static},
          {"mw", Static},
          {"puzzle_plat", Static},
          {"live_plate", Static},
          {"menu", Button},
          {"help", Button},
          {"undo", Button},
          {"reset", Button},
          {"timebar", Progress},
          {"magic", CheckBox}}},
        {"tiptile_dlg", {{"ok", Button}, {"show", CheckBox}}},
        {"tipscore_dlg", {{"ok", Button}, {"show", CheckBox}}},
        {"tipwand_dlg", {{"ok", Button}, {"show", CheckBox}}},
        {"tipraduga_dlg", {{"ok", Button}, {"show", CheckBox}}},
        {"tipdouble_dlg", {{"ok", Button}, {"show", CheckBox}}},
        {"tiplocked_dlg", {{"ok", Button}, {"show", CheckBox}}},
        {"tipteleport_dlg", {{"ok", Button}, {"show", CheckBox}}},
        {"tipbad_dlg", {{"ok", Button}, {"show", CheckBox}}},
    };
    // Registered in the array's order, one call per screen.
    for (const auto& need : needs) registerLayoutNeeds(need.screen, need.widgets);
}

void registerMenuScreens() {
    // The needs go in before any family enters its screens, so they are in place for every screen
    // made afterwards.
    registerLayoutNeedsOfEveryScreen();
    registerStartScreens();
    registerMainMenu();
    registerProfileScreens();
    registerOptionsScreens();
    registerHighScoresScreen();
    registerMyLevelsScreen();
    registerQuestMapScreens();
    registerHelpScreens();
}
