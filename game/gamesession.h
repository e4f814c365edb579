// The rules of a whole game, without pictures or sounds: starting the four modes and their levels,
// lives, wands, bonus lives, the time and progress bars, the end of a level and what follows it,
// saving and restoring the player's progress. It owns the board and the score keeper and keeps the
// board's rules, the cheat codes' and the effects' game side; what the player must see or hear
// goes out through the presentation hooks at the end, which do nothing here. The game screen
// draws them; the level check, tests and soak runs play a session as it is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/scoring.h"
#include "fx/particles.h"
#include "game/cheats.h"

struct SavedGame;
struct ReplayHeader;
struct ModeProgress;

// How a level ended, once its effects have settled: the pop-up the game opened for it.
enum class LevelEnd : uint8_t { None, Complete, PuzzleSolved, TimeUp, GameOver };

class GameSession : public BoardOwner, public CheatTarget, public EffectsOwner {
public:
    static constexpr int kFadeInMs = 500;
    static constexpr int kTutorialTypes = 9;
    static constexpr int kNewLives = 5;
    static constexpr int kNewWands = 5;

    GameSession();
    ~GameSession() override = default;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // --- Starting a mode. The menus open the game screen first and then call one of these. Each
    // returns whether a level started; when none could (a level file missing or refused), the
    // session has gone back to the main menu (or, past the last puzzle, to "winpuzzle").
    bool startQuest(int questLevel);
    // The saved quest game, or a new one at level 1 when the player has none.
    bool continueQuest();
    // The saved puzzle level, or level 1.
    bool startPuzzle();
    // Every puzzle again: level 1, whatever the saved puzzle level.
    bool startPuzzleFromFirst();
    // The saved game of the mode, or a new one at level 1.
    bool startAction();
    bool startCube();
    // A level as a replay recorded it: the mode's board file of that level, dealt from the
    // recorded generator, with the session's counters and the play settings as they were on the
    // level's first step. False when the board file could not be loaded.
    // The session then plays for watching only: it saves nothing, enters no high score and
    // marks no level won until the next mode starts.
    bool startRecordedLevel(const ReplayHeader& header);
    bool watchingReplay() const { return watchingReplay_; }
    // The fields of a replay's header this session knows at a level's first step.
    ReplayHeader recordedStart() const;
    // A quest level given as the bytes of its file, for the level check, which plays designs
    // before they are files. False when the bytes are refused or the board cannot be prepared.
    bool startQuestBoard(const uint8_t* bytes, size_t size, int questLevel);
    // A level of the player's own, as its level file's bytes: played by the quest's rules from a
    // new game's lives and wands, again after a time up, and kept out of the player's saved game
    // and the high scores; once won, the next level is the main menu. Any mode's start ends it.
    // `listedFile`: its file in the player's "levels" folder, recorded as won for the player
    // once it is; empty for a level from elsewhere.
    bool startOwnLevel(std::vector<uint8_t> bytes, std::string listedFile = {});
    bool playingOwnLevel() const { return !ownLevel_.empty(); }

    // --- Levels.
    // The mode's board file of the current level, then startLevel; false when it could not be
    // loaded (the session has then left for the main menu).
    bool loadCurrentLevel();
    // The level start on a loaded board: counters, the mode's level setup, the board prepared, the
    // HUD. False when the board could not be prepared; the level then counts as won after its
    // intro, as a board without a move after its re-rolls does (never an unplayable or
    // self-playing start).
    bool startLevel();
    // The current level again from its file ("reset", and the "timeup" and "gameover" choices).
    bool restartLevel();
    // After "levelcomplete" or "puzzlesolved" raised the level: the next board, or the end
    // screens after the last quest level or puzzle.
    bool nextLevel();

    // --- One 20 ms step: the fade-in, the intro, the board's step, the bars, and the end of the
    // level once its effects have settled (the game screen calls it from its own update).
    void step(int dt);
    // The level end whose pop-up is open; None while a level runs. Nothing steps until the next
    // level starts.
    LevelEnd levelEnd() const { return pendingEnd_; }
    // For a driver without screens, what the pop-up of the pending level end does and then its
    // first choice: level complete (the bonus, then the next level or, for a new episode, the
    // quest map's "continue"), puzzle solved, time up and game over (both then try again).
    void playOn();
    // The board is loaded and playing (past the fade-in and the intro, no level end pending):
    // what a computer player waits for before it moves.
    bool boardRunning() const;
    bool levelReady() const { return levelReady_; }

