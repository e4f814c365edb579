#include "game/combocaption.h"

#include <cstring>

#include "audio/soundlibrary.h"
#include "config/ini.h"
#include "core/gamerandom.h"
#include "fx/particles.h"
#include "render/font.h"

namespace {

constexpr const char* kLanguageFile = "data\\language.ini";
constexpr const char* kSoundFile = "data\\sound\\sound.ini";
constexpr const char* kCaptionKeys[ComboCaption::kCaptionCount] = {"combo", "supercombo", "ultracombo",
                                                                   "unbelievable", "gembonus"};
// The gem bonus has sound 0; cascade caption n has sound n + 1.
constexpr const char* kSoundSections[ComboCaption::kCaptionCount] = {"diamond_bonus", "combo1", "combo2",
                                                                     "combo3", "combo4"};
constexpr const char* kComboFont = "DATA\\fonts\\combo.jpg";

// Room around the text in the caption picture, and where the text starts in it.
constexpr int kImagePadding = 16;
constexpr int kTextLeft = 10;

// The sparkle's sweep: the timer in hundredths of a second as an index into the 256-step tables.
constexpr float kSweepPerMs = 0.01f * 40.7437f;
// The sparkle keeps to a 30-pixel band below the caption's middle.
constexpr int kSparkleTop = 255, kSparkleBand = 30;

// Pixels the caption has risen at this time: none while held, then faster and faster.
int riseAt(int timer) {
    const int t = timer - ComboCaption::kHoldTime;
    return t > 0 ? t * t / 10000 : 0;
}

} // namespace

ComboCaption::ComboCaption(ParticleSystem* effects) : effects_(effects), font_(loadFont(kComboFont)) {
    readCaptions();
    for (int i = 0; i < kCaptionCount; ++i) sounds[i] = getSoundGroup(kSoundFile, kSoundSections[i]);
}

void ComboCaption::prepareForPlay() {
    decodeSprites({font_});
    for (const SoundGroup* group : sounds) readSoundGroupSamples(group);
}

void ComboCaption::readCaptions() {
    for (int i = 0; i < kCaptionCount; ++i)
        std::strncpy(captions[i], iniGetString(kLanguageFile, "game", kCaptionKeys[i]), kMaxText);
}

void ComboCaption::playSound(int index, int at) { playSoundGroup(sounds[index], at, at, at, at); }

void ComboCaption::makeImage() {
    image.reset();
    if (!font_ || font_->cellHeight <= 0) return;
    image.reset(createSpriteWithAlpha(font_->textWidth(text) + kImagePadding, font_->cellHeight, "", 0));
    if (!image->pixels || !image->alpha) {
        image.reset();
        return;
    }
    image->markChanged();
    std::memset(image->pixels, 0, static_cast<size_t>(image->pitch) * image->height);
    drawTextWithAlpha(image.get(), font_, kTextLeft, 0, text);
}

void ComboCaption::showCombo(int type) {
    if (type < 0 || type >= kCaptionCount) return;
    std::memcpy(text, captions[type], sizeof text);
    timer = 0;
    if (type == kGemBonus)
        playSound(0, 10);
    else
        playSound(type + 1, 1);
    makeImage();
    if (!effects_) return;
    const int half = imageWidth() / 2;
    effects_->sparkRing(kCentreX - half, kCentreY);
    effects_->sparkRing(kCentreX + half, kCentreY);
    effects_->burst(kCentreX, kCentreY);
    effects_->burst(kCentreX, kCentreY);
}

void ComboCaption::updateCombo(int dt) {
    if (timer >= kShowTime) return;
    timer += dt;
    if (!effects_) return;
    const bool held = timer < kHoldTime;
    // Dense while the caption is held, sparse while it rises.
    if (held ? timer % 100 >= 50 : timer % 100 > 20) return;
    const int index = static_cast<int>(static_cast<float>(timer) * kSweepPerMs) % 256;
    const int x =
        fx::nearest(static_cast<float>(kCentreX) + static_cast<float>(imageWidth()) * cosTable[index] * 0.5f);
    const int y = kSparkleTop + gameRandom().below(kSparkleBand) - riseAt(timer);
    effects_->sparkle(x, y);
}

void ComboCaption::drawCombo(Sprite* target) const {
    if (!target || !text[0] || timer >= kShowTime || !image) return;
    const int x = kCentreX - image->width / 2;
    const int y = kCentreY - image->height / 2 - riseAt(timer);
    if (timer < kHoldTime)
        target->blit(x, y, image.get(), OP_ALPHA, 0);
    else
        target->blitFaded(x, y, image.get(), 255 - (timer - kHoldTime) * 255 / kHoldTime, 0);
}
