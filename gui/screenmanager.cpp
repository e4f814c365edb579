/*
 * Keeps the screen manager, whose children are the screens and whose focus is the current screen.
 * open() finds a screen by name, or creates it from a registered factory (a plain Dialog
 * otherwise), then loads and checks its layout from data\menu\<name>.ini. openModal() also freezes
 * a picture of the screen beneath and links back to it. Each logic step, draw and input message
 * goes only to the current screen, and mouse buttons arrive as key codes after a pointer move.
 * While the broken-install notice is current, open() and activate() make no other screen current.
 */
#include "gui/screenmanager.h"

#include <strings.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "gui/messages.h"
#include "gui/notice.h"
#include "render/graph.h"
#include "render/sprite.h"

// mouseInside, and so the drawn pointer, needs this to be 0; at its default of 1 the system cursor
// always shows.
int32_t notCustomSetting = 1;
int32_t fullScreenSetting = 0;

namespace {

// Set by the first manager constructed and cleared by its destructor; a later manager never takes
// its place.
ScreenManager* theManager = nullptr;

// The pop-up's picture of the screen beneath it, as that screen looks now.
void freezeBeneath(Dialog& popup, GuiElement& beneath) {
    // Without a picture there is nothing to freeze, and onBackgroundFrozen is not called.
    if (!popup.background) return;
    // A re-used picture starts as blank as a new one.
    popup.background->fillRect(0, 0, 800, 600, 0xFF000000);
    beneath.draw(0, 0, popup.background);
    popup.onBackgroundFrozen();
}

// A rolling record of the last 31 characters typed, newest last, terminated at index 31 and read
// by keyHistoryMatch.
constexpr int kHistoryLength = 31;
char keyHistory[kHistoryLength + 1] = {};

struct ScreenClass {
    std::string name;
    ScreenFactory make;
};

std::vector<ScreenClass>& screenClasses() {
    static std::vector<ScreenClass> classes;
    return classes;
}

// A name with no registered factory gets a plain Dialog that shows whatever its layout holds; a
// factory that returns null makes open() fail.
Dialog* createScreen(const char* screenName) {
    for (const ScreenClass& entry : screenClasses())
        if (strcasecmp(entry.name.c_str(), screenName) == 0) return entry.make();
    return new (std::nothrow) Dialog();
}

} // namespace

void registerScreen(const char* screenName, ScreenFactory factory) {
    if (!screenName || !*screenName) return;
    auto& classes = screenClasses();
    // Registering a name again removes the old entry, and a null factory only unregisters; the new
    // entry goes last.
    for (auto it = classes.begin(); it != classes.end(); ++it)
        if (strcasecmp(it->name.c_str(), screenName) == 0) {
            classes.erase(it);
            break;
        }
    if (factory) classes.push_back({screenName, factory});
}

ScreenManager* screenManager() { return theManager; }

ScreenManager::ScreenManager() {
    // Only the first manager becomes the one screenManager() returns.
    if (!theManager) theManager = this;
}

ScreenManager::~ScreenManager() {
    // Screens are deleted by the element's destructor, after this one: closeModal of a
    // screen being deleted must not reach a half-destroyed manager.
    if (theManager == this) theManager = nullptr;
}

void ScreenManager::load(const char*, const char*) {
    // Each pointer picture comes with the point inside it that lies at the mouse position, which
    // draw() subtracts: cursor 0 is the normal pointer, cursor 1 the wand.
    cursors[0] = {19, 19, loadSprite(NORMAL_POINTER)};
    cursors[1] = {13, 13, loadSprite(WAND_POINTER)};
}

Dialog* ScreenManager::current() const { return dynamic_cast<Dialog*>(focus); }

