#include "audio/soundlibrary.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/ini.h"

namespace {

SoundGroup* groupList = nullptr;

struct CaseBlindLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

// The variant paths of every effect of the loaded library, as read while loading it: the
// widgets that ask for a group read their own layout file meanwhile, and the INI engine keeps
// one file at a time, so reading the library's file again for each of them would load it anew
// (and their layout after it) every time. Main thread only.
struct LibraryVariants {
    std::string file;
    std::map<std::string, std::vector<std::string>, CaseBlindLess> sections;
};
LibraryVariants& libraryVariants() {
    static LibraryVariants variants;
    return variants;
}

// The variant paths of a section: "name0", "name1", ... up to the first empty one.
int readVariants(const char* file, const char* section, std::string paths[kSoundGroupMax]) {
    int count = 0;
    for (int i = 0; i < kSoundGroupMax; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "name%d", i);
        const char* value = iniGetString(file, section, key);
        if (!*value) break;
        paths[count++] = value;
    }
    return count;
}

// An effect's own value for the key, or [main]'s when its own is missing or empty; both read
// as plain decimals, so "nan", "inf" or hexadecimal spellings never reach the arithmetic.
double effectParameter(const char* file, const char* section, const char* key) {
    if (*iniGetString(file, section, key)) return iniGetFloat(file, section, key);
    return iniGetFloat(file, "main", key);
}

} // namespace

GameRandom& soundLibraryRandom() {
    static GameRandom random{125423};
    return random;
}

Sound* LibrarySound::copyFields() const {
    auto* copy = new LibrarySound();
    copy->radiusSquared = radiusSquared;
    copy->minVolume = minVolume;
    copy->maxVolume = maxVolume;
    copy->panFactor = panFactor;
    return copy;
}

void loadSoundLibrary(const char* iniFile) {
    if (!iniFile) return;
    // No lock held across the whole load: each sound takes it for itself, so the audio thread
    // keeps servicing what already plays.
    LibraryVariants& known = libraryVariants();
    known.file = iniFile;
    known.sections.clear();
    std::vector<char> names(4096);
    iniGetSectionNames(iniFile, names.data(), names.size());
    for (const char* section = names.data(); *section && section < names.data() + names.size();
         section += std::strlen(section) + 1) {
        if (strcasecmp(section, "main") == 0) continue;
        std::string paths[kSoundGroupMax];
        const int count = readVariants(iniFile, section, paths);
        known.sections.emplace(section, std::vector<std::string>(paths, paths + count));
        const double panFactor = effectParameter(iniFile, section, "pan");
        const double maxVolume = effectParameter(iniFile, section, "maxvolume");
        const double minVolume = effectParameter(iniFile, section, "minvolume");
        // Kept within the range whose square fits the 32-bit field.
        const double r = std::clamp(std::trunc(effectParameter(iniFile, section, "r")), -46340.0, 46340.0);
        for (int i = 0; i < count; ++i) {
            auto* sound = new LibrarySound();
            sound->fileName = paths[i];
            sound->key = paths[i];
            sound->setSndMode(SOUND_EFFECTS);
            sound->loadBuffer();
            registerSound(sound);
            sound->panFactor = static_cast<float>(panFactor);
            sound->maxVolume = static_cast<float>(maxVolume);
            sound->minVolume = static_cast<float>(minVolume);
            sound->radiusSquared = static_cast<int32_t>(r * r);
            sound->setVolume(sound->maxVolume);
        }
    }
}

SoundGroup* getSoundGroup(const char* iniFile, const char* section) {
    if (!iniFile || !section) return nullptr;
    std::string paths[kSoundGroupMax];
    int count = 0;
    const LibraryVariants& known = libraryVariants();
    const auto loaded =
        strcasecmp(iniFile, known.file.c_str()) == 0 ? known.sections.find(section) : known.sections.end();
    if (loaded != known.sections.end()) {
        for (const std::string& path : loaded->second) paths[count++] = path;
    } else {
        count = readVariants(iniFile, section, paths);
    }
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    if (count == 0 || !lpDS) return nullptr;
    auto* group = new SoundGroup();
    std::copy(paths, paths + count, group->paths);
    group->count = static_cast<int16_t>(count);
    group->next = groupList;
    groupList = group;
    return group;
}

void readSoundGroupSamples(const SoundGroup* group) {
    if (!group) return;
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    for (int i = 0; i < group->count; ++i)
        if (Sound* sound = findSound(group->paths[i].c_str())) sound->readSamples();
}

Sound* playSoundGroup(SoundGroup* group, int listenerX, int listenerY, int sourceX, int sourceY) {
    if (!group || group->count <= 0) return nullptr;
    int index = 0;
    if (group->count > 1) index = (group->count * soundLibraryRandom().nextValue()) >> 15;
    return playSoundAt(listenerX, listenerY, group->paths[index].c_str(), sourceX, sourceY, 1.0f);
}

Sound* playSoundAt(int listenerX, int listenerY, const char* path, int sourceX, int sourceY, float level) {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    sweepFinishedSounds();
    if (!path || !*path || sndVolume[SOUND_EFFECTS] < 0.01f || !(level > 0.0f)) return nullptr;
    auto* sound = dynamic_cast<LibrarySound*>(findSound(path));
    if (!sound) return nullptr;
    const float e = std::min(level, 1.0f);
    const int64_t dx = static_cast<int64_t>(listenerX) - sourceX;
    const int64_t dy = static_cast<int64_t>(listenerY) - sourceY;
    const int64_t q = sound->radiusSquared - dy * dy - dx * dx;
    if (q <= 0) return nullptr; // out of earshot
    Sound* copy = sound->duplicate();
    const float r2 = static_cast<float>(sound->radiusSquared);
    const float fq = static_cast<float>(q);
    copy->setVolume(sound->minVolume + (sound->maxVolume - sound->minVolume) * fq * e / r2);
    const float side = listenerX == sourceX ? 0.0f : listenerX < sourceX ? -1.0f : 1.0f;
    copy->setPan(sound->panFactor * static_cast<float>(q - sound->radiusSquared) * side / r2);
    copy->flags |= kSndDeleteWhenFinished;
    copy->play(false);
    return copy;
}

void freeSoundGroups() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    while (groupList) {
        SoundGroup* next = groupList->next;
        delete groupList;
        groupList = next;
    }
}
