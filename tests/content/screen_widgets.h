// Every screen the game opens by name and the widgets its code looks up there, with their kind:
// the one table the layout tests (tests/gui, tests/content) check the shipped layouts against.
#pragma once
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/widgets.h"

namespace screens_table {

enum class WidgetKind { None, Static, Button, CheckBox, Progress, Edit };

// The most derived widget class of an element (every button kind derives from the static).
inline WidgetKind kindOf(const GuiElement* e) {
    if (dynamic_cast<const GuiEdit*>(e)) return WidgetKind::Edit;
    if (dynamic_cast<const GuiProgress*>(e)) return WidgetKind::Progress;
    if (dynamic_cast<const GuiCheckBox*>(e)) return WidgetKind::CheckBox;
    if (dynamic_cast<const GuiButton*>(e)) return WidgetKind::Button;
    if (dynamic_cast<const GuiStatic*>(e)) return WidgetKind::Static;
    return WidgetKind::None;
}

struct WidgetNeed {
    std::string name;
    WidgetKind kind;
};

struct ScreenNeeds {
    std::string screen;
    std::vector<WidgetNeed> widgets; // empty: the screen only shows its file
};

// The eight tip pop-ups of the game screen.
inline const std::vector<std::string>& tipScreens() {
    static const std::vector<std::string> tips = {"tiptile_dlg",     "tipscore_dlg",  "tipwand_dlg",
                                                  "tipraduga_dlg",   "tipdouble_dlg", "tiplocked_dlg",
                                                  "tipteleport_dlg", "tipbad_dlg"};
    return tips;
}

inline const std::vector<ScreenNeeds>& screenNeeds() {
    static const std::vector<ScreenNeeds> needs = [] {
        using enum WidgetKind;
        auto all = [](WidgetKind kind, std::initializer_list<const char*> names) {
            std::vector<WidgetNeed> v;
            for (const char* n : names) v.push_back({n, kind});
            return v;
        };
        auto join = [](std::vector<WidgetNeed> a, const std::vector<WidgetNeed>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        const auto options =
            join(join(all(Progress, {"sound", "music"}), all(CheckBox, {"fullscreen", "custom"})),
                 {{"ok", Button}});
        const auto yesNo = all(Button, {"yes", "no"});
        const auto okCancel = all(Button, {"ok", "cancel"});
        std::vector<WidgetNeed> questMap = {{"continue", Button}, {"back", Button}, {"background", Static}};
        for (int e = 1; e <= 6; ++e) {
            questMap.push_back({"episode" + std::to_string(e), Button});
            questMap.push_back({"episode" + std::to_string(e) + "_f", Button});
        }
        std::vector<ScreenNeeds> n = {
            {"splash", {}},
            {"logo", {{"loading", Progress}, {"start", Button}}},
            {"mainmenu",
             join(all(Button, {"quest", "action", "cube", "puzzle", "options", "scores", "rules", "exit"}),
                  {{"name", Static}})},
            {"profilemenu", all(Button, {"up", "down", "ok", "cancel", "delete"})},
            {"editname", join({{"edit", Edit}}, okCancel)},
            {"deletedialog", yesNo},
            {"options", join(options, {{"language", Button}})},
            {"resumemenu", join(options, {{"mainmenu", Button}})},
            {"confirm_dlg", okCancel},
            {"highscores", {{"ok", Button}}},
            {"questmap", questMap},
            {"continue", okCancel},
            {"puzzlesdone", okCancel},
            {"readyintro", {}},
            {"levelcomplete",
             join(all(Button, {"next", "mainmenu"}), all(Static, {"name", "levelscore", "time", "gifts"}))},
            {"timeup", yesNo},
            {"gameover", yesNo},
            {"puzzlesolved", all(Button, {"next", "mainmenu"})},
            {"nomovespuzzle", {}},
            {"winquest", {}},
            {"winpuzzle", {}},
            {"helpmenu", all(Button, {"prev", "next", "ok"})},
            {"game",
             join(join(all(Static, {"back", "score", "lifes", "level", "mw", "puzzle_plat", "live_plate"}),
                       all(Button, {"menu", "help", "undo", "reset"})),
                  {{"timebar", Progress}, {"magic", CheckBox}})},
        };
        for (const std::string& tip : tipScreens()) n.push_back({tip, {{"ok", Button}, {"show", CheckBox}}});
        return n;
    }();
    return needs;
}

} // namespace screens_table
