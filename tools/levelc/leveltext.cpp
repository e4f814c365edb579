// Text designs to level files.
#include "tools/levelc/leveltext.h"

#include <cstring>
#include <sstream>

namespace {

// The play area the boards are centred on: 8 columns by 9 rows of cells fit in it.
constexpr int kAreaX = 250, AREA_Y = 70, AREA_W = 384, AREA_H = 460;

// Pairs a mode's text name with its mode value; parsing looks modes up by name and formatting
// looks them up by value.
struct ModeName {
    const char* name;
    int mode;
};
const ModeName MODES[] = {
    {"quest", MODE_QUEST}, {"puzzle", MODE_PUZZLE}, {"action", MODE_ACTION}, {"cube", MODE_CUBE}};

// A character's position in this string is the layer it stands for, so 'o' is layer 0 and '*' is
// layer 4.
const char CELL_CHARS[] = "o12$*"; // index = layer value

// Strips spaces, tabs and carriage returns from both ends, so lines ending in CRLF parse like
// plain ones; an all-blank line becomes empty.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Appends numbers until extraction stops and succeeds only if the stream ran out, so "1 2" gives
// {1, 2} and true, "1 2 x" gives {1, 2} and false, and nothing left gives no values and true.
bool readInts(std::istringstream& in, std::vector<int>& values) {
    int v;
    while (in >> v) values.push_back(v);
    return in.eof();
}

// '.' yields a default, inactive cell; any other accepted character yields an active cell whose
// layer is its index in CELL_CHARS.
bool cellFromChar(char c, DesignCell& cell) {
    if (c == '.') {
        cell = DesignCell{};
        return true;
    }
    const char* at = std::strchr(CELL_CHARS, c);
    // strchr also matches the string's terminating NUL, so a NUL character has to be refused
    // separately.
    if (!at || c == '\0') return false;
    cell.active = 1;
    cell.layer = static_cast<uint8_t>(at - CELL_CHARS);
    return true;
}

// Gift code and, for a teleport gift, its kind.
bool giftFromChar(char c, uint8_t& code, int& teleportKind) {
    // -1 marks a gift that is not a teleport.
    teleportKind = -1;
    if (c == '.')
        code = kGiftCodeNone;
    else if (c >= '0' && c <= '7')
        code = static_cast<uint8_t>(c - '0' + 1);
    else if (c == 'B')
        code = kKindBad + 1;
    else if (c == 'R')
        code = GIFT_CODE_RADUGA;
    else if (c >= 'a' && c <= 'h') {
        // 'a' to 'h' are teleport kinds 0 to 7 ('c' is 2); the caller stores the kind in the
        // cell's lock slot.
        code = GIFT_CODE_TELEPORT;
        teleportKind = c - 'a';
    } else
        return false;
    return true;
}

// Inverse of giftFromChar: a teleport's kind is read back from the lock, and an unknown code or a
// teleport lock of 8 or more prints as '.'.
char giftChar(const DesignCell& c) {
    if (c.code >= 1 && c.code <= 8) return static_cast<char>('0' + c.code - 1);
    if (c.code == kKindBad + 1) return 'B';
    if (c.code == GIFT_CODE_RADUGA) return 'R';
    if (c.code == GIFT_CODE_TELEPORT && c.lock < 8) return static_cast<char>('a' + c.lock);
    return '.';
}

// Clamps to 0..65535 and writes the high byte first, so 300 becomes 0x01, 0x2C.
void putU16(std::vector<uint8_t>& out, int v) {
    v = v < 0 ? 0 : v > 65535 ? 65535 : v;
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v & 0xff));
}

// The terminating NUL is written too.
void putText(std::vector<uint8_t>& out, const char* text) {
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

} // namespace

// Centres the board in the play area; integer division drops an odd pixel.
int autoOriginX(int width) { return kAreaX + (AREA_W - kCellSize * width) / 2; }
int autoOriginY(int height) { return AREA_Y + (AREA_H - kCellSize * height) / 2; }

