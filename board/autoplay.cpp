// The computer player: a greedy choice over every legal move, played as pointer clicks.
#include "board/autoplay.h"

#include <algorithm>
#include <utility>

namespace {

// A cleared layer or bonus cell is worth more than a plain cell: the player's goal in quest mode.
constexpr int kLayerWeight = 5;

} // namespace

int AutoPlayer::moveGain(const Move& m) const {
    const Board& B = board_;
    int kind[kMaxCells] = {};
    for (int i = 0; i < B.cellCount; ++i) kind[i] = B.kindAt(i);
    // An armed raduga gift takes its neighbour's kind; a teleport gift (like a plain swap)
    // changes places with its target.
    if (B.cells[m.first].gift->special == SPECIAL_RADUGA)
        kind[m.first] = kind[m.second];
    else
        std::swap(kind[m.first], kind[m.second]);

    bool hit[kMaxCells] = {};
    const int w = B.width, h = B.height;
    if (B.mode == MODE_CUBE) {
        for (int r = 0; r + 1 < h; ++r)
            for (int q = 0; q + 1 < w; ++q) {
                const int i = r * w + q, k = kind[i];
                if (k != kKindNone && kind[i + 1] == k && kind[i + w] == k && kind[i + w + 1] == k)
                    hit[i] = hit[i + 1] = hit[i + w] = hit[i + w + 1] = true;
            }
    } else {
        for (int i = 0; i < B.cellCount; ++i) {
            const int k = kind[i], q = i % w, r = i / w;
            if (k == kKindNone) continue;
            if (q + 2 < w && kind[i + 1] == k && kind[i + 2] == k) hit[i] = hit[i + 1] = hit[i + 2] = true;
            if (r + 2 < h && kind[i + w] == k && kind[i + 2 * w] == k)
                hit[i] = hit[i + w] = hit[i + 2 * w] = true;
        }
    }
    int gain = 0;
    for (int i = 0; i < B.cellCount; ++i)
        if (hit[i]) gain += 1 + (B.cells[i].layer ? kLayerWeight : 0);
    return gain;
}

Move AutoPlayer::chooseMove() const {
    const Board& B = board_;
    // A special gift is kept for when no plain swap clears anything, as a careful player keeps
    // it: the best plain swap, else the best use of a raduga or teleport gift.
    Move best[2];
    int bestGain[2] = {0, 0};
    for (const Move& m : B.legalMoves()) {
        const Gift& first = *B.cells[m.first].gift;
        if (first.state != GIFT_IDLE || B.cells[m.second].gift->state != GIFT_IDLE) continue;
        const int special = first.special == SPECIAL_NONE ? 0 : 1;
        const int gain = moveGain(m);
        if (gain > bestGain[special]) {
            bestGain[special] = gain;
            best[special] = m;
        }
    }
    return best[0].found() ? best[0] : best[1];
}

void clickCell(Board& board, int cell) {
    const int x = board.cells[cell].centreX(), y = board.cells[cell].centreY();
    board.mouseMove(x, y);
    board.mouseButton(1, x, y);
    board.buttonReleased();
}

bool cursorPath(const Board& board, int from, int to, std::vector<CursorKey>& out) {
    out.clear();
    const int n = board.cellCount;
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    constexpr CursorKey kArrows[] = {CursorKey::Left, CursorKey::Up, CursorKey::Right, CursorKey::Down};
    // Breadth first over the cells: how each was first reached.
    std::vector<int> cameFrom(static_cast<size_t>(n), -1);
    std::vector<CursorKey> by(static_cast<size_t>(n), CursorKey::Left);
    std::vector<int> queue{from};
    cameFrom[static_cast<size_t>(from)] = from;
    for (size_t head = 0; head < queue.size() && cameFrom[static_cast<size_t>(to)] < 0; ++head)
        for (CursorKey arrow : kArrows) {
            const int next = board.cursorTarget(queue[head], arrow);
            if (cameFrom[static_cast<size_t>(next)] >= 0) continue;
            cameFrom[static_cast<size_t>(next)] = queue[head];
            by[static_cast<size_t>(next)] = arrow;
            queue.push_back(next);
        }
    if (cameFrom[static_cast<size_t>(to)] < 0) return false;
    for (int at = to; at != from; at = cameFrom[static_cast<size_t>(at)])
        out.push_back(by[static_cast<size_t>(at)]);
    std::reverse(out.begin(), out.end());
    return true;
}

void AutoPlayer::update(int dt) {
    const bool resting = !board_.busy && !board_.cascadePending && !board_.noMovesScreen;
    if (!resting) {
        restTime_ = 0;
        return;
    }
    restTime_ += dt;
    if (restTime_ < pauseMs_) return;
    restTime_ = 0;
    const Move m = chooseMove();
    if (!m.found()) return;
    board_.mouseButton(2, 0, 0);
    clickCell(board_, m.first);
    clickCell(board_, m.second);
    ++movesMade;
}
