// A level of the player's own named on the command line (--level FILE): the file read and
// checked before anything starts, then played on the game screen as soon as the start screens
// have made every screen. The file is read from the path given and from nowhere else.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class OwnLevelStart {
public:
    // Reads and checks the file; false with what standard error says ("mine.txt: line 7,
    // column 12: expected ...").
    bool read(const std::string& path, std::string& error);
    // After every frame: once the start screen shows, the game screen opens on the level (once).
    void afterFrame(const std::string& currentScreen);

private:
    std::vector<uint8_t> bytes_;
};

// Says that the level named on the command line cannot be played: on standard error, and in a
// message box on the desktop when the game would have opened a window.
void tellOwnLevelRefused(const std::string& problem, bool desktop);
