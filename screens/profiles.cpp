#include "screens/profiles.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "config/fileio.h"
#include "config/ini.h"
#include "core/playerdata.h"
#include "game/profilefiles.h"
#include "gui/messages.h"
#include "render/sprite.h"
#include "screens/screenhelpers.h"

using screens::isNamed;
using screens::widget;

namespace {

constexpr const char* LANGUAGE_FILE = "data\\language.ini";
// Said when a text file older than the message lacks it: a refusal must never be silent.
constexpr const char* kListFullFallback = "The list is full.";

// The INI engine's text lives only until its next call: copied at once.
std::string iniText(const char* file, const char* section, const std::string& key) {
    return iniGetString(file, section, key.c_str());
}

void copyName(char* destination, const char* source) { copyGuiText(destination, kPlayerNameSize, source); }

} // namespace

// ---------------------------------------------------------------- ProfileMenu

void ProfileMenu::appendEntry(const char* text) {
    auto entry = std::make_unique<GuiStatic>();
    entry->xs = kEntryWidth;
    entry->ys = kRowHeight;
    entry->tabStop = 1;
    entry->setText(text);
    entries[static_cast<size_t>(count)] = std::move(entry);
    ++count;
}

const char* ProfileMenu::entryText(int entry) const {
    return entry >= 0 && entry < count ? entries[static_cast<size_t>(entry)]->text : "";
}

void ProfileMenu::load(const char* file, const char* section) {
    SlidingPanel::load(file, section);
    appendEntry(iniText(LANGUAGE_FILE, "game", "createnewplayer").c_str());
    // The list as the current player was chosen from it (names it leaves out were logged then).
    for (const std::string& playerName : readPlayerList().names) {
        if (count < kMaxEntries)
            appendEntry(playerName.c_str());
        else
            overflow_.push_back(playerName);
    }
}

void ProfileMenu::readTexts() {
    if (count > 0) entries[0]->setText(iniText(LANGUAGE_FILE, "game", "createnewplayer").c_str());
}

void ProfileMenu::onActivate() {
    slideIn(false);
    // No player (index -1) highlights "new player"; an index past the list, its last entry.
    selectedEntry = static_cast<int8_t>(std::max(0, std::min(currentPlayer().index + 1, count - 1)));
    screens::setVisible(this, "up", scroll != 0);
    screens::setVisible(this, "down", count >= scroll + kRows && count > kRows);
    screens::playCentred(whoosh);
}

ScreenResult ProfileMenu::update(int dt) {
    const ScreenResult result = SlidingPanel::update(dt);
    if (GuiElement* remove = widget(this, "delete")) remove->enabled = selectedEntry >= 1 ? 1 : 0;
    return result;
}

void ProfileMenu::placeRows() {
    for (int r = 0; r < kRows && scroll + r < count; ++r) {
        GuiStatic& entry = *entries[static_cast<size_t>(scroll + r)];
        entry.x = kListX;
        entry.y = kListY + kRowHeight * r;
    }
}

void ProfileMenu::draw(int ox, int oy, Sprite* target) {
    SlidingPanel::draw(ox, oy, target);
    if (!target) return;
    const int o = drawOffset();
    if (scroll <= selectedEntry && selectedEntry < scroll + kRows) {
        const int top = kListY + kRowHeight * (selectedEntry - scroll);
        target->fillRect(o + kHighlightLeft, top, o + kHighlightRight, top + kRowHeight, 0xFF000000);
    }
    placeRows();
    for (int r = 0; r < kRows && scroll + r < count; ++r)
        entries[static_cast<size_t>(scroll + r)]->draw(o, 0, target);
}

int ProfileMenu::mouseMove(uint32_t wParam, int32_t lParam) {
    placeRows();
    hoverEntry = -1;
    for (int r = 0; r < kRows && scroll + r < count; ++r)
        if (entries[static_cast<size_t>(scroll + r)]->contains(pointX(lParam), pointY(lParam))) {
            hoverEntry = static_cast<int8_t>(scroll + r);
            break;
        }
    return SlidingPanel::mouseMove(wParam, lParam);
}

void ProfileMenu::openNameEntry(bool withCancel) {
    Dialog* entry = screens::showModal("editname");
    if (withCancel) screens::showNameEntryCancel(entry, true);
}

int ProfileMenu::keyDown(int code, int32_t lParam) {
    switch (code) {
    case VK_ESCAPE: slideOut(true); return 0;
    case VK_LBUTTON:
        if (hoverEntry == 0) {
            openNameEntry(false);
            selectedEntry = 0;
            return 0;
        }
        if (hoverEntry > 0) {
            // A second click on the highlighted player takes it.
            if (hoverEntry == selectedEntry) {
                selectPlayer(hoverEntry);
                slideOut(true);
            }
            selectedEntry = hoverEntry;
        }
        return Dialog::keyDown(code, lParam);
    case VK_RETURN:
        // Enter held from the pop-up that just closed (a deletion, a new name) is still that
        // press.
        if (lParam & kKeyWasDown) return 0;
        // A button the keyboard focused (Tab, Left, Right) takes the press instead.
        if (keyboardFocus()) return Dialog::keyDown(code, lParam);
        if (selectedEntry == 0) {
            openNameEntry(true);
        } else {
            selectPlayer(selectedEntry);
            slideOut(true);
        }
        return 0;
    case VK_UP:
    case VK_DOWN: moveHighlight(code == VK_UP ? -1 : 1); return 0;
    default: return Dialog::keyDown(code, lParam);
    }
}

