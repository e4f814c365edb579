// Word pictures: a text spelled with the big letter pictures "data\letters\<c>.tga" (the result
// pop-ups' titles, the bonus figure). A character is found by its file name without regard to
// case, so 'A' and 'a' share one picture.
#pragma once
#include "render/sprite.h"

// How far a blank moves the next letter.
constexpr int kLetterSpaceAdvance = 30;

// The registry's picture of one character, or null: a blank, a character with no picture file, or
// one that cannot stand in a file name (a control byte or a path separator).
Sprite* letterPicture(char c);

// A new picture of the text: letters side by side from the left at y 0, each advancing by its
// picture's width, a blank by kLetterSpaceAdvance; as high as the tallest letter, transparent
// where no letter covers it. Characters without a picture are passed over. Null for an empty text
// and for a text in which no character has a picture.
OwnedSprite makeLetterImage(const char* text);
