// Kept apart from the window code: Xlib's header defines macros (None, Bool, Status) that
// clash with the game's own names.
#include "platform/displaywatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

std::atomic<bool> gGone{false};

#if defined(SDL_VIDEO_DRIVER_X11)
std::atomic<bool> gClosing{false};
std::atomic<int> gClosingExitStatus{0};
using IoErrorHandler = int (*)(Display*);
using IoErrorExitHandler = void (*)(Display*, void*);
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetIoErrorExitHandler = void (*)(Display*, IoErrorExitHandler, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, int);

Display* gDisplay = nullptr;
Sync gSync = nullptr;

std::atomic<unsigned long> gWatchedWindow{0};
ErrorHandler gNextErrorHandler = nullptr;

// Xlib's default prints a line and ends the process; this prints the line and returns.
int connectionLost(Display*) {
    if (!gGone.exchange(true)) std::fputs("giftfall: the connection to the display was lost\n", stderr);
    return 0;
}

// Called once Xlib has given the connection up: returning leaves the display dead and the
// process running. Most later Xlib calls on it return at once, but a wait for a particular
// event (SDL waits so while it unmaps a window) loops forever on a dead connection: lost while
// the window closes, with everything saved, the game ends here instead.
void connectionGivenUp(Display*, void*) {
    gGone = true;
    if (gClosing) std::_Exit(gClosingExitStatus);
}

int protocolError(Display* display, XErrorEvent* error) {
    const unsigned long window = gWatchedWindow;
    // The window destroyed under us by another client: every request on it fails from now on.
    if (window != 0 && error->resourceid == window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        if (!gGone.exchange(true)) std::fputs("giftfall: the window was destroyed from outside\n", stderr);
        return 0;
    }
    return gNextErrorHandler ? gNextErrorHandler(display, error) : 0;
}

template <typename Function>
Function symbol(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}
#endif

} // namespace

void watchDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // The Xlib that SDL has loaded: the game does not link it itself.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    const auto setExit = symbol<SetIoErrorExitHandler>(xlib, "XSetIOErrorExitHandler");
    const auto setIo = symbol<SetIoErrorHandler>(xlib, "XSetIOErrorHandler");
    const auto setError = symbol<SetErrorHandler>(xlib, "XSetErrorHandler");
    // Before Xlib 1.7 there is no exit handler: a lost connection ends the process in Xlib.
    if (setExit && setIo) {
        setIo(connectionLost);
        setExit(info.info.x11.display, connectionGivenUp, nullptr);
    }
    gClosing = false;
    gDisplay = info.info.x11.display;
    gSync = symbol<Sync>(xlib, "XSync");
    if (setError) {
        gWatchedWindow = info.info.x11.window;
        const ErrorHandler previous = setError(protocolError);
        if (previous != protocolError) gNextErrorHandler = previous;
    }
    dlclose(xlib);
#else
    (void)window;
#endif
}

bool displayGone() { return gGone; }

bool closeDisplay(int exitStatusIfLost) {
#if defined(SDL_VIDEO_DRIVER_X11)
    gWatchedWindow = 0;
    gClosingExitStatus = exitStatusIfLost;
    gClosing = true;
    // A round trip first: a server that has gone away since the last event is noticed here,
    // where nothing waits on it, rather than inside the window's unmapping.
    if (!gGone && gDisplay && gSync) gSync(gDisplay, 0);
#else
    (void)exitStatusIfLost;
#endif
    return !gGone;
}

} // namespace platform
