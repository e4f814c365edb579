// The SDL window's hold on its display server. Under X11, Xlib's own handlers end the process on
// the spot when the connection is lost (the server ended, the window was killed from outside)
// or when the window is destroyed under it, so nothing would be saved; these note the loss
// instead, and the game ends in order. Other video drivers have nothing to watch.
#pragma once

struct SDL_Window;

namespace platform {

// Starts watching the connection of the window (once per window; SDL's video subsystem up).
void watchDisplay(SDL_Window* window);
// True once the connection or the window is gone; from then on no video call may be made.
bool displayGone();
// Before the window is destroyed by us: stops treating errors about it as its loss and says
// whether the display still answers (if not, no video call may be made). Should the display
// go while the window closes, the process ends with the status given.
bool closeDisplay(int exitStatusIfLost);

} // namespace platform
