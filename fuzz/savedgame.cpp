// Saved games from arbitrary bytes: the progress record read, written and read back, then the
// record (with a stored board of its mode when the input carries one) taken up by a game session
// without a screen as the menus start a mode, and played on: the computer player's moves, level
// ends and what follows them (lives, the next level, game over), every save in between.
//
// Input: byte 0 picks the mode (bits 0-1), whether a stored board follows the record (bit 2) and
// whether there is no record file at all (bit 3); byte 1 the record's length (0 ... 46, larger
// values mean all of it); then the record; the rest is the stored board's file.
#include "game/savedgame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/autoplay.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "core/gamerandom.h"
#include "core/playerdata.h"
#include "game/gamesession.h"
#include "game/levelrules.h"
#include "game/profilefiles.h"
#include "scratch_roots.h"

namespace {

constexpr int kModes[4] = {MODE_QUEST, MODE_PUZZLE, MODE_ACTION, MODE_CUBE};
constexpr int kPuzzleLevels = 30;
constexpr char kPlayer[] = "anna";
// Ten seconds of play: the intro, some moves, and a stored time limit of a few seconds run out.
constexpr int kSteps = 500;
constexpr int kLevelEnds = 3;

std::string scratch;

// Every board file a content tree holds, all alike: a 6 x 6 board of five kinds with one layer
// on the top row and a minute to play (the base boards 8 x 8).
void writeLevelFiles() {
    auto levelBytes = [](int side) {
        Board b;
        b.resize(side, side, 250, 70);
        for (int i = 0; i < b.cellCount; ++i) {
            b.cells[i].active = 1;
            b.cells[i].layer = b.cells[i].fileLayer = i < side ? 1 : 0;
        }
        b.remainingLayers = side;
        for (int k = 0; k < 5; ++k) b.giftEnabled[k] = 1;
        b.timeTotal = b.timeLeft = 60000;
        std::vector<uint8_t> bytes;
        b.saveLevelBytes(bytes);
        return bytes;
    };
    const std::vector<uint8_t> level = levelBytes(6), base = levelBytes(8);
    for (int n = 1; n <= kQuestLevelCount; ++n)
        fileSaveWhole(levelFilePath(MODE_QUEST, n).c_str(), level.data(), level.size());
    for (int n = 1; n <= kPuzzleLevels; ++n)
        fileSaveWhole(levelFilePath(MODE_PUZZLE, n).c_str(), level.data(), level.size());
    for (int mode : {MODE_ACTION, MODE_CUBE})
        fileSaveWhole(levelFilePath(mode, 1).c_str(), base.data(), base.size());
}

bool sameProgress(const ModeProgress& a, const ModeProgress& b) {
    return a.level == b.level && a.score == b.score && a.wandCount == b.wandCount && a.seconds == b.seconds &&
           a.gems == b.gems && a.levelPoints == b.levelPoints && a.progress == b.progress &&
           a.lives == b.lives && a.diamonds == b.diamonds && a.highestLevel == b.highestLevel;
}

// The record read, written and read again gives the same modes back; a whole record writes
// back as its own bytes (the tips switch as 0 or 1).
void checkRecord(const uint8_t* record, size_t length) {
    SavedGame game;
    const SavedGameRead read = readSavedGame(record, length, game);
    if ((read == SavedGameRead::Whole) != (length == kSavedGameSize)) abort();
    const std::vector<uint8_t> written = writeSavedGame(game);
    if (written.size() != kSavedGameSize) abort();
    SavedGame again;
    if (readSavedGame(written.data(), written.size(), again) != SavedGameRead::Whole) abort();
    for (int mode : kModes) {
        const ModeProgress& first = modeProgress(game, mode);
        if (!first.stored && !sameProgress(first, ModeProgress{})) abort();
        if (first.stored && !sameProgress(first, modeProgress(again, mode))) abort();
    }
    if (length == kSavedGameSize) {
        if (!std::equal(written.begin(), written.end() - 1, record)) abort();
        if (written.back() != (record[kSavedGameSize - 1] != 0 ? 1 : 0)) abort();
    }
}

bool startMode(GameSession& session, int mode) {
    switch (mode) {
    case MODE_PUZZLE: return session.startPuzzle();
    case MODE_ACTION: return session.startAction();
    case MODE_CUBE: return session.startCube();
    default: return session.continueQuest();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = fuzzing::useScratchRoots("savedgame");
    writeLevelFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int mode = kModes[data[0] & 3];
    const bool storedBoard = (data[0] & 4) != 0;
    const bool noRecord = (data[0] & 8) != 0;
    const size_t length = std::min<size_t>({data[1], kSavedGameSize, size - 2});
    const uint8_t* record = data + 2;
    checkRecord(record, length);

    // The player's files as the input has them.
    deleteProfileFiles(kPlayer);
    if (!noRecord) fileSaveWhole(profileFilePath(kPlayer, ProfileFile::Progress).c_str(), record, length);
    const std::string boardPath = profileBoardPath(kPlayer, mode);
    if (storedBoard && !boardPath.empty())
        fileSaveWhole(boardPath.c_str(), record + length, size - 2 - length);
    iniRelease();
    currentPlayer() = CurrentPlayer{};
    currentPlayer().index = 0;
    std::strcpy(currentPlayer().name, kPlayer);
    for (int i = 0; i < kHighscoreCount; ++i) highScores()[i] = HighScore{};
    gameRandom().state = static_cast<uint32_t>(size);

    GameSession session;
    startMode(session, mode);
    AutoPlayer player(session.board, 100);
    int ends = 0;
    for (int step = 0; step < kSteps; ++step) {
        if (session.board.cellCount > kMaxCells) abort();
        if (session.levelEnd() != LevelEnd::None) {
            if (++ends > kLevelEnds) break;
            session.playOn();
            continue;
        }
        if (session.boardRunning()) player.update(20);
        session.step(20);
    }
    session.saveGame();
    return 0;
}
