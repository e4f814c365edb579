// The combo caption over the board: the cascade captions and the gem bonus, written in the combo
// font, held for a second and then rising and fading for another, with a sparkle sweeping across
// it all the while. Effects go to the particle system it is given, sounds to the sound library.
#pragma once
#include <cstdint>

#include "render/sprite.h"

class ParticleSystem;
struct Font;
struct SoundGroup;

class ComboCaption {
public:
    // showCombo types 0 ... 3 are the cascade captions; this one is the filled diamond collector.
    static constexpr int kGemBonus = 4;
    static constexpr int kCaptionCount = 5;
    static constexpr int kMaxText = 31;
    // A caption shows this long; the timer rests here while nothing shows.
    static constexpr int kShowTime = 2000;
    // Held still this long before it starts to rise and fade.
    static constexpr int kHoldTime = 1000;
    static constexpr int kCentreX = 416, kCentreY = 250;

    // Reads the captions and the sounds; effects may be null (nothing is spawned then).
    explicit ComboCaption(ParticleSystem* effects);
    virtual ~ComboCaption() = default;
    ComboCaption(const ComboCaption&) = delete;
    ComboCaption& operator=(const ComboCaption&) = delete;

    // Decodes the caption font and reads the caption sounds now: the first combo comes in the
    // middle of a cascade, where a long decode would hold up a frame.
    void prepareForPlay();
    // The captions read again from the texts (after a change of language).
    void readCaptions();
    // Types outside 0 ... 4 are ignored.
    void showCombo(int type);
    void hideCombo() { timer = kShowTime; }
    void updateCombo(int dt);
    void drawCombo(Sprite* target) const;
    // The level's end waits for the caption to finish.
    bool showing() const { return timer < kShowTime; }
    // The caption picture's width, 0 when there is none.
    int imageWidth() const { return image ? image->width : 0; }

    char captions[kCaptionCount][kMaxText + 1] = {};
    SoundGroup* sounds[kCaptionCount] = {};
    char text[kMaxText + 1] = {};
    OwnedSprite image;
    int32_t timer = kShowTime;

protected:
    // Plays sounds[index] with listener and source both at (at, at).
    virtual void playSound(int index, int at);

private:
    void makeImage();

    ParticleSystem* effects_;
    Font* font_;
};
