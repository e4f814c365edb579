// The board's pictures and sounds, and the drawing of cells, gifts, the selection and the border.
#include "board/boardview.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/sound.h"
#include "audio/soundlibrary.h"
#include "config/ini.h"
#include "render/sprite.h"

namespace {

const char* const SOUND_INI = "data\\sound\\sound.ini";

// A picture of n frames stacked top to bottom shown once every `period` ms.
Sprite* loadStrip(const char* path, int n, int period) {
    // Example: a 64 x 1280 picture with n = 20 becomes 20 frames of 64 x 64. A picture already in
    // frames, or whose height does not divide by n, keeps its shape and only gets the period.
    Sprite* s = loadSprite(path);
    if (!s) return nullptr;
    if (s->frames == 1 && n > 1 && s->height % n == 0 && s->height >= n) {
        s->height = static_cast<int16_t>(s->height / n);
        s->frames = static_cast<int16_t>(n);
        s->setClipToSize();
    }
    s->period = period;
    return s;
}

// lrint rounds in the current rounding mode, which by default means to the nearest value, with
// ties to even.
int nearest(float v) { return static_cast<int>(std::lrint(v)); }

} // namespace

// ---------------------------------------------------------------- resources

void BoardView::load(Board& board) {
    char path[64];
    teleport = loadStrip("data\\fx\\teleport.tga", 6, 600);
    select = loadStrip("data\\select.tga", 11, 800);
    locked[0] = loadSprite("data\\locked0.tga");
    locked[1] = loadSprite("data\\locked1.tga");
    field = loadSprite("data\\field.tga");
    layers[LAYER_SINGLE] = loadSprite("data\\cell0.tga");
    layers[LAYER_DOUBLE] = loadSprite("data\\cell1.tga");
    layers[LAYER_SCORE] = loadSprite("data\\cell_score.tga");
    layers[LAYER_WAND] = loadSprite("data\\cell_wand.tga");
    for (int k = 0; k < 9; ++k) {
        std::snprintf(path, sizeof path, "data\\gifts\\NONE\\active%d.tga", k);
        gifts[k] = loadStrip(path, 20, kGiftPeriod);
        std::snprintf(path, sizeof path, "data\\gifts\\HELP\\help%d.tga", k);
        help[k] = loadStrip(path, 15, kHelpPeriod);
    }
    raduga = loadStrip("data\\Gifts\\raduga.tga", 20, kGiftPeriod);
    for (int t = 0; t < 20; ++t) {
        // Names are two digits: t = 3 gives "03.tga", t = 12 gives "12.tga".
        std::snprintf(path, sizeof path, t < 10 ? "data\\tiles\\0%d.tga" : "data\\tiles\\%d.tga", t);
        tiles[t] = loadSprite(path);
    }
    for (int s = 0; s < SND_COUNT; ++s)
        sounds[s] = getSoundGroup(SOUND_INI, boardSoundName(static_cast<BoardSound>(s)));
    char birthPath[kIniResultMax];
    std::snprintf(birthPath, sizeof birthPath, "%s", iniGetString(SOUND_INI, "birth", "name0"));
    // An empty name leaves birth null, and playBirthSound and prepareForPlay both check for that.
    birth = birthPath[0] ? createSound(birthPath, SOUND_EFFECTS) : nullptr;

    // New gifts grow to the size of their picture's frame.
    for (int k = 0; k <= kKindRaduga; ++k) {
        // Kinds between 8 and kKindRaduga have no picture, so the board's sizes for them stay as
        // they were.
        const Sprite* pic = k < 9 ? gifts[k] : k == kKindRaduga ? raduga : nullptr;
        if (pic && pic->width > 0 && pic->height > 0) {
            board.giftImageW[k] = pic->width;
            board.giftImageH[k] = pic->height;
        }
    }
    // The view is handed over last; until then every draw method returns at once.
    board.view = this;
}

void BoardView::prepareForPlay() {
    decodeSprites({teleport, select, locked[0], locked[1], field, raduga});
    decodeSprites(layers);
    decodeSprites(gifts);
    decodeSprites(help);
    decodeSprites(tiles);
    for (const SoundGroup* group : sounds) readSoundGroupSamples(group);
    if (birth) birth->readSamples();
}

