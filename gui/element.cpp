/*
 * Runs the menus' widget tree and their keyboard focus. Each GuiElement owns a doubly linked list
 * of children; new children go to the front, so the first child is the last one loaded. Drawing
 * walks from the last child back, so later widgets paint on top, and the mouse search walks from
 * the first child, so the topmost widget wins. A Dialog builds its widgets from an INI layout,
 * sends keys first to its focus logic and then to the focused child, and can draw its static
 * widgets once into a cached sprite while widgets marked bnotstatic are drawn each frame.
 */
#include "gui/element.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "audio/soundlibrary.h"
#include "config/fileio.h"
#include "config/ini.h"
#include "core/log.h"
#include "gui/messages.h"
#include "gui/screenmanager.h"
#include "gui/widgets.h"
#include "render/sprite.h"

// Copies at most size - 1 bytes and always ends with a terminator; a size of 0 or less writes
// nothing, and a null source gives "".
void copyGuiText(char* destination, int size, const char* source) {
    if (size <= 0) return;
    if (!source) source = "";
    const size_t n = strnlen(source, static_cast<size_t>(size) - 1);
    std::memcpy(destination, source, n);
    destination[n] = '\0';
}

// Groups thousands with commas: 1234567 gives "1,234,567" and 1000 gives "1,000"; anything at or
// below 999, negatives included, prints plain.
void formatNumber(int32_t n, char* out, int size) {
    if (n > 999999)
        std::snprintf(out, static_cast<size_t>(size), "%d,%03d,%03d", n / 1000000, n % 1000000 / 1000,
                      n % 1000);
    else if (n > 999)
        std::snprintf(out, static_cast<size_t>(size), "%d,%03d", n / 1000, n % 1000);
    else
        std::snprintf(out, static_cast<size_t>(size), "%d", n);
}

namespace {

// Positions, sizes and times of a layout stay within +-32767 (the game's own use a few hundred):
// a damaged file's huge number must not overflow the sums made of it (a widget's place adds its
// screen's, drawing adds an offset and half the size).
constexpr int32_t kLayoutNumberLimit = 32767;

int32_t layoutNumber(const char* file, const char* section, const char* key) {
    const int32_t value = iniGetInt(file, section, key);
    // 100000 is kept as 32767 and logged; values inside the range pass unchanged and are not
    // logged.
    const int32_t kept = std::clamp(value, -kLayoutNumberLimit, kLayoutNumberLimit);
    GF_LOG_CHECK(kept != value, value, "abs(layout number) <= 32767");
    return kept;
}

} // namespace

// ---------------------------------------------------------------- GuiElement

GuiElement::~GuiElement() {
    while (firstChild) deleteChild(firstChild);
}

// Pushes to the front of the list, so the parent then owns the child and frees it in its
// destructor.
GuiElement* GuiElement::addChild(GuiElement* child) {
    if (!child) return nullptr;
    child->parent = this;
    child->prev = nullptr;
    child->next = firstChild;
    if (firstChild)
        firstChild->prev = child;
    else
        lastChild = child;
    firstChild = child;
    return child;
}

GuiElement* GuiElement::removeChild(GuiElement* child) {
    // A foreign element is left alone: unlinking it would corrupt another list.
    if (!child || child->parent != this) return child;
    if (child->prev)
        child->prev->next = child->next;
    else
        firstChild = child->next;
    if (child->next)
        child->next->prev = child->prev;
    else
        lastChild = child->prev;
    child->next = child->prev = nullptr;
    child->parent = nullptr;
    // Drops the focus so the parent never holds a pointer to a child it no longer lists.
    if (focus == child) focus = nullptr;
    return child;
}

void GuiElement::deleteChild(GuiElement* child) {
    if (!child || child->parent != this) return;
    delete removeChild(child);
}

void GuiElement::setText(const char* newText) {
    copyGuiText(text, kGuiTextSize, newText);
    // Clearing textFromLayout keeps reloadText from overwriting text set while the game runs.
    textFromLayout = false;
}

void GuiElement::reloadText(const char* file) {
    if (textFromLayout) copyGuiText(text, kGuiTextSize, iniGetString(file, name, "name"));
}

