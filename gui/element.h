// The GUI tree: GuiElement (child list, geometry, state flags, texts, clock, hover and focus)
// and Dialog, the base of every screen (widgets loaded from its layout file, drawing, the logic
// step, input routed to the widget under the pointer, the static layer, the pop-up background).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Font;
struct Sprite;
struct SoundGroup;

constexpr int kGuiTextSize = 256;

// What a logic step of a screen or widget answers: go on, or close the program. Only the
// screen manager's quit request (or a screen that asks for it) gives Quit.
enum class ScreenResult { Continue, Quit };

// Copies at most size - 1 bytes and always terminates (longer texts are cut).
void copyGuiText(char* destination, int size, const char* source);
// "1,234,567", "1,000", "999"; negative numbers without separators.
void formatNumber(int32_t n, char* out, int size);

class GuiElement {
public:
    GuiElement() = default;
    GuiElement(const GuiElement&) = delete;
    GuiElement& operator=(const GuiElement&) = delete;

    virtual ~GuiElement();
    virtual GuiElement* addChild(GuiElement* child);
    virtual GuiElement* removeChild(GuiElement* child);
    virtual void deleteChild(GuiElement* child);
    virtual void setText(const char* newText);
    // A child widget was used; nonzero when handled.
    virtual int onCommand(GuiElement* source);
    virtual void load(const char* file, const char* section);
    virtual void draw(int ox, int oy, Sprite* target);
    // The clock advances by dt.
    virtual ScreenResult update(int dt);
    // Input: key codes are virtual-key codes, the mouse buttons 1 and 2 with the pointer in
    // lParam. Nonzero when handled.
    virtual int keyDown(int code, int32_t lParam);
    virtual int keyUp(int code, int32_t lParam);
    virtual int onChar(int code, int32_t lParam);
    virtual int mouseMove(uint32_t wParam, int32_t lParam);
    virtual void setPromptText(const char* newText);
    // The caption read again from the layout section it was loaded from (after a change of
    // language), unless the code has written a text of its own since.
    virtual void reloadText(const char* file);
    // The keyboard's press (Enter or Space going down, then up) of the focused widget: what a
    // left click at its centre does. Nonzero when the widget takes presses.
    virtual int keyPress(int down);
    // Left (-1) or Right (+1) on the focused widget; nonzero when the widget used it (a slider
    // moves a step).
    virtual int keyStep(int direction);
    // A focused widget that keeps the Left and Right keys for itself (an entry field's caret).
    virtual bool keepsArrows() const { return false; }

    // The first child from the newest on whose name equals `childName` (ASCII case folded).
    GuiElement* find(const char* childName) const;
    // Strictly inside: the edges themselves are outside.
    int contains(int px, int py) const;
    void setHover(int state);
    void setNumber(int32_t n);
    // The frame the keyboard's focus draws around a widget standing at (px, py) with this
    // element's size; nothing without keyFocus.
    void drawKeyFocus(Sprite* target, int px, int py, int w, int h) const;

    // A static's text font (its layout's "font"), else a dialog's font for its static children;
    // null for both: the static-text font.
    Font* font = nullptr;
    SoundGroup* toggleSound = nullptr;
    GuiElement* next = nullptr;
    GuiElement* prev = nullptr;
    GuiElement* firstChild = nullptr; // the newest child
    GuiElement* lastChild = nullptr;  // the oldest child
    GuiElement* focus = nullptr;
    GuiElement* parent = nullptr;
    Sprite* background = nullptr;   // Dialog: the frozen screen beneath an open pop-up
    GuiElement* previous = nullptr; // Dialog: the screen beneath an open pop-up
    int32_t x = 0, y = 0;
    int32_t xs = 0, ys = 0;
    int32_t xalign = 0, yalign = 0;
    int32_t bnotstatic = 0;
    Sprite* image = nullptr;
    Sprite* cache = nullptr; // Dialog: the static layer
    int16_t hover = 0;
    int16_t pressed = 0;
    int16_t enabled = 1;
    int16_t visible = 1;
    int16_t tabStop = 1;
    bool keyFocus = false; // the focus came from the keyboard: a frame shows where it is
    char name[kGuiTextSize] = {};
    char text[kGuiTextSize] = {};
    bool textFromLayout = false; // `text` is the layout's caption, not one the code wrote
    int32_t time = 0;
    int32_t phase = 0;
};

class Dialog : public GuiElement {
public:
    ~Dialog() override;
    int onCommand(GuiElement* source) override;
    // Reads [main] and creates the widgets listed there; the section is ignored.
    void load(const char* file, const char* section) override;
    void draw(int ox, int oy, Sprite* target) override;
    // Every widget from the newest on; the first Quit skips the rest and is handed on.
    ScreenResult update(int dt) override;
    int keyDown(int code, int32_t lParam) override;
    int keyUp(int code, int32_t lParam) override;
    int onChar(int code, int32_t lParam) override;
    int mouseMove(uint32_t wParam, int32_t lParam) override;

    // Back to the screen beneath when opened as a pop-up; nothing otherwise.
    virtual void closeModal();
    // The picture of the screen beneath has just been drawn into `background` (a pop-up opening,
    // or the texts changing under it). Nothing by default.
    virtual void onBackgroundFrozen() {}
    virtual void onActivate();
    virtual void onDeactivate();
    virtual void drawDynamic(int ox, int oy, Sprite* target);
    // Draws the static children (every child when `all`) into the cache; null without children.
    virtual Sprite* renderStatic(int all);
    // The language changed: every caption from the layout is read again, then readTexts(); a
    // static layer already drawn is drawn again.
    virtual void reloadTexts();
    // The texts a screen keeps from the text files besides its captions: read at the end of
    // load() and again when the language changes. Nothing by default.
    virtual void readTexts() {}

    // The focus moves to `child` (or to none), with the hover states following.
    void setFocus(GuiElement* child);

    // The keyboard, on any screen: Tab and Shift+Tab step the focus through keyFocusOrder()
    // (wrapping); an arrow moves it to the nearest widget in its direction; Enter and Space
    // press the focused widget (down, then up) and Left and Right move a focused slider. With
    // nothing focused, the first of these keys only shows the focus: on the first widget (Shift+
    // Tab: the last; Enter and Space: the first push button, the dialog's likely answer).
    // True when the key was one of these.
    bool focusKey(int code, int32_t lParam, bool down);
    // The children the keyboard can focus, in reading order: rows top to bottom (a widget
    // whose middle lies within the first widget's height joins its row), left to right in a
    // row.
    std::vector<GuiElement*> keyFocusOrder() const;
    // Whether the keyboard may focus a child: by default what the pointer may (a tab stop,
    // enabled, visible and shown).
    virtual bool keyFocusable(const GuiElement& child) const;
    // The focus moves to `child` from the keyboard: the hover look and the focus frame.
    void setKeyFocus(GuiElement* child);
    // A widget has the focus the keyboard gave it.
    bool keyboardFocus() const { return focus && focus->keyFocus; }

    // The widget for a layout "type" (case ignored); null for an unknown type.
    static GuiElement* createWidget(const char* type);

private:
    void stepFocus(int step);
    void moveFocus(int dx, int dy);

    // The widget Enter or Space pressed, released when that key comes up.
    GuiElement* keyPressed_ = nullptr;
    // The file the widgets were loaded from ("data\menu\options.ini"); empty before load.
    std::string layoutFile_;
};
