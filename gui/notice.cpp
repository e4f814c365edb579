/*
 * Builds the game's notice pop-up in code, together with the checks that decide when it shows. The
 * constructor adds a single OK button and reads the texts; show() changes the kind and file and
 * reads them again. draw() paints the frozen screen beneath dimmed, then the panel, the two lines,
 * the shortened file path and the button. answer() either quits, closes the pop-up or opens the
 * main menu. A registry of layout needs lets the screen manager test a freshly loaded screen with
 * layoutProblem(); on a problem, showNotice() logs it and puts the notice over the current screen
 * together with a frozen picture of that screen.
 */
#include "gui/notice.h"

#include <strings.h>

#include <cstdio>
#include <new>

#include "audio/soundlibrary.h"
#include "config/fileio.h"
#include "config/ini.h"
#include "core/log.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "render/sprite.h"

namespace {

constexpr const char* kTexts = "data\\language.ini";

struct NoticeText {
    NoticeKind kind;
    const char* keys[2];    // in "data\language.ini" [game]
    const char* english[2]; // when the texts themselves are missing
};

constexpr NoticeText kNoticeTexts[] = {
    {NoticeKind::BrokenInstall,
     {"brokeninstall1", "brokeninstall2"},
     {"A file of the game is missing or damaged:", "Please install the game again."}},
    {NoticeKind::LevelUnreadable,
     {"levelunreadable1", "levelunreadable2"},
     {"This level could not be read:", "Please choose another game."}},
};

// A linear search by kind; a kind not in the table falls back to the first entry, the
// broken-install texts.
const NoticeText& textOf(NoticeKind kind) {
    for (const NoticeText& text : kNoticeTexts)
        if (text.kind == kind) return text;
    return kNoticeTexts[0];
}

// The panel and button pictures of the game's small pop-ups; a plain panel stands in for a
// picture that failed (the notice may be reporting exactly that).
constexpr const char* kPanelPicture = "data\\menu\\gfx\\panel_small.tga";
constexpr const char* kButtonPictures[3] = {
    "data\\menu\\gfx\\btn_small.tga", "data\\menu\\gfx\\btn_small_a.tga", "data\\menu\\gfx\\btn_small_p.tga"};
constexpr int kPanelX = 190, kPanelY = 170, kPanelW = 420, kPanelH = 260;
constexpr int kButtonW = 140, kButtonH = 44;
constexpr int kLineY[2] = {kPanelY + 45, kPanelY + 125};
constexpr int kFileY = kPanelY + 85;

// A null sprite, or one with zero width or height, counts as not loaded.
bool loaded(const Sprite* picture) { return picture && picture->width > 0 && picture->height > 0; }

} // namespace

Notice::Notice() {
    copyGuiText(name, kGuiTextSize, kScreenName);
    // If the allocation fails, the constructor stops before reading any texts and onCommand never
    // matches a source, which leaves Enter, Space and Escape as the only answer.
    auto* ok = new (std::nothrow) GuiButton();
    if (!ok) return;
    copyGuiText(ok->name, kGuiTextSize, "ok");
    for (int i = 0; i < 3; ++i) ok->images[i] = loadSprite(kButtonPictures[i]);
    // Centred on x 400: 400 - 70 = 330. Its bottom sits 24 above the panel's bottom: y = 170 + 260
    // - 44 - 24 = 362.
    ok->x = 400 - kButtonW / 2;
    ok->y = kPanelY + kPanelH - kButtonH - 24;
    ok->xs = kButtonW;
    ok->ys = kButtonH;
    ok->clickSound = getSoundGroup(SOUND_INI, "click");
    ok->toggleSound = getSoundGroup(SOUND_INI, "toggle");
    addChild(ok);
    readTexts();
}

const char* Notice::englishLine(NoticeKind kind, int index) { return textOf(kind).english[index & 1]; }

void Notice::show(NoticeKind kind, const char* file) {
    kind_ = kind;
    file_ = file ? file : "";
    readTexts();
}

