#include "gui/element.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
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

void copyGuiText(char* destination, int size, const char* source) {
    if (size <= 0) return;
    if (!source) source = "";
    const size_t n = strnlen(source, static_cast<size_t>(size) - 1);
    std::memcpy(destination, source, n);
    destination[n] = '\0';
}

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
    const int32_t kept = std::clamp(value, -kLayoutNumberLimit, kLayoutNumberLimit);
    GF_LOG_CHECK(kept != value, value, "abs(layout number) <= 32767");
    return kept;
}

} // namespace

// ---------------------------------------------------------------- GuiElement

GuiElement::~GuiElement() {
    while (firstChild) deleteChild(firstChild);
}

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
    if (focus == child) focus = nullptr;
    return child;
}

void GuiElement::deleteChild(GuiElement* child) {
    if (!child || child->parent != this) return;
    delete removeChild(child);
}

void GuiElement::setText(const char* newText) { copyGuiText(text, GUI_TEXT_SIZE, newText); }
int GuiElement::onCommand(GuiElement*) { return 0; }

void GuiElement::load(const char* file, const char* section) {
    copyGuiText(name, GUI_TEXT_SIZE, section);
    x = layoutNumber(file, section, "x");
    y = layoutNumber(file, section, "y");
    if (parent) {
        x += parent->x;
        y += parent->y;
    }
    xs = layoutNumber(file, section, "xs");
    ys = layoutNumber(file, section, "ys");
    xalign = iniGetInt(file, section, "xalign");
    yalign = iniGetInt(file, section, "yalign");
    copyGuiText(text, GUI_TEXT_SIZE, iniGetString(file, section, "name"));
    bnotstatic = iniGetInt(file, section, "bnotstatic");
    if (*iniGetString(file, section, "btabstop"))
        tabStop = static_cast<int16_t>(iniGetInt(file, section, "btabstop"));
    phase = layoutNumber(file, section, "phase");
    toggleSound = getSoundGroup(SOUND_INI, "toggle");
}

void GuiElement::draw(int, int, Sprite*) {}

ScreenResult GuiElement::update(int dt) {
    time += dt;
    return ScreenResult::Continue;
}

int GuiElement::keyDown(int, int32_t) { return 0; }
int GuiElement::keyUp(int, int32_t) { return 0; }
int GuiElement::onChar(int, int32_t) { return 0; }
int GuiElement::mouseMove(uint32_t, int32_t) { return 0; }
void GuiElement::setPromptText(const char*) {}

GuiElement* GuiElement::find(const char* childName) const {
    if (!childName) return nullptr;
    for (GuiElement* child = firstChild; child; child = child->next)
        if (strcasecmp(child->name, childName) == 0) return child;
    return nullptr;
}

int GuiElement::contains(int px, int py) const {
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

void GuiElement::setNumber(int32_t n) { formatNumber(n, text, GUI_TEXT_SIZE); }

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
    if (!fileExists(file)) return;
    x = layoutNumber(file, "main", "x");
    y = layoutNumber(file, "main", "y");
    xs = layoutNumber(file, "main", "xs");
    ys = layoutNumber(file, "main", "ys");
    if (!*name) {
        // The base name: back from the ".ini" extension to the last backslash.
        const size_t length = std::strlen(file);
        const size_t end = length >= 4 ? length - 4 : 0;
        size_t start = end;
        while (start > 0 && file[start - 1] != '\\') --start;
        copyGuiText(name, static_cast<int>(std::min<size_t>(end - start + 1, GUI_TEXT_SIZE)), file + start);
    }
    for (int i = 0; i < 1000; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%d", i);
        // Every INI call may reuse the engine's text: copy it at once.
        char section[GUI_TEXT_SIZE];
        copyGuiText(section, GUI_TEXT_SIZE, iniGetString(file, "main", key));
        if (!*section) break;
        GuiElement* widget = createWidget(iniGetString(file, section, "type"));
        if (!widget) continue;
        addChild(widget);
        widget->load(file, section);
    }
}

void Dialog::draw(int ox, int oy, Sprite* target) {
    if (background && target) target->blit(0, 0, background, OP_ALPHA, 0);
    for (GuiElement* child = lastChild; child; child = child->prev) child->draw(ox, oy, target);
}

ScreenResult Dialog::update(int dt) {
    for (GuiElement* child = firstChild; child; child = child->next)
        if (child->update(dt) == ScreenResult::Quit) return ScreenResult::Quit;
    return ScreenResult::Continue;
}

int Dialog::keyDown(int code, int32_t lParam) {
    if (focus) focus->keyDown(code, lParam);
    return 0;
}

int Dialog::keyUp(int code, int32_t lParam) {
    if (focus) focus->keyUp(code, lParam);
    return 0;
}

int Dialog::onChar(int code, int32_t lParam) {
    if (focus) focus->onChar(code, lParam);
    return 0;
}

int Dialog::mouseMove(uint32_t wParam, int32_t lParam) {
    if (focus && focus->mouseMove(wParam, lParam)) return 1;
    const int px = pointX(lParam), py = pointY(lParam);
    GuiElement* under = nullptr;
    for (GuiElement* child = firstChild; child && !under; child = child->next)
        if (child->tabStop && child->enabled && child->visible && child->contains(px, py)) under = child;
    setFocus(under);
    return 0;
}

void Dialog::setFocus(GuiElement* child) {
    if (child == focus) return;
    if (focus) focus->setHover(0);
    focus = child;
    if (child && child->tabStop) child->setHover(1);
}

void Dialog::closeModal() {
    if (!previous) return;
    releaseSprite(background);
    background = nullptr;
    if (ScreenManager* manager = screenManager()) manager->activate(previous);
    previous = nullptr;
}

void Dialog::onActivate() {
    for (GuiElement* child = firstChild; child; child = child->next) child->time = 0;
}

void Dialog::onDeactivate() {}

void Dialog::drawDynamic(int ox, int oy, Sprite* target) {
    for (GuiElement* child = lastChild; child; child = child->prev)
        if (child->bnotstatic) child->draw(ox, oy, target);
}

Sprite* Dialog::renderStatic(int all) {
    if (!cache) cache = xs > 0 && ys > 0 ? createSprite(xs, ys, "") : createSprite(800, 600, "");
    if (!firstChild || !cache) return nullptr;
    for (GuiElement* child = lastChild; child; child = child->prev)
        if (!child->bnotstatic || all) child->draw(0, 0, cache);
    return cache;
}