    // --- The end of a level: what the pop-ups do when they open (each also saves).
    // "levelcomplete": the time bonus into the score (with the bonus-life rule; the pop-up shows
    // timeBonus() and does not add it again), the level raised (and the highest quest level), the
    // stored board of the mode deleted. True when the new level starts an episode (the quest map
    // is shown instead of the next level).
    bool completeLevel();
    // "puzzlesolved": the level raised.
    void solvePuzzle();
    // "timeup": one life less, the stored quest board deleted.
    void loseLife();
    // "gameover": a life less as at time up, the score into the high-score table, then a new
    // game's score, lives and wands.
    void gameOver();

    // --- Figures for the pop-ups.
    int32_t timeUsed() const;
    int32_t timeBonus() const;
    int32_t timeLimit() const;
    // The "timebar" value: quest the time left, action and cube the progress; puzzle 0.
    float barValue() const;
    // Shows barValue on the time bar.
    void updateBars();
    // Points with the bonus-life rule (quest), then the HUD's score and the static image.
    void addScore(int32_t points) override;
    // Enters the score into the high-score table, which is written at once: the place, or -1.
    int addHighScore(const char* playerName, int32_t points);

    // --- Saved games: the record and the stored board of the current player (nothing without a
    // player), written as one save (a crash leaves both or neither). The board is written, or
    // removed when the level it holds is over. restoreGame reads the mode's part back (the mode
    // set first); false when the record holds nothing for the mode. saveGame is false when the
    // game could not be saved (the disk refused it), true once it is on the disk or there was
    // nothing to keep.
    enum class StoredBoard : uint8_t { Write, Remove };
    bool saveGame(StoredBoard stored = StoredBoard::Write);
    bool restoreGame();

    // --- The game state.
    Board board;
    ScoreKeeper keeper;
    // The keeper's counters, under the names the pop-ups use.
    int32_t& score = keeper.score;
    int32_t& levelPoints = keeper.levelPoints;
    int32_t& gems = keeper.gems;
    int32_t& lives = keeper.lives;

    int32_t mode = MODE_QUEST;
    int32_t level = 1;
    int32_t maxQuestLevel = 1;
    int32_t wandCount = kNewWands;
    // Progress needed to win an action or cube level.
    float target = 900;
    bool levelCompleteFlag = false;
    bool failed = false;
    // The "readyintro" screen was opened for this level.
    bool introShown = false;
    // Negative while the level fades in from black, then the play time of the level.
    int32_t fadeTime = -kFadeInMs;
    bool gameSaved = true;
    // The level was restored from a saved game.
    bool resumed = false;
    // A level was just loaded: the intro refills the time bar and presents the previous quest
    // decoration, then clears it.
    bool levelLoading = false;
    // Play has begun since the level's fade-in ended; input reaches the board only then.
    bool active = false;
    // The "magic" box is checked: the next click on a gift uses a wand.
    bool magic = false;
    bool tutorialShown[kTutorialTypes] = {};

    // --- BoardOwner rules.
    void pushScoreEvent(int value) override { keeper.pushScoreEvent(value); }
    void awardWave(Board& b) override { keeper.awardWave(b, *this); }
    void addChain(int delta) override { keeper.chain += delta; }
    void resetChain() override { keeper.chain = 0; }
    // Scores at once; the game screen lets a bouncing gem score when it settles instead.
    void collectGem(int x, int y, int kind) override;
    bool levelComplete() override { return levelCompleteFlag; }
    void setLevelComplete() override { levelCompleteFlag = true; }
    void setFailed() override { failed = true; }
    bool progressReached() override { return keeper.progress > target; }
    void fillBarsForWin() override;
    bool magicMode() override { return magic; }
    void changeWands(int delta) override;
    void endMagicMode() override;
    bool isActive() override { return active; }
    // Type 3 (a swap that hops back) only on level 1, every time; the others once per game.
    bool offerTutorial(int x, int y, int type) override;
    bool openNoMovesScreen() override { return false; }