int GuiElement::onCommand(GuiElement*) { return 0; }

void GuiElement::load(const char* file, const char* section) {
    copyGuiText(name, kGuiTextSize, section);
    x = layoutNumber(file, section, "x");
    y = layoutNumber(file, section, "y");
    // The child is linked before load runs, which lets its layout position be read relative to the
    // parent's.
    if (parent) {
        x += parent->x;
        y += parent->y;
    }
    xs = layoutNumber(file, section, "xs");
    ys = layoutNumber(file, section, "ys");
    xalign = iniGetInt(file, section, "xalign");
    yalign = iniGetInt(file, section, "yalign");
    copyGuiText(text, kGuiTextSize, iniGetString(file, section, "name"));
    textFromLayout = true;
    bnotstatic = iniGetInt(file, section, "bnotstatic");
    // btabstop is applied only when the key is present; otherwise tabStop keeps the value it
    // already had.
    if (*iniGetString(file, section, "btabstop"))
        tabStop = static_cast<int16_t>(iniGetInt(file, section, "btabstop"));
    phase = layoutNumber(file, section, "phase");
    toggleSound = getSoundGroup(SOUND_INI, "toggle");
}

void GuiElement::draw(int, int, Sprite*) {}

ScreenResult GuiElement::update(int dt) {
    // This clock is what keyFocusable compares with phase, and Dialog::onActivate resets it to 0.
    time += dt;
    return ScreenResult::Continue;
}

int GuiElement::keyDown(int, int32_t) { return 0; }
int GuiElement::keyUp(int, int32_t) { return 0; }
int GuiElement::onChar(int, int32_t) { return 0; }
int GuiElement::mouseMove(uint32_t, int32_t) { return 0; }
void GuiElement::setPromptText(const char*) {}
int GuiElement::keyPress(int) { return 0; }
int GuiElement::keyStep(int) { return 0; }

GuiElement* GuiElement::find(const char* childName) const {
    if (!childName) return nullptr;
    for (GuiElement* child = firstChild; child; child = child->next)
        if (strcasecmp(child->name, childName) == 0) return child;
    return nullptr;
}

int GuiElement::contains(int px, int py) const {
    // Strict on every side, so edges are outside: with x 10 and xs 20, points 11 to 29 count.
    return x < px && px < x + xs && y < py && py < y + ys ? 1 : 0;
}

void GuiElement::setHover(int state) {
    // The static layer may still show the old state.
    if (state != hover && parent)
        if (auto* dialog = dynamic_cast<Dialog*>(parent)) dialog->renderStatic(0);
    hover = static_cast<int16_t>(state);
    if (state == 0)
        pressed = 0; // leaving an element cancels a press in progress
    else
        playSoundGroup(toggleSound, 10, 10, 10, 10);
}

void GuiElement::setNumber(int32_t n) {
    formatNumber(n, text, kGuiTextSize);
    textFromLayout = false;
}

void GuiElement::drawKeyFocus(Sprite* target, int px, int py, int w, int h) const {
    if (!keyFocus || !target) return;
    // Gold between two dark lines, a little outside the widget: it reads on light and dark
    // pictures alike and leaves the widget's own hover look uncovered.
    constexpr int kGap = 2;
    // For a widget at 100,100 sized 50 by 20 this gives 98,98 to 152,122, and the outer dark frame
    // runs from 94,94 to 156,126.
    const int left = px - kGap, top = py - kGap, right = px + w + kGap, bottom = py + h + kGap;
    target->frameRect(left - 4, top - 4, right + 4, bottom + 4, 1, 0xFF101010);
    target->frameRect(left - 3, top - 3, right + 3, bottom + 3, 3, 0xFFFFC830);
    target->frameRect(left, top, right, bottom, 1, 0xFF101010);
}

// ---------------------------------------------------------------- Dialog

Dialog::~Dialog() {
    releaseSprite(cache);
    cache = nullptr;
    releaseSprite(background);
    background = nullptr;
}

int Dialog::onCommand(GuiElement*) { return 0; }

