// Backward construction of puzzle boards on gravity-packed columns.
#include "tools/levelc/puzzlegen.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "core/gamerandom.h"
#include "tools/levelc/solver.h"

namespace {

// Columns of kinds, bottom first; cells above a column's height are empty.
struct Piles {
    int w, h;
    std::vector<std::vector<int>> col;
    int at(int q, int r) const {
        return q >= 0 && q < w && r >= 0 && r < static_cast<int>(col[q].size()) ? col[q][r] : -1;
    }
    bool anyRun() const {
        for (int q = 0; q < w; ++q)
            for (int r = 0; r < h; ++r) {
                const int k = at(q, r);
                if (k < 0) continue;
                if (at(q + 1, r) == k && at(q + 2, r) == k) return true;
                if (at(q, r + 1) == k && at(q, r + 2) == k) return true;
            }
        return false;
    }
};

// Puts a run back and unswaps it; false when this try does not fit.
bool putBackRun(Piles& p, GameRandom& rnd, int kinds) {
    const int kind = rnd.below(kinds);
    const bool across = rnd.below(5) < 3;
    Piles next = p;
    int cells[3][2];
    if (across) {
        if (p.w < 3) return false;
        const int q = rnd.below(p.w - 2);
        int lowest = p.h;
        for (int d = 0; d < 3; ++d) {
            const int height = static_cast<int>(p.col[q + d].size());
            if (height + 1 > p.h) return false;
            if (height < lowest) lowest = height;
        }
        const int r = rnd.below(lowest + 1);
        for (int d = 0; d < 3; ++d) {
            next.col[q + d].insert(next.col[q + d].begin() + r, kind);
            cells[d][0] = q + d;
            cells[d][1] = r;
        }
    } else {
        const int q = rnd.below(p.w);
        const int height = static_cast<int>(p.col[q].size());
        if (height + 3 > p.h) return false;
        const int r = rnd.below(height + 1);
        next.col[q].insert(next.col[q].begin() + r, 3, kind);
        for (int d = 0; d < 3; ++d) {
            cells[d][0] = q;
            cells[d][1] = r + d;
        }
    }
    // The last swap of a clearing makes two runs at once: the first run put back waits, whole,
    // for the next one to break it with its swap.
    bool empty = true;
    for (const auto& c : p.col) empty = empty && c.empty();
    if (empty) {
        p = next;
        return true;
    }
    // The player's swap brought one gift of the run in from a neighbour that holds another kind.
    const int pick = rnd.below(3);
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const int start = rnd.below(4);
    for (int t = 0; t < 4; ++t) {
        const int q = cells[pick][0], r = cells[pick][1];
        const int nq = q + dirs[(start + t) % 4][0], nr = r + dirs[(start + t) % 4][1];
        const int other = next.at(nq, nr);
        if (other < 0 || other == kind) continue;
        Piles swapped = next;
        swapped.col[q][r] = other;
        swapped.col[nq][nr] = kind;
        if (swapped.anyRun()) continue;
        p = swapped;
        return true;
    }
    return false;
}

} // namespace

bool makePuzzle(const PuzzleRecipe& recipe, LevelDesign& out) {
    GameRandom rnd;
    rnd.state = recipe.seed;
    Piles piles{recipe.width, recipe.height, std::vector<std::vector<int>>(recipe.width)};
    int made = 0;
    for (int tries = 0; made < recipe.runs && tries < 2000; ++tries)
        if (putBackRun(piles, rnd, recipe.kinds)) ++made;
    if (made < recipe.runs) return false;

    // The kinds shown are a shuffled choice of the eight.
    int shown[kOrdinaryKinds] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int k = kOrdinaryKinds - 1; k > 0; --k) std::swap(shown[k], shown[rnd.below(k + 1)]);

    out = LevelDesign{};
    out.width = recipe.width;
    out.height = recipe.height;
    out.originX = autoOriginX(out.width);
    out.originY = autoOriginY(out.height);
    out.mode = MODE_PUZZLE;
    out.cells.assign(static_cast<size_t>(out.width * out.height), DesignCell{});
    for (int i = 0; i < out.width * out.height; ++i) {
        const int q = i % out.width, r = out.height - 1 - i / out.width;
        DesignCell& c = out.cells[i];
        c.active = 1;
        const int kind = piles.at(q, r) < 0 ? -1 : shown[piles.at(q, r)];
        if (kind >= 0) {
            c.code = static_cast<uint8_t>(kind + 1);
            out.giftEnabled[kind] = 1;
        }
    }
    return true;
}

double trapRate(const Board& start, int games, uint32_t seed) {
    GameRandom rnd;
    rnd.state = seed;
    int stuck = 0;
    Board b;
    PuzzleGame game;
    for (int n = 0; n < games; ++n) {
        b.setOwner(&game);
        b.copyRulesFrom(start);
        game.levelCompleteFlag = 0;
        // Each move is drawn from those the board still offers; one that is swapped back leaves
        // the board as it was, so the next draw is made on the same board.
        for (std::vector<Move> moves = b.legalMoves(); !moves.empty();) {
            const size_t pick = static_cast<size_t>(rnd.below(static_cast<int>(moves.size())));
            if (playClicks(b, game, moves[pick]))
                moves = b.legalMoves();
            else
                moves.erase(moves.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        if (b.giftCount() > 0) ++stuck;
    }
    return games ? static_cast<double>(stuck) / games : 0;
}