    // --- CheatTarget.
    int32_t currentLevel() const override { return level; }
    // A skip never passes the quest's last level: the level complete screen then makes it the
    // won quest (41), with its high-score entry.
    void setLevel(int32_t n) override;
    void setLives(int32_t n) override;
    void setTimeLeft(int32_t ms) override { board.timeLeft = ms; }

    // --- EffectsOwner.
    int gameMode() const override { return mode; }

    // --- Presentation hooks: nothing here.
    // The HUD follows the state: the mode's widgets, the "level", "score", "lifes" and "mw" texts,
    // the "magic" box and the pointer.
    virtual void updateHud() {}
    // The "timebar" value, 0 ... 1.
    virtual void showBar(float /*value*/) {}
    // Opens a screen by name, as a pop-up over the game or in its place.
    virtual void openScreen(const char* /*screenName*/, bool /*modal*/) {}
    // Steps the effects; true while any effect lives or the combo caption still shows (the end
    // of a level waits for them).
    virtual bool stepEffects(int /*dt*/) { return false; }
    // Shows the tutorial text of a type at a point; true when it is on screen (play pauses).
    virtual bool showTutorial(int /*x*/, int /*y*/, int /*type*/) { return false; }
    virtual void hideCombo() {}
    // Every picture and sound of play made ready at a level start, before the first move.
    virtual void prepareForPlay() {}
    // The time ran out (or a level failed by a code): its sound.
    virtual void timeUp() {}
    // A file the game cannot run without (a base board) was refused: say so.
    virtual void contentBroken(const char* /*path*/) {}
    // A level's board was dealt (a new level, a retry, a puzzle's reset) and will play from the
    // next step; the pop-up of its end opened.
    virtual void levelStarted() {}
    virtual void levelEnded(LevelEnd /*end*/) {}
    // The game just made a high-score entry.
    virtual void highScoreEntered(const char* /*name*/, int32_t /*points*/) {}

protected:
    // Clears the tutorial flags for a new game; a game continued from a save, or started past
    // level 1, has seen the first move and a broken layer explained, and past level 10 the
    // running-out time.
    void resetTutorials(bool continued);

private:
    // Every mode start: the mode, the fade-in, the highest quest level of the current player.
    void beginMode(int newMode, const SavedGame& record);
    // Puzzle mode at a level; `played`: the player has puzzled before (no first-move tutorials).
    bool beginPuzzles(const SavedGame& record, int puzzleLevel, bool played);
    // A new quest game's lives, wands and score, at a level.
    void beginNewQuest(int questLevel);
    // Action or cube: the saved game of the mode, or a new one at level 1.
    bool startEndless(int endlessMode);
    // Loads a board file of the mode; on failure it leaves for the main menu (a base board of
    // action or cube that is missing or refused is also reported as broken content).
    bool loadBoardFile(const std::string& path, bool content);
    // The board of the current level: the player's own level, or the mode's file.
    bool loadLevelBoard();
    // The level's file loaded and started with empty counters, fading in.
    bool loadLevelFresh();
    bool restoreFrom(const SavedGame& record);
    void readTipsFlag(const SavedGame& record);
    // Sets up an action or cube level: target, progress, gift kinds.
    void setUpProgressLevel();
    void stepBars();
    void endLevel();
    void stopLevel();

    bool levelReady_ = false;
    LevelEnd pendingEnd_ = LevelEnd::None;
    std::vector<uint8_t> ownLevel_; // the level file of the player's own level being played
    std::string ownLevelFile_;      // its file in the player's "levels" folder, if it is listed there
    // The random generator as the current level's board was dealt.
    uint32_t dealState_ = 0;
    bool watchingReplay_ = false;
};

// The record of the current player ("data\profiles\<name>.sav"); false (defaults) when the
// player has none or there is no player.
bool readPlayerRecord(SavedGame& record);
// The number of puzzles: their files run from 1 without a gap.
int puzzleCount();
// The current player has solved the last puzzle: their saved puzzle level is the one just past
// it. False without a saved puzzle level or without puzzles.
bool everyPuzzleSolved();
// The part of a record that belongs to a mode.
const ModeProgress& modeProgress(const SavedGame& record, int mode);
ModeProgress& modeProgress(SavedGame& record, int mode);
