/*
 * Serves as both the options panel and "resumemenu". On activation its controls are loaded from
 * the volumes and display settings; each control's command writes its change straight back.
 * "mainmenu" saves the game and shows confirm_dlg. ConfirmDialog rewords that dialog when the save
 * failed, returns to a fading-in menu on "ok", and puts the resume panel back in place on cancel.
 */
#include "screens/options.h"

#include <new>

#include "audio/sound.h"
#include "config/language.h"
#include "gui/widgets.h"
#include "render/graph.h"
#include "screens/gamelink.h"
#include "screens/screenhelpers.h"

using screens::isNamed;
using screens::widget;

void OptionsScreen::onActivate() {
    if (auto* sound = widget<GuiProgress>(this, "sound")) sound->setValue(getSoundVolume(SOUND_EFFECTS));
    if (auto* music = widget<GuiProgress>(this, "music")) music->setValue(getSoundVolume(SOUND_MUSIC));
    if (auto* full = widget<GuiCheckBox>(this, "fullscreen")) full->checked = fullScreenSetting;
    // The setting is kept inverted: the box is checked when notCustomSetting is 0.
    if (auto* custom = widget<GuiCheckBox>(this, "custom")) custom->checked = notCustomSetting == 0 ? 1 : 0;
    slideIn(true);
}

int OptionsScreen::onCommand(GuiElement* source) {
    // Each cast is null unless the source is that widget type, so a same-named widget of another
    // type changes nothing.
    auto* slider = dynamic_cast<GuiProgress*>(source);
    auto* box = dynamic_cast<GuiCheckBox*>(source);
    if (isNamed(source, "mainmenu")) {
        renderStatic(1);
        // The player can take the game up again later, unless the save failed: the question
        // says which.
        const bool saved = gameLink().saveGame();
        // The lines are set before the question opens, so it shows the right wording.
        if (auto* question = screens::screenNamed<ConfirmDialog>("confirm_dlg")) question->tellSaved(saved);
        screens::showModal("confirm_dlg");
    } else if (isNamed(source, "ok")) {
        slideOut(true);
    } else if (slider && isNamed(source, "music")) {
        setSoundVolume(slider->value, SOUND_MUSIC);
    } else if (slider && isNamed(source, "sound")) {
        setSoundVolume(slider->value, SOUND_EFFECTS);
    } else if (box && isNamed(source, "fullscreen")) {
        // The mode is reset only when the box and the setting differ, always at 800 x 600, 16
        // bits.
        if (box->checked != fullScreenSetting) {
            fullScreenSetting = fullScreenSetting ? 0 : 1;
            setDisplayMode(800, 600, 16, fullScreenSetting, displayWindow());
        }
    } else if (box && isNamed(source, "custom")) {
        notCustomSetting = box->checked ? 0 : 1;
    } else if (isNamed(source, "language")) {
        setLanguage(nextLanguage(currentLanguage()));
        // Every screen speaks the new language at once, this panel and the one beneath it too.
        if (ScreenManager* manager = screenManager()) manager->reloadTexts();
    }
    return 0;
}

void ConfirmDialog::tellSaved(bool saved) {
    constexpr std::pair<const char*, const char*> kLines[] = {{"line1", "notsaved1"}, {"line2", "notsaved2"}};
    // When the save failed, both lines get the "notsaved" wording. After a success they return to
    // the layout's text, and reloadTexts reads it again.
    for (const auto& [line, warning] : kLines)
        if (GuiElement* w = widget(this, line)) {
            if (saved) {
                w->textFromLayout = true; // the layout's own lines come back
            } else {
                w->setText(iniGetString("data\\language.ini", "game", warning));
            }
        }
    if (saved) reloadTexts();
    // A cached image is redrawn so the changed lines show.
    if (cache) renderStatic(1);
}

void ConfirmDialog::leave() {
    // -500 is the menu's fade length, so it fades in from black.
    if (Dialog* menu = screens::show("mainmenu")) menu->time = -500;
}

void ConfirmDialog::cancelled() {
    // Cancelling puts the resume panel back fully in place, offset 0.
    if (auto* menu = screens::screenNamed<SlidingPanel>("resumemenu")) menu->offset = 0.0f;
}

void registerOptionsScreens() {
    // Both names build the same class.
    for (const char* name : {"options", "resumemenu"})
        registerScreen(name, [] { return static_cast<Dialog*>(new (std::nothrow) OptionsScreen()); });
    registerScreen("confirm_dlg", [] { return static_cast<Dialog*>(new (std::nothrow) ConfirmDialog()); });
}