void Notice::readTexts() {
    const NoticeText& text = textOf(kind_);
    for (int i = 0; i < 2; ++i) {
        // An empty result falls back to the built-in English line, so a notice about missing texts
        // can still be read.
        lines_[i] = iniGetString(kTexts, "game", text.keys[i]);
        if (lines_[i].empty()) lines_[i] = text.english[i];
    }
    if (GuiElement* ok = find("ok")) {
        const std::string caption = iniGetString(kTexts, "game", "ok");
        ok->setText(caption.empty() ? "OK" : caption.c_str());
    }
}

// A broken install closes the game. Otherwise a pop-up goes back to the screen it covers, and a
// notice with nothing beneath it opens the main menu.
void Notice::answer() {
    ScreenManager* manager = screenManager();
    if (kind_ == NoticeKind::BrokenInstall) {
        if (manager) manager->requestQuit();
    } else if (previous) {
        closeModal();
    } else if (manager) {
        manager->open("mainmenu", 1);
    }
}

int Notice::keyDown(int code, int32_t lParam) {
    // Returning here skips Dialog::keyDown, so Enter or Space do not also press the focused OK
    // button through the focus keys; 0 is returned even though the key was used.
    if ((code == VK_RETURN || code == VK_SPACE || code == VK_ESCAPE) && !(lParam & kKeyWasDown)) {
        answer();
        return 0;
    }
    return Dialog::keyDown(code, lParam);
}

int Notice::onCommand(GuiElement* source) {
    // Only the OK button answers; any other source is ignored, and 0 is returned either way.
    if (source && source == find("ok")) answer();
    return 0;
}

void Notice::draw(int ox, int oy, Sprite* target) {
    if (!target) return;
    // The frozen screen beneath is drawn first, then the whole screen is darkened so the panel
    // stands out over it.
    if (background) target->blit(0, 0, background, OP_ALPHA, 0);
    target->darkenRect(0, 0, 800, 600, 160);
    // The panel picture is fetched on every draw; a failed picture gives a filled, framed
    // rectangle of the panel's size instead.
    Sprite* panel = loadSprite(kPanelPicture);
    if (loaded(panel)) {
        target->blit(kPanelX, kPanelY, panel, OP_ALPHA, 0);
    } else {
        target->fillRect(kPanelX, kPanelY, kPanelX + kPanelW, kPanelY + kPanelH, 0xFF20304A);
        target->frameRect(kPanelX, kPanelY, kPanelX + kPanelW, kPanelY + kPanelH, 3, 0xFFFFC830);
    }
    Font* font = loadFont(STATIC_FONT);
    for (int i = 0; i < 2; ++i) drawText(target, font, 400, kLineY[i], lines_[i].c_str(), 0, 0, 0);
    // A long path keeps its end, where the file's own name is.
    std::string shown = file_;
    // Each pass replaces the first four characters with "...", a net cut of one: "abcdefgh"
    // becomes "...efgh", then "...fgh". This repeats until the text fits within 390 pixels (420 -
    // 30) or four characters or fewer remain.
    while (font && shown.size() > 4 && font->textWidth(shown.c_str()) > kPanelW - 30)
        shown = "..." + shown.substr(4);
    drawText(target, font, 400, kFileY, shown.c_str(), 0, 0, 0);
    // Children are drawn from the oldest to the newest, so the newest lies on top.
    for (GuiElement* child = lastChild; child; child = child->prev) child->draw(ox, oy, target);
}

// ---------------------------------------------------------------- layouts a screen needs

namespace {

// A function-local static, so registrations made during other files' static initialisation find
// the vector already constructed.
std::vector<LayoutNeeds>& layoutNeeds() {
    static std::vector<LayoutNeeds> needs;
    return needs;
}

// The notice is found among the manager's screens by its fixed name; a screen of another class
// under that name gives null.
Notice* noticeOf(const ScreenManager& manager) {
    return dynamic_cast<Notice*>(manager.find(Notice::kScreenName));
}

} // namespace

