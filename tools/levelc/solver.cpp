// Breadth-first puzzle search over compact board keys; every move is played as clicks by the real rules.
#include "tools/levelc/solver.h"

#include <deque>
#include <unordered_map>

#include "board/autoplay.h"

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
        else if (g->kind == kKindRaduga)
            g->special = SPECIAL_RADUGA;
        g->lock = static_cast<unsigned char>(k[3 * i + 1]);
        b.putGift(i, g);
        b.addGift(g);
    }
}

// How a board was first reached: the board before and the move, and whether it clicked a special gift.
struct Visit {
    Key parent;
    Move move;
    bool special = false;
};

bool clicksSpecial(const Board& b, const Move& m) {
    return b.cells[m.first].gift->special != SPECIAL_NONE || b.cells[m.second].gift->special != SPECIAL_NONE;
}

// A copy of the board as the player meets it: played by `game`, stepped until it rests.
bool restingCopy(Board& b, const Board& start, PuzzleGame& game) {
    b.setOwner(&game);
    b.copyRulesFrom(start);
    game.levelCompleteFlag = game.failedFlag = 0;
    return game.settle(b);
}

} // namespace

bool startPuzzleBoard(Board& board, const std::vector<uint8_t>& mapBytes) {
    if (!board.loadLevelBytes(mapBytes.data(), mapBytes.size())) return false;
    board.mode = MODE_PUZZLE;
    HeadlessGame game;
    return game.startLevel(board);
}

bool playClicks(Board& b, PuzzleGame& game, const Move& m) {
    if (m.first < 0 || m.first >= b.cellCount || m.second < 0 || m.second >= b.cellCount) return false;
    b.setOwner(&game);
    const Key before = keyOf(b);
    clickCell(b, m.first);
    clickCell(b, m.second);
    if (!b.busy && !b.cascadePending) {
        // Refused: a right click drops the selection the first click may have left.
        b.mouseButton(2, 0, 0);
        return false;
    }
    return game.settle(b) && keyOf(b) != before;
}

PuzzleSolution solvePuzzle(const Board& start, int maxBoards) {
    PuzzleSolution result;
    PuzzleGame game;
    Board origin, here, next;
    here.setOwner(&game);
    next.setOwner(&game);
    if (!restingCopy(origin, start, game)) return result;
    if (origin.giftCount() == 0) {
        result.solved = true;
        return result;
    }
    std::unordered_map<Key, Visit> seen;
    std::deque<Key> queue;
    const Key first = keyOf(origin);
    seen.emplace(first, Visit{});
    // A board that rests without a move has the no-moves screen over it: the player is stuck.
    if (!origin.noMovesScreen) queue.push_back(first);
    while (!queue.empty()) {
        const Key key = queue.front();
        queue.pop_front();
        restore(here, origin, key);
        for (const Move& m : here.legalMoves()) {
            next.copyRulesFrom(here);
            game.levelCompleteFlag = game.failedFlag = 0;
            if (!playClicks(next, game, m)) continue;
            const Key after = keyOf(next);
            if (!seen.emplace(after, Visit{key, m, clicksSpecial(here, m)}).second) continue;
            if (next.giftCount() == 0) {
                result.solved = true;
                for (Key at = after; at != first; at = seen[at].parent) {
                    result.moves.insert(result.moves.begin(), seen[at].move);
                    result.specialMoves += seen[at].special;
                }
                result.boardsSeen = static_cast<int>(seen.size());
                return result;
            }
            if (static_cast<int>(seen.size()) >= maxBoards) {
                result.gaveUp = true;
                result.boardsSeen = static_cast<int>(seen.size());
                return result;
            }
            if (!next.noMovesScreen) queue.push_back(after);
        }
    }
    result.boardsSeen = static_cast<int>(seen.size());
    return result;
}

bool replayPuzzle(const Board& start, const std::vector<Move>& moves) {
    PuzzleGame game;
    Board b;
    if (!restingCopy(b, start, game)) return false;
    for (const Move& m : moves)
        if (!playClicks(b, game, m)) return false;
    return b.giftCount() == 0 && game.levelCompleteFlag;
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
