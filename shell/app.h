// The whole program: the command line, start-up in its fixed order (settings, random seed,
// single instance, window, display, audio, player, fonts, volumes, high scores, screen manager,
// particles, splash), the main loop, and shutdown with the settings written back. Also the
// scripted headless runs: a virtual clock that advances one fixed frame at a time and a script
// of input and checks.
#pragma once
#include <cstdint>
#include <string>

namespace platform {
class HeadlessWindow;
}

struct ShellOptions {
    bool headless = false; // no window, no sound card, virtual time
    bool seeded = false;   // seed given on the command line instead of the tick count
    uint32_t seed = 0;
    std::string scriptPath; // headless: the script to play (none: start up and quit)
    int frameMs = 20;       // headless: virtual time per frame
    bool window = false;    // a script played in a real window on the real clock
    bool help = false;      // print the usage and the script commands, and exit
    bool version = false;   // print the version, and exit
    // Windowed or full screen for this run, whatever the settings say.
    enum class WindowMode { Saved, Windowed, FullScreen } windowMode = WindowMode::Saved;
    // A level of the player's own (its text file) to play at once
    std::string levelPath;
    // headless: a WAVE file that receives everything the game plays, mixed on the virtual clock
    std::string recordPath;
    // a replay to play back instead of the game (in a scratch player's folder)
    std::string replayPath;
    // tests: the headless window to run in, the caller's (its desktop, events and clock)
    platform::HeadlessWindow* headlessWindow = nullptr;
};

// False with a message in `error` for anything it does not know.
bool parseCommandLine(int argc, const char* const* argv, ShellOptions& out, std::string& error);
std::string commandLineHelp();
// "giftfall 1.2.3": the program's name and version, as --version prints it.
std::string versionLine();

// Exit codes.
constexpr int kExitScriptFailed = 1;
constexpr int kExitBadArguments = 2;
// The display went away under the game (which then saved and ended in order).
constexpr int kExitDisplayLost = 3;
// Another copy of the game runs for the same player's folder (it was asked to come forward).
constexpr int kExitAlreadyRunning = 4;
// A replay could not be played (unreadable, another version), or played out differently.
constexpr int kExitReplayRefused = 5;
constexpr int kExitReplayDiffers = 6;

// Runs the game to its end and returns the process's exit code: 0 after a normal run (also one
// ended by SIGHUP, SIGTERM or SIGINT, which save as a close does), kExitScriptFailed when a
// script check failed or could not run, kExitBadArguments when the script (or a test seam's
// setting) cannot be read, kExitDisplayLost when the display went away, kExitAlreadyRunning for
// a second copy, which says so, wakes the first and leaves.
int runGame(const ShellOptions& options);
