/*
 * Owns the process-wide audio state, reached through the function-local static audio(): the mixer,
 * the output device, the service thread and the music set-up. Start-up creates the mixer, starts
 * the device, publishes the mixer in lpDS under audioLock, starts the thread and reads the music
 * ini. Shutdown works in reverse: the thread first, then the sounds and music under the lock, then
 * the device and the mixer. playMusic starts, resumes or keeps a track, or it cross-fades. A
 * cross-fade fades the current track out, and crossFadeDone, run as that fade's callback, starts
 * the pending track.
 */
#include "audio/gsound.h"

#include <strings.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio/soundlibrary.h"
#include "config/fileio.h"
#include "config/ini.h"
#include "platform/audio_device.h"
#include "platform/mixer.h"
#include "platform/page.h"

namespace {

const char* const MUSIC_INI = "DATA\\sound\\music.ini";
const char* const SETTINGS_INI = "game.ini";

// Runs audioServicePass every kSoundServicePeriod milliseconds on its own thread. The mutex guards
// only stopping_, so the pass runs unlocked and takes audioLock itself.
class ServiceThread {
public:
    void start() {
        // A second start while running does nothing; after stop has joined the thread, start can
        // spawn a new one.
        if (thread_.joinable()) return;
        stopping_ = false;
        thread_ = std::thread([this] { run(); });
    }
    // After this returns no update runs until the next start.
    void stop() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            // Set under the mutex so the thread cannot test the predicate and then miss the
            // notify.
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    void run() {
        raiseThreadPriority();
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            audioServicePass();
            lock.lock();
            // Sleeps for one period but wakes at once when stop sets stopping_; the predicate also
            // absorbs spurious wake-ups.
            wake_.wait_for(lock, std::chrono::milliseconds(kSoundServicePeriod),
                           [this] { return stopping_; });
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

// Process-wide audio state; the music fields are guarded by audioLock().
struct AudioSystem {
    // A process that ends without audioShutdown (exit() called from anywhere) must not die of
    // the thread still running (std::thread's destructor would call std::terminate), nor let it
    // touch the music while it goes.
    ~AudioSystem() { thread.stop(); }

    void* mainWindow = nullptr;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioDevice> device;
    ServiceThread thread;
    std::unique_ptr<Music> music;
    // These are registry sounds that the state does not own. deleteAllSounds frees them, which is
    // why shutdown clears both pointers in the same locked block.
    Sound* current = nullptr;
    Sound* pending = nullptr;
    bool pendingLoop = true;
};

AudioSystem& audio() {
    static AudioSystem a;
    return a;
}

// Gives an empty string for a missing file, so callers only test for empty.
std::string existingTrack(const char* key) {
    std::string track = iniGetString(MUSIC_INI, "main", key);
    return fileExists(track.c_str()) ? track : std::string();
}

// Runs on the audio thread when the outgoing track has faded out.
void crossFadeDone() {
    // Called from Sound::update, which already holds audioLock, so these fields are touched under
    // the lock without taking it here.
    AudioSystem& a = audio();
    if (!a.pending) return;
    a.current = a.pending;
    a.pending = nullptr;
    a.current->startFade(FADE_IN, nullptr);
    a.current->play(a.pendingLoop);
}

} // namespace

bool audioInitWithDevice(std::unique_ptr<AudioDevice> device, bool runThread) {
    AudioSystem& a = audio();
    // Already running: the device passed in is discarded and the running mixer is kept.
    if (lpDS) return true;
    a.mixer = std::make_unique<Mixer>();
    // audioShutdown tears down the partial state and leaves lpDS null, so audioInit can retry on
    // the null device.
    if (!device || !device->start(*a.mixer)) {
        a.device.reset();
        audioShutdown();
        return false;
    }
    a.device = std::move(device);
    {
        std::lock_guard<std::recursive_mutex> guard(audioLock());
        // Published only once the device runs, and under the lock that readers of lpDS take.
        lpDS = a.mixer.get();
    }
    if (runThread) a.thread.start();
    // The ini is read between the two locked blocks, so file access does not hold the lock the
    // audio thread needs.
    auto music = std::make_unique<Music>();
    music->gameTrack = existingTrack("game");
    music->menuTrack = existingTrack("menu");
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    a.music = std::move(music);
    return true;
}

void audioInit(void* mainWindow) {
    audio().mainWindow = mainWindow;
    if (lpDS) return;
    // A machine without a sound card, or a headless run, keeps the game's timing on the null device.
    const char* headless = std::getenv("GIFTFALL_HEADLESS");
    // Any value other than "0" picks the null device. When the variable is unset or "0", SDL is
    // tried first, with the null device as the fallback.
    const bool quiet = headless && std::strcmp(headless, "0") != 0;
    if (quiet || !audioInitWithDevice(createSdlAudioDevice(), platform::kThreadsAvailable))
        audioInitWithDevice(createNullAudioDevice(), platform::kThreadsAvailable);
}

void audioShutdown() {
    AudioSystem& a = audio();
    // The thread stops before anything is freed, so no update pass can reach a sound being
    // deleted.
    a.thread.stop();
    {
        std::lock_guard<std::recursive_mutex> guard(audioLock());
        deleteAllSounds();
        a.current = nullptr;
        a.pending = nullptr;
        a.pendingLoop = true;
        freeSoundGroups();
        a.music.reset();
        lpDS = nullptr;
    }
    // The device is stopped after lpDS is null and before the mixer it drives is destroyed.
    if (a.device) a.device->stop();
    a.device.reset();
    a.mixer.reset();
}

void audioServicePass() { updateServicedSounds(); }

void switchMusic(int kind) {
    std::string track;
    {
        // An unknown kind or a missing track file leaves the track empty, so nothing plays.
        std::lock_guard<std::recursive_mutex> guard(audioLock());
        const Music* music = audio().music.get();
        if (!music) return;
        if (kind == MUSIC_MENU)
            track = music->menuTrack;
        else if (kind == MUSIC_GAME)
            track = music->gameTrack;
    }
    if (!track.empty()) playMusic(track.c_str(), true);
}

void playMusic(const char* path, bool loop) {
    if (!path || !*path) return;
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    AudioSystem& a = audio();
    if (!lpDS) return;
    a.pendingLoop = loop;
    // Case-insensitive, like the key lookup in findSound.
    const bool sameKey = a.current && strcasecmp(a.current->key.c_str(), path) == 0;
    // There are four cases. No track, or a stopped track from another file, starts the new one
    // fading in. A stopped track from the same file resumes. A playing track from the same file
    // goes on. A playing track from another file cross-fades.
    if (!a.current || (!a.current->isPlaying() && !sameKey)) {
        a.current = createSound(path, SOUND_MUSIC);
        a.current->startFade(FADE_IN, nullptr);
        a.current->play(loop);
        return;
    }
    if (!a.current->isPlaying()) {
        a.current->play(loop);
        return;
    }
    if (sameKey) return; // the track goes on
    // The new track waits in pending while the current one fades out. A further call during the
    // fade replaces pending and restarts the fade.
    a.pending = createSound(path, SOUND_MUSIC);
    a.current->play(loop);
    a.current->startFade(FADE_OUT, crossFadeDone);
}

void stopMusic() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    if (!audio().current) return;
    // The callback reads current when the fade ends instead of capturing it, so it stops whichever
    // track is current then.
    audio().current->startFade(FADE_OUT, [] {
        if (audio().current) audio().current->stopAndRewind();
    });
}

const Music* audioMusic() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    // The pointer outlives the lock; it stays valid until audioShutdown resets the music.
    return audio().music.get();
}

Sound* currentMusic() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    return audio().current;
}

Sound* pendingMusic() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    return audio().pending;
}

void audioPause(bool paused) {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    if (lpDS) lpDS->setPaused(paused);
}

void audioStartupVolumes() {
    setSoundVolume(0.0f, SOUND_EFFECTS);
    setSoundVolume(static_cast<float>(iniGetFloat(SETTINGS_INI, "main", "music")), SOUND_MUSIC);
}

void audioRestoreEffectsVolume() {
    setSoundVolume(static_cast<float>(iniGetFloat(SETTINGS_INI, "main", "sound")), SOUND_EFFECTS);
}

void audioSaveVolumes() {
    iniSetFloat(SETTINGS_INI, "main", "music", getSoundVolume(SOUND_MUSIC));
    iniSetFloat(SETTINGS_INI, "main", "sound", getSoundVolume(SOUND_EFFECTS));
}