GuiElement* Dialog::createWidget(const char* type) {
    struct Kind {
        const char* type;
        GuiElement* (*make)();
    };
    static const Kind kinds[] = {
        {"static", [] { return static_cast<GuiElement*>(new (std::nothrow) GuiStatic()); }},
        {"button", [] { return static_cast<GuiElement*>(new (std::nothrow) GuiButton()); }},
        {"checkbox", [] { return static_cast<GuiElement*>(new (std::nothrow) GuiCheckBox()); }},
        {"progress", [] { return static_cast<GuiElement*>(new (std::nothrow) GuiProgress()); }},
        {"edit", [] { return static_cast<GuiElement*>(new (std::nothrow) GuiEdit()); }},
    };
    for (const Kind& kind : kinds)
        if (type && strcasecmp(type, kind.type) == 0) return kind.make();
    return nullptr;
}

void Dialog::load(const char* file, const char*) {
    // A missing file leaves the dialog unchanged, with no layout file recorded, so reloadTexts
    // does nothing later.
    if (!fileExists(file)) return;
    layoutFile_ = file;
    x = layoutNumber(file, "main", "x");
    y = layoutNumber(file, "main", "y");
    xs = layoutNumber(file, "main", "xs");
    ys = layoutNumber(file, "main", "ys");
    if (!*name) {
        // The base name: back from the ".ini" extension to the last backslash.
        const size_t length = std::strlen(file);
        // For "data\\menu.ini" end is 9 and start is 5, and a size of 5 copies the four bytes
        // "menu".
        const size_t end = length >= 4 ? length - 4 : 0;
        size_t start = end;
        while (start > 0 && file[start - 1] != '\\') --start;
        copyGuiText(name, static_cast<int>(std::min<size_t>(end - start + 1, kGuiTextSize)), file + start);
    }
    // Reads keys "0", "1" and so on under [main] until the first empty entry; the order read here
    // becomes the drawing order.
    for (int i = 0; i < 1000; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%d", i);
        // Every INI call may reuse the engine's text: copy it at once.
        char section[kGuiTextSize];
        copyGuiText(section, kGuiTextSize, iniGetString(file, "main", key));
        if (!*section) break;
        GuiElement* widget = createWidget(iniGetString(file, section, "type"));
        if (!widget) continue;
        addChild(widget);
        widget->load(file, section);
    }
    readTexts();
}

void Dialog::draw(int ox, int oy, Sprite* target) {
    // The background is drawn at the target's origin and ignores the ox, oy offsets that the
    // children get.
    if (background && target) target->blit(0, 0, background, OP_ALPHA, 0);
    for (GuiElement* child = lastChild; child; child = child->prev) child->draw(ox, oy, target);
}

ScreenResult Dialog::update(int dt) {
    for (GuiElement* child = firstChild; child; child = child->next)
        if (child->update(dt) == ScreenResult::Quit) return ScreenResult::Quit;
    return ScreenResult::Continue;
}

int Dialog::keyDown(int code, int32_t lParam) {
    // A key that focusKey uses never reaches the focused widget.
    if (focusKey(code, lParam, true)) return 0;
    if (focus) focus->keyDown(code, lParam);
    return 0;
}

int Dialog::keyUp(int code, int32_t lParam) {
    if (focusKey(code, lParam, false)) return 0;
    if (focus) focus->keyUp(code, lParam);
    return 0;
}

int Dialog::onChar(int code, int32_t lParam) {
    if (focus) focus->onChar(code, lParam);
    return 0;
}

int Dialog::mouseMove(uint32_t wParam, int32_t lParam) {
    // A focused widget that uses the move itself keeps the focus and hover.
    if (focus && focus->mouseMove(wParam, lParam)) return 1;
    const int px = pointX(lParam), py = pointY(lParam);
    GuiElement* under = nullptr;
    // Only tab stops that are enabled and visible count, and the first one found is the topmost
    // one; moving over empty space clears the focus.
    for (GuiElement* child = firstChild; child && !under; child = child->next)
        if (child->tabStop && child->enabled && child->visible && child->contains(px, py)) under = child;
    setFocus(under);
    return 0;
}

