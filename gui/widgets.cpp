#include "gui/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "audio/soundlibrary.h"
#include "config/ini.h"
#include "fx/particles.h"
#include "gui/messages.h"
#include "render/font.h"
#include "render/sprite.h"

const char* const SOUND_INI = "data\\sound\\sound.ini";
const char* const MENU_FONT = "DATA\\fonts\\fontmenu.tga";
const char* const STATIC_FONT = "DATA\\fonts\\fontStatic.tga";

namespace {

// The registry's sprite named by a key of the section; null for an empty value.
Sprite* spriteOf(const char* file, const char* section, const char* key) {
    char path[kGuiTextSize];
    copyGuiText(path, kGuiTextSize, iniGetString(file, section, key));
    return loadSprite(path);
}

// The first of the pictures that loaded (a picture that failed has no size), or null.
const Sprite* firstLoaded(std::initializer_list<const Sprite*> pictures) {
    for (const Sprite* picture : pictures)
        if (picture && picture->width > 0 && picture->height > 0) return picture;
    return nullptr;
}

// Sounds of the widgets play centred at full volume.
void playCentred(SoundGroup* group) { playSoundGroup(group, 10, 10, 10, 10); }

void notifyParent(GuiElement* widget) {
    if (widget->parent) widget->parent->onCommand(widget);
}

} // namespace

// ---------------------------------------------------------------- GuiStatic

GuiStatic::GuiStatic() { tabStop = 0; }

void GuiStatic::load(const char* file, const char* section) {
    GuiElement::load(file, section);
    char path[kGuiTextSize];
    copyGuiText(path, kGuiTextSize, iniGetString(file, section, "path"));
    if (*path) {
        image = loadSprite(path);
        const int32_t length = iniGetInt(file, section, "length");
        const int32_t period = iniGetInt(file, section, "period");
        // Cut into frames only once per picture (the registry shares it between layouts) and
        // never into frames less than a pixel high.
        if (image && length > 0 && period > 0 && image->frames != length && length <= image->height) {
            image->frames = static_cast<int16_t>(length);
            image->height = static_cast<int16_t>(image->height / length);
            image->period = period;
        }
    }
    // A text of its own font (a screen's title): any font picture the game has.
    copyGuiText(path, kGuiTextSize, iniGetString(file, section, "font"));
    if (*path) font = loadFont(path);
    if (image) {
        if (xs == 0) xs = image->width;
        if (ys == 0) ys = image->height;
        stretch = xs != image->width || ys != image->height ? 1 : 0;
    }
}

void GuiStatic::draw(int ox, int oy, Sprite* target) {
    if (!target || !visible || (phase && time < phase)) return;
    const int px = x + ox, py = y + oy;
    if (image) {
        if (stretch)
            target->blitScaled(px, py, xs, ys, image, 0, 0, image->width, image->height, OP_MASK, time);
        else
            target->blit(px, py, image, OP_MASK, time);
    }
    if (*text) {
        Font* textFont = font ? font : parent && parent->font ? parent->font : loadFont(STATIC_FONT);
        drawText(target, textFont, px + xs / 2, py + ys / 2, text, 0, xalign, yalign);
    }
    drawKeyFocus(target, px, py, xs, ys);
}

ScreenResult GuiStatic::update(int dt) {
    time += dt;
    // With 20 ms steps exactly one step lands here: the one before the widget shows. The ring
    // of sparks starts at the middle of its left edge.
    if (phase && phase - 20 <= time && time < phase)
        if (ParticleSystem* effects = currentParticleSystem()) effects->sparkRing(x, y + ys / 2);
    return ScreenResult::Continue;
}

// ---------------------------------------------------------------- GuiButton

GuiButton::GuiButton() { tabStop = 1; }

GuiButton::~GuiButton() { delete prompt; }

void GuiButton::load(const char* file, const char* section) { loadButton(file, section, true); }

void GuiButton::loadButton(const char* file, const char* section, bool withPrompt) {
    GuiElement::load(file, section);
    if (withPrompt) {
        char promptSection[kGuiTextSize];
        copyGuiText(promptSection, kGuiTextSize, iniGetString(file, section, "prompt"));
        if (*promptSection) {
            delete prompt;
            prompt = new (std::nothrow) GuiButton();
            if (prompt) prompt->loadButton(file, promptSection, false);
        }
    }
    images[0] = spriteOf(file, section, "path");
    images[1] = spriteOf(file, section, "path_a");
    if (!images[1]) images[1] = images[0];
    images[2] = spriteOf(file, section, "path_p");
    if (!images[2]) images[2] = images[1];
    images[3] = spriteOf(file, section, "path_d");

    // A picture that failed to load leaves the button its place: sized by another of its
    // pictures or by its caption, it still takes the pointer where the layout puts it.
    if (const Sprite* sizer = firstLoaded({images[0], images[1], images[2]})) {
        if (xs == 0) xs = sizer->width;
        if (ys == 0) ys = sizer->height;
    } else if (*text) {
        if (const Font* menu = loadFont(MENU_FONT)) {
            if (xs == 0) xs = menu->textWidth(text);
            if (ys == 0) ys = menu->cellHeight;
        }
    }
    clickSound = getSoundGroup(SOUND_INI, "click");
}

