// Breadth-first puzzle search over compact board keys; every swap is played by the real rules.
#include "tools/levelc/solver.h"

#include <deque>
#include <unordered_map>

#include "board/autoplay.h"
#include "board/scoring.h"

namespace {

// Per cell: gift (0 none, else 1 + kind, +32 for a teleport gift), its lock and the cell's layer.
using Key = std::string;

Key keyOf(const Board& b) {
    Key k(static_cast<size_t>(3 * b.cellCount), '\0');
    for (int i = 0; i < b.cellCount; ++i) {
        const Cell& c = b.cells[i];
        const Gift* g = c.gift;
        if (g) {
            k[3 * i] = static_cast<char>(1 + g->kind + (g->special == SPECIAL_TELEPORT ? 32 : 0));
            k[3 * i + 1] = static_cast<char>(g->lock);
        }
        k[3 * i + 2] = static_cast<char>(c.layer);
    }
    return k;
}

// Puts the keyed board, at rest, into `b` (a copy of the start board's rules and counters).
void restore(Board& b, const Board& start, const Key& k) {
    b.copyRulesFrom(start);
    for (int i = 0; i < b.cellCount; ++i) {
        Cell& c = b.cells[i];
        if (c.gift) {
            b.removeGift(c.gift);
            c.gift = nullptr;
        }
        c.layer = static_cast<unsigned char>(k[3 * i + 2]);
        const int code = static_cast<unsigned char>(k[3 * i]);
        if (!code) continue;
        Gift* g = b.newGift((code - 1) & 31);
        if (code & 32)
            g->special = SPECIAL_TELEPORT;
        else if (g->kind == KIND_RADUGA)
            g->special = SPECIAL_RADUGA;
        g->lock = static_cast<unsigned char>(k[3 * i + 1]);
        b.putGift(i, g);
        b.addGift(g);
    }
}

struct Visit {
    Key parent;
    Move move;
};

} // namespace

bool startPuzzleBoard(Board& board, const std::vector<uint8_t>& mapBytes) {
    if (!board.loadLevelBytes(mapBytes.data(), mapBytes.size())) return false;
    board.mode = MODE_PUZZLE;
    HeadlessGame game;
    return game.startLevel(board);
}

std::vector<Move> matchingSwaps(const Board& b) {
    std::vector<Move> out;
    // The computer player's gain of a swap is the quick test; it only reads the board.
    const AutoPlayer judge(const_cast<Board&>(b));
    for (int a = 0; a < b.cellCount; ++a) {
        if (!b.movable(a)) continue;
        const int next[2] = {b.column(a) + 1 < b.width ? a + 1 : -1,
                             b.row(a) + 1 < b.height ? a + b.width : -1};
        for (int n : next) {
            if (n < 0 || !b.movable(n)) continue;
            if (b.cells[a].gift->special != SPECIAL_NONE && b.cells[n].gift->special != SPECIAL_NONE)
                continue;
            if (judge.swapGain(a, n) > 0) out.push_back({a, n});
        }
    }
    return out;
}

PuzzleSolution solvePuzzle(const Board& start, int maxBoards) {
    PuzzleSolution result;
    std::unordered_map<Key, Visit> seen;
    std::deque<Key> queue;
    const Key first = keyOf(start);
    seen.emplace(first, Visit{});
    queue.push_back(first);
    Board here, next;
    HeadlessGame game;
    while (!queue.empty()) {
        const Key key = queue.front();
        queue.pop_front();
        restore(here, start, key);
        for (const Move& m : matchingSwaps(here)) {
            next.copyRulesFrom(here);
            game.levelCompleteFlag = game.failedFlag = 0;
            if (!game.playSwap(next, m.first, m.second)) continue;
            if (!game.settle(next)) continue;
            const Key after = keyOf(next);
            if (!seen.emplace(after, Visit{key, m}).second) continue;
            if (next.giftCount() == 0) {
                result.solved = true;
                for (Key at = after; at != first; at = seen[at].parent)
                    result.moves.insert(result.moves.begin(), seen[at].move);
                result.boardsSeen = static_cast<int>(seen.size());
                return result;
            }
            if (static_cast<int>(seen.size()) >= maxBoards) {
                result.gaveUp = true;
                result.boardsSeen = static_cast<int>(seen.size());
                return result;
            }
            queue.push_back(after);
        }
    }
    result.boardsSeen = static_cast<int>(seen.size());
    return result;
}

bool replayPuzzle(const Board& start, const std::vector<Move>& moves) {
    Board b;
    b.copyRulesFrom(start);
    HeadlessGame game;
    for (const Move& m : moves)
        if (!b.movable(m.first) || !b.movable(m.second) || !game.playSwap(b, m.first, m.second)) return false;
    game.settle(b);
    return b.giftCount() == 0;
}

std::string describeMoves(const Board& b, const std::vector<Move>& moves) {
    std::string s;
    for (const Move& m : moves) {
        if (!s.empty()) s += ' ';
        s += "r" + std::to_string(b.row(m.first) + 1) + "c" + std::to_string(b.column(m.first) + 1) + "-r" +
             std::to_string(b.row(m.second) + 1) + "c" + std::to_string(b.column(m.second) + 1);
    }
    return s;
}
