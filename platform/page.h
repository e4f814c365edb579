// The web page a browser build runs in: its animation frames drive the main loop, it keeps the
// player's folder in the browser's lasting storage, and it hears when a scripted run ends. On
// the desktop the game is its own program: these calls do nothing there.
#pragma once
#include <functional>
#include <string>

namespace platform {

#if defined(__EMSCRIPTEN__)
inline constexpr bool kInPage = true;
#else
inline constexpr bool kInPage = false;
#endif
// Only a program of its own may start threads: a page without special server headers has none.
inline constexpr bool kThreadsAvailable = !kInPage;

// Hands the main loop to the page: `frame` runs on every animation frame (none while the tab is
// hidden) until it returns false. Returns at once; the program lives on after main returns.
void runOnAnimationFrames(std::function<bool()> frame);

// A save has been committed to the player's folder: the page copies the folder to the
// browser's storage, so that a reload, a closed tab or a crash keeps it.
void playerFilesCommitted();

// What the page calls when it goes out of sight or is about to be closed: the game writes now
// what it would otherwise write when it ends (settings, high scores).
void setPageHiddenHandler(std::function<void()> handler);

// What a script in the page (a browser test, say) may ask the game, as the desktop's scripted
// runs do: the screen shown, the clicks the computer player would make next (a count of
// points, their x y pairs in the 800 x 600 picture), and where a shown widget's centre is.
struct PageQueries {
    std::function<std::string()> currentScreen;
    std::function<int(int xy[4])> computerClicks;
    std::function<bool(const std::string& name, int xy[2])> widgetCentre;
};
void setPageQueries(PageQueries queries);

// A run has ended with `code` (the page shows it; scripted runs in the browser test read it).
void pageRunEnded(int code);

} // namespace platform
