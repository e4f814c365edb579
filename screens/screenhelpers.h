// Small helpers every menu screen uses: telling which widget sent a command, finding a widget of
// a kind, showing or hiding one, reaching other screens through the screen manager, and playing
// a menu sound centred at full volume. A widget a layout lacks is simply absent.
#pragma once
#include <strings.h>

#include "audio/soundlibrary.h"
#include "config/ini.h"
#include "gui/element.h"
#include "gui/screenmanager.h"

namespace screens {

inline bool isNamed(const GuiElement* element, const char* widgetName) {
    return element && strcasecmp(element->name, widgetName) == 0;
}

// The widget of that name and kind, or null.
template <class Widget = GuiElement>
Widget* widget(const GuiElement* dialog, const char* widgetName) {
    return dialog ? dynamic_cast<Widget*>(dialog->find(widgetName)) : nullptr;
}

inline void setVisible(const GuiElement* dialog, const char* widgetName, bool shown) {
    if (GuiElement* w = widget(dialog, widgetName)) w->visible = shown ? 1 : 0;
}

// A screen of the manager (created, not shown, when it does not exist yet), of that class.
template <class Screen = Dialog>
Screen* screenNamed(const char* screenName) {
    ScreenManager* manager = screenManager();
    return manager ? dynamic_cast<Screen*>(manager->open(screenName, 0)) : nullptr;
}

template <class Screen = Dialog>
Screen* show(const char* screenName) {
    ScreenManager* manager = screenManager();
    return manager ? dynamic_cast<Screen*>(manager->open(screenName, 1)) : nullptr;
}

template <class Screen = Dialog>
Screen* showModal(const char* screenName) {
    ScreenManager* manager = screenManager();
    return manager ? dynamic_cast<Screen*>(manager->openModal(screenName)) : nullptr;
}

inline void playCentred(SoundGroup* group) { playSoundGroup(group, 10, 10, 10, 10); }

// The name entry ("editname") with its "cancel" button shown or hidden. Alone, "ok" moves to the
// middle of the place the pair takes, so the panel does not look lopsided.
inline void showNameEntryCancel(const Dialog* entry, bool shown) {
    GuiElement* ok = widget(entry, "ok");
    GuiElement* cancel = widget(entry, "cancel");
    if (!entry || !cancel) return;
    cancel->enabled = cancel->visible = shown ? 1 : 0;
    if (!ok) return;
    const int okHome = entry->x + iniGetInt("data\\menu\\editname.ini", "ok", "x");
    ok->x = shown ? okHome : (okHome + cancel->x) / 2;
}

} // namespace screens