// A null or empty name is ignored. A repeated name keeps its first position in the list but takes
// the new needs.
void registerLayoutNeeds(const char* screenName, std::vector<WidgetNeed> needs) {
    if (!screenName || !*screenName) return;
    for (LayoutNeeds& entry : layoutNeeds())
        if (strcasecmp(entry.screen.c_str(), screenName) == 0) {
            entry.widgets = std::move(needs);
            return;
        }
    layoutNeeds().push_back({screenName, std::move(needs)});
}

bool isWidgetOfKind(const GuiElement* widget, WidgetKind kind) {
    // Every cast is tried because the classes derive from one another: a check box is also a
    // button and a static, so Button excludes check boxes and progress bars, and Static excludes
    // every button. A null widget, such as a name find() did not match, is of no kind.
    const bool edit = dynamic_cast<const GuiEdit*>(widget) != nullptr;
    const bool progress = dynamic_cast<const GuiProgress*>(widget) != nullptr;
    const bool checkBox = dynamic_cast<const GuiCheckBox*>(widget) != nullptr;
    const bool button = dynamic_cast<const GuiButton*>(widget) != nullptr;
    const bool label = dynamic_cast<const GuiStatic*>(widget) != nullptr;
    switch (kind) {
    case WidgetKind::Edit: return edit;
    case WidgetKind::Progress: return progress;
    case WidgetKind::CheckBox: return checkBox;
    case WidgetKind::Button: return button && !checkBox && !progress;
    case WidgetKind::Static: return label && !button;
    }
    return false;
}

const std::vector<LayoutNeeds>& registeredLayoutNeeds() { return layoutNeeds(); }

// Only the first registration matching the name is checked, and the file's presence is tested only
// for registered screens. An unregistered screen, or one with every need present, gives an empty
// string.
std::string layoutProblem(const Dialog& screen, const char* screenName, const char* path) {
    for (const LayoutNeeds& entry : layoutNeeds()) {
        if (strcasecmp(entry.screen.c_str(), screenName) != 0) continue;
        if (!fileExists(path)) return "missing";
        for (const WidgetNeed& need : entry.widgets)
            if (!isWidgetOfKind(screen.find(need.name), need.kind))
                return std::string("no widget \"") + need.name + "\"";
        return "";
    }
    return "";
}

bool installBroken(const ScreenManager& manager) {
    const Notice* notice = noticeOf(manager);
    return notice && notice->kind() == NoticeKind::BrokenInstall && manager.current() == notice;
}

void showNotice(ScreenManager& manager, NoticeKind kind, const char* file, const char* detail) {
    const char* path = file ? file : "";
    const char* why = detail ? detail : "";
    // The report reaches standard error and the log before the broken-install check, so a notice
    // kept from showing is still recorded.
    std::fprintf(stderr, "giftfall: %s %s%s%s\n", Notice::englishLine(kind, 0), path, *why ? ": " : "", why);
    const std::string record =
        std::string(Notice::englishLine(kind, 0)) + " " + path + (*why ? ": " : "") + why;
    GF_LOG_CHECK(true, 0, record.c_str());
    if (installBroken(manager)) return;
    Notice* notice = noticeOf(manager);
    if (!notice) {
        // Created once and kept as one of the manager's screens; every later notice reuses it.
        notice = new (std::nothrow) Notice();
        if (!notice) return;
        manager.addChild(notice);
    }
    notice->show(kind, path);
    Dialog* beneath = manager.current();
    // A notice already current keeps its frozen picture and its screen beneath, so changing the
    // text is all that is left to do.
    if (beneath == notice) return; // a second notice only changes the text
    if (beneath) beneath->onDeactivate();
    // The screen beneath, frozen as it looks now.
    if (!notice->background) notice->background = createSprite(800, 600, "");
    if (notice->background) {
        notice->background->fillRect(0, 0, 800, 600, 0xFF000000);
        if (beneath) beneath->draw(0, 0, notice->background);
    }
    notice->previous = beneath;
    // The notice is made current directly, after the screen beneath was deactivated, rather than
    // through activate().
    manager.focus = notice;
    notice->onActivate();
}
