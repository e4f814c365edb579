/*
 * Implements Sound, the samples of one file held in a mixer buffer, together with the registry of
 * live sounds and the volume and pan conversions. A short sound gets a static buffer that is
 * filled on its first play. A long sound, or any music, gets a ring of kSoundRingBytes, which
 * update refills from the open source in fsnd as the play cursor moves on. The same update counts
 * fades down. The audio thread calls updateServicedSounds, which updates each registered sound
 * that has kSndServiced set. All this state sits under the recursive audioLock, so methods that
 * hold it can call each other.
 */
#include "audio/sound.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/soundsource.h"
#include "core/log.h"
#include "platform/mixer.h"
#include "platform/video.h"

Mixer* lpDS = nullptr;
// Master levels, one for effects and one for music, multiplied into each sound's own Volume.
float sndVolume[2] = {1.0f, 1.0f};

namespace {

constexpr int kRegistryStartCapacity = 200;

// count marks the highest slot ever used. Deleted sounds leave null slots below it, which
// registerSound reuses before count grows.
struct Registry {
    std::vector<Sound*> slots =
        std::vector<Sound*>(kRegistryStartCapacity, nullptr); // size() is the capacity
    int count = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

SoundMessageHook messageHook = platform::messageBox;

float modeLevel(int mode) { return sndVolume[mode == SOUND_MUSIC ? 1 : 0]; }

// The game's loudness curve: 256 steps, each doubling of the step adding 9/8 to a log scale.
int32_t curve(float level) {
    // At level 1.0, n = 255 and log2(256) = 8, so the result is 10000 * log10(10) = 10000; at
    // level 0 the result is 0.
    const double n = std::nearbyint(static_cast<double>(level) * 255.0);
    return static_cast<int32_t>(std::lround(10000.0 * std::log10(1.0 + 9.0 / 8.0 * std::log2(n + 1.0))));
}

// Only the slot is cleared and count stays, so scans still cover the same range.
void unregisterSound(Sound* sound) {
    Registry& r = registry();
    for (int i = 0; i < r.count; ++i) {
        if (r.slots[i] == sound) {
            r.slots[i] = nullptr;
            return;
        }
    }
}

} // namespace

std::recursive_mutex& audioLock() {
    static std::recursive_mutex m;
    return m;
}

void setSoundMessageHook(SoundMessageHook hook) {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    // A null hook restores the platform message box, so messageHook is never null.
    messageHook = hook ? hook : platform::messageBox;
}

int32_t ToDirectVolume(float level) {
    if (!(level > 0.0f)) return kMixVolumeSilent; // also catches NaN
    if (level > 1.0f) level = 1.0f;
    // Runs from -10000, for levels that round to step 0, up to 0 at full level.
    return curve(level) - 10000;
}

int32_t ToDirectPan(float p) {
    if (std::isnan(p)) p = 0.0f;
    if (std::fabs(p) > 1.0f) p = p < 0 ? -1.0f : 1.0f;
    // The far side is cut by the curve of what remains. At p = 0.5, n = 128 and curve gives about
    // 9488, so the result is 10000 - 9488 = 512; at p = 1 it is 10000.
    const int32_t g = curve(1.0f - std::fabs(p));
    return p > 0 ? 10000 - g : p < 0 ? g - 10000 : 0;
}

// ---------------------------------------------------------------------------------------------

Sound::~Sound() {
    // The buffer is stopped and released before the source is freed and the registry slot cleared;
    // the release is skipped once the mixer is gone.
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    if (lpDSBuffer) {
        const int32_t hr = lpDSBuffer->stop();
        GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->Stop()");
        if (lpDS) lpDS->releaseBuffer(lpDSBuffer);
        lpDSBuffer = nullptr;
    }
    delete fsnd;
    fsnd = nullptr;
    unregisterSound(this);
}

void Sound::setSndMode(int mode) {
    // Only one bit is stored: every mode other than SOUND_MUSIC counts as effects.
    flags = (flags & ~kSndModeMask) | (static_cast<uint32_t>(mode == SOUND_MUSIC ? 1 : 0) << kSndModeShift);
}

// Fills [offset, offset + bytes) of the ring; whatever the source cannot deliver is silence.
void Sound::fill(SoundSource& source, uint32_t offset, uint32_t bytes) {
    void* part[2] = {};
    uint32_t size[2] = {};
    // The range may wrap past the ring's end, so the mixer can return two parts: the buffer's tail
    // and then its start.
    int32_t hr = lpDSBuffer->lock(offset, bytes, &part[0], &size[0], &part[1], &size[1]);
    if (hr != kMixOk) return;
    // 8-bit PCM is unsigned, with silence at 0x80; 16-bit silence is 0.
    const int silence = lpDSBuffer->format().bitsPerSample == 8 ? 0x80 : 0;
    for (int i = 0; i < 2; ++i) {
        if (!part[i]) continue;
        const int32_t got = source.readPcm(part[i], static_cast<int32_t>(size[i]), bLoop());
        const uint32_t real = got > 0 ? static_cast<uint32_t>(got) : 0;
        if (real < size[i]) std::memset(static_cast<uint8_t*>(part[i]) + real, silence, size[i] - real);
    }
    hr = lpDSBuffer->unlock(part[0], size[0], part[1], size[1]);
    GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->Unlock( lpData1, dwSize1, lpData2, dwSize2 )");
    // Records the loop flag the ring was filled for; play compares it when deciding on a refill.
    ringLoops_ = bLoop();
}

// loadBuffer creates the static buffer empty and deletes its source, so the data is read here from
// a freshly opened source. unreadBytes_ is cleared first, so a failed open is not retried.
void Sound::readSamplesOnce() {
    if (unreadBytes_ == 0 || !lpDSBuffer) return;
    const uint32_t bytes = unreadBytes_;
    unreadBytes_ = 0;
    // The header was read once already; a body that has gone since plays as silence.
    std::unique_ptr<SoundSource> source(createSoundSource(fileName.c_str()));
    if (source && source->openSource(fileName.c_str()) == 0) fill(*source, 0, bytes);
}

void Sound::readSamples() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    readSamplesOnce();
}

