// Falls and refill, new gifts, board preparation, the move search and the move guarantee.
#include "board/board.h"
#include "core/gamerandom.h"

// ---------------------------------------------------------------- new gifts

Gift* Board::spawnGift(int forPlay) {
    GameRandom& rnd = gameRandom();
    const int m = badGiftsAllowed && forPlay == SPAWN_PLAY ? 9 : 8;
    int kind;
    if (!anyOrdinaryKindEnabled() && !(m == 9 && giftEnabled[kKindBad])) {
        // No kind could ever be taken: loading refuses such a level, this only keeps the loop finite.
        kind = 0;
    } else {
        kind = rnd.below(m);
        // Only the first draw gets this one-in-five test for the bad kind; later bad draws are
        // tested inside the loop, so a bad kind, even when enabled, passes only one time in five.
        bool taken = kind == kKindBad && rnd.below(5) == 0;
        // The loop redraws from 0..m-1 until it gets an enabled kind, so a level with nothing
        // enabled would never leave it; the check above keeps that case out.
        while (!taken) {
            if (giftEnabled[kind]) {
                if (kind != kKindBad) break;
                if (rnd.below(5) == 0) break;
            }
            kind = rnd.below(m);
        }
    }
    Gift* g = newGift(kind);
    if (forPlay == SPAWN_PLAY) {
        // The chances are per thousand: bonusChance[1] = 25 makes about 25 of every 1000 play
        // spawns raduga gifts. The teleport roll is made only when the raduga roll is off or
        // fails, and a bad gift spends a winning roll and keeps its kind.
        if (bonusChance[1] != 0 && rnd.below(1000) < bonusChance[1]) {
            if (kind != kKindBad) {
                g->kind = kKindRaduga;
                g->special = SPECIAL_RADUGA;
            }
        } else if (bonusChance[0] != 0 && rnd.below(1000) < bonusChance[0]) {
            if (kind != kKindBad) g->special = SPECIAL_TELEPORT;
        }
    }
    addGift(g);
    return g;
}

// ---------------------------------------------------------------- refill

void Board::refillColumn(int cell) {
    // refillAll passes column numbers 0..width-1, which are also the indices of the top-row cells.
    const int q = column(cell);
    // The walk goes bottom-up, so each hole takes the nearest gift above it, and the cell that
    // gift leaves becomes a hole that a later, higher row fills.
    for (int r = height - 1; r >= 0; --r) {
        const int i = r * width + q;
        Cell& c = cells[i];
        if (c.gift || !c.active) continue;
        int source = -1;
        // The search stops at an inactive cell or a locked gift, which block falls. It steps over
        // empty cells and gifts that are not idle, so a moving gift is never taken twice.
        for (int j = i - width; j >= 0; j -= width) {
            const Cell& above = cells[j];
            if (!above.active) break;
            const Gift* g = above.gift;
            if (!g) continue;
            if (g->lock) break;
            if (g->state != GIFT_IDLE) continue;
            source = j;
            break;
        }
        if (source >= 0) {
            Gift* g = cells[source].gift;
            cells[source].gift = nullptr;
            // A gift already moving keeps its speed; one at rest starts at fallVelocity times the
            // rows to fall, e.g. i - source = 3 * width gives 3 * fallVelocity.
            if (g->vy == 0) g->vy = static_cast<float>((i - source) / width) * fallVelocity;
            // Only the target changes here; the gift's position moves later, when it falls.
            g->target = static_cast<float>(c.centreY());
            g->state = GIFT_FALLING;
            c.gift = g;
            c.busy = true;
        } else if (mode != MODE_PUZZLE) {
            Gift* g = spawnGift(SPAWN_PLAY);
            putGift(i, g);
            g->state = GIFT_BORN;
            g->w = g->h = 0;
            // The timer differs per cell, so births are staggered: with width 8, cell index 17
            // (row 2, column 1) gets 5 * (4 * 1 - 17 - 10) = -115, and index 18 (row 2, column 2)
            // gets -140.
            g->timer = 5 * (4 * (r - q) - i - 10);
            c.busy = true;
        }
    }
}

void Board::refillAll() {
    for (int q = 0; q < width; ++q) refillColumn(q);
}

void Board::fillEmpty() {
    // SPAWN_INITIAL draws from 0..7 with no raduga or teleport roll.
    for (int i = 0; i < cellCount; ++i)
        if (cells[i].active && !cells[i].gift) putGift(i, spawnGift(SPAWN_INITIAL));
}

