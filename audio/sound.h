// Sound objects: one playable sound buffer each (static, or streamed through a ring), with its
// own volume, pan, loop flag and fade; the process-wide registry that owns every sound; the
// two global volume levels; and the one lock shared by the main thread and the audio thread.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class Mixer;
class MixBuffer;
class SoundSource;

constexpr int32_t kSoundRingBytes = 131072;
constexpr int32_t kSoundStreamThreshold = 1048576;
constexpr int kSoundServicePeriod = 50; // ms between two audio thread passes
constexpr int PERIOD_FADE = 1000;       // ms of a fade in or out
constexpr int32_t kFadeInStartVolume = -1000;

// Sound flag bits.
constexpr uint32_t kSndPlaying = 0x1;
constexpr uint32_t kSndLoop = 0x2;
constexpr uint32_t kSndModeShift = 3;
constexpr uint32_t kSndModeMask = 0x18;
constexpr uint32_t kSndServiced = 0x20; // refilled and faded by the audio thread
constexpr uint32_t kSndDeleteWhenFinished = 0x40;
constexpr uint32_t kSndFadeShift = 8;
constexpr uint32_t kSndFadeMask = 0x300;

enum SoundMode { SOUND_EFFECTS = 0, SOUND_MUSIC = 1 };
enum FadeKind { FADE_NONE = 0, FADE_IN = 1, FADE_OUT = 2 };

using FadeCallback = std::function<void()>;

// The mixer every buffer is made from; null while audio is not available.
extern Mixer* lpDS;
// Global level per mode: 0 sound effects, 1 music. Written only through setSoundVolume.
extern float sndVolume[2];

// Held by every sound operation, every registry change and each audio thread pass.
// Recursive, because fade callbacks run inside a pass and call back into sounds.
std::recursive_mutex& audioLock();

// Linear level 0..1 to attenuation in hundredths of a decibel along the game's volume curve.
int32_t ToDirectVolume(float level);
// Pan -1..1 to the buffer's pan value on the same curve.
int32_t ToDirectPan(float pan);

// "sound file is bad" goes through this hook (text = file name, caption); by default the
// platform's message box (one line on stderr without a window). Null restores the default.
using SoundMessageHook = void (*)(const char* text, const char* caption);
void setSoundMessageHook(SoundMessageHook hook);

class Sound {
public:
    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    // Stops and releases the buffer, deletes the source, leaves the registry.
    virtual ~Sound();
    // Creates the buffer from fileName; streams long sounds and all music. A short sound reads
    // its samples on its first play or duplicate, so that start-up reads only the headers.
    virtual void loadBuffer();
    // Starts (or keeps) playing without rewinding; returns the new flags.
    virtual uint32_t play(bool loop);
    virtual void stopAndRewind();
    virtual void setVolume(float level);
    virtual void setPan(float p);
    // A new registered sound on the same sample memory (a streaming sound gets its own ring).
    virtual Sound* duplicate();
    // Reads a short sound's samples now instead of at its first play; nothing once read.
    void readSamples();
    // Whether a short sound still waits to read its samples.
    bool samplesWaiting() const { return unreadBytes_ != 0; }
    // 1 while the buffer plays; notices a sound that ended by itself.
    virtual int isPlaying();
    // One service step: ring refill and fade.
    virtual void update();
    virtual void startFade(int kind, FadeCallback callback);

    int sndMode() const { return static_cast<int>((flags & kSndModeMask) >> kSndModeShift); }
    void setSndMode(int mode);
    int fadeKind() const { return static_cast<int>((flags & kSndFadeMask) >> kSndFadeShift); }
    bool bLoop() const { return (flags & kSndLoop) != 0; }

    std::string fileName;
    std::string key;
    float Volume = 1.0f;
    float pan = 0.0f;
    int32_t fadeCounter = 0;
    uint32_t flags = 0;
    FadeCallback fadeCallback;
    MixBuffer* lpDSBuffer = nullptr;
    SoundSource* fsnd = nullptr;
    int64_t written = 0; // bytes written into the ring since the last rewind

protected:
    // A new unregistered sound carrying this one's fields for duplicate.
    virtual Sound* copyFields() const;

private:
    void fill(SoundSource& source, uint32_t offset, uint32_t bytes);
    void refillRing();
    // Reads the samples of a short sound the first time they are needed.
    void readSamplesOnce();
    uint32_t unreadBytes_ = 0; // samples of a short sound not read yet
    bool ringLoops_ = false;   // the loop flag the ring was last filled with
};

// The registered sound with this key (any letter case), or a new one loaded from the path.
// Null for a null or empty path.
Sound* createSound(const char* path, int mode);
Sound* findSound(const char* key);
void deleteSound(Sound* sound);
// Deletes, last slot first, every sound marked delete-when-finished that no longer plays.
void sweepFinishedSounds();
// One service pass: update on every sound with the serviced bit, from slot 0 up to the count
// (read again after each sound, as an update may register more).
void updateServicedSounds();
// Deletes every registered sound, last slot first; the registry starts over at its first size.
void deleteAllSounds();
// Enters a sound in the first empty slot, or at the end (growing the array by half).
void registerSound(Sound* sound);
void setSoundVolume(float level, int mode);
float getSoundVolume(int mode);

// Registry inspection: slots in use (high-water mark), capacity, one slot (may be null).
int soundRegistryCount();
int soundRegistryCapacity();
Sound* soundRegistrySlot(int index);
