// The game's own notices: a pop-up made in code (it reports layouts that cannot be read, so it
// needs none) over a dimmed picture of the screen beneath, its text from "data\language.ini" in
// the player's language drawn in the game's fonts, the file it concerns, and an OK button.
#pragma once
#include <string>
#include <vector>

#include "gui/element.h"

class ScreenManager;

// What a notice says, and what follows it.
enum class NoticeKind {
    BrokenInstall,   // a file the game needs is missing or broken: OK closes the game
    LevelUnreadable, // a level file could not be read: OK goes back to the screen beneath
};

class Notice : public Dialog {
public:
    static constexpr const char* kScreenName = "notice";

    Notice();
    // Its text, the file named under it, and what OK does.
    void show(NoticeKind kind, const char* file);
    NoticeKind kind() const { return kind_; }
    // The two lines as they show (the player's language; English when a text is missing).
    const std::string& line(int index) const { return lines_[index & 1]; }
    const std::string& file() const { return file_; }

    // Enter, Space and Escape answer OK (a key held down since before is not an answer).
    int keyDown(int code, int32_t lParam) override;
    int onCommand(GuiElement* source) override;
    void draw(int ox, int oy, Sprite* target) override;
    void readTexts() override;
    // Made in code: a change of language reads its texts again.
    void reloadTexts() override { readTexts(); }

    // The English text of a notice's line, as the log and standard error say it.
    static const char* englishLine(NoticeKind kind, int index);

private:
    void answer();

    NoticeKind kind_ = NoticeKind::BrokenInstall;
    std::string lines_[2];
    std::string file_;
};

// The widgets a screen's code finds by name and cannot do without, each of one kind. A screen
// with needs registered must have its layout file, and in it each of these widgets:
// a layout that lacks any is a broken install (a screen with nothing registered shows whatever
// its file holds).
enum class WidgetKind { Static, Button, CheckBox, Progress, Edit };
struct WidgetNeed {
    const char* name;
    WidgetKind kind;
};
struct LayoutNeeds {
    std::string screen;
    std::vector<WidgetNeed> widgets; // empty: the screen only needs its file
};
// Names compare without regard to case; a second registration of a name replaces the first.
void registerLayoutNeeds(const char* screenName, std::vector<WidgetNeed> needs);
// Everything registered, in the order of first registration.
const std::vector<LayoutNeeds>& registeredLayoutNeeds();
// Whether a widget is of that kind, as its most derived class (every button derives from the
// static, check boxes and progress bars from the button).
bool isWidgetOfKind(const GuiElement* widget, WidgetKind kind);
// What is wrong with the layout `path` a screen of that name was just loaded from, for what the
// screen needs: "missing", 'no widget "ok"'; empty when nothing is.
std::string layoutProblem(const Dialog& screen, const char* screenName, const char* path);

// Shows a notice over the current screen, names the file on standard error and logs it with
// `detail` (what is wrong with it). The broken-install notice is never replaced, and from then on
// stays current until it closes the game.
void showNotice(ScreenManager& manager, NoticeKind kind, const char* file, const char* detail = "");
// The broken-install notice is up: no other screen may become current.
bool installBroken(const ScreenManager& manager);