void GuiButton::draw(int ox, int oy, Sprite* target) {
    if (!target || !visible || !enabled) return;
    const int state = pressed && hover ? 2 : hover ? 1 : 0;
    const int px = x + ox, py = y + oy;
    if (images[state]) target->blit(px, py, images[state], OP_ALPHA, 0);
    if (*text)
        drawText(target, loadFont(MENU_FONT), px + xs / 2, py + ys / 2 + (images[state] ? 4 : 0) + pressed,
                 text, state + 1, 0, 0);
    drawPrompt(ox, oy, target);
    drawKeyFocus(target, px, py, xs, ys);
}

void GuiButton::drawPrompt(int ox, int oy, Sprite* target) {
    if (!prompt) return;
    prompt->enabled = enabled;
    prompt->visible = visible;
    prompt->pressed = pressed;
    prompt->hover = hover;
    prompt->draw(ox, oy, target);
}

int GuiButton::keyDown(int code, int32_t) {
    if (!enabled) return 0;
    if (code == VK_LBUTTON) {
        pressed = 1;
        onPress();
        playCentred(clickSound);
    }
    return 1;
}

int GuiButton::keyUp(int code, int32_t) {
    if (!enabled) return 0;
    if (code == VK_LBUTTON && pressed) {
        pressed = 0;
        notifyParent(this);
    }
    return 1;
}

int GuiButton::keyPress(int down) {
    const int32_t centre = packPoint(x + xs / 2, y + ys / 2);
    return down ? keyDown(VK_LBUTTON, centre) : keyUp(VK_LBUTTON, centre);
}

void GuiButton::setPromptText(const char* newText) {
    if (prompt) prompt->setText(newText);
}

void GuiButton::reloadText(const char* file) {
    GuiStatic::reloadText(file);
    if (prompt) prompt->reloadText(file);
}

void GuiButton::onPress() {}

// ---------------------------------------------------------------- GuiCheckBox

void GuiCheckBox::load(const char* file, const char* section) {
    loadButton(file, section, true);
    checked = iniGetInt(file, section, "value");
    if (images[2]) {
        if (xs == 0) xs = images[2]->width;
        if (ys == 0) ys = images[2]->height;
    }
}

void GuiCheckBox::draw(int ox, int oy, Sprite* target) {
    if (!target || !visible) return;
    const int index = !enabled ? 3 : checked ? 2 : hover ? 1 : 0;
    if (images[index]) target->blit(x + ox, y + oy, images[index], OP_ALPHA, 0);
    drawKeyFocus(target, x + ox, y + oy, xs, ys);
}

int GuiCheckBox::keyDown(int code, int32_t) {
    if (!enabled || !visible) return 0;
    if (code == VK_LBUTTON) {
        pressed = 1;
        onPress();
        notifyParent(this);
    }
    return 1;
}

int GuiCheckBox::keyUp(int code, int32_t) {
    if (!enabled || !visible) return 0;
    if (code == VK_LBUTTON) pressed = 0;
    return 1;
}

void GuiCheckBox::onPress() { checked = checked == 0 ? 1 : 0; }

// ---------------------------------------------------------------- GuiProgress

void GuiProgress::load(const char* file, const char* section) {
    loadButton(file, section, true);
    trackX = x;
    leftImage = spriteOf(file, section, "leftpath");
    rightImage = spriteOf(file, section, "rightpath");
    if (const Sprite* track = firstLoaded({leftImage, rightImage})) {
        trackWidth = track->width;
        xs = track->width;
        ys = track->height;
    }
    // The hit area covers the knob at both ends of the track.
    if (const Sprite* knob = firstLoaded({images[0], images[1], images[2]})) {
        x -= knob->width / 2;
        xs += knob->width;
    }
}

void GuiProgress::setValue(float v) {
    if (v > 1.0f) v = 1.0f;
    if (!(v >= 0.01f)) v = 0.0f;
    value = v;
}

void GuiProgress::valueFromPointer(int32_t lParam) {
    // A track without width has no positions: the pointer right of its start means full.
    const float offset = static_cast<float>(pointX(lParam) - trackX);
    setValue(trackWidth > 0 ? offset / static_cast<float>(trackWidth) : (offset > 0 ? 1.0f : 0.0f));
}

