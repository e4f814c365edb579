// Text designs to level files.
#include "board/leveltext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// The play area the boards are centred on: 8 columns by 9 rows of cells fit in it.
constexpr int kAreaX = 250, AREA_Y = 70, AREA_W = 384, AREA_H = 460;

struct ModeName {
    const char* name;
    int mode;
};
const ModeName MODES[] = {
    {"quest", MODE_QUEST}, {"puzzle", MODE_PUZZLE}, {"action", MODE_ACTION}, {"cube", MODE_CUBE}};

// The position of each character in this string is the layer value: 'o' 0, '1' 1, '2' 2, '$' 3,
// '*' 4.
const char CELL_CHARS[] = "o12$*"; // index = layer value

// A word of a line and the column it starts at.
struct Token {
    std::string text;
    int column = 0;
};

// Words are split only on spaces and tabs. Columns count from 1 and a tab counts as one column, so
// in "  kinds 0" the word "kinds" is at column 3.
std::vector<Token> tokens(const std::string& line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) break;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        out.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return out;
}

// A whole number from lo to hi, written in decimal digits (a sign only on negative numbers).
bool numberIn(const std::string& word, int lo, int hi, int& value) {
    // A lone "-" keeps digitsAt at 0 and then fails as a non-digit. "+5" is rejected, while "007"
    // is read as 7. The six-digit cap keeps v far from overflowing a long.
    size_t digitsAt = word.size() > 1 && word[0] == '-' ? 1 : 0;
    if (digitsAt == word.size() || word.size() - digitsAt > 6) return false;
    long v = 0;
    for (size_t i = digitsAt; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        v = v * 10 + (word[i] - '0');
    }
    if (digitsAt) v = -v;
    if (v < lo || v > hi) return false;
    value = static_cast<int>(v);
    return true;
}

// Shows a character of the text as the error names it: printable as is, anything else as a code.
std::string shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    // A tab, for example, is shown as 0x09.
    if (u >= 0x20 && u < 0x7f) return std::string("'") + c + "'";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02x", u);
    return code;
}

constexpr size_t kMaxNameLength = 40;
const char* const KEYWORDS = "name mode origin kinds chances time cells gifts locks";

bool cellFromChar(char c, DesignCell& cell) {
    if (c == '.') {
        // '.' resets the whole cell, so any gift code or lock on it is cleared too.
        cell = DesignCell{};
        return true;
    }
    const char* at = std::strchr(CELL_CHARS, c);
    // strchr also finds the string's terminator, so '\0' has to be rejected explicitly.
    if (!at || c == '\0') return false;
    cell.active = 1;
    cell.layer = static_cast<uint8_t>(at - CELL_CHARS);
    return true;
}

// Gift code and, for a teleport gift, its kind.
bool giftFromChar(char c, uint8_t& code, int& teleportKind) {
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
        code = GIFT_CODE_TELEPORT;
        teleportKind = c - 'a';
    } else
        return false;
    return true;
}

// This reverses giftFromChar. Codes with no character, and teleports with a kind of 8 or more, are
// written as '.'.
char giftChar(const DesignCell& c) {
    if (c.code >= 1 && c.code <= 8) return static_cast<char>('0' + c.code - 1);
    if (c.code == kKindBad + 1) return 'B';
    if (c.code == GIFT_CODE_RADUGA) return 'R';
    if (c.code == GIFT_CODE_TELEPORT && c.lock < 8) return static_cast<char>('a' + c.lock);
    return '.';
}

void putU16(std::vector<uint8_t>& out, int v) {
    // Values are clamped to 0 to 65535 and written high byte first: 300 becomes 0x01, 0x2C.
    v = v < 0 ? 0 : v > 65535 ? 65535 : v;
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v & 0xff));
}

void putText(std::vector<uint8_t>& out, const char* text) {
    // The terminator is copied as well, which gives GEM four bytes and keeps the fixed header
    // offsets.
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

} // namespace

// When the board is wider than the area, the result falls left of kAreaX. Integer division drops
// any odd pixel.
int autoOriginX(int width) { return kAreaX + (AREA_W - kCellSize * width) / 2; }
int autoOriginY(int height) { return AREA_Y + (AREA_H - kCellSize * height) / 2; }

