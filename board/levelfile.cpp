// Level files (".map"): a fixed 55-byte header and one 4-byte record per cell.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "config/fileio.h"
#include "config/ini.h"

namespace {

// The header holds the token GEM and its terminator at bytes 0 to 3, the origin's two 16-bit
// values at 4 to 7, and width, height and mode at 8, 9 and 10. The GIFTS token takes 11 to 16 and
// ten enable bytes follow at 17. BONUSES takes 27 to 34, with five chances at 35. The time takes
// 40 and 41, eight zero bytes fill 42 to 49, and BODY ends at 54, so records begin at 55.
constexpr size_t kHeaderSize = 55;
// Fixed offsets of the fields that follow each token.
constexpr long kGiftsAt = 17, BONUSES_AT = 35, TIME_AT = 40, CELLS_AT = 55;

// Cell record gift codes.
enum { CODE_NONE = 0, CODE_EMPTY = 10, CODE_RADUGA = 11, CODE_TELEPORT = 12 };

// Reads a token and lands on the fixed offset after it whatever the bytes held: the layout is
// fixed, the token's text is not checked.
void skipToken(FILE* f, long fieldAt) {
    fileReadString(f);
    std::fseek(f, fieldAt, SEEK_SET);
}

// End of stream reads as 0, so a short stream yields inactive cells and zero settings instead of
// EOF values.
int readByte(FILE* f) {
    const int c = std::fgetc(f);
    return c == EOF ? 0 : c;
}

// Each result is folded into ok with &=, so a failed write does not stop the later writes but
// still makes the return false. The layout matches encodeLevel byte for byte.
bool writeLevel(const Board& b, FILE* f) {
    int ok = fileWriteString("GEM", f);
    ok &= fileWriteU16(b.originX, f);
    ok &= fileWriteU16(b.originY, f);
    ok &= std::fputc(b.width & 0xff, f) != EOF;
    ok &= std::fputc(b.height & 0xff, f) != EOF;
    ok &= std::fputc(b.mode & 0xff, f) != EOF;
    ok &= fileWriteString("GIFTS", f);
    for (int v : b.giftEnabled) ok &= std::fputc(v & 0xff, f) != EOF;
    ok &= fileWriteString("BONUSES", f);
    for (int v : b.bonusChance) ok &= std::fputc(v & 0xff, f) != EOF;
    // The time is stored in whole seconds: 90000 ms becomes 90, and the loader multiplies by 1000
    // again.
    ok &= fileWriteU16(b.timeTotal / 1000, f);
    // Eight padding bytes keep BODY ending at offset 54, so records start at 55.
    for (int k = 0; k < 8; ++k) ok &= std::fputc(0, f) != EOF;
    ok &= fileWriteString("BODY", f);
    for (int i = 0; i < b.cellCount; ++i) {
        const Cell& c = b.cells[i];
        // An inactive cell is stored as four zero bytes.
        uint8_t rec[4] = {0, 0, 0, 0};
        if (c.active) {
            rec[0] = static_cast<uint8_t>(c.active);
            rec[1] = static_cast<uint8_t>(c.layer);
            const Gift* g = c.gift;
            if (!g) {
                // An active cell with no gift gets code 10, not 0, so the stored code tells an
                // empty active cell from an inactive record.
                rec[3] = CODE_EMPTY;
            } else if (g->special == SPECIAL_RADUGA) {
                rec[3] = CODE_RADUGA;
            } else if (g->special == SPECIAL_TELEPORT) {
                // A teleport keeps its kind in the lock byte; the loader reads it back from there
                // and clears the cell's fileLock.
                rec[2] = static_cast<uint8_t>(g->kind);
                rec[3] = CODE_TELEPORT;
            } else {
                rec[2] = static_cast<uint8_t>(g->lock);
                // Ordinary kinds are stored shifted by one, so kind 0 is code 1 and code 0 stays
                // "no gift".
                rec[3] = static_cast<uint8_t>(g->kind + 1);
            }
        }
        ok &= std::fwrite(rec, 1, 4, f) == 4;
    }
    return ok != 0;
}

} // namespace

void Board::loadSettings() {
    // Missing or unusable speeds keep the defaults: a zero speed would never finish a move.
    const double gift = iniGetFloat("data\\common.ini", "properties", "gift_velocity");
    const double fall = iniGetFloat("data\\common.ini", "properties", "fall_velocity");
    if (gift > 0) giftVelocity = static_cast<float>(gift);
    if (fall > 0) fallVelocity = static_cast<float>(fall);
}

