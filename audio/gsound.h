// The audio system's life: start-up of the mixer and its output device, the audio thread that
// services streaming and fading sounds every 50 ms, the menu and game music with their
// cross-fade, the volume settings, and the orderly shutdown.
#pragma once
#include <memory>
#include <string>

#include "audio/sound.h"

class AudioDevice;

// The music set-up read from "DATA\sound\music.ini"; a track whose file is missing is empty.
struct Music {
    std::string gameTrack;
    std::string menuTrack;
};

enum MusicKind { MUSIC_MENU = 1, MUSIC_GAME = 2 };

// Starts audio on the SDL output (or, without a sound card or when $GIFTFALL_HEADLESS is set,
// on a device that only keeps time).
// On failure the game runs silent: lpDS stays null. The window is only remembered.
void audioInit(void* mainWindow);
// The same on a given device; without the service thread when runThread is false (the caller
// then runs audioServicePass itself). A null device counts as a failed start-up.
bool audioInitWithDevice(std::unique_ptr<AudioDevice> device, bool runThread);
// Stops and joins the audio thread, deletes every sound, frees the groups and the music set-up,
// then closes the device.
void audioShutdown();
// One pass of the audio thread: update on every registered sound that is serviced.
void audioServicePass();

void switchMusic(int kind);
void playMusic(const char* path, bool loop);
// Fades the current music out and stops it.
void stopMusic();

// Inspection: the music set-up (null while audio is off), the current and the pending track.
const Music* audioMusic();
Sound* currentMusic();
Sound* pendingMusic();

// Holds every sound where it is, the output fading to silence, or lets them all play on from
// there: the game holds its sound while its window is in the background. Nothing while audio is
// off.
void audioPause(bool paused);

// The volume policy around the settings file: the screens are built with effects at 0 and the
// music at its setting; the effects setting comes in once every screen exists; both are written
// back at exit.
void audioStartupVolumes();
void audioRestoreEffectsVolume();
void audioSaveVolumes();
