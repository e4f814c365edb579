// The root of the GUI: the one ScreenManager owns every screen, opens them by name (through a
// registry of screen classes that higher modules fill at start-up), drives the current one,
// routes window messages to it, draws the game's pointer, and keeps the quit request and the
// typed-key history.
#pragma once
#include <cstdint>

#include "gui/element.h"

// The desktop side of the game's pointer, provided by the shell.
class PointerHost {
public:
    virtual ~PointerHost() = default;
    // The system pointer lies inside the window's client area (its right and bottom edges count
    // as inside).
    virtual bool pointerInClient() = 0;
    // Shows or hides the system pointer; called every logic step, so it should act only on a
    // change.
    virtual void showSystemCursor(int show) = 0;
};

// The desktop side of play, provided by the shell: while play runs the screensaver is held off.
class PlayHost {
public:
    virtual ~PlayHost() = default;
    virtual void playRunning(bool running) = 0;
};

// Hears every window message before the current screen does, and every logic step before it
// runs (a replay's recorder).
class InputTap {
public:
    virtual ~InputTap() = default;
    // `stepsRun`: the logic steps run so far; the message reaches the screens before the next,
    // unless the tap takes it (true).
    virtual bool message(uint32_t id, uint32_t wParam, int32_t lParam, uint64_t stepsRun) = 0;
    // Logic step number `step` (counting from 1) is about to run; input the tap hands the
    // manager now still counts as coming before it.
    virtual void stepStarting(uint64_t step) = 0;
};

// The "NOTCustom" setting of game.ini [main]: nonzero keeps the system pointer and never draws
// the game's own. The shell reads and writes it back; the options screen changes it. It lives
// here because every one of them reaches the GUI.
extern int32_t notCustomSetting;
// The "FullScreen" setting of game.ini [main]: the display's current mode. The shell reads it
// at start-up and writes it back at exit; Alt+Enter and the options screen's box invert it.
extern int32_t fullScreenSetting;

// Makes a screen object for a name that has a class of its own.
using ScreenFactory = Dialog* (*)();
// Names compare without regard to case; a second registration of a name replaces the first,
// a null factory removes it.
void registerScreen(const char* screenName, ScreenFactory factory);

struct PointerSprite {
    int32_t hotX = 0, hotY = 0;
    Sprite* sprite = nullptr;
};

class ScreenManager : public GuiElement {
public:
    // The first manager made becomes the process-wide one (screenManager()).
    ScreenManager();
    ~ScreenManager() override;

    // Loads the two pointer sprites; both arguments are ignored.
    void load(const char* file, const char* section) override;
    // Quit closes the program: a quit was requested (the current screen is then not stepped)
    // or the current screen asked for it.
    ScreenResult update(int dt) override;
    // The current screen and then the pointer, always into the back buffer (into `target` only
    // while there is no back buffer).
    void draw(int ox, int oy, Sprite* target) override;
    int keyDown(int code, int32_t lParam) override;
    int keyUp(int code, int32_t lParam) override;
    int onChar(int code, int32_t lParam) override;
    int mouseMove(uint32_t wParam, int32_t lParam) override;
    // One window message (gui/messages.h) to the current screen.
    virtual void handleMessage(uint32_t message, uint32_t wParam, int32_t lParam);

    // The screen of that name, created and loaded from "data\menu\<name>.ini" on first use;
    // activate 1 makes it current. Null for an empty name or when it cannot be made.
    Dialog* open(const char* screenName, int activate);
    // Makes the screen current over a frozen picture of the current one, which it returns to
    // on its closeModal.
    Dialog* openModal(const char* screenName);
    // Makes one of the manager's screens current; null (and no change) for anything else.
    Dialog* activate(GuiElement* screen);
    // The language changed: every screen made so far reads its texts again, and an open pop-up
    // freezes the screen beneath it again, so what shows speaks the new language at once.
    void reloadTexts();
    void requestQuit() { quitRequested = 1; }
    Dialog* current() const;
    void setPointerHost(PointerHost* host) { pointerHost = host; }
    void setPlayHost(PlayHost* host) { playHost = host; }
    // The game screen says when play starts and stops; the host hears of each change.
    void setPlayRunning(bool running);
    bool playRunning() const { return playRunning_; }
    // One tap at a time; null removes it.
    void setInputTap(InputTap* tap) { inputTap_ = tap; }
    InputTap* inputTap() const { return inputTap_; }
    // Logic steps run so far (calls of update).
    uint64_t stepsRun() const { return stepsRun_; }

    // The last 31 characters typed, for the cheat codes. Process-wide: reset before any manager
    // exists.
    static void keyHistoryReset();
    static void keyHistoryPush(int code);
    // False for an empty code; true when the history ends with the code (ASCII case folded).
    static bool keyHistoryMatch(const char* code);

    static constexpr const char* NORMAL_POINTER = "data\\custom_cursor.jpg";
    static constexpr const char* WAND_POINTER = "data\\magic_wand.tga";

    PointerSprite cursors[2]; // the normal pointer, the magic-wand pointer
    int32_t mouseX = 0, mouseY = 0;
    int32_t mouseInside = 0;
    int32_t cursorIndex = 0; // 1 while the magic wand is armed
    int32_t quitRequested = 0;

private:
    PointerHost* pointerHost = nullptr;
    PlayHost* playHost = nullptr;
    bool playRunning_ = false;
    InputTap* inputTap_ = nullptr;
    uint64_t stepsRun_ = 0;
};

// The process-wide manager; null before the shell makes it and after it is destroyed.
ScreenManager* screenManager();
