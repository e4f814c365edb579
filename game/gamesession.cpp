// The game's rules from a mode's start to the end of each level, and the player's saved progress.
#include "game/gamesession.h"

#include <algorithm>
#include <string>
#include <utility>

#include "config/fileio.h"
#include "core/gamerandom.h"
#include "core/log.h"
#include "core/playerdata.h"
#include "game/levelrules.h"
#include "game/ownlevel.h"
#include "game/profilefiles.h"
#include "game/replayfile.h"
#include "game/savedgame.h"

namespace {

bool progressMode(int mode) { return mode == MODE_ACTION || mode == MODE_CUBE; }

// A puzzle level a game can have saved: one there is a file for, or the one just past the last
// (every puzzle solved).
bool puzzleLevelPossible(int puzzleLevel) {
    return fileExists(levelFilePath(MODE_PUZZLE, puzzleLevel).c_str()) ||
           (puzzleLevel > 1 && fileExists(levelFilePath(MODE_PUZZLE, puzzleLevel - 1).c_str()));
}

// Whole seconds of the time left, as the record keeps them; 0 there means a whole clock, so a
// last fraction of a second is kept as one.
int32_t savedSecondsLeft(int32_t timeLeftMs) { return timeLeftMs > 0 ? std::max(1, timeLeftMs / 1000) : 0; }

void logFailure(const std::string& expression) { GF_LOG_CHECK(true, 0, expression.c_str()); }

// The end screens a level end opens, by how it ended.
struct EndScreen {
    LevelEnd end;
    const char* screen;
};
constexpr EndScreen kEndScreens[] = {{LevelEnd::Complete, "levelcomplete"},
                                     {LevelEnd::PuzzleSolved, "puzzlesolved"},
                                     {LevelEnd::TimeUp, "timeup"},
                                     {LevelEnd::GameOver, "gameover"}};

const char* endScreen(LevelEnd end) {
    for (const EndScreen& e : kEndScreens)
        if (e.end == end) return e.screen;
    return "";
}

// The tutorial types a continued game has seen, by the level it is past.
struct SeenTutorial {
    int type;
    int pastLevel; // marked seen above this level (or in a continued game, when 1)
};
constexpr SeenTutorial kSeenTutorials[] = {{0, 1}, {2, 1}, {1, 10}};

} // namespace

bool readPlayerRecord(SavedGame& record) {
    record = SavedGame{};
    const std::string path = profileFilePath(currentPlayer().name, ProfileFile::Progress);
    return !path.empty() && loadSavedGame(path.c_str(), record) != SavedGameRead::Missing;
}

int puzzleCount() {
    // Far more than any set of puzzles, so a folder of strays never keeps the scan going.
    constexpr int kMostPuzzles = 999;
    int count = 0;
    while (count < kMostPuzzles && fileExists(levelFilePath(MODE_PUZZLE, count + 1).c_str())) ++count;
    return count;
}

bool everyPuzzleSolved() {
    SavedGame record;
    if (!readPlayerRecord(record) || !record.puzzle.stored) return false;
    // Just past the last one: a level further on is no level a game can have saved.
    const int count = puzzleCount();
    return count > 0 && record.puzzle.level == count + 1;
}

const ModeProgress& modeProgress(const SavedGame& record, int mode) {
    switch (mode) {
    case MODE_PUZZLE: return record.puzzle;
    case MODE_ACTION: return record.action;
    case MODE_CUBE: return record.cube;
    default: return record.quest;
    }
}

ModeProgress& modeProgress(SavedGame& record, int mode) {
    return const_cast<ModeProgress&>(modeProgress(static_cast<const SavedGame&>(record), mode));
}

GameSession::GameSession() { board.setOwner(this); }

// ---------------------------------------------------------------- starting a mode

void GameSession::beginMode(int newMode, const SavedGame& record) {
    ownLevel_.clear();
    ownLevelFile_.clear();
    watchingReplay_ = false;
    mode = newMode;
    board.mode = newMode;
    fadeTime = -kFadeInMs;
    active = false;
    magic = false;
    // A new game does not load on from a level before it.
    levelLoading = false;
    pendingEnd_ = LevelEnd::None;
    // The highest level is the current player's: another player's must not unlock episodes.
    maxQuestLevel = std::max(1, record.quest.highestLevel);
}

