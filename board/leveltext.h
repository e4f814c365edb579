// Level designs as readable text and their compilation into the game's ".map" level files: the
// designer's format and the players' own levels. Plain text in, plain bytes out; no file access.
// A design names every field of a level file: size, origin, the writer's mode, enabled kinds,
// bonus chances, time limit, and per cell its activity, layer, lock and preset gift.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

// One cell of a design, as the level file stores it.
struct DesignCell {
    uint8_t active = 0;
    uint8_t layer = 0; // CellLayer
    uint8_t lock = 0;  // lock count given to the cell's gift when the level starts
    uint8_t code = 0;  // gift code: 0 none, 1..9 kind + 1, 11 raduga, 12 teleport (kind in `lock`)
};

// Gift codes of the cell records.
constexpr uint8_t kGiftCodeNone = 0, GIFT_CODE_EMPTY = 10, GIFT_CODE_RADUGA = 11, GIFT_CODE_TELEPORT = 12;

struct LevelDesign {
    int width = 0, height = 0;
    int originX = 0, originY = 0;
    int mode = MODE_QUEST;
    uint8_t giftEnabled[10] = {};
    uint8_t bonusChance[5] = {};
    int timeLimit = 0; // seconds; 0 keeps the time limit in force
    std::string name;  // empty: a list names the level by its file
    // Where a design read from text wrote its parts (lines and columns from 1; 0 for a design
    // made in code), so that a fault found later can be told at its place.
    struct Places {
        int mode = 0, time = 0, cells = 0; // lines of the keywords
        std::vector<int> rowColumns;       // the column each cells row starts at
    } places;
    std::vector<DesignCell> cells; // width * height, row by row
};

// Where a text stops being a design, and what the reader wanted there. Lines and columns count
// from 1; a tab is one column.
struct LevelTextError {
    int line = 0, column = 0;
    std::string message; // "expected one of . o 1 2 $ *, found 'x'"
    // "line 7, column 12: expected ..."
    std::string text() const;
};

// Reads a design. False, with the place and what was expected there, when the text is not one.
//
//   # comment                  blank lines and comments anywhere outside a grid
//   name TEXT                  what a list of levels shows (printable, up to 40 characters)
//   mode quest|puzzle|action|cube
//   origin auto | X Y          auto centres the board on the 384 x 460 play area at (250, 70)
//   kinds 0 1 2 3 4 8          kinds 0..9 that may be created (8 is the bad gift)
//   chances T R [C2 C3 C4]     per mille: teleport, raduga, then the three unused bytes
//   time SECONDS
//   cells / gifts / locks      a grid follows, one row per line, up to the next blank line
//
// cells:  '.' inactive, 'o' plain, '1' single layer, '2' double layer, '$' score cell, '*' wand cell
// gifts:  '.' none (filled at random when the level starts), '0'..'7' a gift of that kind,
//         'B' a bad gift, 'R' a raduga gift, 'a'..'h' a teleport gift of kind 0..7
// locks:  '.' none, '1'..'9' the lock count
// The cells grid sets the size; the gifts and locks grids are optional and must match it.
bool parseLevelText(const std::string& text, LevelDesign& out, LevelTextError& error);
// The same, the error as one line of text.
bool parseLevelText(const std::string& text, LevelDesign& out, std::string& error);

// The design in the text form above (parseLevelText gives the same design back).
std::string formatLevelText(const LevelDesign& design);

// The exact bytes of the level file: a 55-byte header and one 4-byte record per cell.
std::vector<uint8_t> encodeLevel(const LevelDesign& design);

// The level a board holds (its cells, layers, gift locks and preset gifts) as a design.
LevelDesign designFromBoard(const Board& board);

// The origin that centres a board of this size on the play area.
int autoOriginX(int width);
int autoOriginY(int height);