void ProfileMenu::moveHighlight(int step) {
    // The keys are on the list again, not on a button.
    if (keyboardFocus()) setFocus(nullptr);
    selectedEntry = static_cast<int8_t>(std::clamp(selectedEntry + step, 0, count - 1));
    while (selectedEntry < scroll) scrollUp();
    while (selectedEntry >= scroll + kRows && count > scroll + kRows) scrollDown();
}

void ProfileMenu::scrollUp() {
    if (scroll >= 1) --scroll;
    if (scroll == 0) screens::setVisible(this, "up", false);
    screens::setVisible(this, "down", count > scroll + kRows);
}

void ProfileMenu::scrollDown() {
    if (count > scroll + kRows) {
        ++scroll;
        screens::setVisible(this, "up", true);
    }
    if (count <= scroll + kRows) screens::setVisible(this, "down", false);
}

int ProfileMenu::onCommand(GuiElement* source) {
    if (isNamed(source, "cancel")) {
        slideOut(true);
    } else if (isNamed(source, "delete")) {
        screens::showModal("deletedialog");
    } else if (isNamed(source, "ok")) {
        if (selectedEntry == 0) {
            openNameEntry(false);
        } else {
            selectPlayer(selectedEntry);
            slideOut(true);
        }
    } else if (isNamed(source, "up")) {
        scrollUp();
    } else if (isNamed(source, "down")) {
        scrollDown();
    }
    return 0;
}

void ProfileMenu::selectPlayer(int entry) {
    CurrentPlayer& player = currentPlayer();
    player.index = entry - 1;
    copyName(player.name, entry >= 1 ? entryText(entry) : "");
    // The whole list with it: the file may still hold names the list left out, which would
    // shift the place "current" counts.
    saveProfiles();
}

bool ProfileMenu::addPlayer(const char* playerName) {
    CurrentPlayer& player = currentPlayer();
    for (int e = 1; e < count; ++e)
        if (samePlayerName(entryText(e), playerName)) {
            // That player becomes current as listed, name and index together, like a new one
            // (the file still names the player selected last).
            copyName(player.name, entryText(e));
            player.index = e - 1;
            selectedEntry = static_cast<int8_t>(e);
            saveProfiles(); // the next start begins with this player
            return true;
        }
    // A full list refuses the name rather than losing a player.
    if (count >= kMaxEntries) return false;
    copyName(player.name, playerName);
    player.tipsEnabled = 1;
    appendEntry(playerName);
    selectedEntry = static_cast<int8_t>(count - 1);
    player.index = count - 2;
    saveProfiles(); // with the new player as the current one, for the next start
    return true;
}

void ProfileMenu::deletePlayer(int entry) {
    if (entry < 1 || entry >= count) return;
    // The player's files go in the same save as the list without the player: a crash leaves
    // either both or neither, never a listed player without files nor files a new player of
    // the same name would find.
    const std::vector<std::string> files = profileFilePaths(entryText(entry));
    for (int e = entry; e + 1 < count; ++e) entries[static_cast<size_t>(e)]->setText(entryText(e + 1));
    --count;
    entries[static_cast<size_t>(count)].reset();
    if (!overflow_.empty()) {
        appendEntry(overflow_.front().c_str());
        overflow_.erase(overflow_.begin());
    }

    // The players after the deleted one move up a place: the current player's index, in memory
    // and in the file, moves with them so that it keeps naming the same player.
    CurrentPlayer& player = currentPlayer();
    const int deletedIndex = entry - 1;
    if (deletedIndex == player.index)
        player.name[0] = '\0';
    else if (deletedIndex < player.index)
        --player.index;
    writeProfiles(files);
    if (selectedEntry >= count) selectedEntry = static_cast<int8_t>(count - 1);
}

void ProfileMenu::saveProfiles() { writeProfiles({}); }

void ProfileMenu::writeProfiles(const std::vector<std::string>& removedFiles) {
    std::vector<std::string> names;
    for (int e = 1; e < count; ++e) names.emplace_back(entryText(e));
    names.insert(names.end(), overflow_.begin(), overflow_.end());
    std::vector<FileChange> removals(removedFiles.size());
    for (size_t i = 0; i < removedFiles.size(); ++i) {
        removals[i].path = removedFiles[i].c_str();
        removals[i].remove = true;
    }
    writePlayerList(names, currentPlayer().index, removals.data(), removals.size());
}

// ---------------------------------------------------------------- ProfileDialog

ProfileDialog::ProfileDialog() { dialogSound = getSoundGroup(SOUND_INI, "dialog"); }