void Dialog::setFocus(GuiElement* child) {
    // Setting the same child again does nothing, so its keyFocus flag is not cleared here.
    if (child == focus) return;
    if (focus) {
        focus->keyFocus = false;
        focus->setHover(0);
    }
    focus = child;
    keyPressed_ = nullptr; // a press the keyboard began ends where the focus leaves
    // Hover is shown only on tab stops; setKeyFocus adds the keyboard mark after this call.
    if (child && child->tabStop) child->setHover(1);
}

// ---------------------------------------------------------------- the keyboard's focus

namespace {

bool isPushButton(const GuiElement* widget) {
    return dynamic_cast<const GuiButton*>(widget) && !dynamic_cast<const GuiCheckBox*>(widget) &&
           !dynamic_cast<const GuiProgress*>(widget);
}

} // namespace

bool Dialog::keyFocusable(const GuiElement& child) const {
    // A widget with a phase is left out until its time reaches that phase after each activation.
    return child.tabStop && child.enabled && child.visible && !(child.phase && child.time < child.phase);
}

std::vector<GuiElement*> Dialog::keyFocusOrder() const {
    std::vector<GuiElement*> order;
    // Walking from the last child lists the widgets in load order before the sort by y, so equal
    // rows keep that order.
    for (GuiElement* child = lastChild; child; child = child->prev)
        if (keyFocusable(*child)) order.push_back(child);
    std::stable_sort(order.begin(), order.end(),
                     [](const GuiElement* a, const GuiElement* b) { return a->y < b->y; });
    for (size_t row = 0; row < order.size();) {
        const int bottom = order[row]->y + std::max(order[row]->ys, 1);
        size_t end = row + 1;
        while (end < order.size() && order[end]->y + order[end]->ys / 2 < bottom) ++end;
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(row),
                         order.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const GuiElement* a, const GuiElement* b) { return a->x < b->x; });
        row = end;
    }
    return order;
}

void Dialog::setKeyFocus(GuiElement* child) {
    setFocus(child);
    if (child) child->keyFocus = true;
}

void Dialog::stepFocus(int step) {
    const std::vector<GuiElement*> order = keyFocusOrder();
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), focus);
    const int n = static_cast<int>(order.size());
    int index = step > 0 ? 0 : n - 1;
    // Wraps both ways: with three widgets and the focus first, a step of -1 lands on the last.
    // With no focus in the list, forward starts at the first and back at the last.
    if (at != order.end()) index = (static_cast<int>(at - order.begin()) + step + n) % n;
    setKeyFocus(order[static_cast<size_t>(index)]);
}

