/*
 * Builds the help screens. HelpMenu loads its numbered page layouts before its own layout and
 * counts the pages from the front. It draws the current page over the panel, shifted by the slide,
 * and hides "prev" and "next" at the ends. TipDialog shows a "don't show tips" box; on "ok", a
 * checked box turns tips off for the current player and writes that choice into the player's
 * progress record. registerHelpScreens binds "helpmenu" and each tip name to a factory.
 */
#include "screens/help.h"

#include <cstdio>
#include <new>
#include <string>

#include "config/fileio.h"
#include "config/ini.h"
#include "core/playerdata.h"
#include "game/profilefiles.h"
#include "game/savedgame.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "screens/screenhelpers.h"

using screens::isNamed;
using screens::widget;

namespace {

constexpr const char* HELP_FONT = "DATA\\fonts\\font_help.tga";

// The names that show a tip.
constexpr const char* kTips[] = {"tiptile_dlg",   "tipscore_dlg",  "tipwand_dlg",     "tipraduga_dlg",
                                 "tipdouble_dlg", "tiplocked_dlg", "tipteleport_dlg", "tipbad_dlg"};

// The player's record keeps the choice: only its tips byte changes. A player without a record
// yet keeps it in memory until the game writes the record.
void saveTipsOff() {
    const std::string path = profileFilePath(currentPlayer().name, ProfileFile::Progress);
    SavedGame record;
    // An empty path leaves the record untouched as well.
    if (path.empty() || loadSavedGame(path.c_str(), record) == SavedGameRead::Missing) return;
    record.tipsOff = true;
    saveSavedGame(path.c_str(), record);
}

} // namespace

// ---------------------------------------------------------------- HelpMenu

void HelpMenu::load(const char* file, const char* section) {
    // Loading stops at the first missing file, so the pages always run from 0 without gaps. With
    // help0 to help3 present, help4 missing and help5 present, there are 4 pages and help5 is
    // never read. pageCount depends on this.
    for (int n = 0; n < kMaxPages; ++n) {
        char path[32];
        // The longest name, "data\menu\help9.ini", is 19 characters and fits the 32-byte buffer.
        std::snprintf(path, sizeof path, "data\\menu\\help%d.ini", n);
        if (!fileExists(path)) break;
        pages[static_cast<size_t>(n)] = std::make_unique<Dialog>();
        pages[static_cast<size_t>(n)]->load(path, "");
    }
    // The pages are in place before the panel's own layout loads.
    SlidingPanel::load(file, section);
}

int HelpMenu::pageCount() const {
    int n = 0;
    while (n < kMaxPages && pages[static_cast<size_t>(n)]) ++n;
    return n;
}

void HelpMenu::reloadTexts() {
    SlidingPanel::reloadTexts();
    for (const auto& shown : pages)
        if (shown) shown->reloadTexts();
}

void HelpMenu::onActivate() {
    slideIn(false);
    // Each opening starts again at the first page.
    page = 0;
}

void HelpMenu::showPage(int wanted) {
    // Out-of-range requests are ignored. With 4 pages, showPage(4) or showPage(-1) keeps the
    // current page.
    if (wanted >= 0 && wanted < pageCount()) page = wanted;
}

void HelpMenu::draw(int ox, int oy, Sprite* target) {
    // Visibility is reset on every frame, before the panel draws its widgets, so the arrows follow
    // each page turn at once.
    screens::setVisible(this, "prev", page > 0);
    screens::setVisible(this, "next", page + 1 < pageCount());
    SlidingPanel::draw(ox, oy, target);
    // The page is drawn at the panel's slid position, so it moves in and out with the panel.
    if (page >= 0 && page < pageCount()) pages[static_cast<size_t>(page)]->draw(x + drawOffset(), y, target);
}

int HelpMenu::onCommand(GuiElement* source) {
    if (isNamed(source, "prev")) {
        if (page > 0) --page;
    } else if (isNamed(source, "next")) {
        if (page + 1 < pageCount()) ++page;
    } else if (isNamed(source, "ok")) {
        slideOut(false);
    }
    return 0;
}

// ---------------------------------------------------------------- TipDialog

void TipDialog::readTexts() {
    std::snprintf(caption, sizeof caption, "%s", iniGetString("data\\language.ini", "game", "dontshowtips"));
}

void TipDialog::onActivate() {
    Dialog::onActivate();
    // The box is checked when tips are already off, so it shows the player's current choice.
    if (auto* show = widget<GuiCheckBox>(this, "show")) show->checked = currentPlayer().tipsEnabled ? 0 : 1;
}

void TipDialog::draw(int ox, int oy, Sprite* target) {
    Dialog::draw(ox, oy, target);
    drawText(target, loadFont(HELP_FONT), kCaptionX, kCaptionY, caption, 0, 0, 0);
}

int TipDialog::onCommand(GuiElement* source) {
    if (!isNamed(source, "ok")) return 0;
    closeModal();
    // Unchecking the box does not bring the tips back; only a new player starts with them.
    const auto* show = widget<GuiCheckBox>(this, "show");
    if (show && show->checked) {
        currentPlayer().tipsEnabled = 0;
        saveTipsOff();
    }
    return 0;
}

void registerHelpScreens() {
    // Allocation uses nothrow, so on failure the factory returns null.
    registerScreen("helpmenu", [] { return static_cast<Dialog*>(new (std::nothrow) HelpMenu()); });
    // Each of the eight tip names gets its own factory; every one of them builds a TipDialog.
    for (const char* tip : kTips)
        registerScreen(tip, [] { return static_cast<Dialog*>(new (std::nothrow) TipDialog()); });
}