std::string LevelTextError::text() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

bool parseLevelText(const std::string& text, LevelDesign& out, std::string& error) {
    LevelTextError placed;
    if (parseLevelText(text, out, placed)) return true;
    error = placed.text();
    return false;
}

namespace {

// One row of a grid as written: its characters and where they stand in the text.
struct GridRow {
    std::string chars;
    int line = 0, column = 0;
};

// end is the line where a short grid is reported as missing rows. It is the blank line that closed
// the grid, or one past the last line.
struct Grid {
    bool seen = false;
    int line = 0; // the keyword's line
    int end = 0;  // the line after the last row
    std::vector<GridRow> rows;
};

// One reader serves one parse. It reads line by line, and grid_ marks whether lines are currently
// rows of an open grid.
class LevelTextReader {
public:
    LevelTextReader(LevelDesign& out, LevelTextError& error) : out_(out), error_(error) {}

    bool read(const std::string& text) {
        out_ = LevelDesign{};
        size_t at = 0;
        // The <= makes a text ending in a newline yield a final empty line, which closes an open
        // grid. An empty text is read as one empty line.
        while (at <= text.size()) {
            size_t next = text.find('\n', at);
            if (next == std::string::npos) next = text.size();
            std::string line = text.substr(at, next - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ++lineNo_;
            if (!readLine(line)) return false;
            at = next + 1;
        }
        // A grid still open at the end of the text ends one line past the last line.
        if (grid_) grid_->end = lineNo_ + 1;
        return finish();
    }

private:
    bool fail(int line, int column, const std::string& message) {
        error_.line = line;
        error_.column = column;
        error_.message = message;
        return false;
    }
    bool failAt(const Token& t, const std::string& expected) {
        return fail(lineNo_, t.column, "expected " + expected + ", found '" + t.text + "'");
    }
    // The column points one past the line's last character.
    bool failAfter(const std::string& line, const std::string& expected) {
        return fail(lineNo_, static_cast<int>(line.size()) + 1,
                    "expected " + expected + ", found the end of the line");
    }

    bool readLine(const std::string& line) {
        const std::vector<Token> words = tokens(line);
        // Inside a grid, every non-blank line is a row, including ones that start with '#' or a
        // keyword.
        if (grid_) {
            if (!words.empty()) {
                // A row is everything from its first to its last character.
                const Token& first = words.front();
                const Token& last = words.back();
                // Leading and trailing blanks are dropped, but inner blanks stay in the row and
                // later fail as cell characters.
                const auto begin = static_cast<size_t>(first.column - 1);
                const size_t end = static_cast<size_t>(last.column - 1) + last.text.size();
                grid_->rows.push_back({line.substr(begin, end - begin), lineNo_, first.column});
                return true;
            }
            grid_->end = lineNo_;
            grid_ = nullptr;
        }
        // Any first word beginning with '#' makes the line a comment, so "#x" counts too.
        if (words.empty() || words[0].text[0] == '#') return true;
        const std::string& key = words[0].text;
        if (key == "name") return readName(line, words);
        if (key == "mode") return readMode(line, words);
        if (key == "origin") return readOrigin(line, words);
        if (key == "kinds") return readKinds(line, words);
        if (key == "chances") return readChances(line, words);
        if (key == "time") return readTime(line, words);
        for (int g = 0; g < 3; ++g)
            if (key == kGridNames[g]) return openGrid(g, words);
        return failAt(words[0], std::string("one of ") + KEYWORDS);
    }

    bool noMore(const std::vector<Token>& words, size_t count, const std::string& expected) {
        return words.size() <= count || failAt(words[count], expected);
    }

    // The name runs from the second word to the end of the last word, keeping inner spaces. A tab
    // inside it fails the printable check. The length is checked after that, and its error points
    // at the first extra character.
    bool readName(const std::string& line, const std::vector<Token>& words) {
        if (words.size() < 2) return failAfter(line, "the level's name");
        const auto begin = static_cast<size_t>(words[1].column - 1);
        const Token& last = words.back();
        const std::string name =
            line.substr(begin, static_cast<size_t>(last.column - 1) + last.text.size() - begin);
        for (size_t i = 0; i < name.size(); ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c >= 0x7f)
                return fail(lineNo_, words[1].column + static_cast<int>(i),
                            "expected a printable character of the name, found " + shown(name[i]));
        }
        if (name.size() > kMaxNameLength)
            return fail(lineNo_, words[1].column + static_cast<int>(kMaxNameLength),
                        "expected a name of at most " + std::to_string(kMaxNameLength) + " characters");
        out_.name = name;
        return true;
    }