// Puts the ring back into its state after loadBuffer: the source is rewound, the whole ring is
// filled and written equals one ring's worth.
void Sound::refillRing() {
    fsnd->rewind();
    written = 0;
    fill(*fsnd, 0, kSoundRingBytes);
    written = kSoundRingBytes;
}

void Sound::loadBuffer() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    if (fileName.empty() || !lpDS) return;
    // A reload drops the old buffer and source first.
    if (lpDSBuffer) {
        lpDS->releaseBuffer(lpDSBuffer);
        lpDSBuffer = nullptr;
    }
    delete fsnd;
    fsnd = nullptr;
    SoundSource* source = createSoundSource(fileName.c_str());
    if (!source || source->openSource(fileName.c_str()) != 0) {
        delete source;
        messageHook(fileName.c_str(), "sound file is bad");
        return;
    }
    written = 0;
    unreadBytes_ = 0;
    // Sounds longer than kSoundStreamThreshold, and every music sound, stream through a ring; the
    // rest get a buffer of their whole length.
    if (source->dataLength > kSoundStreamThreshold || sndMode() == SOUND_MUSIC) {
        lpDSBuffer = lpDS->createBuffer(source->format, kSoundRingBytes, kMixBufferStreaming);
        GF_LOG_CHECK(!lpDSBuffer, kMixErrInvalid, "lpDS->CreateSoundBuffer( &dsbd, &lpDSBuffer, 0 )");
        if (!lpDSBuffer) {
            delete source;
            return;
        }
        // The ring is primed, and the source stays open in fsnd so update can go on reading from
        // it.
        fill(*source, 0, kSoundRingBytes);
        written = kSoundRingBytes;
        fsnd = source;
    } else {
        lpDSBuffer =
            lpDS->createBuffer(source->format, static_cast<uint32_t>(source->dataLength), kMixBufferStatic);
        GF_LOG_CHECK(!lpDSBuffer, kMixErrInvalid, "lpDS->CreateSoundBuffer( &dsbd, &lpDSBuffer, 0 )");
        if (lpDSBuffer) {
            // The bytes are read later, by readSamplesOnce on the first play or duplicate.
            unreadBytes_ = static_cast<uint32_t>(source->dataLength);
            written = source->dataLength;
        }
        delete source;
        if (!lpDSBuffer) return;
    }
    setVolume(Volume);
}

