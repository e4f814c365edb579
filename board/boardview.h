// The board's pictures and sounds: gift, cell, selection, lock and border pictures with their
// frame strips, the named sound groups and the birth sound; and the border tiles of a playing
// area. The game screen keeps one view, hands it to the board and plays the board's sounds on it.
#pragma once
#include <vector>

#include "board/board.h"

struct SoundGroup;
class Sound;

// One border tile: picture number 0..19 and its top-left corner.
struct FrameTile {
    int tile, x, y;
};

// The border tiles around the active cells, in drawing order.
void frameTiles(const Board& board, std::vector<FrameTile>& out);

class BoardView {
public:
    Sprite* teleport = nullptr;
    Sprite* select = nullptr;
    Sprite* locked[2] = {};
    Sprite* field = nullptr;
    Sprite* layers[5] = {}; // [0] unused: a plain cell has only the field
    Sprite* gifts[9] = {};
    Sprite* help[9] = {};
    Sprite* raduga = nullptr;
    Sprite* tiles[20] = {};
    SoundGroup* sounds[SND_COUNT] = {};
    Sound* birth = nullptr;

    // Loads every picture (making the animated ones frame strips) and every sound, and gives the
    // board the gift picture sizes. Missing files stay empty.
    void load(Board& board);
    // Decodes every picture and reads every sound now, so that no first use stalls play.
    void prepareForPlay();
    // The gift's picture: its kind's, the help picture while hinted, the raduga picture.
    Sprite* giftPicture(const Gift& g) const;

    void playSound(BoardSound sound, int lx, int ly, int sx, int sy);
    void playBirthSound();
    // The keyboard's cursor: a frame along the edge of the cell whose corner is (x, y).
    void drawCursor(Sprite* target, int x, int y) const;
};