// Like refillColumn but with no animation: each hole takes the nearest gift above it whatever its
// lock or state, and only y changes, since the column stays the same. An inactive cell still stops
// the search.
void Board::settleInstantly() {
    for (int q = 0; q < width; ++q)
        for (int r = height - 1; r >= 0; --r) {
            Cell& c = cells[r * width + q];
            if (!c.active || c.gift) continue;
            for (int j = c.index - width; j >= 0; j -= width) {
                if (!cells[j].active) break;
                if (!cells[j].gift) continue;
                c.gift = cells[j].gift;
                cells[j].gift = nullptr;
                c.gift->y = static_cast<float>(c.centreY());
                break;
            }
        }
}

// The level's locks go onto whatever gift now fills the cell, so this must run again after any
// refill or replacement.
void Board::applyLocks() {
    for (int i = 0; i < cellCount; ++i) {
        Cell& c = cells[i];
        if (c.active && c.gift && c.fileLock) c.gift->lock = c.fileLock;
    }
}

// ---------------------------------------------------------------- move search

namespace {

// Kinds, locks and free flags of a board, read once per search.
struct SearchGrid {
    int w, h;
    int kind[kMaxCells];
    bool hasGift[kMaxCells];
    bool unlocked[kMaxCells];
    // free is stricter than unlocked: a dead gift can still count as a kind and a gift, but it
    // cannot be moved in a pair window.
    bool free[kMaxCells];