Dialog* ScreenManager::open(const char* screenName, int activateIt) {
    if (!screenName || !*screenName) return nullptr;
    // A name cut to the name field is the name the screen is found by later.
    char shortName[kGuiTextSize];
    copyGuiText(shortName, kGuiTextSize, screenName);
    // Looked up by its cut name first, so a screen is created and loaded only once and stays among
    // the manager's children afterwards.
    auto* screen = dynamic_cast<Dialog*>(find(shortName));
    if (!screen) {
        screen = createScreen(shortName);
        if (!screen) return nullptr;
        copyGuiText(screen->name, kGuiTextSize, shortName);
        // For example, "options" gives data\menu\options.ini.
        const std::string path = std::string("data\\menu\\") + shortName + ".ini";
        screen->load(path.c_str(), "");
        addChild(screen);
        // Checked after adding, so a broken screen still stays a child. The broken-install notice
        // then becomes current, and the activation below is skipped.
        const std::string problem = layoutProblem(*screen, shortName, path.c_str());
        if (!problem.empty()) showNotice(*this, NoticeKind::BrokenInstall, path.c_str(), problem.c_str());
    }
    // Once the install is known broken, its notice stays current until the game closes.
    if (activateIt && !installBroken(*this)) {
        // The old screen is told first, then the focus moves, then the new screen is told, so
        // onActivate runs with its own screen already current.
        if (Dialog* old = current()) old->onDeactivate();
        focus = screen;
        screen->onActivate();
    }
    return screen;
}

Dialog* ScreenManager::openModal(const char* screenName) {
    Dialog* beneath = current();
    Dialog* screen = open(screenName, 1);
    if (screen && screen != current()) return screen; // held back by the broken-install notice
    // Without a screen beneath, or over itself, there is nothing to freeze or return to.
    if (!screen || !beneath || beneath == screen) return screen;
    // A screen opened again as a pop-up reuses its earlier picture, and previous is overwritten
    // every time.
    if (!screen->background) screen->background = createSprite(800, 600, "");
    freezeBeneath(*screen, *beneath);
    screen->previous = beneath;
    return screen;
}

void ScreenManager::reloadTexts() {
    for (GuiElement* child = firstChild; child; child = child->next)
        if (auto* screen = dynamic_cast<Dialog*>(child)) screen->reloadTexts();
    // Pop-ups over pop-ups: the lowest frozen picture first, so each one above shows it anew.
    constexpr size_t kDeepest = 16;
    std::vector<Dialog*> chain;
    // Walks down from the current pop-up through the previous links, at most 16 deep so a loop of
    // links cannot run forever; the screen at the bottom, having no previous, is not in the chain.
    for (Dialog* screen = current(); screen && screen->previous && chain.size() < kDeepest;
         screen = dynamic_cast<Dialog*>(screen->previous))
        chain.push_back(screen);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) freezeBeneath(**it, *(*it)->previous);
}

Dialog* ScreenManager::activate(GuiElement* screen) {
    auto* dialog = dynamic_cast<Dialog*>(screen);
    // Only a Dialog that is one of this manager's own screens can become current, and none while
    // the install is broken; otherwise null is returned and nothing changes.
    if (!dialog || dialog->parent != this || installBroken(*this)) return nullptr;
    if (Dialog* old = current()) old->onDeactivate();
    focus = dialog;
    dialog->onActivate();
    return dialog;
}

void ScreenManager::setPlayRunning(bool running) {
    // Only a change reaches playHost, so repeated calls with the same value do nothing.
    if (running == playRunning_) return;
    playRunning_ = running;
    if (playHost) playHost->playRunning(running);
}

ScreenResult ScreenManager::update(int dt) {
    // The tap learns the number of the step about to run before stepsRun_ counts it, and messages
    // arriving afterwards are tagged with that same number.
    if (inputTap_) inputTap_->stepStarting(stepsRun_ + 1);
    ++stepsRun_;
    // Computed every step: the pointer is drawn only with notCustomSetting 0 and the pointer
    // inside the client area, and the system cursor shows whenever it is not drawn.
    mouseInside = notCustomSetting == 0 && pointerHost && pointerHost->pointerInClient() ? 1 : 0;
    if (pointerHost) pointerHost->showSystemCursor(mouseInside ? 0 : 1);
    // A quit request wins, and the current screen gets no step.
    if (quitRequested) return ScreenResult::Quit;
    Dialog* screen = current();
    return screen ? screen->update(dt) : ScreenResult::Continue;
}