uint32_t Sound::play(bool loop) {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    // The loop request is stored even without a buffer, and it goes back in the returned flags.
    flags = loop ? flags | kSndLoop : flags & ~kSndLoop;
    if (!lpDSBuffer) return flags;
    readSamplesOnce();
    uint32_t status = 0;
    int32_t hr = lpDSBuffer->getStatus(&status);
    GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->GetStatus(&dwStatus)");
    // A stopped ring holds the start of the sound. When it was filled for the other loop flag
    // (a track shorter than the ring, loaded before anyone asked it to loop) it is filled again,
    // or the first pass would end in silence or run on into its own start.
    if (fsnd && !(status & kMixStatusPlaying) && ringLoops_ != bLoop()) refillRing();
    // Tops up the ring to the play cursor and advances any fade before playback starts.
    update();
    // A ring always plays looping: it wraps while the audio thread refills it.
    hr = lpDSBuffer->play(bLoop() || fsnd);
    GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->Play( 0, 0, bLoop || fsnd ? DSBPLAY_LOOPING : 0 )");
    flags |= kSndPlaying;
    // Only a ring joins the service pass here; a static sound is serviced only while a fade runs.
    if (fsnd) flags |= kSndServiced;
    return flags;
}

void Sound::stopAndRewind() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    // Cleared first so the service pass stops refilling. The ring is then refilled from the start,
    // so the next play begins at the beginning.
    flags &= ~kSndServiced;
    if (lpDSBuffer) {
        int32_t hr = lpDSBuffer->stop();
        GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->Stop()");
        hr = lpDSBuffer->setCurrentPosition(0);
        GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->SetCurrentPosition( 0L )");
        if (fsnd) refillRing();
    }
    flags &= ~kSndPlaying;
}

void Sound::setVolume(float level) {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    Volume = level;
    if (!lpDSBuffer) return;
    // The buffer gets the mode's master level times the sound's own level; Volume is kept even
    // without a buffer.
    const int32_t hr = lpDSBuffer->setVolume(ToDirectVolume(modeLevel(sndMode()) * Volume));
    GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->SetVolume( ToDirectVolume(sndVolume[sndMode]*volume) )");
}

void Sound::setPan(float p) {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    pan = p;
    if (!lpDSBuffer) return;
    const int32_t hr = lpDSBuffer->setPan(ToDirectPan(p));
    GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer -> SetPan( ipan )");
}

Sound* Sound::copyFields() const {
    auto* copy = new Sound();
    copy->pan = pan;
    return copy;
}

Sound* Sound::duplicate() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    Sound* copy = copyFields();
    copy->fileName = fileName;
    copy->key = key;
    copy->Volume = Volume;
    // The copy keeps only the mode and loop bits, so it starts not playing, not serviced and with
    // no fade.
    copy->flags = flags & (kSndModeMask | kSndLoop);
    registerSound(copy);
    // A streaming copy needs its own source and ring, so it loads from the file. A static buffer
    // is filled first and then shared through the mixer's duplicate.
    if (fsnd) {
        copy->loadBuffer();
    } else if (lpDSBuffer && lpDS) {
        readSamplesOnce();
        copy->lpDSBuffer = lpDS->duplicateBuffer(lpDSBuffer);
        GF_LOG_CHECK(!copy->lpDSBuffer, kMixErrInvalid,
                     "lpDS->DuplicateSoundBuffer( lpDSBuffer, &Sound->lpDSBuffer )");
    }
    return copy;
}

