// Every screen the game opens by name and the widgets its code looks up there, with their kind,
// as the game registers them for its broken-install check: the one table the layout tests check
// the shipped layouts against.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/notice.h"
#include "screens/screens.h"

namespace screens_table {

using ScreenNeeds = ::LayoutNeeds;

inline const std::vector<ScreenNeeds>& screenNeeds() {
    static const bool registered = (registerLayoutNeedsOfEveryScreen(), true);
    (void)registered;
    return registeredLayoutNeeds();
}

// The most derived widget kind of an element, if it is a widget at all.
inline std::optional<WidgetKind> kindOf(const GuiElement* e) {
    for (WidgetKind kind : {WidgetKind::Edit, WidgetKind::Progress, WidgetKind::CheckBox, WidgetKind::Button,
                            WidgetKind::Static})
        if (isWidgetOfKind(e, kind)) return kind;
    return std::nullopt;
}

// The tip pop-ups of the game screen.
inline const std::vector<std::string>& tipScreens() {
    static const std::vector<std::string> tips = [] {
        std::vector<std::string> v;
        for (const ScreenNeeds& needs : screenNeeds())
            if (needs.screen.starts_with("tip") && needs.screen.ends_with("_dlg")) v.push_back(needs.screen);
        return v;
    }();
    return tips;
}

} // namespace screens_table
