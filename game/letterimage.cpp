#include "game/letterimage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/fileio.h"

Sprite* letterPicture(char c) {
    const auto code = static_cast<unsigned char>(c);
    // A separator would make the name reach another file ("data\letters\/.tga" is
    // "data\letters\.tga").
    if (code <= ' ' || c == '/' || c == '\\') return nullptr;
    char path[32];
    std::snprintf(path, sizeof path, "data\\letters\\%c.tga", c);
    // The letter set is a design choice, not missing content: a character outside it shows no
    // "file not found" box, it simply has no picture.
    if (!findSprite(path) && !fileExists(path)) return nullptr;
    Sprite* picture = loadSprite(path);
    return picture && picture->width > 0 && picture->height > 0 ? picture : nullptr;
}

namespace {

// Copies the first frame of a letter, pixels and coverage, into the word picture at (x, 0).
// A letter without an alpha plane covers every pixel but its colour key.
void copyLetter(Sprite& word, int x, Sprite& letter) {
    word.blit(x, 0, &letter, 0, 0);
    letter.lock();
    for (int y = 0; y < letter.height; ++y) {
        uint8_t* to = word.alpha + static_cast<size_t>(y) * word.width + x;
        if (letter.alpha) {
            std::memcpy(to, letter.alpha + static_cast<size_t>(y) * letter.width, letter.width);
            continue;
        }
        const uint16_t* row = letter.pixels + static_cast<size_t>(y) * (letter.pitch / 2);
        for (int i = 0; i < letter.width; ++i) to[i] = letter.bMask && row[i] == 0 ? 0 : 255;
    }
}

} // namespace

OwnedSprite makeLetterImage(const char* text) {
    if (!text || !*text) return nullptr;
    int width = 0, height = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            width += kLetterSpaceAdvance;
        } else if (Sprite* letter = letterPicture(*p)) {
            width += letter->width;
            height = std::max<int>(height, letter->height);
        }
    }
    if (height == 0) return nullptr;
    OwnedSprite word(createSpriteWithAlpha(width, height, "", 0));
    if (!word || word->width != width || !word->alpha) return nullptr;
    // The letters must be copied, not blended: a blend onto the blank picture would darken their
    // soft edges once here and again when the word is drawn.
    word->lock();
    word->markChanged();
    std::fill(word->pixels, word->pixels + static_cast<size_t>(word->pitch / 2) * height, uint16_t{0});
    int x = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            x += kLetterSpaceAdvance;
        } else if (Sprite* letter = letterPicture(*p)) {
            copyLetter(*word, x, *letter);
            x += letter->width;
        }
    }
    return word;
}
