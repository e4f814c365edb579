// The popping word of the result pop-ups' titles: its letters pop up one after another, overshoot
// and settle, stay for a hold time and then shrink away together. The letters are the word
// pictures' letters (game/letterimage).
#pragma once
#include <cstdint>

struct Sprite;

class WordEffect {
public:
    static constexpr int kMaxLetters = 20;
    // Each letter starts this much after the one before it.
    static constexpr int kLetterDelay = 80;
    // A letter pops in (or shrinks away) over this time.
    static constexpr int kLetterDuration = 250;

    struct Letter {
        bool reverse = false; // shrinking
        int32_t time = 0;
        int32_t duration = kLetterDuration;
        int32_t delay = 0;
        float scale = 0.0f;
        int32_t x = 0;                 // left edge
        int32_t y = 0;                 // centre line
        int32_t width = 0, height = 0; // drawn size
        Sprite* picture = nullptr;     // null: a blank, or a character without a picture

        // Advances by dt; false once it has shrunk away, and always for a letter without a picture.
        bool update(int dt);
    };

    WordEffect() = default;
    // At most kMaxLetters characters of the text, the first letter's left edge at x, their middles
    // on y. A hold time of 0 keeps the word up for good.
    WordEffect(const char* text, int x, int y, int holdTime);

    void update(int dt);
    // Every letter of nonzero size, scaled about its middle.
    void draw(Sprite* target) const;
    // Back to the start: the word pops in again.
    void reset();
    // The word has shrunk away (never with a hold time of 0).
    bool finished() const { return finished_; }

    int32_t holdTime = 0;
    int32_t elapsed = 0;
    bool shrinking = false;
    int32_t letterCount = 0;
    Letter letters[kMaxLetters];

private:
    bool finished_ = false;
};