Sprite* BoardView::giftPicture(const Gift& g) const {
    // A hintState above 1 picks the help strip. Kinds outside 0..8 other than raduga have no
    // picture, and for them drawGift draws only the overlays.
    if (g.kind >= 0 && g.kind < 9) return g.hintState > 1 ? help[g.kind] : gifts[g.kind];
    return g.kind == kKindRaduga ? raduga : nullptr;
}

void BoardView::playSound(BoardSound sound, int lx, int ly, int sx, int sy) {
    if (sound >= 0 && sound < SND_COUNT && sounds[sound]) playSoundGroup(sounds[sound], lx, ly, sx, sy);
}

void BoardView::playBirthSound() {
    if (birth) birth->play(false);
}

// ---------------------------------------------------------------- drawing

void Cell::draw(Sprite* target) {
    const BoardView* v = board->view;
    if (!active || !v || !target) return;
    target->blit(x, y, v->field, OP_ALPHA, 0);
    // Layers 1..4 go over the field; layer 0 and anything out of range show the field alone.
    if (layer > 0 && layer < 5) target->blit(x, y, v->layers[layer], OP_ALPHA, 0);
}

void Board::drawGift(Sprite* target, const Gift& g) {
    if (!view || !target) return;
    if (Sprite* pic = view->giftPicture(g)) {
        // The picture is scaled to the gift's current w x h around its centre, so a newborn with w
        // = h = 0 starts invisible and grows.
        target->blitScaled(nearest(g.x - g.w / 2), nearest(g.y - g.h / 2), nearest(g.w), nearest(g.h), pic, 0,
                           0, pic->width, pic->height, OP_MASK, g.animTime);
    }
    // The overlays are centred on the gift at full cell size, so they do not grow with a newborn.
    const int left = nearest(g.x) - kCellSize / 2, top = nearest(g.y) - kCellSize / 2;
    if (g.special == SPECIAL_TELEPORT) target->blit(left, top, view->teleport, OP_ADD, playTime);
    // Lock 1 uses the first lock picture; any higher lock uses the second.
    if (g.lock > 0) target->blit(left, top, view->locked[g.lock == 1 ? 0 : 1], OP_ALPHA, 0);
}

void Board::drawStatic(Sprite* target, int all) {
    if (!view || !target) return;
    for (int i = 0; i < cellCount; ++i) cells[i].draw(target);
    // With all zero, animated gifts are left out of the static image; drawDynamic draws them each
    // frame.
    for (const Gift* g = giftList; g; g = g->next)
        if (all || !g->animated) drawGift(target, *g);
}

void Board::drawDynamic(Sprite* target) {
    if (!view || !target) return;
    // The order sets the layering: selection, moving gifts, then the cursor, with the no-moves
    // screen on top.
    if (selectionShown) target->blit(selectionX, selectionY, view->select, OP_MASK, playTime);
    for (const Gift* g = giftList; g; g = g->next)
        if (g->animated) drawGift(target, *g);
    if (cursorShown && cursorCell >= 0 && cursorCell < cellCount && cells[cursorCell].active)
        view->drawCursor(target, cells[cursorCell].x, cells[cursorCell].y);
    if (noMovesScreen) gameScreen->drawNoMovesScreen(target);
}

void BoardView::drawCursor(Sprite* target, int x, int y) const {
    if (!target) return;
    // White between dark lines along the cell's edge: it reads on the light field, on every
    // layer and on the dark border alike, and leaves the gift and the selection visible.
    target->frameRect(x - 1, y - 1, x + kCellSize + 1, y + kCellSize + 1, 1, 0xFF101010);
    target->frameRect(x, y, x + kCellSize, y + kCellSize, 3, 0xFFFFFFFF);
    target->frameRect(x + 3, y + 3, x + kCellSize - 3, y + kCellSize - 3, 1, 0xFF101010);
}

void Board::drawFrame(Sprite* target) {
    if (!view || !target) return;
    std::vector<FrameTile> list;
    frameTiles(*this, list);
    for (const FrameTile& t : list) target->blit(t.x, t.y, view->tiles[t.tile], OP_ALPHA, 0);
}