int Sound::isPlaying() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    if (!lpDSBuffer || !(flags & kSndPlaying)) return 0;
    uint32_t status = 0;
    const int32_t hr = lpDSBuffer->getStatus(&status);
    GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->GetStatus( &dwStatus )");
    if (status & kMixStatusPlaying) return 1;
    // Dropped once the mixer reports the buffer stopped, so a finished one-shot sound reads as not
    // playing.
    flags &= ~kSndPlaying;
    return 0;
}

void Sound::update() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    if (fsnd && lpDSBuffer) {
        uint32_t playPos = 0, writePos = 0;
        const int32_t hr = lpDSBuffer->getCurrentPosition(&playPos, &writePos);
        GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->GetCurrentPosition( &dwPlayPos, &dwWritePos )");
        // written counts the bytes put in the ring since the last fill from the start, and modulo
        // the ring size it is the write offset. Free space runs from there up to the play cursor,
        // wrapping: were the ring 100 bytes, w = 80 and playPos = 30 would give 50.
        const int64_t w = written % kSoundRingBytes;
        int64_t freeBytes = static_cast<int64_t>(playPos) - w;
        if (static_cast<int64_t>(playPos) < w) freeBytes += kSoundRingBytes;
        if (freeBytes > 0) {
            fill(*fsnd, static_cast<uint32_t>(w), static_cast<uint32_t>(freeBytes));
            written += freeBytes;
        }
        // Once the ring is refilled up to the play cursor, written - ring size is how far the
        // cursor has come, and it moves about as far again before the next pass: a one-shot
        // stream that would run out of data before then stops now.
        if (!bLoop() && written - kSoundRingBytes + freeBytes >= fsnd->dataLength) stopAndRewind();
    }
    const int kind = fadeKind();
    if (kind == FADE_NONE) return;
    // The counter starts at PERIOD_FADE and drops by one service period per pass. t is the time
    // elapsed for a fade-in and the time left for a fade-out, so the gain moves linearly.
    const int32_t n = fadeCounter - kSoundServicePeriod;
    if (n <= 0) {
        // A static sound leaves the service pass here. A ring stays serviced unless the fade-out's
        // stopAndRewind clears it.
        if (!fsnd) flags &= ~kSndServiced;
        if (kind == FADE_OUT) stopAndRewind();
        // Restores the full stored volume, which a faded-out sound keeps for its next play.
        setVolume(Volume);
        fadeCounter = 0;
        flags &= ~kSndFadeMask;
        // Moved out and cleared before the call, so a callback that starts another fade installs
        // its own callback without this one being lost or run twice.
        FadeCallback callback = std::move(fadeCallback);
        fadeCallback = nullptr;
        if (callback) callback();
        return;
    }
    fadeCounter = n;
    const int t = kind == FADE_IN ? PERIOD_FADE - n : n;
    if (lpDSBuffer) {
        const int32_t hr = lpDSBuffer->setVolume(
            ToDirectVolume(modeLevel(sndMode()) * Volume * static_cast<float>(t) / PERIOD_FADE));
        GF_LOG_CHECK(hr != kMixOk, hr,
                     "lpDSBuffer->SetVolume( ToDirectVolume(sndVolume[sndMode]*Volume*t/PERIOD_FADE) )");
    }
}