    bool readMode(const std::string& line, const std::vector<Token>& words) {
        const std::string expected = "one of quest puzzle action cube";
        if (words.size() < 2) return failAfter(line, expected);
        for (const ModeName& m : MODES)
            if (words[1].text == m.name) {
                out_.mode = m.mode;
                out_.places.mode = lineNo_;
                return noMore(words, 2, "the end of the line");
            }
        return failAt(words[1], expected);
    }

    // A later origin line overrides an earlier one. autoOrigin_ starts true, so a text with no
    // origin line is centred.
    bool readOrigin(const std::string& line, const std::vector<Token>& words) {
        if (words.size() < 2) return failAfter(line, "'auto' or two pixel positions");
        if (words[1].text == "auto") {
            autoOrigin_ = true;
            return noMore(words, 2, "the end of the line");
        }
        int xy[2];
        for (int k = 0; k < 2; ++k) {
            if (words.size() < static_cast<size_t>(k) + 2)
                return failAfter(line, "a pixel position 0 to 65535");
            if (!numberIn(words[k + 1].text, 0, 65535, xy[k]))
                return failAt(words[k + 1], k == 0 ? "'auto' or a pixel position 0 to 65535"
                                                   : "a pixel position 0 to 65535");
        }
        out_.originX = xy[0];
        out_.originY = xy[1];
        autoOrigin_ = false;
        return noMore(words, 3, "the end of the line");
    }

    // Each listed kind is only set to 1. Repeated kinds and repeated kinds lines add up, and
    // kindsLine_ keeps the last such line for the error.
    bool readKinds(const std::string& line, const std::vector<Token>& words) {
        if (words.size() < 2) return failAfter(line, "a kind 0 to 9");
        kindsLine_ = lineNo_;
        for (size_t k = 1; k < words.size(); ++k) {
            int kind = 0;
            if (!numberIn(words[k].text, 0, 9, kind)) return failAt(words[k], "a kind 0 to 9");
            out_.giftEnabled[kind] = 1;
        }
        return true;
    }

    // The count is checked before the number, so a sixth word fails as "at most five" whatever it
    // holds. At least two chances are required, and unwritten slots keep their earlier values. For
    // example, "chances 20 10" sets a teleport chance of 20 and a raduga chance of 10.
    bool readChances(const std::string& line, const std::vector<Token>& words) {
        for (size_t k = 1; k < words.size(); ++k) {
            int chance = 0;
            if (k > 5) return failAt(words[k], "at most five chances");
            if (!numberIn(words[k].text, 0, 255, chance))
                return failAt(words[k], "a chance 0 to 255 (per mille)");
            out_.bonusChance[k - 1] = static_cast<uint8_t>(chance);
        }
        return words.size() >= 3 || failAfter(line, "a chance 0 to 255 (per mille)");
    }

    bool readTime(const std::string& line, const std::vector<Token>& words) {
        if (words.size() < 2) return failAfter(line, "seconds, 0 to 65535");
        if (!numberIn(words[1].text, 0, 65535, out_.timeLimit))
            return failAt(words[1], "seconds, 0 to 65535");
        out_.places.time = lineNo_;
        return noMore(words, 2, "the end of the line");
    }

    // A second grid of the same kind is rejected, and the keyword must stand alone on its line.
    bool openGrid(int g, const std::vector<Token>& words) {
        if (grids_[g].seen)
            return failAt(words[0], "one grid of each kind; this is the second " + words[0].text + " grid");
        if (!noMore(words, 1, "the grid's rows on the lines below")) return false;
        grids_[g].seen = true;
        grids_[g].line = lineNo_;
        grid_ = &grids_[g];
        return true;
    }