    // Only the first cellCount entries are filled. Inactive cells read as empty, with kind
    // kKindNone.
    explicit SearchGrid(const Board& b) : w(b.width), h(b.height) {
        for (int i = 0; i < b.cellCount; ++i) {
            const Cell& c = b.cells[i];
            const Gift* g = c.active ? c.gift : nullptr;
            kind[i] = g ? g->kind : kKindNone;
            hasGift[i] = g != nullptr;
            unlocked[i] = g && g->lock == 0;
            free[i] = g && g->lock == 0 && !g->dead;
        }
    }
    int at(int r, int q) const { return r * w + q; }
    // Two empty cells never count as equal.
    bool eq(int a, int b) const { return kind[a] != kKindNone && kind[a] == kind[b]; }
    bool is(int x, int c) const { return x != kKindNone && kind[c] == x; }
};

// Families 1 and 2: X Y X X and X X Y X along the rows (or the columns).
Move lineGaps(const SearchGrid& g, bool rows) {
    // In each search the returned pair gives first the cell that receives the run's kind and then
    // the cell that holds it now: X Y X X returns {c1, c0}, so X moves to c1 and makes X X X at
    // 1..3.
    const int outer = rows ? g.h : g.w, inner = rows ? g.w : g.h;
    for (int o = 0; o < outer; ++o)
        for (int p = 0; p + 3 < inner; ++p) {
            auto cell = [&](int k) { return rows ? g.at(o, p + k) : g.at(p + k, o); };
            const int c0 = cell(0), c1 = cell(1), c2 = cell(2), c3 = cell(3);
            if (!g.eq(c0, c3)) continue;
            const int x = g.kind[c0];
            // When c2 already matches, the X X Y X test is skipped even if the locks here refuse
            // the swap.
            if (g.kind[c2] == x && g.hasGift[c1]) {
                if (g.unlocked[c1] && g.unlocked[c0]) return {c1, c0};
            } else if (g.kind[c1] == x && g.hasGift[c2] && g.unlocked[c2] && g.unlocked[c3]) {
                return {c2, c3};
            }
        }
    return {};
}

// Family 3: a 3-row by 2-column window completing a vertical run.
Move verticalPairs(const SearchGrid& g) {
    for (int r = 0; r + 2 < g.h; ++r)
        for (int q = 0; q + 1 < g.w; ++q) {
            // Window: a b in row r, gg l in row r+1, h m in row r+2; x is the top-left kind and
            // must appear in both lower rows.
            const int a = g.at(r, q), b = g.at(r, q + 1), gg = g.at(r + 1, q), l = g.at(r + 1, q + 1),
                      h = g.at(r + 2, q), m = g.at(r + 2, q + 1);
            const bool p0 = g.free[a] && g.free[b], p1 = g.free[gg] && g.free[l], p2 = g.free[h] && g.free[m];
            const int x = g.kind[a];
            if (x != kKindNone && (g.is(x, gg) || g.is(x, l)) && (g.is(x, h) || g.is(x, m))) {
                // Example: a, gg and m are x, so swapping h and m gives a column of three x at a,
                // gg, h. Both swapped cells must be free.
                if (g.is(x, gg) && g.is(x, m) && p2) return {h, m};
                if (g.is(x, m) && g.is(x, l) && p0) return {b, a};
                if (g.is(x, h) && g.is(x, l) && p1) return {gg, l};
            }
            const int y = g.kind[b];
            // The y != x test keeps the mirrored search from repeating the x case.
            if (y != kKindNone && y != x && (g.is(y, gg) || g.is(y, l)) && (g.is(y, h) || g.is(y, m))) {
                if (g.is(y, l) && g.is(y, h) && p2) return {m, h};
                if (g.is(y, h) && g.is(y, gg) && p0) return {a, b};
                if (g.is(y, gg) && g.is(y, m) && p1) return {l, gg};
            }
        }
    return {};
}

// Family 4: a 2-row by 3-column window completing a horizontal run.
Move horizontalPairs(const SearchGrid& g) {
    for (int r = 0; r + 1 < g.h; ++r)
        for (int q = 0; q + 2 < g.w; ++q) {
            // Window: a l o in row r, d m t in row r+1; the x cases make a top-row run, the y
            // cases a bottom-row run.
            const int a = g.at(r, q), d = g.at(r + 1, q), l = g.at(r, q + 1), m = g.at(r + 1, q + 1),
                      o = g.at(r, q + 2), t = g.at(r + 1, q + 2);
            const bool p0 = g.free[a] && g.free[d], p1 = g.free[l] && g.free[m], p2 = g.free[o] && g.free[t];
            const int x = g.kind[a];
            if (x != kKindNone && (g.is(x, l) || g.is(x, m)) && (g.is(x, o) || g.is(x, t))) {
                if (g.is(x, l) && g.is(x, t) && p2) return {o, t};
                if (g.is(x, t) && g.is(x, m) && p0) return {d, a};
                if (g.is(x, m) && g.is(x, o) && p1) return {l, m};
            }
            const int y = g.kind[d];
            if (y != kKindNone && y != x && (g.is(y, l) || g.is(y, m)) && (g.is(y, o) || g.is(y, t))) {
                if (g.is(y, m) && g.is(y, o) && p2) return {t, o};
                if (g.is(y, t) && g.is(y, l) && p1) return {m, l};
                if (g.is(y, l) && g.is(y, o) && p0) return {a, d};
            }
        }
    return {};
}

// Cube windows: four patterns of window cells, each with its swap (window cell numbers).
struct CubePattern {
    int cells[4];
    int first, second;
};
const CubePattern TALL_PATTERNS[4] = {
    {{1, 2, 4, 5}, 3, 1}, {{0, 3, 4, 5}, 2, 0}, {{0, 1, 3, 4}, 4, 2}, {{0, 1, 2, 5}, 5, 3}};
const CubePattern WIDE_PATTERNS[4] = {
    {{0, 2, 3, 4}, 2, 1}, {{0, 1, 3, 5}, 5, 4}, {{0, 2, 4, 5}, 1, 0}, {{1, 2, 3, 5}, 4, 3}};

Move cubeWindows(const SearchGrid& g, bool tall) {
    const int rows = tall ? 3 : 2, cols = tall ? 2 : 3;
    const CubePattern* patterns = tall ? TALL_PATTERNS : WIDE_PATTERNS;
    for (int r = 0; r + rows <= g.h; ++r)
        for (int q = 0; q + cols <= g.w; ++q) {
            int win[6];
            // Window cells are numbered row by row: tall is 0 1 / 2 3 / 4 5, wide is 0 1 2 / 3 4
            // 5.
            for (int k = 0; k < 6; ++k) win[k] = g.at(r + k / cols, q + k % cols);
            // Every pattern contains window cell 0 or cell 1 (tall) or 3 (wide), so these two
            // colours are the only ones to test.
            const int colours[2] = {g.kind[win[0]], g.kind[win[tall ? 1 : 3]]};
            if (colours[0] == kKindNone && colours[1] == kKindNone) continue;
            for (int p = 0; p < 4; ++p)
                for (int colour : colours) {
                    if (colour == kKindNone) continue;
                    bool all = true;
                    // Example, wide {0, 2, 3, 4}: swapping 2 and 1 moves the colour into cell 1
                    // and makes the 2x2 block 0 1 / 3 4. Only kinds are compared here.
                    for (int k : patterns[p].cells) all = all && g.kind[win[k]] == colour;
                    if (all) return {win[patterns[p].first], win[patterns[p].second]};
                }
        }
    return {};
}

} // namespace

