/*
 * Exercises the fixed-size saved-game record that writeSavedGame builds from a SavedGame and
 * readSavedGame parses back, reporting the record as Whole or Short. Each of the four modes owns a
 * run of big-endian fields: puzzle at 0, action at 1 to 15, quest at 16 to 30, cube at 31 to 44,
 * with the tips flag at 45. The byte tests check offsets, clamping and truncated records. The file
 * tests go through loadSavedGame and saveSavedGame on a scratch player's folder, where failures
 * land in gerr.log.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/savedgame.h"
#include "scratch.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kRecordPath = "data\\profiles\\anna.sav";

// A record whose every byte differs from its neighbours, so a field read from the wrong place
// shows.
Bytes patternRecord() {
    // Byte i holds 0x10 + i, so a multi-byte field reads as consecutive values; for example,
    // action's score at offsets 2 to 4 reads 0x121314.
    Bytes bytes(kSavedGameSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x10 + i);
    // The tips byte reads back as a flag, so it is set to 1 here; otherwise the round trip at the
    // end of EveryFieldReadsWhereItWasWritten would not reproduce the record.
    bytes[45] = 1;
    return bytes;
}

// The order is fixed and leaves out stored, so comparing two results checks the values only.
std::vector<int32_t> fieldsOf(const ModeProgress& m) {
    return {m.level,       m.score,    m.wandCount, m.seconds,  m.gems,
            m.levelPoints, m.progress, m.lives,     m.diamonds, m.highestLevel};
}

// A quest in play and its bytes at offsets 16 to 29: level 7, score 00 03 E7, 2 wands, 41 s, no
// gems or points yet, 3 lives, no diamonds.
ModeProgress questInPlay() {
    ModeProgress quest;
    quest.level = 7;
    quest.score = 999;
    quest.wandCount = 2;
    quest.seconds = 41;
    quest.gems = 0;
    quest.levelPoints = 0;
    quest.lives = 3;
    quest.diamonds = 0;
    return quest;
}
// The highest level at offset 30 is left out, so tests that copy these bytes leave that byte as it
// was.
const Bytes kQuestInPlayBytes = {0x07, 0x00, 0x03, 0xE7, 0x02, 0x00, 0x29, 0, 0, 0, 0, 0, 0x03, 0};

TEST(SavedGameBytes, QuestSaveWritesItsFieldsAtTheirOffsets) {
    SavedGame game;
    game.quest = questInPlay();
    const Bytes bytes = writeSavedGame(game);
    ASSERT_EQ(bytes.size(), kSavedGameSize);
    // The end iterator is exclusive, so this slice is offsets 16 to 29 inclusive.
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 30), kQuestInPlayBytes);
}

TEST(SavedGameBytes, EveryFieldReadsWhereItWasWritten) {
    const Bytes record = patternRecord();
    SavedGame game;
    ASSERT_EQ(readSavedGame(record.data(), record.size(), game), SavedGameRead::Whole);
    // Big-endian values of the pattern bytes at each field's offset.
    EXPECT_EQ(fieldsOf(game.puzzle), (std::vector<int32_t>{0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A zero marks a field this mode has no byte for; for example, action has no lives or highest
    // level, and puzzle stores only its level.
    EXPECT_EQ(fieldsOf(game.action),
              (std::vector<int32_t>{0x11, 0x121314, 0x15, 0x1617, 0x1819, 0x1A1B1C, 0x1D1E, 0, 0x1F, 0}));
    EXPECT_EQ(fieldsOf(game.quest),
              (std::vector<int32_t>{0x20, 0x212223, 0x24, 0x2526, 0x2728, 0x292A2B, 0, 0x2C, 0x2D, 0x2E}));
    EXPECT_EQ(fieldsOf(game.cube),
              (std::vector<int32_t>{0x2F, 0x303132, 0, 0x3334, 0x3536, 0x373839, 0x3A3B, 0, 0x3C, 0}));
    EXPECT_TRUE(game.tipsOff);
    EXPECT_TRUE(game.puzzle.stored && game.action.stored && game.quest.stored && game.cube.stored);
    EXPECT_EQ(writeSavedGame(game), record);
}

// Scores take 3 bytes, gems 2 and levels 1; larger values are written as all ones, and negative
// values as zero.
TEST(SavedGameBytes, ValuesTooLargeForTheirFieldKeepTheLargestValue) {
    const struct {
        int32_t score;  // 24 bits
        int32_t gems;   // 16 bits
        int32_t level;  // 8 bits
        // Order: level (16), score (17 to 19), wands (20), seconds (21 to 22), gems (23 to 24),
        // then the first level-points byte (25).
        Bytes expected; // offsets 16 ... 25 of a quest save
    } cases[] = {
        {16777215, 65535, 255, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0}},
        {16777216, 65536, 256, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0}},
        {INT32_MAX, INT32_MAX, INT32_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0}},
        {70000, 300, 40, {0x28, 0x01, 0x11, 0x70, 0, 0, 0, 0x01, 0x2C, 0}},
        {-5, -5, -5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Worked case: 70000 is 0x011170, 300 is 0x012C and 40 is 0x28, which gives 28 | 01 11 70 | 00
    // | 00 00 | 01 2C | 00.
    for (const auto& c : cases) {
        SavedGame game;
        game.quest.score = c.score;
        game.quest.gems = c.gems;
        game.quest.level = c.level;
        const Bytes bytes = writeSavedGame(game);
        ASSERT_EQ(bytes.size(), kSavedGameSize);
        EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 26), c.expected) << c.score;
        SavedGame back;
        readSavedGame(bytes.data(), bytes.size(), back);
        // The read-back score is the written value clamped to 0 ... 16777215, so the clamping
        // happens on write.
        EXPECT_EQ(back.quest.score, c.score < 0 ? 0 : std::min(c.score, 16777215)) << c.score;
    }
}

// A mode is kept only when all of its bytes lie within the size; a cut anywhere inside a mode
// leaves it fresh and not stored, and even size 0 reads as Short.
TEST(SavedGameBytes, AShortRecordStartsTheModesItCutsFresh) {
    const Bytes record = patternRecord();
    SavedGame whole;
    readSavedGame(record.data(), record.size(), whole);
    const SavedGame fresh;
    const struct {
        size_t size;
        bool puzzle, action, quest, cube;
    } cases[] = {
        {0, false, false, false, false}, {1, true, false, false, false}, {15, true, false, false, false},
        {16, true, true, false, false},  {30, true, true, false, false}, {31, true, true, true, false},
        {44, true, true, true, false},   {45, true, true, true, true},
    };
    for (const auto& c : cases) {
        SavedGame game;
        EXPECT_EQ(readSavedGame(record.data(), c.size, game), SavedGameRead::Short) << c.size;
        const bool kept[4] = {c.puzzle, c.action, c.quest, c.cube};
        // Pointers to members let one loop check the four modes alike.
        ModeProgress SavedGame::*modes[4] = {&SavedGame::puzzle, &SavedGame::action, &SavedGame::quest,
                                             &SavedGame::cube};
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ((game.*modes[m]).stored, kept[m]) << c.size << " mode " << m;
            EXPECT_EQ(fieldsOf(game.*modes[m]), fieldsOf(kept[m] ? whole.*modes[m] : fresh.*modes[m]))
                << c.size << " mode " << m;
        }
        // Byte 45 lies beyond every tested size (at most 45 bytes, offsets 0 to 44), so tips stay
        // at their default.
        EXPECT_FALSE(game.tipsOff) << "the tips byte is the last one";
    }
}

// ScratchHome closes the log around each test, so gerr.log under home holds only this test's
// messages; profiles() is where kRecordPath resolves.
class SavedGameFile : public ScratchHome {};

TEST_F(SavedGameFile, SavingOneModeKeepsTheOthers) {
    const Bytes old = patternRecord();
    writeBytes(profiles() / "anna.sav", std::string(old.begin(), old.end()));
    SavedGame game;
    ASSERT_EQ(loadSavedGame(kRecordPath, game), SavedGameRead::Whole);
    // The quest in play carries no highest level, so the stored one (offset 30) is put back; the
    // record then differs from the old one only at 16 to 29.
    const int32_t highest = game.quest.highestLevel;
    game.quest = questInPlay();
    game.quest.highestLevel = highest;
    ASSERT_TRUE(saveSavedGame(kRecordPath, game));

    const std::string saved = readBytes(profiles() / "anna.sav");
    ASSERT_EQ(saved.size(), kSavedGameSize);
    Bytes expected = old;
    std::copy(kQuestInPlayBytes.begin(), kQuestInPlayBytes.end(), expected.begin() + 16);
    EXPECT_EQ(Bytes(saved.begin(), saved.end()), expected)
        << "only offsets 16 to 29 change; the highest level (30) and the other modes stay";
    // Each entry in the folder must be the record itself, so a save that goes through a temporary
    // file must not leave it behind.
    for (const auto& entry : fs::directory_iterator(profiles()))
        EXPECT_EQ(entry.path().filename(), "anna.sav") << "no temporary file left behind";
}

TEST_F(SavedGameFile, FirstSaveOfANewPlayerStartsFromLevelOne) {
    SavedGame game;
    // A Missing load resets every mode to fresh, so this 9 must not survive.
    game.quest.level = 9; // whatever was in the record before: a missing one resets it
    ASSERT_EQ(loadSavedGame(kRecordPath, game), SavedGameRead::Missing);
    EXPECT_FALSE(game.cube.stored);
    game.cube.level = 4;
    game.cube.score = 0x010203;
    game.cube.progress = 600;
    ASSERT_TRUE(saveSavedGame(kRecordPath, game));

    Bytes expected(kSavedGameSize, 0);
    // Fresh modes sit at level 1; cube's level 4 goes to 31, its score 0x010203 to 32 to 34, and
    // its progress 600 = 0x0258 to 42 and 43.
    expected[0] = expected[1] = expected[16] = 1; // puzzle, action and quest level 1
    expected[31] = 4;
    expected[32] = 0x01, expected[33] = 0x02, expected[34] = 0x03;
    expected[42] = 0x02, expected[43] = 0x58;
    const std::string saved = readBytes(profiles() / "anna.sav");
    EXPECT_EQ(Bytes(saved.begin(), saved.end()), expected);
}

TEST_F(SavedGameFile, AShortRecordIsLoggedAndTheNextSaveMendsIt) {
    const Bytes old = patternRecord();
    // Twenty bytes cover puzzle and action (0 to 15) but cut the quest, so the quest and cube load
    // fresh.
    writeBytes(profiles() / "anna.sav", std::string(old.begin(), old.begin() + 20));
    SavedGame game;
    ASSERT_EQ(loadSavedGame(kRecordPath, game), SavedGameRead::Short);
    const std::string log = readBytes(home / "gerr.log");
    // The log line names the failed check and the actual size.
    EXPECT_NE(log.find("record.size() >= kSavedGameSize = 20"), std::string::npos) << log;

    // Saving writes a full-size record, so the reload is Whole; it keeps the action values from
    // the pattern and level 1 for the modes that were cut.
    ASSERT_TRUE(saveSavedGame(kRecordPath, game));
    SavedGame back;
    ASSERT_EQ(loadSavedGame(kRecordPath, back), SavedGameRead::Whole);
    EXPECT_EQ(fieldsOf(back.action), fieldsOf(game.action));
    EXPECT_EQ(back.action.score, 0x121314);
    EXPECT_EQ(back.quest.level, 1);
    EXPECT_EQ(back.cube.level, 1);
}

TEST_F(SavedGameFile, AnEmptyRecordIsShortAndAFailedSaveWritesNothing) {
    writeBytes(profiles() / "anna.sav", "");
    SavedGame game;
    EXPECT_EQ(loadSavedGame(kRecordPath, game), SavedGameRead::Short);
    EXPECT_EQ(game.puzzle.level, 1);
    EXPECT_FALSE(game.puzzle.stored);

    // An empty path and a directory at the record's path both make the save return false.
    EXPECT_FALSE(saveSavedGame("", game)) << "no player, no file";
    fs::create_directories(profiles() / "bob.sav");
    EXPECT_FALSE(saveSavedGame("data\\profiles\\bob.sav", game)) << "a folder in the way";
}

// A record holding a value no game writes (damaged, or made by hand) would send the player to a
// level that cannot be loaded, again at every continue: that mode reads as no game, logged, and
// the other modes stay.
TEST_F(SavedGameFile, AModeWithAnImpossibleValueReadsAsNoGameAndIsLogged) {
    SavedGame valid;
    valid.puzzle.level = 4;
    valid.action.level = 6;
    valid.action.score = 1200;
    valid.quest.level = 9;
    valid.quest.score = 5000;
    valid.quest.lives = 2;
    valid.quest.wandCount = 3;
    valid.quest.highestLevel = 12;
    valid.cube.level = 3;
    // Each case patches one byte of this valid record; quest levels 1 to 41 and lives 0 to 72 are
    // accepted.
    const Bytes validBytes = writeSavedGame(valid);
    const struct {
        const char* name;
        size_t offset;
        uint8_t value;
        ModeProgress SavedGame::*dropped; // null: every mode kept
        const char* logged;
    } cases[] = {
        {"puzzle level 0", 0, 0, &SavedGame::puzzle, "saved puzzle level >= 1"},
        {"action level 0", 1, 0, &SavedGame::action, "saved action level >= 1"},
        {"quest level 0", 16, 0, &SavedGame::quest, "saved quest level in 1 ... 41 = 0"},
        {"quest level 42", 16, 42, &SavedGame::quest, "saved quest level in 1 ... 41 = 42"},
        {"quest level 255", 16, 255, &SavedGame::quest, "saved quest level in 1 ... 41 = 255"},
        {"the won quest", 16, 41, nullptr, nullptr},
        {"73 lives", 28, 73, &SavedGame::quest, "saved quest lives in 0 ... 72 = 73"},
        {"72 lives", 28, 72, nullptr, nullptr},
        {"no life left", 28, 0, nullptr, nullptr},
        {"255 wands", 20, 255, nullptr, nullptr}, // wand cells can give that many
        {"cube level 0", 31, 0, &SavedGame::cube, "saved cube level >= 1"},
    };
    constexpr ModeProgress SavedGame::*kAll[] = {&SavedGame::puzzle, &SavedGame::action, &SavedGame::quest,
                                                 &SavedGame::cube};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = validBytes;
        bytes[c.offset] = c.value;
        writeBytes(profiles() / "anna.sav", std::string(bytes.begin(), bytes.end()));
        // The old log is removed and closed, so the next load writes a new one; an empty log then
        // proves that nothing was logged.
        fs::remove(home / "gerr.log");
        logClose();
        SavedGame game;
        // An impossible value still gives Whole; only the affected mode is dropped.
        EXPECT_EQ(loadSavedGame(kRecordPath, game), SavedGameRead::Whole);
        SavedGame asWritten;
        readSavedGame(bytes.data(), bytes.size(), asWritten);
        for (ModeProgress SavedGame::*mode : kAll) {
            const bool dropped = mode == c.dropped;
            EXPECT_EQ((game.*mode).stored, !dropped);
            // A dropped mode equals a default ModeProgress (not stored, level 1); the others match
            // a plain parse of the same bytes.
            EXPECT_EQ(fieldsOf(game.*mode), fieldsOf(dropped ? ModeProgress{} : asWritten.*mode));
        }
        const std::string log = readBytes(home / "gerr.log");
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log, "");
    }

    // Every byte 0xFF: no quest game (the endless modes go up to level 255; a puzzle level is held
    // against the installed puzzles when the mode starts).
    writeBytes(profiles() / "anna.sav", std::string(kSavedGameSize, '\xFF'));
    SavedGame game;
    loadSavedGame(kRecordPath, game);
    // Quest level 255 lies outside 1 to 41, so only the quest is dropped here.
    EXPECT_FALSE(game.quest.stored);
    EXPECT_EQ(game.quest.level, 1);
}

} // namespace