void Dialog::moveFocus(int dx, int dy) {
    const std::vector<GuiElement*> order = keyFocusOrder();
    if (order.empty()) return;
    if (!focus || std::find(order.begin(), order.end(), focus) == order.end()) {
        setKeyFocus(order.front());
        return;
    }
    // The nearest widget that way: first among those beside or below the focus on the other
    // axis (in a column of buttons Down finds the next one down, not the one beside it), else
    // among those whose middle lies within a cone about twice as wide as it is deep (Right never
    // goes back to the row above); a step aside counts twice a step along.
    const int fx = focus->x + focus->xs / 2, fy = focus->y + focus->ys / 2;
    // For Left or Right a widget is in line when it shares part of the focus's height; for Up or
    // Down, part of its width.
    auto overlaps = [&](const GuiElement* c) {
        return dx != 0 ? c->y < focus->y + focus->ys && focus->y < c->y + c->ys
                       : c->x < focus->x + focus->xs && focus->x < c->x + c->xs;
    };
    GuiElement* best = nullptr;
    bool bestInLine = false;
    long bestScore = 0;
    for (GuiElement* candidate : order) {
        const int cx = candidate->x + candidate->xs / 2, cy = candidate->y + candidate->ys / 2;
        const long along = static_cast<long>(cx - fx) * dx + static_cast<long>(cy - fy) * dy;
        const long aside =
            std::labs(static_cast<long>(cx - fx) * dy) + std::labs(static_cast<long>(cy - fy) * dx);
        const bool inLine = overlaps(candidate);
        // Moving right from a middle at 100,100, one at 160,130 (60 along, 30 aside) is kept with
        // a score of 120; one at 150,220 (50 along, 120 aside) is dropped unless it is in line.
        if (along <= 0 || (!inLine && 2 * along < aside)) continue;
        const long score = along + 2 * aside;
        // An in-line widget always beats one that is not, and within the same group the lower
        // score wins.
        if (!best || (inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = candidate;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    // Nothing that way: the focus stays, shown as the keyboard's.
    setKeyFocus(best ? best : focus);
}

bool Dialog::focusKey(int code, int32_t lParam, bool down) {
    // When nothing usable is focused, Enter or Space first chooses a widget instead of pressing
    // one.
    const bool focusUsable = focus && keyFocusable(*focus);
    switch (code) {
    case VK_RETURN:
    case VK_SPACE:
        if (!down) {
            // Only the widget this key pressed is let go: a press of the mouse stays.
            if (keyPressed_ && keyPressed_ == focus) focus->keyPress(0);
            keyPressed_ = nullptr;
            return true;
        }
        // Key repeat must not press again while the key is held.
        if (lParam & kKeyWasDown) return true; // held down: still the one press
        if (!focusUsable) {
            // The first push button is the dialog's likely answer ("ok", "next", "yes"); it
            // is shown, and the next press takes it.
            const std::vector<GuiElement*> order = keyFocusOrder();
            const auto button = std::find_if(order.begin(), order.end(), isPushButton);
            if (button != order.end())
                setKeyFocus(*button);
            else
                stepFocus(1);
            return true;
        }
        // Records the widget only when it takes the press, so the release later goes to that
        // widget alone.
        if (focus->keyPress(1)) keyPressed_ = focus;
        return true;
    case VK_TAB:
        // Only the press moves the focus, with Shift going backward; both press and release are
        // kept from the widget.
        if (down) stepFocus(lParam & kKeyShiftHeld ? -1 : 1);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        // A widget that keeps the arrows gets Left and Right through Dialog::keyDown, and the
        // focus does not move.
        if (focusUsable && focus->keepsArrows()) return false;
        if (down && focusUsable && focus->keyStep(code == VK_LEFT ? -1 : 1)) return true;
        if (down) moveFocus(code == VK_LEFT ? -1 : 1, 0);
        return true;
    case VK_UP:
    case VK_DOWN:
        // Up and Down always move the focus and never reach the widget.
        if (down) moveFocus(0, code == VK_UP ? -1 : 1);
        return true;
    default: return false;
    }
}

void Dialog::closeModal() {
    if (!previous) return;
    releaseSprite(background);
    background = nullptr;
    // The modal's background is freed before the screen under it is activated again, and previous
    // is then cleared so a second call does nothing.
    if (ScreenManager* manager = screenManager()) manager->activate(previous);
    previous = nullptr;
}

void Dialog::onActivate() {
    // Restarts each child's clock, so phased widgets wait again before they can take the
    // keyboard's focus.
    for (GuiElement* child = firstChild; child; child = child->next) child->time = 0;
}

void Dialog::onDeactivate() {}

void Dialog::drawDynamic(int ox, int oy, Sprite* target) {
    for (GuiElement* child = lastChild; child; child = child->prev)
        if (child->bnotstatic) child->draw(ox, oy, target);
}

void Dialog::reloadTexts() {
    if (layoutFile_.empty()) return;
    for (GuiElement* child = firstChild; child; child = child->next) child->reloadText(layoutFile_.c_str());
    readTexts();
    // New texts change the static widgets too, so a cache that exists is redrawn with every child
    // in it.
    if (cache) renderStatic(1);
}

Sprite* Dialog::renderStatic(int all) {
    // The cache is made once, at the dialog's size, or at 800 by 600 when that size is not
    // positive.
    if (!cache) cache = xs > 0 && ys > 0 ? createSprite(xs, ys, "") : createSprite(800, 600, "");
    if (!firstChild || !cache) return nullptr;
    for (GuiElement* child = lastChild; child; child = child->prev)
        if (!child->bnotstatic || all) child->draw(0, 0, cache);
    return cache;
}
