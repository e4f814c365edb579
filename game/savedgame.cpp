#include "game/savedgame.h"

#include <cstdio>
#include <cstdlib>

#include "board/scoring.h"
#include "config/fileio.h"
#include "core/log.h"
#include "game/levelrules.h"

namespace {

struct Field {
    int offset;
    int size;
    ModeProgress SavedGame::*mode;
    int32_t ModeProgress::*value;
};

// The record's layout, in file order. The last byte (the tips switch) follows it.
constexpr Field kLayout[] = {
    {0, 1, &SavedGame::puzzle, &ModeProgress::level},
    {1, 1, &SavedGame::action, &ModeProgress::level},
    {2, 3, &SavedGame::action, &ModeProgress::score},
    {5, 1, &SavedGame::action, &ModeProgress::wandCount},
    {6, 2, &SavedGame::action, &ModeProgress::seconds},
    {8, 2, &SavedGame::action, &ModeProgress::gems},
    {10, 3, &SavedGame::action, &ModeProgress::levelPoints},
    {13, 2, &SavedGame::action, &ModeProgress::progress},
    {15, 1, &SavedGame::action, &ModeProgress::diamonds},
    {16, 1, &SavedGame::quest, &ModeProgress::level},
    {17, 3, &SavedGame::quest, &ModeProgress::score},
    {20, 1, &SavedGame::quest, &ModeProgress::wandCount},
    {21, 2, &SavedGame::quest, &ModeProgress::seconds},
    {23, 2, &SavedGame::quest, &ModeProgress::gems},
    {25, 3, &SavedGame::quest, &ModeProgress::levelPoints},
    {28, 1, &SavedGame::quest, &ModeProgress::lives},
    {29, 1, &SavedGame::quest, &ModeProgress::diamonds},
    {30, 1, &SavedGame::quest, &ModeProgress::highestLevel},
    {31, 1, &SavedGame::cube, &ModeProgress::level},
    {32, 3, &SavedGame::cube, &ModeProgress::score},
    {35, 2, &SavedGame::cube, &ModeProgress::seconds},
    {37, 2, &SavedGame::cube, &ModeProgress::gems},
    {39, 3, &SavedGame::cube, &ModeProgress::levelPoints},
    {42, 2, &SavedGame::cube, &ModeProgress::progress},
    {44, 1, &SavedGame::cube, &ModeProgress::diamonds},
};
constexpr int kTipsOffset = 45;

constexpr bool layoutIsContiguous() {
    int next = 0;
    for (const Field& field : kLayout) {
        if (field.offset != next) return false;
        next += field.size;
    }
    return next == kTipsOffset && kTipsOffset + 1 == static_cast<int>(kSavedGameSize);
}
static_assert(layoutIsContiguous(), "the fields must cover the record without gaps");

constexpr ModeProgress SavedGame::*kModes[] = {&SavedGame::puzzle, &SavedGame::action, &SavedGame::quest,
                                               &SavedGame::cube};

int32_t readByte(FILE* stream) {
    const int c = std::fgetc(stream);
    return c == EOF ? 0 : c;
}
int writeByte(int32_t value, FILE* stream) { return std::fputc(value, stream) != EOF ? 1 : 0; }

// Field readers and writers by size in bytes, most significant byte first.
struct Codec {
    int32_t (*read)(FILE*);
    int (*write)(int32_t, FILE*);
};
constexpr Codec kCodecs[4] = {
    {nullptr, nullptr}, {readByte, writeByte}, {fileReadU16, fileWriteU16}, {fileReadU24, fileWriteU24}};

// The largest value a field holds, instead of its low bits: a score past 16777215 would
// otherwise come back as a small one.
int32_t clampToField(int32_t value, int size) {
    const int32_t largest = (int32_t{1} << (8 * size)) - 1;
    return value < 0 ? 0 : value > largest ? largest : value;
}

bool writeFields(const SavedGame& game, FILE* stream) {
    int ok = 1;
    for (const Field& field : kLayout)
        ok &= kCodecs[field.size].write(clampToField(game.*field.mode.*field.value, field.size), stream);
    ok &= writeByte(game.tipsOff ? 1 : 0, stream);
    return ok != 0;
}

// The offset just past a mode's last field.
size_t modeEnd(ModeProgress SavedGame::*mode) {
    size_t end = 0;
    for (const Field& field : kLayout)
        if (field.mode == mode) end = static_cast<size_t>(field.offset + field.size);
    return end;
}

// The values a game can leave in a field. A record holding any other (a damaged or hand-made
// file) would send the player to a level that cannot be loaded, again at every continue.
struct FieldRange {
    ModeProgress SavedGame::*mode;
    int32_t ModeProgress::*value;
    int32_t least, most;
    const char* check; // the logged line
};
// A quest game has its first five lives and one per 250000 points of the largest score the
// record holds.
constexpr int32_t kMostQuestLives = 5 + 16777215 / ScoreKeeper::kBonusLifePoints;
constexpr FieldRange kRanges[] = {
    {&SavedGame::puzzle, &ModeProgress::level, 1, 255, "saved puzzle level >= 1"},
    {&SavedGame::action, &ModeProgress::level, 1, 255, "saved action level >= 1"},
    {&SavedGame::cube, &ModeProgress::level, 1, 255, "saved cube level >= 1"},
    // Level 41 is the won quest.
    {&SavedGame::quest, &ModeProgress::level, 1, kQuestFinishedLevel, "saved quest level in 1 ... 41"},
    {&SavedGame::quest, &ModeProgress::lives, 0, kMostQuestLives, "saved quest lives in 0 ... 72"},
};
static_assert(kMostQuestLives == 72, "the logged range names the largest number of lives");

// A mode whose fields a game could not have written holds no game: it starts fresh, logged.
void dropImpossibleModes(SavedGame& game) {
    for (const FieldRange& range : kRanges) {
        ModeProgress& mode = game.*range.mode;
        const int32_t value = mode.*range.value;
        if (!mode.stored || (value >= range.least && value <= range.most)) continue;
        GF_LOG_CHECK(true, value, range.check);
        mode = ModeProgress{};
    }
}

} // namespace

