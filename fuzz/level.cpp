// Level files from arbitrary bytes: a refused file leaves an empty board; an accepted one keeps
// the board's invariants, saves back to the same bytes it loads from, and can be played.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/board.h"
#include "shell/gamerandom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Board b;
    if (!b.loadLevelBytes(data, size)) {
        if (b.cellCount != 0 || b.giftList) abort();
        return 0;
    }
    if (b.cellCount > MAX_CELLS || b.cellCount != b.width * b.height) abort();
    int withGift = 0, layers = 0;
    for (int i = 0; i < b.cellCount; ++i) {
        const Cell& c = b.cells[i];
        if (c.active) layers += c.layer;
        if (!c.gift) continue;
        ++withGift;
        const int k = c.gift->kind;
        if (!c.active || k < 0 || k > KIND_RADUGA || k == 9) abort();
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

    // The rules run on whatever the file holds.
    gameRandom().state = static_cast<uint32_t>(size);
    b.fillEmpty();
    b.applyLocks();
    b.findMove();
    b.matchPresent();
    b.cascadePending = 1;
    for (int step = 0; step < 40; ++step) b.update(20);
    return 0;
}
