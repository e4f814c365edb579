// The five widget kinds a layout file can create: static pictures and texts, push buttons,
// check boxes, sliders (also progress bars) and the one-line entry field; their drawing, keys,
// sounds and the commands they send to their dialog.
#pragma once
#include "gui/element.h"

// Shared resources the widgets use (all game paths).
extern const char* const SOUND_INI;   // the sound library's sections
extern const char* const MENU_FONT;   // button captions
extern const char* const STATIC_FONT; // static texts and entry fields

class GuiStatic : public GuiElement {
public:
    GuiStatic();
    void load(const char* file, const char* section) override;
    void draw(int ox, int oy, Sprite* target) override;
    // The clock, and the ring of sparks the step before a delayed widget shows.
    ScreenResult update(int dt) override;

    int32_t stretch = 0;
};

class GuiButton : public GuiStatic {
public:
    GuiButton();
    ~GuiButton() override;
    void load(const char* file, const char* section) override;
    void draw(int ox, int oy, Sprite* target) override;
    int keyDown(int code, int32_t lParam) override;
    int keyUp(int code, int32_t lParam) override;
    void setPromptText(const char* newText) override;
    // The prompt's caption too.
    void reloadText(const char* file) override;
    // A left click at the button's centre: down presses, up releases.
    int keyPress(int down) override;
    virtual void onPress();

    Sprite* images[4] = {}; // normal, pointer over it, pressed, disabled
    GuiButton* prompt = nullptr;
    SoundGroup* clickSound = nullptr;

protected:
    // The button keys; a prompt never loads a prompt of its own (a section naming itself
    // would never end).
    void loadButton(const char* file, const char* section, bool withPrompt);
    // Copies this button's state into the prompt and lets it draw.
    void drawPrompt(int ox, int oy, Sprite* target);
};

class GuiCheckBox : public GuiButton {
public:
    void load(const char* file, const char* section) override;
    void draw(int ox, int oy, Sprite* target) override;
    int keyDown(int code, int32_t lParam) override;
    int keyUp(int code, int32_t lParam) override;
    void onPress() override;

    int32_t checked = 0;
};

class GuiProgress : public GuiButton {
public:
    void load(const char* file, const char* section) override;
    void draw(int ox, int oy, Sprite* target) override;
    int keyDown(int code, int32_t lParam) override;
    int keyUp(int code, int32_t lParam) override;
    int mouseMove(uint32_t wParam, int32_t lParam) override;
    // A slider is moved, not pressed: the keys step it by kKeyStep, as a drag would.
    int keyPress(int down) override;
    int keyStep(int direction) override;
    // Above 1 gives 1; below 0.01 (or not a number) gives 0.
    void setValue(float v);

    static constexpr float kKeyStep = 0.05f;

    Sprite* leftImage = nullptr; // the filled track, left of the knob
    Sprite* rightImage = nullptr;
    float value = 0.4f;
    int32_t trackWidth = 0;
    int32_t trackX = 0;

private:
    void valueFromPointer(int32_t lParam);
};

class GuiEdit : public GuiElement {
public:
    static constexpr int kMaxChars = 9;

    void load(const char* file, const char* section) override;
    void setText(const char* newText) override;
    void draw(int ox, int oy, Sprite* target) override;
    int keyDown(int code, int32_t lParam) override;
    int onChar(int code, int32_t lParam) override;
    bool keepsArrows() const override { return true; }

    int32_t cursor = 0; // caret: a character index 0 ... length of text
};