void GameSession::resetTutorials(bool continued) {
    for (bool& shown : tutorialShown) shown = false;
    for (const SeenTutorial& seen : kSeenTutorials)
        if (level > seen.pastLevel || (continued && seen.pastLevel == 1)) tutorialShown[seen.type] = true;
}

void GameSession::beginNewQuest(int questLevel) {
    SavedGame record;
    readPlayerRecord(record);
    beginMode(MODE_QUEST, record);
    keeper.bonusLivesGiven = 0;
    lives = kNewLives;
    wandCount = kNewWands;
    score = 0;
    level = questLevel;
}

bool GameSession::startQuest(int questLevel) {
    beginNewQuest(questLevel);
    const bool started = loadCurrentLevel();
    levelPoints = 0;
    gems = 0;
    resetTutorials(false);
    updateHud();
    return started;
}

bool GameSession::continueQuest() {
    SavedGame record;
    // A record cut short before the quest fields holds no quest game.
    if (!readPlayerRecord(record) || !record.quest.stored) return startQuest(1);
    beginMode(MODE_QUEST, record);
    keeper.bonusLivesGiven = 0;
    const bool started = restoreFrom(record);
    resetTutorials(true);
    return started;
}

bool GameSession::startPuzzle() {
    SavedGame record;
    bool continued = readPlayerRecord(record) && record.puzzle.stored;
    if (continued && !puzzleLevelPossible(record.puzzle.level)) {
        GF_LOG_CHECK(true, record.puzzle.level, "saved puzzle level <= puzzles + 1");
        continued = false;
    }
    return beginPuzzles(record, continued ? record.puzzle.level : 1, continued);
}

bool GameSession::startPuzzleFromFirst() {
    SavedGame record;
    const bool played = readPlayerRecord(record) && record.puzzle.stored;
    return beginPuzzles(record, 1, played);
}

bool GameSession::beginPuzzles(const SavedGame& record, int puzzleLevel, bool played) {
    beginMode(MODE_PUZZLE, record);
    level = puzzleLevel;
    const bool started = loadCurrentLevel();
    resetTutorials(played);
    updateHud();
    return started;
}

bool GameSession::startAction() { return startEndless(MODE_ACTION); }
bool GameSession::startCube() { return startEndless(MODE_CUBE); }

bool GameSession::startEndless(int endlessMode) {
    SavedGame record;
    const bool continued = readPlayerRecord(record) && modeProgress(record, endlessMode).stored;
    beginMode(endlessMode, record);
    if (continued) {
        const bool started = restoreFrom(record);
        resetTutorials(true);
        return started;
    }
    score = 0;
    level = 1;
    const bool started = loadCurrentLevel();
    levelPoints = 0;
    gems = 0;
    // A new endless game starts without the fade.
    fadeTime = 0;
    resetTutorials(false);
    updateHud();
    return started;
}

bool GameSession::startRecordedLevel(const ReplayHeader& header) {
    watchingReplay_ = true;
    mode = header.mode;
    level = header.level;
    score = header.score;
    lives = header.lives;
    wandCount = header.wands;
    ownLevel_ = header.levelFile;
    if (!loadLevelBoard()) return false;
    board.giftVelocity = header.giftVelocity;
    board.fallVelocity = header.fallVelocity;
    keeper.bonusLivesGiven = header.bonusLivesGiven;
    gameRandom().state = header.boardState;
    startLevel();
    // What the way into the level set after its deal, as it was on its first step.
    levelPoints = header.levelPoints;
    gems = header.gems;
    board.playTime = 0;
    fadeTime = header.fadeTime;
    board.timeLeft = header.clockLeft;
    board.timeTotal = header.clockTotal;
    board.mouseX = header.pointerX;
    board.mouseY = header.pointerY;
    active = header.playActive;
    magic = false;
    for (int type = 0; type < kTutorialTypes; ++type)
        tutorialShown[type] = (header.tutorialsShown >> type) & 1;
    currentPlayer().tipsEnabled = header.tipsOn ? 1 : 0;
    gameRandom().state = header.playState;
    updateHud();
    return true;
}