// Reads key lines and grid blocks in any order, then checks every grid against the cells grid and
// builds the cells; on failure error reads "line N: what" and out holds a partial design.
bool parseLevelText(const std::string& text, LevelDesign& out, std::string& error) {
    // Keys the text leaves out keep LevelDesign's defaults.
    out = LevelDesign{};
    std::vector<std::string> grids[3]; // cells, gifts, locks
    bool seen[3] = {};
    bool autoOrigin = true;
    // Line number of each grid's first row, used to place errors found after reading.
    int gridLines[3] = {};
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    int grid = -1; // the grid whose rows are being read
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };

    while (std::getline(lines, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        // While a grid is open every non-empty line is a row, even one starting with '#'; a blank
        // line closes the grid.
        if (grid >= 0) {
            if (!line.empty()) {
                grids[grid].push_back(line);
                continue;
            }
            grid = -1;
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string key;
        in >> key;
        std::vector<int> values;
        if (key == "cells" || key == "gifts" || key == "locks") {
            grid = key == "cells" ? 0 : key == "gifts" ? 1 : 2;
            if (seen[grid]) return fail("second " + key + " grid");
            seen[grid] = true;
            // The first row follows the key line.
            gridLines[grid] = lineNo + 1;
        } else if (key == "mode") {
            std::string name;
            in >> name;
            bool known = false;
            for (const ModeName& m : MODES)
                if (name == m.name) {
                    out.mode = m.mode;
                    known = true;
                }
            if (!known) return fail("unknown mode '" + name + "'");
        } else if (key == "origin") {
            std::string first;
            in >> first;
            if (first != "auto") {
                // Re-reads the line after the six letters of "origin", so "origin 10 20" gives
                // values {10, 20}.
                std::istringstream both(line.substr(6));
                if (!readInts(both, values) || values.size() != 2 || values[0] < 0 || values[1] < 0 ||
                    values[0] > 65535 || values[1] > 65535)
                    return fail("origin wants 'auto' or two pixel positions");
                out.originX = values[0];
                out.originY = values[1];
                autoOrigin = false;
            }
        } else if (key == "kinds") {
            // A kinds line with no numbers passes here; the check after the grids still demands
            // one of kinds 0 to 7.
            if (!readInts(in, values)) return fail("kinds wants numbers 0 to 9");
            for (int k : values) {
                if (k < 0 || k > 9) return fail("kind " + std::to_string(k) + " is not 0 to 9");
                out.giftEnabled[k] = 1;
            }
        } else if (key == "chances") {
            if (!readInts(in, values) || values.size() < 2 || values.size() > 5)
                return fail("chances wants two to five numbers");
            // Only the chances given are set; the remaining entries keep their defaults.
            for (size_t k = 0; k < values.size(); ++k) {
                if (values[k] < 0 || values[k] > 255) return fail("a chance is one byte, 0 to 255");
                out.bonusChance[k] = static_cast<uint8_t>(values[k]);
            }
        } else if (key == "time") {
            if (!readInts(in, values) || values.size() != 1 || values[0] < 0 || values[0] > 65535)
                return fail("time wants seconds, 0 to 65535");
            out.timeLimit = values[0];
        } else {
            return fail("unknown key '" + key + "'");
        }
    }

    // Errors about the board's shape point at the cells grid's first row.
    lineNo = gridLines[0];
    if (!seen[0] || grids[0].empty()) return fail("a design needs a cells grid");
    // Width comes from the first row; the loop below makes every row of every grid match it.
    const int w = static_cast<int>(grids[0][0].size()), h = static_cast<int>(grids[0].size());
    // Width and height are each written as one byte by encodeLevel, hence the 255 limit.
    if (w > 255 || h > 255 || w * h > kMaxCells)
        return fail("the board holds at most " + std::to_string(kMaxCells) + " cells");
    for (int g = 0; g < 3; ++g) {
        if (!seen[g]) continue;
        lineNo = gridLines[g];
        if (static_cast<int>(grids[g].size()) != h)
            return fail("every grid needs as many rows as the cells grid");
        for (int r = 0; r < h; ++r)
            if (static_cast<int>(grids[g][r].size()) != w) {
                lineNo = gridLines[g] + r;
                return fail("every row needs " + std::to_string(w) + " characters");
            }
    }
    out.width = w;
    out.height = h;
    out.cells.assign(static_cast<size_t>(w * h), DesignCell{});
    for (int i = 0; i < w * h; ++i) {
        // Row-major: with w = 5, i = 7 is row 1, column 2.
        const int r = i / w, q = i % w;
        DesignCell& c = out.cells[i];
        lineNo = gridLines[0] + r;
        if (!cellFromChar(grids[0][r][q], c))
            return fail(std::string("unknown cell '") + grids[0][r][q] + "'");
        int teleportKind = -1;
        if (seen[1]) {
            lineNo = gridLines[1] + r;
            const char gc = grids[1][r][q];
            if (!giftFromChar(gc, c.code, teleportKind))
                return fail(std::string("unknown gift '") + gc + "'");
            // A gift or lock may only sit on an active cell.
            if (!c.active && gc != '.') return fail("a gift on an inactive cell");
        }
        if (seen[2]) {
            lineNo = gridLines[2] + r;
            const char lc = grids[2][r][q];
            if (lc != '.' && (lc < '1' || lc > '9')) return fail(std::string("unknown lock '") + lc + "'");
            if (!c.active && lc != '.') return fail("a lock on an inactive cell");
            // A teleport's lock slot holds its kind, so it cannot also carry a lock.
            if (teleportKind >= 0 && lc != '.') return fail("a teleport gift cannot be locked");
            if (lc != '.') c.lock = static_cast<uint8_t>(lc - '0');
        }
        if (teleportKind >= 0) c.lock = static_cast<uint8_t>(teleportKind);
    }

    lineNo = 0;
    bool anyKind = false;
    // Kinds 8 and 9 may be enabled but do not count here.
    for (int k = 0; k < kOrdinaryKinds; ++k) anyKind = anyKind || out.giftEnabled[k];
    if (!anyKind) return fail("kinds must enable at least one of 0 to 7");
    // The automatic origin needs the board size, so it is set only once the grids are read.
    if (autoOrigin) {
        out.originX = autoOriginX(w);
        out.originY = autoOriginY(h);
    }
    return true;
}

// Writes text parseLevelText reads back; a mode missing from MODES gets no mode line, and the
// gifts and locks grids appear only when some active cell needs them.
std::string formatLevelText(const LevelDesign& d) {
    std::ostringstream s;
    for (const ModeName& m : MODES)
        if (m.mode == d.mode) s << "mode " << m.name << "\n";
    // An explicit origin equal to the centred one is written as "origin auto".
    if (d.originX == autoOriginX(d.width) && d.originY == autoOriginY(d.height))
        s << "origin auto\n";
    else
        s << "origin " << d.originX << " " << d.originY << "\n";
    s << "kinds";
    for (int k = 0; k < 10; ++k)
        if (d.giftEnabled[k]) s << " " << k;
    s << "\nchances";
    for (uint8_t c : d.bonusChance) s << " " << static_cast<int>(c);
    s << "\ntime " << d.timeLimit << "\n";
    bool anyGift = false, anyLock = false;
    for (const DesignCell& c : d.cells) {
        anyGift = anyGift || (c.active && giftChar(c) != '.');
        // A teleport's lock holds its kind, so it never counts as a lock.
        anyLock = anyLock || (c.active && c.code != GIFT_CODE_TELEPORT && c.lock);
    }
    auto grid = [&](const char* name, auto charOf) {
        s << "\n" << name << "\n";
        for (int r = 0; r < d.height; ++r) {
            for (int q = 0; q < d.width; ++q) s << charOf(d.cells[r * d.width + q]);
            s << "\n";
        }
    };
    grid("cells",
         [](const DesignCell& c) { return c.active ? CELL_CHARS[c.layer <= 4 ? c.layer : 0] : '.'; });
    if (anyGift) grid("gifts", [](const DesignCell& c) { return c.active ? giftChar(c) : '.'; });
    if (anyLock)
        grid("locks", [](const DesignCell& c) {
            return c.active && c.code != GIFT_CODE_TELEPORT && c.lock
                       ? static_cast<char>('0' + (c.lock > 9 ? 9 : c.lock))
                       : '.';
        });
    return s.str();
}

// Layout: "GEM", origin X and Y as 16-bit values, width, height and mode bytes, "GIFTS" and 10
// enable bytes, "BONUSES" and 5 chance bytes, a 16-bit time, 8 zero bytes, "BODY", then 4 bytes
// per cell; each text carries its NUL.
std::vector<uint8_t> encodeLevel(const LevelDesign& d) {
    std::vector<uint8_t> out;
    // The header is 4+2+2+3+6+10+8+5+2+8+5 = 55 bytes.
    out.reserve(55 + 4 * d.cells.size());
    putText(out, "GEM");
    putU16(out, d.originX);
    putU16(out, d.originY);
    out.push_back(static_cast<uint8_t>(d.width));
    out.push_back(static_cast<uint8_t>(d.height));
    out.push_back(static_cast<uint8_t>(d.mode));
    putText(out, "GIFTS");
    out.insert(out.end(), d.giftEnabled, d.giftEnabled + 10);
    putText(out, "BONUSES");
    out.insert(out.end(), d.bonusChance, d.bonusChance + 5);
    putU16(out, d.timeLimit);
    out.insert(out.end(), 8, 0);
    putText(out, "BODY");
    for (const DesignCell& c : d.cells) {
        if (!c.active) {
            // An inactive cell is written as four zero bytes whatever its other fields hold.
            out.insert(out.end(), 4, 0);
            continue;
        }
        // A cell without a preset gift is stored with the "no gift" code the game writes.
        const uint8_t code = c.code == kGiftCodeNone ? GIFT_CODE_EMPTY : c.code;
        // Cell bytes in order: active, layer, lock, gift code.
        out.insert(out.end(), {c.active, c.layer, c.lock, code});
    }
    return out;
}

// Rebuilds a design from a loaded board, inverting the gift and lock conventions of the text form.
LevelDesign designFromBoard(const Board& b) {
    LevelDesign d;
    d.width = b.width;
    d.height = b.height;
    d.originX = b.originX;
    d.originY = b.originY;
    d.mode = b.mode;
    for (int k = 0; k < 10; ++k) d.giftEnabled[k] = static_cast<uint8_t>(b.giftEnabled[k]);
    for (int k = 0; k < 5; ++k) d.bonusChance[k] = static_cast<uint8_t>(b.bonusChance[k]);
    // Milliseconds to whole seconds, truncating: 90500 becomes 90.
    d.timeLimit = b.timeTotal / 1000;
    d.cells.resize(static_cast<size_t>(b.cellCount));
    for (int i = 0; i < b.cellCount; ++i) {
        const Cell& c = b.cells[i];
        DesignCell& o = d.cells[i];
        if (!c.active) continue;
        o.active = static_cast<uint8_t>(c.active);
        o.layer = static_cast<uint8_t>(c.layer);
        const Gift* g = c.gift;
        if (!g) {
            // A cell without a gift keeps the lock read from its file.
            o.lock = static_cast<uint8_t>(c.fileLock);
            o.code = kGiftCodeNone;
        } else if (g->special == SPECIAL_RADUGA) {
            o.code = GIFT_CODE_RADUGA;
        } else if (g->special == SPECIAL_TELEPORT) {
            // As in the text form, a teleport's kind goes in the lock slot.
            o.lock = static_cast<uint8_t>(g->kind);
            o.code = GIFT_CODE_TELEPORT;
        } else {
            // The gift's own lock wins; when it is zero the cell's file lock is used.
            o.lock = static_cast<uint8_t>(g->lock ? g->lock : c.fileLock);
            o.code = static_cast<uint8_t>(g->kind + 1);
        }
    }
    return d;
}