// The gifts and the layer total are cleared before any check. If validation fails, the board is
// resized to 0 by 0 and keeps its origin. The screen, undo and selection state below is reset
// whether or not the load succeeded.
bool Board::loadLevelBytes(const uint8_t* data, size_t size) {
    clearGifts();
    remainingLayers = 0;
    bool ok = data && size >= kHeaderSize;
    // Width and height come straight from bytes 8 and 9, so each is at most 255 and w * h cannot
    // overflow an int.
    const int w = ok ? data[8] : 0, h = ok ? data[9] : 0;
    // The buffer must hold every record. An 8 by 9 board has 72 cells and needs at least 55 + 4 *
    // 72 = 343 bytes.
    ok = ok && w * h <= kMaxCells && size >= kHeaderSize + 4 * static_cast<size_t>(w * h);
    FILE* f = ok ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
    ok = ok && f;

    int enabled[10] = {}, chance[5] = {};
    if (ok) {
        skipToken(f, 4);
        const int ox = fileReadU16(f), oy = fileReadU16(f);
        // Width and height were already taken from the buffer, so these reads only move past bytes
        // 8 and 9.
        readByte(f);
        readByte(f);
        readByte(f); // the writer's mode, not used
        skipToken(f, kGiftsAt);
        for (int& v : enabled) v = readByte(f);
        skipToken(f, BONUSES_AT);
        for (int& v : chance) v = readByte(f);
        // No token precedes the time, so a plain seek is used to reach offset 40.
        std::fseek(f, TIME_AT, SEEK_SET);
        const int limit = fileReadU16(f);
        std::fseek(f, 8, SEEK_CUR);
        skipToken(f, CELLS_AT);

        // A level must be able to create a gift and know every layer it names.
        bool anyKind = false;
        // Only the ordinary kinds count here; a level that enables only kinds outside this range
        // is rejected.
        for (int k = 0; k < kOrdinaryKinds; ++k) anyKind = anyKind || enabled[k];
        ok = anyKind;
        // This check reads the layer bytes from the buffer, not the stream, so the stream stays at
        // offset 55. Inactive records are not checked.
        for (int i = 0; ok && i < w * h; ++i)
            ok = !data[CELLS_AT + 4 * i] || data[CELLS_AT + 4 * i + 1] <= LAYER_WAND;

        if (ok) {
            resize(w, h, ox, oy);
            std::memcpy(giftEnabled, enabled, sizeof giftEnabled);
            badGiftsAllowed = giftEnabled[kKindBad];
            std::memcpy(bonusChance, chance, sizeof bonusChance);
            // A stored 0 leaves timeTotal and timeLeft as the previous level left them.
            if (limit != 0) timeTotal = timeLeft = limit * 1000;
            for (int i = 0; i < cellCount; ++i) {
                Cell& c = cells[i];
                c.gift = nullptr;
                c.busy = false;
                c.swapPartner = -1;
                // All four bytes are read before the inactive check, so the stream stays aligned
                // on 4-byte records.
                c.active = readByte(f);
                const int layer = readByte(f), lock = readByte(f), code = readByte(f);
                if (!c.active) continue;
                c.layer = c.fileLayer = layer;
                // remainingLayers is the sum of the layer values, not a count of layered cells.
                remainingLayers += layer;
                c.fileLock = lock;
                Gift* g = nullptr;
                // Codes 0 and 10 fall through every branch and leave the cell without a gift. The
                // random fill at level start handles such cells.
                if (code >= 1 && code <= 9) {
                    g = newGift(code - 1);
                } else if (code == CODE_RADUGA) {
                    g = newGift(kKindRaduga);
                    g->special = SPECIAL_RADUGA;
                } else if (code == CODE_TELEPORT && lock <= kKindBad) {
                    g = newGift(lock);
                    g->special = SPECIAL_TELEPORT;
                    // The lock byte held the teleport's kind, not a lock, so no lock is kept for
                    // the cell.
                    c.fileLock = 0;
                }
                if (g) {
                    putGift(i, g);
                    addGift(g);
                }
            }
        }
    }
    if (f) std::fclose(f);
    if (!ok) resize(0, 0, originX, originY);

    swapOrigin = -1;
    gameScreen->rebuildStatic(true);
    undoStack.clear();
    noMovesScreen = false;
    std::memset(kindCount, 0, sizeof kindCount);
    std::memset(kindCentre, 0, sizeof kindCentre);
    gameScreen->buildBackground();
    selectionShown = false;
    selectedCell = -1;
    return ok;
}

// The result of fileLoadWhole is not checked. An empty read reaches loadLevelBytes with size 0 and
// fails its header check. levelPath is recorded even when the load fails, and snprintf truncates
// paths that are too long for the buffer.
bool Board::loadLevel(const char* path) {
    if (!path || !*path) return false;
    std::vector<uint8_t> bytes;
    fileLoadWhole(path, bytes);
    const bool ok = loadLevelBytes(bytes.data(), bytes.size());
    std::snprintf(levelPath, sizeof levelPath, "%s", path);
    return ok;
}

// The memstream's buffer and size are only final after fclose, which is why the copy comes
// afterwards. If the stream cannot be opened, out is left empty. The result of writeLevel is not
// looked at.
void Board::saveLevelBytes(std::vector<uint8_t>& out) const {
    out.clear();
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    if (!f) return;
    writeLevel(*this, f);
    std::fclose(f);
    out.assign(buffer, buffer + size);
    std::free(buffer);
}

bool Board::saveLevel(const char* path) const {
    if (!path || !*path) return false;
    AtomicFileWriter writer(path);
    // No commit happens when the stream is missing or any write failed. Success requires commit to
    // return 0.
    if (!writer.stream() || !writeLevel(*this, writer.stream())) return false;
    return writer.commit() == 0;
}