ReplayHeader GameSession::recordedStart() const {
    ReplayHeader h;
    h.mode = mode;
    h.level = level;
    h.boardState = dealState_;
    h.playState = gameRandom().state;
    h.giftVelocity = board.giftVelocity;
    h.fallVelocity = board.fallVelocity;
    h.score = score;
    h.levelPoints = levelPoints;
    h.lives = lives;
    h.wands = wandCount;
    h.gems = gems;
    h.bonusLivesGiven = keeper.bonusLivesGiven;
    h.fadeTime = fadeTime;
    h.clockLeft = board.timeLeft;
    h.clockTotal = board.timeTotal;
    h.pointerX = board.mouseX;
    h.pointerY = board.mouseY;
    for (int type = 0; type < kTutorialTypes; ++type)
        if (tutorialShown[type]) h.tutorialsShown = static_cast<uint16_t>(h.tutorialsShown | (1u << type));
    h.tipsOn = currentPlayer().tipsEnabled != 0;
    h.playActive = active;
    h.levelFile = ownLevel_;
    return h;
}

bool GameSession::startQuestBoard(const uint8_t* bytes, size_t size, int questLevel) {
    beginNewQuest(questLevel);
    levelPoints = gems = 0;
    levelReady_ = board.loadLevelBytes(bytes, size);
    board.mode = mode;
    if (!levelReady_) return false;
    resetTutorials(false);
    return startLevel();
}

// ---------------------------------------------------------------- levels

void GameSession::stopLevel() {
    levelReady_ = false;
    levelCompleteFlag = failed = false;
    gameSaved = true;
}

bool GameSession::loadBoardFile(const std::string& path, bool content) {
    const bool found = fileExists(path.c_str());
    if (!found || !board.loadLevel(path.c_str())) {
        // A missing or refused file leaves an empty board, which must never count as won: back
        // to the menu, where the player is told.
        logFailure(std::string(found ? "board.loadLevel(\"" : "fileExists(\"") + path + "\")" +
                   (content ? " (base board)" : ""));
        stopLevel();
        openScreen("mainmenu", false);
        contentBroken(path.c_str());
        return false;
    }
    board.mode = mode;
    levelReady_ = true;
    return true;
}

bool GameSession::startOwnLevel(std::vector<uint8_t> bytes, std::string listedFile) {
    beginNewQuest(1);
    ownLevel_ = std::move(bytes);
    ownLevelFile_ = std::move(listedFile);
    const bool started = loadLevelFresh();
    resetTutorials(false);
    updateHud();
    return started;
}

bool GameSession::loadLevelBoard() {
    if (ownLevel_.empty()) return loadBoardFile(levelFilePath(mode, level), progressMode(mode));
    if (!board.loadLevelBytes(ownLevel_.data(), ownLevel_.size())) {
        stopLevel();
        openScreen("mainmenu", false);
        return false;
    }
    board.mode = mode;
    levelReady_ = true;
    return true;
}

bool GameSession::loadCurrentLevel() {
    if (!loadLevelBoard()) return false;
    keeper.bonusLivesGiven = score / ScoreKeeper::kBonusLifePoints;
    startLevel();
    return true;
}

void GameSession::setUpProgressLevel() {
    target = static_cast<float>(levelTarget(level));
    keeper.progress = 0;
    applyLevelGifts(mode, level, board.giftEnabled, board.bonusChance);
}

bool GameSession::startLevel() {
    dealState_ = gameRandom().state;
    SavedGame record;
    readPlayerRecord(record);
    readTipsFlag(record);
    keeper.setCollectorCapacity(collectorCapacity(level));
    hideCombo();
    prepareForPlay();
    levelCompleteFlag = failed = false;
    board.winSignalled = false;
    introShown = false;
    pendingEnd_ = LevelEnd::None;
    board.mode = mode;
    if (progressMode(mode)) setUpProgressLevel();
    const bool prepared = board.prepareLevelStart();
    if (!prepared) {
        logFailure(std::string("board.prepareLevelStart() in ") + board.levelPath);
        fillBarsForWin();
        setLevelComplete();
    }
    updateHud();
    keeper.pendingProgress = 0;
    rebuildStatic(true);
    levelLoading = true;
    resumed = false;
    levelStarted();
    return prepared;
}