void ProfileDialog::onActivate() {
    Dialog::onActivate();
    screens::playCentred(dialogSound);
}

ProfileMenu* ProfileDialog::profileMenu() { return screens::screenNamed<ProfileMenu>("profilemenu"); }

void ProfileDialog::close() {
    closeModal();
    if (ProfileMenu* menu = profileMenu()) menu->offset = 0.0f;
}

// ---------------------------------------------------------------- EditName

void EditName::load(const char* file, const char* section) {
    ProfileDialog::load(file, section);
    if (GuiElement* hint = widget(this, "hint")) hintText_ = hint->text;
}

void EditName::onActivate() {
    ProfileDialog::onActivate();
    if (GuiElement* field = widget(this, "edit")) field->setText("");
    if (GuiElement* hint = widget(this, "hint")) hint->setText(hintText_.c_str());
}

int EditName::onChar(int code, int32_t lParam) {
    if (GuiElement* field = widget(this, "edit")) field->onChar(code, lParam);
    return 0;
}

int EditName::mouseMove(uint32_t wParam, int32_t lParam) {
    if (GuiElement* field = widget(this, "edit")) field->setHover(1);
    return ProfileDialog::mouseMove(wParam, lParam);
}

// The name as the player list reads it back: an INI value loses its leading blanks and '=' and
// its trailing blanks, so a name kept with them would lose its files at the next start.
std::string EditName::storedName(const char* typed) {
    std::string name = typed ? typed : "";
    const size_t first = name.find_first_not_of(" \t=");
    if (first == std::string::npos) return {};
    name.erase(0, first);
    name.erase(name.find_last_not_of(" \t") + 1);
    return name;
}

bool EditName::submit() {
    GuiElement* field = widget(this, "edit");
    if (!field) return false;
    const std::string name = storedName(field->text);
    if (name.empty()) return false;
    ProfileMenu* menu = profileMenu();
    if (menu && !menu->addPlayer(name.c_str())) {
        if (GuiElement* hint = widget(this, "hint")) {
            const std::string full = iniText(LANGUAGE_FILE, "game", "playerlistfull");
            hint->setText(full.empty() ? kListFullFallback : full.c_str());
        }
        return false;
    }
    close();
    return true;
}

int EditName::keyDown(int code, int32_t lParam) {
    if (code == VK_RETURN && (lParam & kKeyWasDown)) return 0; // held: still the press before
    switch (code) {
    case VK_BACK:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
        // The caret keys edit the name wherever the pointer is, as typing does.
        if (GuiElement* field = widget(this, "edit")) field->keyDown(code, lParam);
        return 0;
    case VK_SPACE: return 0; // a blank typed into the name, not a press of a button
    case VK_ESCAPE: close(); return 0;
    case VK_RETURN:
        // A button the keyboard focused takes the press; otherwise Enter is "ok".
        if (keyboardFocus()) return ProfileDialog::keyDown(code, lParam);
        submit();
        return 0;
    default: return ProfileDialog::keyDown(code, lParam);
    }
}

int EditName::onCommand(GuiElement* source) {
    if (isNamed(source, "ok"))
        submit();
    else if (isNamed(source, "cancel"))
        close();
    return 0;
}

// ---------------------------------------------------------------- DeleteDialog

std::string DeleteDialog::question(const char* playerName) {
    char text[kGuiTextSize];
    std::snprintf(text, sizeof text, "%s %c%s%c?", iniText(LANGUAGE_FILE, "game", "areyousure1").c_str(), 34,
                  playerName, 34);
    return text;
}

void DeleteDialog::onActivate() {
    ProfileDialog::onActivate();
    const ProfileMenu* menu = profileMenu();
    if (GuiElement* line = widget(this, "question"))
        line->setText(question(menu ? menu->entryText(menu->selectedEntry) : "").c_str());
}

void DeleteDialog::confirm() {
    if (ProfileMenu* menu = profileMenu()) menu->deletePlayer(menu->selectedEntry);
    close();
}

int DeleteDialog::keyDown(int code, int32_t lParam) {
    // A held Enter is the press that opened the question, never its answer.
    if (code == VK_RETURN && (lParam & kKeyWasDown)) return 0;
    // A button the keyboard focused takes Enter: "no" focused and Enter must not delete.
    if (code == VK_RETURN && !keyboardFocus())
        confirm();
    else if (code == VK_ESCAPE)
        close();
    else
        return ProfileDialog::keyDown(code, lParam);
    return 0;
}

int DeleteDialog::onCommand(GuiElement* source) {
    if (isNamed(source, "yes"))
        confirm();
    else if (isNamed(source, "no"))
        close();
    return 0;
}

void registerProfileScreens() {
    registerScreen("profilemenu", [] { return static_cast<Dialog*>(new (std::nothrow) ProfileMenu()); });
    registerScreen("editname", [] { return static_cast<Dialog*>(new (std::nothrow) EditName()); });
    registerScreen("deletedialog", [] { return static_cast<Dialog*>(new (std::nothrow) DeleteDialog()); });
}