void ScreenManager::draw(int ox, int oy, Sprite* target) {
    // BackBuffer, when set, takes the place of the target passed in.
    Sprite* out = BackBuffer ? BackBuffer : target;
    if (!out) return;
    if (Dialog* screen = current()) screen->draw(ox, oy, out);
    if (mouseInside) {
        // Any cursorIndex other than 1 draws the normal pointer, which keeps the index within the
        // two cursors.
        const PointerSprite& pointer = cursors[cursorIndex == 1 ? 1 : 0];
        if (pointer.sprite)
            out->blit(mouseX - pointer.hotX, mouseY - pointer.hotY, pointer.sprite, OP_ALPHA, 0);
    }
}

int ScreenManager::keyDown(int code, int32_t lParam) {
    Dialog* screen = current();
    return screen ? screen->keyDown(code, lParam) : 0;
}

int ScreenManager::keyUp(int code, int32_t lParam) {
    Dialog* screen = current();
    return screen ? screen->keyUp(code, lParam) : 0;
}

int ScreenManager::onChar(int code, int32_t lParam) {
    Dialog* screen = current();
    return screen ? screen->onChar(code, lParam) : 0;
}

int ScreenManager::mouseMove(uint32_t wParam, int32_t lParam) {
    // The position is stored before any screen sees the move, so draw() places the pointer there
    // even with no screen current.
    mouseX = pointX(lParam);
    mouseY = pointY(lParam);
    Dialog* screen = current();
    return screen ? screen->mouseMove(wParam, lParam) : 0;
}

void ScreenManager::handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    // Mouse buttons reach the screens as key codes 1 and 2, after a pointer move so that the
    // widget under the pointer has the focus first; a double click is one more press.
    struct ButtonRoute {
        uint32_t message;
        bool down;
        int code;
    };
    static constexpr ButtonRoute routes[] = {
        {GM_LBUTTONDOWN, true, VK_LBUTTON},   {GM_LBUTTONDBLCLK, true, VK_LBUTTON},
        {GM_LBUTTONUP, false, VK_LBUTTON},    {GM_RBUTTONDOWN, true, VK_RBUTTON},
        {GM_RBUTTONDBLCLK, true, VK_RBUTTON}, {GM_RBUTTONUP, false, VK_RBUTTON},
    };
    // A message the tap takes reaches no screen, and a character it takes does not enter the key
    // history.
    if (inputTap_ && inputTap_->message(message, wParam, lParam, stepsRun_)) return;
    const int code = static_cast<int>(wParam);
    switch (message) {
    case GM_KEYDOWN: keyDown(code, lParam); return;
    case GM_KEYUP: keyUp(code, lParam); return;
    case GM_CHAR:
        // Only characters enter the history, and they enter before the screen receives them.
        keyHistoryPush(code);
        onChar(code, lParam);
        return;
    case GM_MOUSEMOVE: mouseMove(wParam, lParam); return;
    default: break;
    }
    for (const ButtonRoute& route : routes)
        if (route.message == message) {
            mouseMove(wParam, lParam);
            if (route.down)
                keyDown(route.code, lParam);
            else
                keyUp(route.code, lParam);
            return;
        }
}

void ScreenManager::keyHistoryReset() {
    // Every slot is overwritten, so earlier typing is gone from the history.
    std::memset(keyHistory, 1, kHistoryLength);
    keyHistory[kHistoryLength] = '\0';
}

void ScreenManager::keyHistoryPush(int code) {
    // Shifts everything left by one, dropping the oldest character, and puts the new one last (a
    // code is cut to one byte); the terminator at index 31 never moves.
    std::memmove(keyHistory, keyHistory + 1, kHistoryLength - 1);
    keyHistory[kHistoryLength - 1] = static_cast<char>(code);
}

bool ScreenManager::keyHistoryMatch(const char* code) {
    if (!code) return false;
    const size_t length = std::strlen(code);
    if (length == 0 || length > kHistoryLength) return false;
    // Compares the pattern with the newest characters, ignoring ASCII case. With the history
    // ending in "xyz", "XYZ" matches and "xy" does not; an empty pattern, or one longer than 31,
    // never matches.
    return strncasecmp(keyHistory + kHistoryLength - length, code, length) == 0;
}