void frameTiles(const Board& b, std::vector<FrameTile>& out) {
    out.clear();
    const int W = b.width, H = b.height, N = b.cellCount;
    // Indices outside the board count as inactive, so neighbours past the first or last row need
    // no separate check.
    auto A = [&](int j) { return j >= 0 && j < N && b.cells[j].active != 0; };
    auto put = [&](int tile, int col, int row) {
        out.push_back({tile, b.originX + kCellSize * col, b.originY + kCellSize * row});
    };
    for (int i = 0; i < N; ++i) {
        if (A(i)) continue;
        const int m = i % W, r = i / W;
        auto tile = [&](int t) { put(t, m, r); };
        // The m < W - 1 and m > 0 tests keep i + 1 and i - 1 from wrapping onto the next or
        // previous row.
        if (m < W - 1 && A(i + 1)) {
            tile(10);
            if (r < H - 1)
                tile(A(i + W) ? 5 : 12);
            else
                tile(12);
            tile(r > 0 && A(i - W) ? 6 : 13);
        } else if (m < W - 1 && r < H - 1 && !A(i + W) && A(i + W + 1)) {
            tile(1);
        }
        if (m < W - 1 && r > 0 && !A(i + 1) && !A(i - W) && A(i - W + 1)) tile(2);
        if (m > 0 && A(i - 1)) {
            tile(8);
            if (r < H - 1)
                tile(A(i + W) ? 4 : 15);
            else
                tile(15);
            tile(r > 0 && A(i - W) ? 7 : 14);
        } else if (m > 0 && r < H - 1 && !A(i + W) && A(i + W - 1)) {
            tile(0);
        }
        if (m > 0 && r > 0 && !A(i - W) && A(i - W - 1) && !A(i - 1)) tile(3);
        if (r < H - 1 && A(i + W)) {
            tile(9);
            if (m == W - 1 || !A(i + 1)) tile(17);
            if (m == 0 || !A(i - 1)) tile(16);
        }
        if (r > 0 && A(i - W)) {
            tile(11);
            if (m == W - 1 || !A(i + 1)) tile(19);
            if (m == 0 || !A(i - 1)) tile(18);
        }
    }
    // The passes below index W - 1 and N - W, which mean nothing on an empty board.
    if (W <= 0 || H <= 0) return;
    // Row -1 is the border above the top row; the loops that follow fill row H below, then columns
    // -1 and W at the sides.
    for (int j = 0; j < W; ++j) {
        if (A(j)) {
            for (int t : {17, 9, 16}) put(t, j, -1);
        } else {
            if (j > 0 && A(j - 1)) put(0, j, -1);
            if (j < W - 1 && A(j + 1)) put(1, j, -1);
        }
    }
    for (int j = 0; j < W; ++j) {
        const int k = (H - 1) * W + j;
        if (A(k)) {
            for (int t : {19, 11, 18}) put(t, j, H);
        } else {
            if (j > 0 && A(k - 1)) put(3, j, H);
            if (j < W - 1 && A(k + 1)) put(2, j, H);
        }
    }
    for (int r = 0; r < H; ++r)
        if (A(r * W))
            for (int t : {10, 12, 13}) put(t, -1, r);
    for (int r = 0; r < H; ++r)
        if (A(r * W + W - 1))
            for (int t : {14, 15, 8}) put(t, W, r);
    // These place the side steps where a left or right edge cell changes between inactive and
    // active from one row to the next.
    for (int r = 0; r < H - 1; ++r) {
        const int f = r * W, g = r * W + W - 1;
        if (!A(f) && A(f + W))
            put(1, -1, r);
        else if (A(f) && !A(f + W))
            put(2, -1, r + 1);
        if (A(g) && !A(g + W))
            put(3, W, r + 1);
        else if (!A(g) && A(g + W))
            put(0, W, r);
    }
    // The four outer corners get a piece only when their corner cell is active.
    if (A(0)) put(1, -1, -1);
    if (A(W - 1)) put(0, W, -1);
    if (A(N - W)) put(2, -1, H);
    if (A(N - 1)) put(3, W, H);
}
