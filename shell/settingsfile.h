// The settings file "game.ini" as the game may use it: every line the game can read and nothing
// else, every setting within its range. A person's editor, a broken disk or another program can
// leave anything there; it is mended once, at start-up, before anything reads the settings.
#pragma once
#include <cstdint>
#include <vector>

// What mending a settings file's bytes came to.
struct SettingsRepair {
    std::vector<uint8_t> bytes; // the file as it should be (unchanged when nothing was wrong)
    int dropped = 0;            // lines no setting can be read from, and settings that cannot be read
    int mended = 0;             // settings brought back into their range
    bool changed() const { return dropped > 0 || mended > 0; }
};

// Keeps the lines a reader of the file can find (well-formed section headers and key lines in
// them, the first of each section and of each key) and drops the rest: bytes before the first
// section, lines that are neither, control bytes, repeated sections and keys. The known settings
// are then checked by kind: a value that cannot be read as its kind goes (the game then reads
// it as missing), one outside its range becomes the nearest value in range. Kept lines keep
// their bytes; lines end in CR LF.
SettingsRepair repairSettings(const std::vector<uint8_t>& bytes);

// Mends "game.ini" (the player's, else the shipped one) when it needs it: the mended file is
// written to the player's folder and one record goes to the log. True when it was mended.
bool mendSettingsFile();