bool GameSession::loadLevelFresh() {
    if (!loadLevelBoard()) return false;
    startLevel();
    levelPoints = 0;
    gems = 0;
    board.playTime = 0;
    fadeTime = -kFadeInMs;
    active = false;
    return true;
}

bool GameSession::restartLevel() {
    introShown = false;
    return loadLevelFresh();
}

bool GameSession::nextLevel() {
    if (playingOwnLevel()) {
        stopLevel();
        openScreen("mainmenu", false);
        return false;
    }
    if (mode == MODE_QUEST && level >= kQuestFinishedLevel) {
        openScreen("winquest", false);
        // The finished quest has no board to continue.
        saveGame(StoredBoard::Remove);
        return false;
    }
    levelLoading = true;
    if (progressMode(mode)) keeper.pendingProgress = 0;
    if (mode == MODE_PUZZLE && !fileExists(levelFilePath(mode, level).c_str())) {
        stopLevel();
        openScreen(mode == MODE_PUZZLE ? "winpuzzle" : "mainmenu", false);
        return false;
    }
    return loadLevelFresh();
}

// ---------------------------------------------------------------- the step

bool GameSession::boardRunning() const {
    return levelReady_ && introShown && fadeTime > 0 && !levelCompleteFlag && !failed &&
           pendingEnd_ == LevelEnd::None;
}

void GameSession::stepBars() {
    if (progressMode(mode)) {
        keeper.advanceProgress(target);
        updateBars();
    } else if (mode == MODE_QUEST && fadeTime > 0) {
        updateBars();
    }
}

void GameSession::step(int dt) {
    // Nothing runs between a level's end and the next start.
    if (!levelReady_ || pendingEnd_ != LevelEnd::None) return;
    if (fadeTime >= 0 && !active) {
        rebuildStatic(false);
        active = true;
    }
    stepBars();
    if (!introShown && fadeTime > 0) {
        saveGame();
        updateBars();
        rebuildStatic(true);
        introShown = true;
        openScreen("readyintro", true);
        playSound(SND_START, 10, 10, 10, 10);
        return;
    }
    if (!levelCompleteFlag && !failed) {
        if (fadeTime > 0) {
            board.update(dt);
            if (board.staticDirty) rebuildStatic(false);
        }
        stepEffects(dt);
        gameSaved = false;
        fadeTime += dt;
        return;
    }
    // A level won during the fade-in ends after it; effects and the caption play out first.
    if ((fadeTime <= 0 && !failed) || stepEffects(dt)) {
        gameSaved = false;
        fadeTime += dt;
        return;
    }
    endLevel();
}

void GameSession::endLevel() {
    LevelEnd end;
    if (levelCompleteFlag) {
        end = mode == MODE_PUZZLE ? LevelEnd::PuzzleSolved : LevelEnd::Complete;
        if (end == LevelEnd::Complete) rebuildStatic(true);
    } else {
        stopMusic();
        gameSaved = true;
        rebuildStatic(true);
        end = lives > 0 ? LevelEnd::TimeUp : LevelEnd::GameOver;
    }
    levelCompleteFlag = failed = false;
    board.winSignalled = false;
    pendingEnd_ = end;
    levelEnded(end);
    openScreen(endScreen(end), true);
    if (end == LevelEnd::TimeUp || end == LevelEnd::GameOver) timeUp();
}

void GameSession::playOn() {
    const LevelEnd end = pendingEnd_;
    pendingEnd_ = LevelEnd::None;
    switch (end) {
    case LevelEnd::Complete:
        addScore(0);
        // The quest map's "continue" starts the new episode's first level.
        if (completeLevel())
            continueQuest();
        else
            nextLevel();
        break;
    case LevelEnd::PuzzleSolved:
        solvePuzzle();
        nextLevel();
        break;
    case LevelEnd::TimeUp:
        loseLife();
        restartLevel();
        break;
    case LevelEnd::GameOver:
        gameOver();
        restartLevel();
        break;
    case LevelEnd::None: break;
    }
}

// ---------------------------------------------------------------- level ends