SavedGameRead readSavedGame(const uint8_t* bytes, size_t size, SavedGame& game) {
    game = SavedGame{};
    if (!bytes) size = 0;
    if (size > kSavedGameSize) size = kSavedGameSize;
    for (ModeProgress SavedGame::*mode : kModes) (game.*mode).stored = modeEnd(mode) <= size;

    FILE* stream = size > 0 ? fmemopen(const_cast<uint8_t*>(bytes), size, "rb") : nullptr;
    if (stream) {
        for (const Field& field : kLayout) {
            const int32_t value = kCodecs[field.size].read(stream);
            ModeProgress& mode = game.*field.mode;
            if (mode.stored) mode.*field.value = value;
        }
        std::fclose(stream);
    }
    if (size > static_cast<size_t>(kTipsOffset)) game.tipsOff = bytes[kTipsOffset] != 0;
    return size == kSavedGameSize ? SavedGameRead::Whole : SavedGameRead::Short;
}

std::vector<uint8_t> writeSavedGame(const SavedGame& game) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (!stream) return {};
    const bool ok = writeFields(game, stream);
    std::fclose(stream);
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

SavedGameRead loadSavedGame(const char* path, SavedGame& game) {
    std::vector<uint8_t> bytes;
    if (fileLoadWhole(path, bytes) == kFileCannotOpen) {
        game = SavedGame{};
        return SavedGameRead::Missing;
    }
    const SavedGameRead read = readSavedGame(bytes.data(), bytes.size(), game);
    GF_LOG_CHECK(read == SavedGameRead::Short, static_cast<int32_t>(bytes.size()),
                 "record.size() >= kSavedGameSize");
    dropImpossibleModes(game);
    return read;
}

bool saveSavedGame(const char* path, const SavedGame& game) {
    AtomicFileWriter writer(path);
    if (!writer.stream() || !writeFields(game, writer.stream())) return false;
    return writer.commit() == 0;
}
