#include "screens/wordeffect.h"

#include "fx/particles.h"
#include "game/letterimage.h"
#include "render/sprite.h"

namespace {

// Pops up to 1.3 times the size at 70 % of the time and settles at full size. Single precision
// with these constants, so every letter lands on the same pixel sizes every time.
float popScale(float e) {
    if (e > 1.0f) return 1.0f;
    if (e <= 0.0f) return 0.0f;
    if (e <= 0.7f) return e * 1.8571428f;
    return 1.9999998f - e * 0.9999998f;
}

} // namespace

bool WordEffect::Letter::update(int dt) {
    time += reverse ? -dt : dt;
    // Shrinking ignores the delay: every letter goes at once.
    const int t = reverse ? time : time - delay;
    scale = popScale(static_cast<float>(t) / static_cast<float>(duration));
    if (!picture) return false;
    width = fx::nearest(static_cast<float>(picture->width) * scale);
    height = fx::nearest(static_cast<float>(picture->height) * scale);
    return !(reverse && scale == 0.0f);
}

WordEffect::WordEffect(const char* text, int x, int y, int hold) : holdTime(hold) {
    for (const char* p = text; p && *p && letterCount < kMaxLetters; ++p) {
        Letter& letter = letters[letterCount];
        letter.picture = letterPicture(*p);
        letter.x = x;
        letter.y = y;
        letter.delay = kLetterDelay * letterCount;
        x += letter.picture ? letter.picture->width : kLetterSpaceAdvance;
        ++letterCount;
    }
}

void WordEffect::update(int dt) {
    bool active = false;
    for (int i = 0; i < letterCount; ++i) active = letters[i].update(dt) || active;
    if (elapsed < holdTime) {
        elapsed += dt;
    } else if (holdTime != 0 && !shrinking) {
        shrinking = true;
        for (int i = 0; i < letterCount; ++i) letters[i].reverse = true;
    }
    finished_ = !active;
}

void WordEffect::draw(Sprite* target) const {
    if (!target) return;
    for (int i = 0; i < letterCount; ++i) {
        const Letter& l = letters[i];
        if (!l.picture || l.width == 0 || l.height == 0) continue;
        target->blitScaled(l.x + l.picture->width / 2 - l.width / 2, l.y - l.height / 2, l.width, l.height,
                           l.picture, 0, 0, l.picture->width, l.picture->height, OP_ALPHA, 0);
    }
}

void WordEffect::reset() {
    elapsed = 0;
    shrinking = false;
    finished_ = false;
    for (int i = 0; i < letterCount; ++i) {
        Letter& l = letters[i];
        l.time = 0;
        l.reverse = false;
        l.scale = 0.0f;
        // The drawn size follows the scale, so nothing shows before the next step.
        l.width = l.height = 0;
    }
}