void Sound::startFade(int kind, FadeCallback callback) {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    if (kind != FADE_IN && kind != FADE_OUT) return;
    // The serviced bit makes the audio thread count the fade down even for a static sound.
    flags = (flags & ~kSndFadeMask) | (static_cast<uint32_t>(kind) << kSndFadeShift) | kSndServiced;
    fadeCounter = PERIOD_FADE;
    fadeCallback = std::move(callback);
    if (kind == FADE_IN && lpDSBuffer) {
        // A fade-in starts from kFadeInStartVolume, and the first update sets it onto the curve.
        const int32_t hr = lpDSBuffer->setVolume(kFadeInStartVolume);
        GF_LOG_CHECK(hr != kMixOk, hr, "lpDSBuffer->SetVolume( -1000)");
    }
}

// ---------------------------------------------------------------------------------------------

void registerSound(Sound* sound) {
    if (!sound) return;
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    Registry& r = registry();
    for (int i = 0; i < r.count; ++i) {
        // A free slot below count is reused first. Otherwise count grows, and a full vector grows
        // by half its size: 200, then 300, then 450.
        if (!r.slots[i]) {
            r.slots[i] = sound;
            return;
        }
    }
    if (r.count == static_cast<int>(r.slots.size()))
        r.slots.resize(r.slots.size() + r.slots.size() / 2, nullptr);
    r.slots[r.count++] = sound;
}

Sound* findSound(const char* key) {
    if (!key) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    Registry& r = registry();
    for (int i = 0; i < r.count; ++i) {
        if (r.slots[i] && strcasecmp(r.slots[i]->key.c_str(), key) == 0) return r.slots[i];
    }
    return nullptr;
}

Sound* createSound(const char* path, int mode) {
    if (!path || !*path) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    // A path that matches an existing key, ignoring case, returns that sound, so repeated requests
    // share one Sound and its buffer.
    if (Sound* existing = findSound(path)) return existing;
    auto* sound = new Sound();
    sound->fileName = path;
    sound->key = path;
    sound->setSndMode(mode);
    sound->loadBuffer();
    // Registered even when loading failed, so a later request for the same path returns this sound
    // without reloading.
    registerSound(sound);
    return sound;
}

void deleteSound(Sound* sound) {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    // The destructor clears the registry slot, freeing it for reuse.
    delete sound;
}

void sweepFinishedSounds() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    Registry& r = registry();
    // Deleting only clears the slot being visited and count does not change, so the scan is not
    // disturbed.
    for (int i = r.count - 1; i >= 0; --i) {
        Sound* s = r.slots[i];
        if (s && (s->flags & kSndDeleteWhenFinished) && !s->isPlaying()) delete s;
    }
}

void updateServicedSounds() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    const Registry& r = registry();
    for (int i = 0; i < r.count; ++i) {
        Sound* s = r.slots[i];
        if (s && (s->flags & kSndServiced)) s->update();
    }
}

void deleteAllSounds() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    Registry& r = registry();
    for (int i = r.count - 1; i >= 0; --i) delete r.slots[i];
    // Every sound is gone, so the registry starts over with count 0 and 200 empty slots.
    r = Registry();
}

void setSoundVolume(float level, int mode) {
    if (mode != SOUND_EFFECTS && mode != SOUND_MUSIC) return;
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    sndVolume[mode] = level;
    Registry& r = registry();
    for (int i = r.count - 1; i >= 0; --i) {
        // Each sound's own level is re-applied, so the new master level reaches every buffer at
        // once.
        if (r.slots[i]) r.slots[i]->setVolume(r.slots[i]->Volume);
    }
}

float getSoundVolume(int mode) {
    if (mode != SOUND_EFFECTS && mode != SOUND_MUSIC) return 0.0f;
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    return sndVolume[mode];
}

int soundRegistryCount() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    return registry().count;
}

int soundRegistryCapacity() {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    return static_cast<int>(registry().slots.size());
}

Sound* soundRegistrySlot(int index) {
    std::lock_guard<std::recursive_mutex> guard(audioLock());
    const Registry& r = registry();
    // Negative indices, indices at or past count, and freed slots all give null.
    return index >= 0 && index < r.count ? r.slots[index] : nullptr;
}
