// The named sound library: every effect section of the sound INI file loaded at start-up as
// library sounds, sound groups that callers hold per effect, and positioned one-shot plays
// (level by distance within an audible radius, pan by side).
#pragma once
#include <cstdint>
#include <string>

#include "audio/sound.h"
#include "core/gamerandom.h"

constexpr int kSoundGroupMax = 10;

// A loaded variant file of an effect, with the effect's distance and pan rules.
class LibrarySound : public Sound {
public:
    int32_t radiusSquared = 0;
    float minVolume = 0.0f;
    float maxVolume = 0.0f;
    float panFactor = 0.0f;

protected:
    // A copy takes the library fields but starts centred.
    Sound* copyFields() const override;
};

// The variant paths of one effect, in key order.
struct SoundGroup {
    std::string paths[kSoundGroupMax];
    int16_t count = 0;
    SoundGroup* next = nullptr; // the list of all groups, newest first
};

// Loads every variant of every section except "main".
void loadSoundLibrary(const char* iniFile);
// A new group for the section, or null when it has no "name0" or audio is not available.
SoundGroup* getSoundGroup(const char* iniFile, const char* section);
// Plays a random variant as a one-shot copy placed by listener and source; null when nothing plays.
Sound* playSoundGroup(SoundGroup* group, int listenerX, int listenerY, int sourceX, int sourceY);
Sound* playSoundAt(int listenerX, int listenerY, const char* path, int sourceX, int sourceY, float level);
// Reads the samples of every variant now, so that no play of the group reads a file.
void readSoundGroupSamples(const SoundGroup* group);
// Frees every group made so far (audio shutdown).
void freeSoundGroups();
// The variant choice's own generator (seeded 125423 at program start).
GameRandom& soundLibraryRandom();
