// The playable check: geometry first, then the board's own level start on the compiled bytes.
#include "board/levelplayable.h"

#include <vector>

#include "board/board.h"
#include "core/gamerandom.h"

namespace {

// The checks run in a fixed order, and the first failure writes its place and message into why_
// and ends the check.
class PlayableCheck {
public:
    PlayableCheck(const LevelDesign& design, LevelTextError& why) : d_(design), why_(why) {}

    bool run() {
        if (!anyActive())
            return fail(cellsLine(), 1, "expected at least one active cell (o 1 2 $ *), found none");
        if (d_.mode == MODE_QUEST && !questTarget()) return false;
        return firstMove();
    }

private:
    bool fail(int line, int column, const std::string& message) {
        why_.line = line;
        why_.column = column;
        why_.message = message;
        return false;
    }
    int cellsLine() const { return d_.places.cells; }
    // Positions off the grid count as inactive, so a run cannot extend past an edge.
    bool activeAt(int r, int q) const {
        return r >= 0 && q >= 0 && r < d_.height && q < d_.width && d_.cells[r * d_.width + q].active;
    }
    bool anyActive() const {
        for (const DesignCell& c : d_.cells)
            if (c.active) return true;
        return false;
    }
    // Some run of three active cells in its row or its column covers the cell.
    bool matchReaches(int r, int q) const {
        // The three windows start two left or above, one left or above, and at the cell itself.
        // For a cell at q = 0, only start 0 can give a row run.
        for (int start = -2; start <= 0; ++start) {
            bool row = true, column = true;
            for (int k = start; k < start + 3; ++k) {
                row = row && activeAt(r, q + k);
                column = column && activeAt(r + k, q);
            }
            if (row || column) return true;
        }
        return false;
    }
    bool failAtCell(int r, int q, const std::string& message) {
        const int line = cellsLine() ? cellsLine() + 1 + r : 0;
        const int column =
            static_cast<size_t>(r) < d_.places.rowColumns.size() ? d_.places.rowColumns[r] + q : q + 1;
        return fail(line, column, message);
    }

    // The time limit is checked before any cell, and the first unreachable layered cell is
    // reported at its own place.
    bool questTarget() {
        if (d_.timeLimit == 0)
            return fail(d_.places.time ? d_.places.time : 1, 1,
                        "expected 'time' of 1 second or more: a quest level is played against the clock");
        bool anyLayer = false;
        for (int i = 0; i < d_.width * d_.height; ++i) {
            const DesignCell& c = d_.cells[i];
            if (!c.active || c.layer == LAYER_PLAIN) continue;
            anyLayer = true;
            if (!matchReaches(i / d_.width, i % d_.width))
                return failAtCell(
                    i / d_.width, i % d_.width,
                    "expected this cell to lie in a row or column of three active cells: no match "
                    "can clear it");
        }
        if (!anyLayer)
            return fail(
                cellsLine(), 1,
                "expected something to clear (a cell 1 2 $ or *): a quest level is won by clearing them");
        return true;
    }

    bool firstMove() {
        // The design goes through the same bytes and loader as a real level, so whatever the
        // loader rejects fails here too.
        const std::vector<uint8_t> bytes = encodeLevel(d_);
        // The board's own level start draws from the game's generator: the game's sequence must
        // not depend on whether a level was checked first.
        const uint32_t seed = gameRandom().state;
        Board board;
        bool loaded = board.loadLevelBytes(bytes.data(), bytes.size());
        const bool gifts = loaded && board.giftList;
        bool moves = false;
        if (loaded) {
            // The loader ignores the stored mode, so the design's mode is set by hand before the
            // level start.
            board.mode = d_.mode;
            moves = board.prepareLevelStart() && board.findMove().found();
        }
        // The generator is restored before any result is reported, so every path leaves it as it
        // was.
        gameRandom().state = seed;
        if (d_.mode == MODE_PUZZLE && !gifts)
            return fail(cellsLine(), 1, "expected gifts to clear: a puzzle is won by clearing its gifts");
        if (!moves)
            return fail(cellsLine(), 1,
                        d_.mode == MODE_PUZZLE
                            ? "expected a possible first move, found none among the gifts"
                            : "expected a possible first move, found none after the board's "
                              "re-rolls");
        return true;
    }

    const LevelDesign& d_;
    LevelTextError& why_;
};

} // namespace

bool checkPlayable(const LevelDesign& design, LevelTextError& why) {
    why = LevelTextError{};
    return PlayableCheck(design, why).run();
}
