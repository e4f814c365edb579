// The game screen the frame measurements draw: a shipped quest level from a fixed seed, set up
// headless (no player, nothing saved), and the scenes on it (a cascade with 500 sparks and the
// combo caption up). Also one frame as a window without a GPU presents it, and the memcpy of
// one 800 x 600 frame that is its yardstick. Shared by the benchmark binary and by
// giftfall_framebench, the program that times the same frame in a browser.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/gamescreen.h"
#include "gui/screenmanager.h"
#include "platform/lastframe.h"
#include "platform/letterbox.h"
#include "platform/video.h"

namespace bench {

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

struct Stage {
    platform::HeadlessWindow window;
    std::unique_ptr<ScreenManager> manager;
    GameScreen* game = nullptr;
    // False when the generated content is missing.
    bool ready = false;

    // Reads the content of $GIFTFALL_DATA, else of `fallbackRoot`.
    explicit Stage(const char* fallbackRoot);
    // The benchmark level from the same seed, whatever an earlier scene's moves left.
    bool restartLevel();
    // Steps the game (closing its intro at once) until the board plays.
    void playUntilRunning();
    // `n` logic steps of 20 ms.
    void step(int n);
};

// The one stage of this process (the game's screens are process-wide).
Stage& stage(const char* fallbackRoot);

// The board mid-cascade (the computer player's swaps, stepped until gifts die, fall and grow
// at once), 500 sparks over the screen and the combo caption up.
bool setUpCascade500Particles(Stage& st);

// The picture the window showed before the measured frame.
enum class Before { EveryRowOther, StepsEarlier };

// One frame of the game screen presented as a window without a GPU does: the game draws into
// the back buffer, the window keeps a copy of the frame and converts its changed rows into a
// 32-bit surface (an X desktop at 24 bits).
class PresentedFrame {
public:
    // Remembers the picture shown before: every row different from this frame's, or the
    // picture a few steps earlier (stepping the game until it changes).
    PresentedFrame(Stage& st, Before before);
    // Puts the remembered picture back as the one the window shows (before each timed frame).
    void showBefore();
    // Draws and presents one frame; the rows converted into the surface.
    int drawAndPresent();
    const std::vector<uint32_t>& surface() const { return surface_; }

private:
    Stage& stage_;
    std::vector<uint16_t> shown_;
    std::vector<uint32_t> surface_;
    platform::PixelTables tables_;
    platform::LastFrame last_;
};

// memcpy of one 800 x 600 16-bit frame: the yardstick timed in the same rounds as the frame.
class FrameCopy {
public:
    FrameCopy();
    void copy();
    const std::vector<uint16_t>& result() const { return to_; }

private:
    std::vector<uint16_t> from_, to_;
};

} // namespace bench
