// Levels written as text, as players hand them to the game, from arbitrary bytes: a refused text
// says where (a line and column inside the text, and what was expected); an accepted one writes
// back to a text giving the same level, and one accepted as a player's level is a file the board
// takes whose level start prepares, as the check promised.
#include "board/leveltext.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/board.h"
#include "core/gamerandom.h"
#include "game/ownlevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';

    LevelDesign design;
    LevelTextError why;
    if (!parseLevelText(text, design, why)) {
        if (why.line < 1 || why.line > lines + 1 || why.column < 1 || why.message.empty()) abort();
    } else {
        LevelDesign again;
        if (!parseLevelText(formatLevelText(design), again, why)) abort();
        if (encodeLevel(again) != encodeLevel(design) || again.name != design.name) abort();
    }

    gameRandom().state = static_cast<uint32_t>(size);
    OwnLevel level;
    if (!ownLevelFromText(text, level, why)) {
        if (why.line < 1 || why.column < 1 || why.message.empty() || !level.bytes.empty()) abort();
        return 0;
    }
    if (gameRandom().state != static_cast<uint32_t>(size)) abort();
    Board board;
    if (!board.loadLevelBytes(level.bytes.data(), level.bytes.size())) abort();
    board.mode = MODE_QUEST;
    if (!board.prepareLevelStart() || !board.findMove().found()) abort();
    for (int step = 0; step < 200; ++step) board.update(20);
    return 0;
}