bool GameSession::completeLevel() {
    // The bonus-life rule runs before the save: a life the bonus earns must be in the record that
    // the quest map's "continue" reads back.
    keeper.addScore(timeBonus(), mode, *this);
    if (playingOwnLevel() && !watchingReplay_) markOwnLevelWon(currentPlayer().name, ownLevelFile_);
    ++level;
    if (mode == MODE_QUEST) maxQuestLevel = std::max(maxQuestLevel, level);
    saveGame(StoredBoard::Remove);
    // The won quest's score enters the table together with the record that says the quest is
    // won: a game closed on the result panel must not lose it.
    if (mode == MODE_QUEST && level == kQuestFinishedLevel) addHighScore(currentPlayer().name, score);
    return mode == MODE_QUEST && startsNewEpisode(level);
}

void GameSession::solvePuzzle() {
    ++level;
    saveGame();
}

void GameSession::loseLife() {
    --lives;
    saveGame(StoredBoard::Remove);
}

void GameSession::gameOver() {
    loseLife();
    addHighScore(currentPlayer().name, score);
    score = 0;
    // The next bonus life is counted from the new score, not from the lost one.
    keeper.bonusLivesGiven = 0;
    lives = kNewLives;
    wandCount = kNewWands;
    saveGame(StoredBoard::Remove);
    updateHud();
}

// ---------------------------------------------------------------- figures

int32_t GameSession::timeUsed() const {
    return ::timeUsed(mode, board.timeTotal, board.timeLeft, board.playTime);
}
int32_t GameSession::timeBonus() const { return ::timeBonus(mode, board.timeLeft); }
int32_t GameSession::timeLimit() const { return board.timeTotal / 1000; }

float GameSession::barValue() const {
    if (mode == MODE_QUEST)
        return board.timeTotal > 0 ? static_cast<float>(board.timeLeft) / board.timeTotal : 0;
    if (progressMode(mode)) return target > 0 ? keeper.progress / target : 0;
    return 0;
}

void GameSession::updateBars() { showBar(barValue()); }

void GameSession::addScore(int32_t points) {
    keeper.addScore(points, mode, *this);
    rebuildStatic(false);
}

int GameSession::addHighScore(const char* playerName, int32_t points) {
    // A level of the player's own is no game of the quest's, a replay no game at all.
    if (playingOwnLevel() || watchingReplay_) return -1;
    const int place = ::addHighScore(highScores(), playerName, points);
    // Written at once: a crash must not lose the new entry.
    if (place >= 0) {
        saveHighScores();
        highScoreEntered(playerName, points);
    }
    return place;
}

// ---------------------------------------------------------------- board rules

void GameSession::collectGem(int, int, int kind) {
    keeper.addScore(ScoreKeeper::gemPoints(kind), mode, *this);
}

void GameSession::fillBarsForWin() {
    keeper.progress = target;
    updateBars();
}

void GameSession::changeWands(int delta) {
    wandCount += delta;
    updateHud();
}

void GameSession::endMagicMode() {
    magic = false;
    updateHud();
}

bool GameSession::offerTutorial(int x, int y, int type) {
    if (type < 0 || type >= kTutorialTypes) return false;
    if (type == 3 ? level > 1 : tutorialShown[type]) return false;
    if (!showTutorial(x, y, type)) return false;
    tutorialShown[type] = true;
    hideCombo();
    return true;
}

void GameSession::setLevel(int32_t n) {
    level = std::max(1, mode == MODE_QUEST ? std::min(n, kQuestLevelCount) : n);
}

void GameSession::setLives(int32_t n) {
    lives = n;
    updateHud();
}

// ---------------------------------------------------------------- saved games

void GameSession::readTipsFlag(const SavedGame& record) {
    currentPlayer().tipsEnabled = record.tipsOff ? 0 : 1;
}

