// Player profiles: the player selection "profilemenu" (a sliding panel with a scrolling list
// whose first entry makes a new player), the name entry "editname" and the delete question
// "deletedialog". The list is "profiles.ini" [users]; the current player lives in core/playerdata.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/widgets.h"
#include "screens/slidingpanel.h"

class ProfileMenu : public SlidingPanel {
public:
    static constexpr int kMaxEntries = 20; // the "new player" entry and 19 players
    static constexpr int kRows = 8;
    static constexpr int kListX = 395, kListY = 190;
    static constexpr int kEntryWidth = 228, kRowHeight = 25;
    static constexpr int kHighlightLeft = 396, kHighlightRight = 620;

    // The layout, then the entries: "new player" and the names of "profiles.ini".
    void load(const char* file, const char* section) override;
    // The "new player" entry (once it is listed).
    void readTexts() override;
    // Slides in with the current player highlighted and the arrows shown where they scroll.
    void onActivate() override;
    // The slide; "delete" only for a player (not the "new player" entry).
    ScreenResult update(int dt) override;
    // The panel, then the shown rows with the highlight behind the selected one.
    void draw(int ox, int oy, Sprite* target) override;
    // Tracks the entry under the pointer.
    int mouseMove(uint32_t wParam, int32_t lParam) override;
    // A click on "new player" opens the name entry; a second click on the highlighted player
    // selects it; Enter does what "ok" does (or presses the button the keyboard focused); Up and
    // Down move the highlight; Escape slides out.
    int keyDown(int code, int32_t lParam) override;
    int onCommand(GuiElement* source) override;

    // Makes the player of the entry current and names it in "profiles.ini".
    void selectPlayer(int entry);
    // Adds a player and makes it current (new players start with tips on), or makes the listed
    // player of that name (case aside) current; either is named current in "profiles.ini".
    // False, with nothing changed, when a new player finds the list full.
    bool addPlayer(const char* playerName);
    // Removes the player, its files and its entry.
    void deletePlayer(int entry);
    // Rewrites "profiles.ini" in one write: the current player, then the names in list order.
    void saveProfiles();

    // The text of an entry ("" outside the list).
    const char* entryText(int entry) const;
    // "down" shows only where it scrolls, "up" only away from the top.
    void scrollUp();
    void scrollDown();
    // The highlight a step up (-1) or down (+1) the list, scrolled into view.
    void moveHighlight(int step);

    int8_t scroll = 0;
    int8_t count = 0;
    int8_t hoverEntry = -1;
    int8_t selectedEntry = -1;
    std::array<std::unique_ptr<GuiStatic>, kMaxEntries> entries;

private:
    // "profiles.ini" with the current player and the list as it stands, written in one save with
    // the removal of `removedFiles` (game paths).
    void writeProfiles(const std::vector<std::string>& removedFiles);
    void appendEntry(const char* text);
    // Places the shown rows where the list draws them (for the pointer test too).
    void placeRows();
    void openNameEntry(bool withCancel);
    // Names "profiles.ini" lists beyond the 19 the list holds: kept in the file, shown when
    // room is made.
    std::vector<std::string> overflow_;
};

// The pop-ups over the player selection: each plays "dialog" when shown and, when it closes,
// leaves the selection standing in place instead of sliding in again.
class ProfileDialog : public Dialog {
public:
    ProfileDialog();
    void onActivate() override;

    SoundGroup* dialogSound = nullptr;

protected:
    void close();
    static ProfileMenu* profileMenu();
};

class EditName : public ProfileDialog {
public:
    void load(const char* file, const char* section) override;
    // An empty field, the hint as the layout has it.
    void onActivate() override;
    // Typed characters go to the field wherever the pointer is.
    int onChar(int code, int32_t lParam) override;
    // The field's caret shows whenever the pointer moves.
    int mouseMove(uint32_t wParam, int32_t lParam) override;
    int keyDown(int code, int32_t lParam) override;
    int onCommand(GuiElement* source) override;

private:
    // Adds the typed player and closes; false (the pop-up stays) for an empty field or a full
    // list, which the hint then says.
    bool submit();
    static std::string storedName(const char* typed);
    std::string hintText_;
};

class DeleteDialog : public ProfileDialog {
public:
    // Asks about the selected player by name.
    void onActivate() override;
    int keyDown(int code, int32_t lParam) override;
    int onCommand(GuiElement* source) override;

    // "%s "%s"?": the question with the player's name in double quotes.
    static std::string question(const char* playerName);

private:
    void confirm();
};

void registerProfileScreens();
