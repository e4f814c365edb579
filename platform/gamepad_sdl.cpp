/*
 * Keeps SDL game controllers open as they appear and feeds their buttons and left stick into one
 * PadKeys, telling pads apart by joystick instance id. translate is the entry point: an added
 * event opens a controller, and a removed event releases that pad's held keys and closes it.
 * Button and axis events of open pads become key events. Each Pad keeps the last left-stick x and
 * y, because SDL reports one axis per event while PadKeys needs both.
 */
#include "platform/gamepad_sdl.h"

#include "core/log.h"

namespace platform {
namespace {

struct ButtonName {
    SDL_GameControllerButton sdl;
    PadButton pad;
};

// SDL buttons not listed here produce nothing in translate.
constexpr ButtonName kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
};

} // namespace

SdlPads::SdlPads() {
    const int init = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Without pads the game is played with the keyboard and the mouse as before.
    GF_LOG_CHECK(init != 0, init, "SDL_InitSubSystem( SDL_INIT_GAMECONTROLLER )");
    // After a failed init the destructor does not quit the subsystem.
    initialised_ = init == 0;
}

SdlPads::~SdlPads() {
    for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlPads::Pad* SdlPads::find(SDL_JoystickID id) {
    for (Pad& pad : pads_)
        if (pad.id == id) return &pad;
    return nullptr;
}

// The added event carries a device index, not an instance id; the id is read only after opening.
void SdlPads::open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    GF_LOG_CHECK(!controller, 1, "!( controller = SDL_GameControllerOpen( deviceIndex ) )");
    if (!controller) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL may report a pad that is open already (present at start and plugged in again).
    if (find(id)) {
        SDL_GameControllerClose(controller);
        return;
    }
    // The stick starts centred at (0, 0) until the first axis event.
    pads_.push_back({controller, id, 0, 0});
}

void SdlPads::close(SDL_JoystickID id, std::deque<Event>& out) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (it->id == id) {
            // Keys are released before closing, so the game sees a KeyUp for each key the pad
            // held. An unknown id does nothing.
            keys_.removed(id, out);
            SDL_GameControllerClose(it->controller);
            pads_.erase(it);
            return;
        }
}

bool SdlPads::translate(const SDL_Event& e, std::deque<Event>& out) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which, out); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Events of pads that are not open are consumed but give no keys.
        if (!find(e.cbutton.which)) return true;
        for (const ButtonName& b : kButtons)
            if (b.sdl == e.cbutton.button)
                keys_.button(e.cbutton.which, b.pad, e.type == SDL_CONTROLLERBUTTONDOWN, nowMs(), out);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        Pad* pad = find(e.caxis.which);
        if (!pad) return true;
        // Other axes (right stick, triggers) are consumed without effect; either left axis sends
        // both stored coordinates.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            pad->x = e.caxis.value;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pad->y = e.caxis.value;
        else
            return true;
        keys_.stick(pad->id, pad->x, pad->y, nowMs(), out);
        return true;
    }
    // False lets the caller handle every event that is not a pad's.
    default: return false;
    }
}

} // namespace platform