    // Sizes, then every character of the grids.
    bool finish() {
        const Grid& cells = grids_[0];
        if (!cells.seen) return fail(lineNo_, 1, "expected a cells grid before the end of the text");
        if (cells.rows.empty()) return fail(cells.line + 1, 1, "expected the rows of the cells grid");
        // The first cells row sets the width, and every row of every grid must match it.
        const int w = static_cast<int>(cells.rows[0].chars.size());
        const int h = static_cast<int>(cells.rows.size());
        for (int g = 0; g < 3; ++g) {
            const Grid& grid = grids_[g];
            if (!grid.seen) continue;
            for (int r = 0; r < static_cast<int>(grid.rows.size()); ++r) {
                const GridRow& row = grid.rows[r];
                const int length = static_cast<int>(row.chars.size());
                if (r >= h)
                    return fail(row.line, row.column,
                                "expected " + std::to_string(h) + " rows as in the cells grid, found row " +
                                    std::to_string(r + 1));
                if (length != w)
                    return fail(row.line, row.column + std::min(length, w),
                                "expected rows of " + std::to_string(w) +
                                    " characters as the first cells row, found " + std::to_string(length));
            }
            if (static_cast<int>(grid.rows.size()) < h)
                return fail(grid.end, 1,
                            "expected " + std::to_string(h) + " rows as in the cells grid, found " +
                                std::to_string(grid.rows.size()));
        }
        // Width and height are checked against 255 first, so both fit the header's single bytes
        // before the product is tested.
        if (w > 255 || h > 255 || w * h > kMaxCells)
            return fail(cells.line, 1,
                        "expected at most " + std::to_string(kMaxCells) + " cells, found " +
                            std::to_string(w) + " x " + std::to_string(h));
        out_.width = w;
        out_.height = h;
        out_.places.cells = cells.line;
        for (const GridRow& row : cells.rows) out_.places.rowColumns.push_back(row.column);
        out_.cells.assign(static_cast<size_t>(w * h), DesignCell{});
        for (int i = 0; i < w * h; ++i)
            if (!readCell(i, i / w, i % w)) return false;

        bool anyKind = false;
        for (int k = 0; k < kOrdinaryKinds; ++k) anyKind = anyKind || out_.giftEnabled[k];
        if (!anyKind)
            return fail(kindsLine_ ? kindsLine_ : 1, 1, "expected 'kinds' to enable at least one of 0 to 7");
        // The origin is computed only here, once the width and height are known.
        if (autoOrigin_) {
            out_.originX = autoOriginX(w);
            out_.originY = autoOriginY(h);
        }
        return true;
    }

    bool failChar(const Grid& grid, int r, int q, const std::string& expected) {
        const GridRow& row = grid.rows[r];
        return fail(row.line, row.column + q, "expected " + expected + ", found " + shown(row.chars[q]));
    }

    // The characters are read in order from the cells, gifts and locks grids. A teleport's letter
    // supplies its lock value, and a lock digit over a gift of '.' is kept as the cell's lock.
    bool readCell(int i, int r, int q) {
        DesignCell& c = out_.cells[i];
        if (!cellFromChar(grids_[0].rows[r].chars[q], c))
            return failChar(grids_[0], r, q, "one of . o 1 2 $ *");
        int teleportKind = -1;
        if (grids_[1].seen) {
            const char gc = grids_[1].rows[r].chars[q];
            if (!giftFromChar(gc, c.code, teleportKind))
                return failChar(grids_[1], r, q, "one of . 0-7 B R a-h");
            if (!c.active && gc != '.') return failChar(grids_[1], r, q, "'.' over an inactive cell");
        }
        if (grids_[2].seen) {
            const char lc = grids_[2].rows[r].chars[q];
            if (lc != '.' && (lc < '1' || lc > '9')) return failChar(grids_[2], r, q, "one of . 1-9");
            if (!c.active && lc != '.') return failChar(grids_[2], r, q, "'.' over an inactive cell");
            if (teleportKind >= 0 && lc != '.')
                return failChar(grids_[2], r, q, "'.' over a teleport gift (it takes no lock)");
            if (lc != '.') c.lock = static_cast<uint8_t>(lc - '0');
        }
        if (teleportKind >= 0) c.lock = static_cast<uint8_t>(teleportKind);
        return true;
    }