void GuiProgress::draw(int ox, int oy, Sprite* target) {
    if (!target || !visible) return;
    // `value` is public: keep the columns inside the track whatever was written there.
    const long rounded = std::lrint(static_cast<float>(trackWidth) * value);
    const int filled = static_cast<int>(std::clamp<long>(rounded, 0, std::max(trackWidth, 0)));
    if (filled != 0 && leftImage)
        target->blitPart(trackX + ox, y + oy, filled, ys, leftImage, 0, 0, OP_ALPHA, 0);
    if (filled != trackWidth && rightImage)
        target->blitPart(trackX + filled + ox, y + oy, trackWidth - filled, ys, rightImage, filled, 0,
                         OP_ALPHA, 0);
    int top = y, height = ys;
    if (images[0]) {
        Sprite* knob = images[pressed && hover ? 2 : hover ? 1 : 0];
        if (knob) {
            const int knobTop = y + ys / 2 - knob->height / 2;
            target->blit(trackX - knob->width / 2 + filled + ox, knobTop + oy, knob, OP_ALPHA, 0);
            // The frame takes in a knob taller than the track.
            top = std::min(top, knobTop);
            height = std::max(y + ys, knobTop + static_cast<int>(knob->height)) - top;
        }
    }
    drawKeyFocus(target, x + ox, top + oy, xs, height);
}

int GuiProgress::keyPress(int) { return 0; }

int GuiProgress::keyStep(int direction) {
    if (!visible || !tabStop) return 0;
    // On the grid of steps, so that a few presses reach 0 and 1 exactly.
    const float steps = std::round(value / kKeyStep) + static_cast<float>(direction);
    setValue(std::clamp(steps * kKeyStep, 0.0f, 1.0f));
    notifyParent(this);
    return 1;
}

int GuiProgress::keyDown(int code, int32_t lParam) {
    if (!visible || !tabStop || code != VK_LBUTTON) return 0;
    pressed = 1;
    valueFromPointer(lParam);
    notifyParent(this);
    return 0;
}

int GuiProgress::mouseMove(uint32_t, int32_t lParam) {
    if (!visible || !tabStop || !pressed) return 0;
    valueFromPointer(lParam);
    notifyParent(this);
    return 1; // the dialog keeps the focus on a slider being dragged, even off its area
}

int GuiProgress::keyUp(int code, int32_t) {
    if (visible && tabStop && code == VK_LBUTTON) pressed = 0;
    return 0;
}

// ---------------------------------------------------------------- GuiEdit

void GuiEdit::load(const char* file, const char* section) {
    GuiElement::load(file, section);
    image = spriteOf(file, section, "path");
    if (const Font* plain = loadFont(STATIC_FONT)) {
        if (xs == 0) xs = 10 * plain->spaceWidth;
        if (ys == 0) ys = plain->cellHeight;
    }
    toggleSound = nullptr; // the field makes no sound on hover
}

void GuiEdit::setText(const char* newText) {
    GuiElement::setText(newText);
    cursor = static_cast<int32_t>(std::strlen(text));
}

void GuiEdit::draw(int ox, int oy, Sprite* target) {
    if (!target || !visible) return;
    const int px = x + ox, py = y + oy;
    if (image) target->blit(px, py, image, OP_ALPHA, 0);
    Font* plain = loadFont(STATIC_FONT);
    drawText(target, plain, px, py + ys / 2, text, 0, -1, 0);
    // The caret blinks: 512 ms on, 512 ms off.
    if ((hover || pressed) && (time & 512) && plain) {
        const int cx = px + plain->textWidth(text, cursor);
        const int h = plain->cellHeight;
        target->fillRect(cx, py + (ys - h) / 2 - 2, cx + 3, py + (ys + h) / 2 - 2, 0xFFFFFFFF);
    }
    drawKeyFocus(target, px, py, xs, ys);
}

int GuiEdit::keyDown(int code, int32_t) {
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    cursor = std::clamp(cursor, 0, length); // a caret written from outside stays in the text
    switch (code) {
    case VK_LEFT: cursor = std::max(cursor - 1, 0); return 1;
    case VK_RIGHT: cursor = std::min(cursor + 1, length); return 1;
    case VK_HOME: cursor = 0; return 1;
    case VK_END: cursor = length; return 1;
    case VK_BACK:
        if (cursor == 0) return 0;
        std::memmove(text + cursor - 1, text + cursor, static_cast<size_t>(length - cursor + 1));
        --cursor;
        return 1;
    case VK_DELETE:
        if (cursor >= length) return 0;
        std::memmove(text + cursor, text + cursor + 1, static_cast<size_t>(length - cursor));
        return 1;
    default: return 0;
    }
}

int GuiEdit::onChar(int code, int32_t) {
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    if (code < 32 || code > 255 || length >= kMaxChars) return 0;
    cursor = std::clamp(cursor, 0, length);
    std::memmove(text + cursor + 1, text + cursor, static_cast<size_t>(length - cursor + 1));
    text[cursor] = static_cast<char>(code);
    ++cursor;
    return 1;
}