bool GameSession::saveGame(StoredBoard stored) {
    // The player's own level never touches the saved game: its record and board stay the quest's.
    // Nor does a replay being watched.
    if (playingOwnLevel() || watchingReplay_) {
        gameSaved = true;
        return true;
    }
    const char* player = currentPlayer().name;
    const std::string path = profileFilePath(player, ProfileFile::Progress);
    // No player, or no level to keep (a start that failed leaves an empty board).
    if (path.empty() || !levelReady_) {
        if (stored == StoredBoard::Remove) deleteProfileBoard(player, mode);
        gameSaved = true;
        return true;
    }
    SavedGame record;
    loadSavedGame(path.c_str(), record);
    ModeProgress& m = modeProgress(record, mode);
    m.level = level;
    if (mode != MODE_PUZZLE) {
        m.score = score;
        m.gems = gems;
        m.levelPoints = levelPoints;
        m.diamonds = keeper.collectorFilled;
    }
    switch (mode) {
    case MODE_QUEST:
        m.wandCount = wandCount;
        m.seconds = savedSecondsLeft(board.timeLeft);
        m.lives = lives;
        m.highestLevel = std::max(m.highestLevel, maxQuestLevel);
        maxQuestLevel = m.highestLevel;
        break;
    case MODE_ACTION:
    case MODE_CUBE:
        if (mode == MODE_ACTION) m.wandCount = wandCount;
        m.seconds = board.playTime / 1000;
        m.progress = static_cast<int32_t>(keeper.progress);
        break;
    default: break;
    }
    record.tipsOff = currentPlayer().tipsEnabled == 0;
    const std::vector<uint8_t> recordBytes = writeSavedGame(record);
    const std::string boardPath = profileBoardPath(player, mode);
    std::vector<uint8_t> boardBytes;
    FileChange changes[2];
    changes[0].path = path.c_str();
    changes[0].bytes = recordBytes.data();
    changes[0].size = recordBytes.size();
    changes[1].path = boardPath.c_str();
    if (stored == StoredBoard::Remove) {
        changes[1].remove = true;
    } else if (!boardPath.empty()) {
        board.saveLevelBytes(boardBytes);
        changes[1].bytes = boardBytes.data();
        changes[1].size = boardBytes.size();
    }
    // What could not be made (no memory) is not written over the stored game.
    const bool made = !recordBytes.empty() && (changes[1].remove || boardPath.empty() || !boardBytes.empty());
    const bool saved = made && fileSaveAll(changes, boardPath.empty() ? 1 : 2) == 0;
    gameSaved = true;
    return saved;
}

bool GameSession::restoreGame() {
    SavedGame record;
    if (!readPlayerRecord(record) || !modeProgress(record, mode).stored) return false;
    return restoreFrom(record);
}

bool GameSession::restoreFrom(const SavedGame& record) {
    pendingEnd_ = LevelEnd::None;
    // The bar of the game played before (another mode, or the level left) fills no more.
    keeper.pendingProgress = 0;
    readTipsFlag(record);
    introShown = levelLoading = false;
    levelCompleteFlag = failed = false;
    const ModeProgress& m = modeProgress(record, mode);
    level = m.level;
    if (mode == MODE_PUZZLE) {
        const bool started = loadCurrentLevel();
        updateHud();
        return started;
    }
    score = m.score;
    gems = m.gems;
    levelPoints = m.levelPoints;
    if (mode == MODE_QUEST) {
        wandCount = m.wandCount;
        lives = m.lives;
        maxQuestLevel = std::max(maxQuestLevel, m.highestLevel);
    } else {
        setUpProgressLevel();
        if (mode == MODE_ACTION) wandCount = m.wandCount;
        keeper.progress = static_cast<float>(m.progress);
    }
    keeper.setCollectorCapacity(collectorCapacity(level));
    keeper.setCollectorFilled(m.diamonds);

    const std::string boardPath = profileBoardPath(currentPlayer().name, mode);
    const bool stored = fileExists(boardPath.c_str());
    if (!stored || !board.loadLevel(boardPath.c_str())) {
        // A missing or broken stored board: the stored level starts fresh, with the stored score,
        // lives and wands.
        if (stored) logFailure("board.loadLevel(\"" + boardPath + "\")");
        levelPoints = gems = 0;
        board.playTime = 0;
        return loadCurrentLevel();
    }
    board.mode = mode;
    levelReady_ = true;
    if (mode == MODE_QUEST) {
        board.applyLocks();
        if (m.seconds != 0) board.timeLeft = m.seconds * 1000;
    } else {
        applyLevelGifts(mode, level, board.giftEnabled, board.bonusChance);
        board.playTime = m.seconds * 1000;
    }
    updateHud();
    updateBars();
    rebuildStatic(true);
    keeper.bonusLivesGiven = score / ScoreKeeper::kBonusLifePoints;
    hideCombo();
    resumed = true;
    return true;
}
