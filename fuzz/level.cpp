// Level files from arbitrary bytes: a refused file leaves an empty board; an accepted one keeps
// the board's invariants, saves back to the same bytes it loads from, and can be played.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/board.h"
#include "board/scoring.h"
#include "core/gamerandom.h"

namespace {

// Keeps every rule but plays on past a level end, so clicks after a win still reach the board.
class EndlessGame : public RulesOnlyOwner {
public:
    bool levelComplete() override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Board b;
    if (!b.loadLevelBytes(data, size)) {
        if (b.cellCount != 0 || b.giftList) abort();
        return 0;
    }
    if (b.cellCount > kMaxCells || b.cellCount != b.width * b.height) abort();
    int withGift = 0, layers = 0;
    for (int i = 0; i < b.cellCount; ++i) {
        const Cell& c = b.cells[i];
        if (c.active) layers += c.layer;
        if (!c.gift) continue;
        ++withGift;
        const int k = c.gift->kind;
        if (!c.active || k < 0 || k > kKindRaduga || k == 9) abort();
    }
    if (withGift != b.giftCount() || layers != b.remainingLayers) abort();

    // Saving and loading the saved file gives the same bytes again.
    std::vector<uint8_t> first, second;
    b.saveLevelBytes(first);
    Board c;
    if (!c.loadLevelBytes(first.data(), first.size())) abort();
    c.mode = b.mode;
    c.saveLevelBytes(second);
    if (first != second) abort();

    // The rules run on whatever the file holds, in the mode the file names (cube, puzzle, ...):
    // a level start, then steps with the file's last bytes as clicks on cells.
    gameRandom().state = static_cast<uint32_t>(size);
    EndlessGame game;
    b.setOwner(&game);
    const int modes[4] = {MODE_QUEST, MODE_PUZZLE, MODE_ACTION, MODE_CUBE};
    b.mode = modes[data[10] % 4];
    b.fillEmpty();
    b.prepareBoard();
    b.findMove();
    b.matchPresent();
    b.cascadePending = true;
    for (int step = 0; step < 600; ++step) {
        if (step % 20 == 0 && b.cellCount > 0) {
            const int cell = data[size - 1 - (step / 20) % size] % b.cellCount;
            b.mouseMove(b.cells[cell].centreX(), b.cells[cell].centreY());
            b.mouseButton(1, b.cells[cell].centreX(), b.cells[cell].centreY());
            b.buttonReleased();
        }
        b.update(20);
    }
    return 0;
}