Move Board::findMove() const {
    const SearchGrid g(*this);
    // Cube mode looks for 2x2 blocks, tall windows before wide ones. The other modes try rows,
    // columns, then pair windows, and the first move found wins.
    if (mode == MODE_CUBE) {
        Move m = cubeWindows(g, true);
        return m.found() ? m : cubeWindows(g, false);
    }
    Move m = lineGaps(g, true);
    if (!m.found()) m = lineGaps(g, false);
    if (!m.found()) m = verticalPairs(g);
    if (!m.found()) m = horizontalPairs(g);
    return m;
}

bool Board::matchPresent() const {
    // Reads the live board, not a SearchGrid: cube mode needs a full 2x2 block, the other modes
    // three in a row or a column starting at a cell.
    auto k = [&](int r, int q) { return kindAt(r * width + q); };
    for (int r = 0; r < height; ++r)
        for (int q = 0; q < width; ++q) {
            const int x = k(r, q);
            if (x == kKindNone) continue;
            if (mode == MODE_CUBE) {
                if (r + 1 < height && q + 1 < width && k(r, q + 1) == x && k(r + 1, q) == x &&
                    k(r + 1, q + 1) == x)
                    return true;
                continue;
            }
            if (q + 2 < width && k(r, q + 1) == x && k(r, q + 2) == x) return true;
            if (r + 2 < height && k(r + 1, q) == x && k(r + 2, q) == x) return true;
        }
    return false;
}

void Board::rerollNewborns() {
    // Without this check the do-while below would never end.
    if (!anyOrdinaryKindEnabled()) return;
    for (int i = 0; i < cellCount; ++i) {
        Gift* g = cells[i].active ? cells[i].gift : nullptr;
        // Only gifts still being born change, so settled gifts on screen keep their kinds. Raduga
        // gifts keep theirs, and a new kind is always drawn from 0..7.
        if (!g || g->state != GIFT_BORN || g->kind == kKindRaduga) continue;
        int kind;
        do kind = gameRandom().below(8);
        while (!giftEnabled[kind]);
        g->kind = kind;
    }
}

void Board::moveGuarantee() {
    if (matchPresent()) return;
    // With kMaxRerolls 3, findMove runs up to four times and rerollNewborns three; when every try
    // fails, the level ends as complete, with the bars filled first in action and cube modes.
    for (int rerolls = 0;; ++rerolls) {
        if (findMove().found()) return;
        if (rerolls == kMaxRerolls) {
            if (mode == MODE_ACTION || mode == MODE_CUBE) gameScreen->fillBarsForWin();
            gameScreen->setLevelComplete();
            return;
        }
        rerollNewborns();
        if (matchPresent()) return;
    }
}

bool Board::prepareBoard() {
    // With a single kind enabled every refill makes runs again: the passes are bounded too.
    for (int pass = 0; scanRuns(1, false); ++pass) {
        settleInstantly();
        fillEmpty();
        if (pass == kPrepareAttempts) {
            applyLocks();
            return false;
        }
    }
    for (int attempt = 0;; ++attempt) {
        // Locks are applied before each test, so a replacement gift on a locked cell takes the
        // lock, and the unlocked scan below sees it.
        applyLocks();
        // A board passes only when it has a move and no ready-made match.
        if (findMove().found() && !matchPresent()) return true;
        if (attempt == kPrepareAttempts) return false;
        bool anyUnlocked = false;
        for (int i = 0; i < cellCount && !anyUnlocked; ++i)
            anyUnlocked = cells[i].gift && cells[i].gift->lock == 0;
        // Without an unlocked gift the random pick below could never end.
        if (!anyUnlocked) return false;
        int i;
        do i = gameRandom().below(cellCount);
        while (!cells[i].gift || cells[i].gift->lock != 0);
        // A random unlocked gift is replaced by a fresh initial gift, and the board is tested
        // again.
        removeGift(cells[i].gift);
        cells[i].gift = nullptr;
        putGift(i, spawnGift(SPAWN_INITIAL));
    }
}

bool Board::prepareLevelStart() {
    // A puzzle keeps its layout as loaded and only takes its locks.
    if (mode == MODE_PUZZLE) {
        applyLocks();
        return true;
    }
    if (mode == MODE_QUEST) timeLeft = timeTotal;
    fillEmpty();
    return prepareBoard();
}