    // The index of each name is the grid's index in grids_: 0 cells, 1 gifts, 2 locks.
    static constexpr const char* kGridNames[3] = {"cells", "gifts", "locks"};

    LevelDesign& out_;
    LevelTextError& error_;
    Grid grids_[3];
    Grid* grid_ = nullptr; // the grid whose rows are being read
    int lineNo_ = 0;
    int kindsLine_ = 0;
    bool autoOrigin_ = true;
};

} // namespace

// The design is reset inside read. After a failure, out may hold part of the text.
bool parseLevelText(const std::string& text, LevelDesign& out, LevelTextError& error) {
    error = LevelTextError{};
    return LevelTextReader(out, error).read(text);
}

// Each line is written only as far as parseLevelText reads it back. Inactive cells are '.' in
// every grid, as the reader requires.
std::string formatLevelText(const LevelDesign& d) {
    std::ostringstream s;
    if (!d.name.empty()) s << "name " << d.name << "\n";
    for (const ModeName& m : MODES)
        if (m.mode == d.mode) s << "mode " << m.name << "\n";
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
        // Teleports are left out because their lock byte holds a kind, which the gifts grid
        // already shows.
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

// This writes the same layout as the game's own writer. A plain active cell with no gift and no
// lock becomes 1, 0, 0, 10. A teleport of kind 3 on a single-layer cell becomes 1, 1, 3, 12.
std::vector<uint8_t> encodeLevel(const LevelDesign& d) {
    std::vector<uint8_t> out;
    out.reserve(55 + 4 * d.cells.size());
    putText(out, "GEM");
    putU16(out, d.originX);
    putU16(out, d.originY);
    out.push_back(static_cast<uint8_t>(d.width));
    out.push_back(static_cast<uint8_t>(d.height));
    out.push_back(static_cast<uint8_t>(d.mode));
    putText(out, "GIFTS");
    // The enable bytes are copied as they are, so any nonzero value the design holds is kept.
    out.insert(out.end(), d.giftEnabled, d.giftEnabled + 10);
    putText(out, "BONUSES");
    out.insert(out.end(), d.bonusChance, d.bonusChance + 5);
    putU16(out, d.timeLimit);
    out.insert(out.end(), 8, 0);
    putText(out, "BODY");
    for (const DesignCell& c : d.cells) {
        if (!c.active) {
            out.insert(out.end(), 4, 0);
            continue;
        }
        // A cell without a preset gift is stored with the "no gift" code the game writes.
        const uint8_t code = c.code == kGiftCodeNone ? GIFT_CODE_EMPTY : c.code;
        out.insert(out.end(), {c.active, c.layer, c.lock, code});
    }
    return out;
}

LevelDesign designFromBoard(const Board& b) {
    LevelDesign d;
    d.width = b.width;
    d.height = b.height;
    d.originX = b.originX;
    d.originY = b.originY;
    d.mode = b.mode;
    for (int k = 0; k < 10; ++k) d.giftEnabled[k] = static_cast<uint8_t>(b.giftEnabled[k]);
    for (int k = 0; k < 5; ++k) d.bonusChance[k] = static_cast<uint8_t>(b.bonusChance[k]);
    // The board keeps milliseconds, so 90000 becomes 90 seconds.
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
            // A cell without a gift keeps the lock read from its file, so a lock on an unfilled
            // cell survives a round trip.
            o.lock = static_cast<uint8_t>(c.fileLock);
            o.code = kGiftCodeNone;
        } else if (g->special == SPECIAL_RADUGA) {
            o.code = GIFT_CODE_RADUGA;
        } else if (g->special == SPECIAL_TELEPORT) {
            o.lock = static_cast<uint8_t>(g->kind);
            o.code = GIFT_CODE_TELEPORT;
        } else {
            // A lock of 0 on the gift falls back to the lock from the file. A raduga gift keeps a
            // lock of 0.
            o.lock = static_cast<uint8_t>(g->lock ? g->lock : c.fileLock);
            o.code = static_cast<uint8_t>(g->kind + 1);
        }
    }
    return d;
}
