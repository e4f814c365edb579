// The rules of a whole game played headless: mode starts, saving and restoring, level ends and
// what follows them, bonus lives, tutorial flags, and level files that cannot be played.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "config/ini.h"
#include "game/levelrules.h"
#include "game/profilefiles.h"
#include "save_recorder.h"
#include "session_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills a full-size record so that each byte holds 0x10 plus its index, truncated to eight bits.
// Neighbouring bytes therefore differ, and a byte that is moved or overwritten shows up in a
// comparison. The later tests lean on this: byte 1 reads 0x11 (the stored action level) and byte
// 30 reads 0x2E (the stored highest quest level).
Bytes patternRecord() {
    Bytes bytes(kSavedGameSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x10 + i);
    bytes[45] = 0;
    return bytes;
}

// The quest save must write only the quest block, bytes 16 to 30. It must leave the rest of an
// existing record exactly as it was found.
TEST_F(SessionTest, QuestSaveHandsItsFieldsOverAndKeepsTheOtherModes) {
    const Bytes old = patternRecord();
    writeBytes(profiles() / "anna.sav", std::string(old.begin(), old.end()));
    writeQuestLevel(7);
    RecordingSession game;
    ASSERT_TRUE(game.startQuest(7));
    game.score = 999;
    game.lives = 3;
    game.wandCount = 2;
    game.board.timeLeft = 41500;
    // The clock is at 41500 ms, so the save must store 41 whole seconds. The fraction is dropped,
    // as the table below expects.
    game.saveGame();

    // The session hands its quest fields over (where they go in the record is the record's own
    // test); the highest level stays the stored 0x2E, and the other modes' bytes stay.
    const Bytes saved = record();
    SavedGame stored;
    ASSERT_EQ(readSavedGame(saved.data(), saved.size(), stored), SavedGameRead::Whole);
    const struct {
        const char* field;
        int32_t value, expected;
    } fields[] = {{"level", stored.quest.level, 7},
                  {"score", stored.quest.score, 999},
                  {"wands", stored.quest.wandCount, 2},
                  {"seconds", stored.quest.seconds, 41},
                  {"lives", stored.quest.lives, 3},
                  {"gems", stored.quest.gems, 0},
                  {"points", stored.quest.levelPoints, 0},
                  {"diamonds", stored.quest.diamonds, 0},
                  {"highest", stored.quest.highestLevel, 0x2E}};
    // The highest level stays 0x2E (46) because it is larger than the level 7 being played. A save
    // never lowers it.
    for (const auto& f : fields) EXPECT_EQ(f.value, f.expected) << f.field;
    // Bytes 0 to 15 come before the quest block and must stay byte for byte as the pattern left
    // them.
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 16), Bytes(old.begin(), old.begin() + 16));
    // Bytes 31 to the end come after the quest block; the cube level at offset 31 is among them.
    EXPECT_EQ(Bytes(saved.begin() + 31, saved.end()), Bytes(old.begin() + 31, old.end()));
    EXPECT_TRUE(std::filesystem::exists(profiles() / "annaquest.map"));
    EXPECT_EQ(game.maxQuestLevel, 0x2E) << "the session takes the larger stored highest level";
}

// An action game, continued from the stored level 0x11 at byte 1, must not touch the quest block
// or the highest level. Only byte 1 is checked as its own, and the last byte is left out of the
// comparison.
TEST_F(SessionTest, ActionSaveLeavesTheQuestFieldsAndHighestLevel) {
    const Bytes old = patternRecord();
    writeBytes(profiles() / "anna.sav", std::string(old.begin(), old.end()));
    writeBaseBoards();
    RecordingSession game;
    ASSERT_TRUE(game.startAction()) << "the stored action game (level 0x11) goes on";
    game.saveGame();
    const Bytes saved = record();
    // Compares bytes 16 through the second-to-last one, which covers the quest block and the cube
    // fields.
    EXPECT_EQ(Bytes(saved.begin() + 16, saved.end() - 1), Bytes(old.begin() + 16, old.end() - 1));
    EXPECT_EQ(saved[0], old[0]);
    EXPECT_EQ(saved[1], 0x11);
}

// With no anna.sav at all, the first save builds a whole record. Every mode other than the one
// being played then reads as a new game at level 1.
TEST_F(SessionTest, FirstSaveOfANewPlayerStartsTheOtherModesAtLevelOne) {
    writeBaseBoards();
    RecordingSession game;
    ASSERT_TRUE(game.startCube());
    game.score = 70000;
    game.saveGame();
    // Read back as fields: where they stand in the record is the record's own test.
    const Bytes saved = record();
    SavedGame stored;
    ASSERT_EQ(readSavedGame(saved.data(), saved.size(), stored), SavedGameRead::Whole);
    EXPECT_EQ(stored.puzzle.level, 1);
    EXPECT_EQ(stored.action.level, 1);
    EXPECT_EQ(stored.quest.level, 1);
    EXPECT_EQ(stored.quest.highestLevel, 0) << "no quest level reached yet";
    EXPECT_EQ(stored.cube.level, 1);
    EXPECT_EQ(stored.cube.score, 70000);
    EXPECT_TRUE(std::filesystem::exists(profiles() / "annacube.map"));
}

// Saves a quest game that is in play, optionally damages the stored board, then continues. Only a
// readable board is resumed. In every other case the stored level starts over with its full clock.
TEST_F(SessionTest, RestoreResumesTheStoredBoardOrStartsTheStoredLevelFresh) {
    enum class Stored { Kept, Missing, Broken, Empty };
    const struct {
        const char* name;
        Stored board;
    } cases[] = {{"stored board", Stored::Kept},
                 {"missing board", Stored::Missing},
                 {"broken board", Stored::Broken},
                 {"empty file", Stored::Empty}};
    writeQuestLevel(3, 90);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> savedKinds;
        {
            // Written in its own scope so that this session is gone before the second one restores
            // from disk.
            RecordingSession first;
            ASSERT_TRUE(first.startQuest(3));
            first.stepIntoPlay();
            first.score = 4321;
            first.lives = 2;
            first.wandCount = 4;
            first.levelPoints = 300;
            first.board.timeLeft = 33000;
            first.saveGame();
            // Keeps the board's cell kinds so the resumed board can be compared cell for cell.
            savedKinds = kinds(first.board);
        }
        const auto path = profiles() / "annaquest.map";
        if (c.board == Stored::Missing) std::filesystem::remove(path);
        // The explicit length of 10 keeps the bytes after the embedded NUL. Without it the file
        // would hold only "GEM".
        if (c.board == Stored::Broken) writeBytes(path, std::string("GEM\0broken", 10));
        if (c.board == Stored::Empty) writeBytes(path, "");

        RecordingSession game;
        // A different seed from the one SetUp gives, so a freshly filled board would not match
        // savedKinds by chance.
        gameRandom().state = 99; // a fresh board comes out differently
        ASSERT_TRUE(game.continueQuest());
        EXPECT_EQ(game.level, 3);
        EXPECT_EQ(game.score, 4321);
        EXPECT_EQ(game.lives, 2);
        EXPECT_EQ(game.wandCount, 4);
        if (c.board == Stored::Kept) {
            EXPECT_TRUE(game.resumed);
            EXPECT_EQ(kinds(game.board), savedKinds);
            EXPECT_EQ(game.board.timeLeft, 33000);
            EXPECT_EQ(game.board.timeTotal, 90000);
            EXPECT_EQ(game.levelPoints, 300);
        } else {
            EXPECT_FALSE(game.resumed);
            EXPECT_EQ(game.board.timeLeft, 90000) << "a fresh level has its whole time";
            EXPECT_EQ(game.levelPoints, 0);
            // A fresh fill covers all 6 x 6 = 36 cells. Its top row still holds the 6 layers that
            // writeQuestLevel put there.
            EXPECT_EQ(game.board.giftCount(), 36);
            EXPECT_EQ(game.board.remainingLayers, 6) << "a fresh level is never won at once";
        }
        // A stored board that is damaged or missing is not reported as broken content; the level
        // simply starts fresh.
        EXPECT_TRUE(game.broken.empty());
    }
}

// (What a short record keeps and how the next save mends it: the saved-game file tests.)
TEST_F(SessionTest, ShortRecordStartsTheModesItCutsAsNewGames) {
    // Writes only the first 20 bytes. The record ends inside the quest block (16 to 30), so the
    // quest continues as a new game with level 1, score 0 and 5 lives.
    const Bytes old = patternRecord();
    writeBytes(profiles() / "anna.sav", std::string(old.begin(), old.begin() + 20));
    writeQuestLevel(1);
    RecordingSession game;
    ASSERT_TRUE(game.continueQuest());
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.lives, 5);
}

// Lives start at 5 in each case, and the points are added one call at a time. Take 300000, then
// 199999, then 1: the first call crosses 250000 (6 lives), and the running total reaches 500000
// only on the third call (7 lives). A single add of 600000 passes two thresholds but gives one
// life. Action mode gives none.
TEST_F(SessionTest, BonusLivesAtEachQuarterMillionOnceInQuestOnly) {
    writeQuestLevel(1);
    writeBaseBoards();
    const struct {
        int mode;
        std::vector<int> points;
        int lives, sounds;
    } cases[] = {
        {MODE_QUEST, {249999}, 5, 0},         {MODE_QUEST, {249999, 1}, 6, 1},
        {MODE_QUEST, {250000, 10, 10}, 6, 1}, {MODE_QUEST, {300000, 199999, 1}, 7, 2},
        {MODE_QUEST, {600000}, 6, 1}, // one life per rule pass
        {MODE_ACTION, {600000}, 5, 0},
    };
    for (const auto& c : cases) {
        RecordingSession game;
        ASSERT_TRUE(c.mode == MODE_QUEST ? game.startQuest(1) : game.startAction());
        game.lives = 5;
        // addScore is where the bonus rule runs, so each element of points is one pass of the
        // rule.
        for (int p : c.points) game.addScore(p);
        EXPECT_EQ(game.lives, c.lives) << c.mode << " " << c.points.size();
        EXPECT_EQ(game.bonusLifeSounds, c.sounds);
    }
}

// The flags for tutorial types that are already seen follow from the level. Level 2 marks types 0
// and 2, and level 11 adds type 1. A continued level-1 game comes back with the flags of the row
// for level 2.
TEST_F(SessionTest, TutorialFlagsFollowTheLevelAndAContinuedGame) {
    for (int n : {1, 2, 11}) writeQuestLevel(n);
    const struct {
        int level;
        bool continued;
        bool shown[4]; // types 0 ... 3 already seen
    } cases[] = {
        {1, false, {false, false, false, false}},
        {2, false, {true, false, true, false}},
        {11, false, {true, true, true, false}},
        {1, true, {true, false, true, false}},
    };
    for (const auto& c : cases) {
        RecordingSession game;
        if (c.continued) {
            // Starts, saves and continues at once, so the flags come from the continue path rather
            // than from the fresh start.
            ASSERT_TRUE(game.startQuest(c.level));
            game.saveGame();
            ASSERT_TRUE(game.continueQuest());
        } else {
            ASSERT_TRUE(game.startQuest(c.level));
        }
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(game.tutorialShown[t], c.shown[t]) << "level " << c.level << " type " << t;

        // Offering: once per type, except the hopping swap, which level 1 explains every time.
        game.tutorialsShow = true;
        // The first offer of type 0 shows only when the type is unseen. Showing it marks it as
        // seen, so the second offer is always refused.
        const bool first = game.offerTutorial(300, 200, 0), again = game.offerTutorial(300, 200, 0);
        EXPECT_EQ(first, !c.shown[0]);
        EXPECT_FALSE(again);
        // Type 3 is offered at level 1 on every call and never at any later level. It is called
        // twice to prove it is not marked as seen.
        EXPECT_EQ(game.offerTutorial(1, 1, 3), c.level <= 1);
        EXPECT_EQ(game.offerTutorial(1, 1, 3), c.level <= 1);
    }
}

// Sixty zero bytes enable no gift kind, and "GEM" is shorter than a level header. The puzzle and
// cube files are never written, so they are missing.
TEST_F(SessionTest, RefusedOrMissingLevelFilesAreNeverWon) {
    writeContent("data\\LEVELS\\QUEST\\level1.map", std::string(60, '\0')); // no gift kind enabled
    writeContent("data\\levels\\baseaction.map", "GEM");                    // shorter than a header
    // Each goes back to the main menu, and the player is told which file could not be read.
    const struct {
        const char* name;
        int mode;
        const char* screen;
        const char* file;
    } cases[] = {
        {"refused quest level", MODE_QUEST, "mainmenu", "level1.map"},
        {"missing puzzle level", MODE_PUZZLE, "mainmenu", "puzzle1.map"},
        {"refused action base board", MODE_ACTION, "mainmenu", "baseaction.map"},
        {"missing cube base board", MODE_CUBE, "mainmenu", "basecube.map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSession game;
        bool started = true;
        switch (c.mode) {
        case MODE_QUEST: started = game.startQuest(1); break;
        case MODE_PUZZLE: started = game.startPuzzle(); break;
        case MODE_ACTION: started = game.startAction(); break;
        default: started = game.startCube(); break;
        }
        // A refused or missing file makes the start fail, returns to the main menu and reports
        // exactly one broken path.
        EXPECT_FALSE(started);
        ASSERT_FALSE(game.screens.empty());
        EXPECT_EQ(game.screens.back(), c.screen);
        ASSERT_EQ(game.broken.size(), 1u);
        EXPECT_TRUE(game.broken[0].ends_with(c.file)) << game.broken[0];
        // 500 steps of 20 ms is ten seconds of play, and still no level end may come from a board
        // that never loaded.
        for (int n = 0; n < 500; ++n) game.step(20);
        EXPECT_EQ(game.levelEnd(), LevelEnd::None);
        EXPECT_FALSE(game.levelCompleteFlag);
        game.saveGame();
        // The profiles folder itself must not exist, which proves saveGame wrote nothing at all.
        EXPECT_FALSE(std::filesystem::exists(profiles()))
            << "nothing is saved for a level that never started";
    }
}

// With a single puzzle installed, solving it leaves no next level. The session opens the win
// screen and saves puzzle level 2, one past the last file.
TEST_F(SessionTest, PastTheLastPuzzleOpensThePuzzleWinScreen) {
    writeLevel("data\\LEVELS\\PUZZLE\\puzzle1.map", {"0120", "1201"});
    RecordingSession game;
    ASSERT_TRUE(game.startPuzzle());
    game.solvePuzzle();
    EXPECT_FALSE(game.nextLevel());
    EXPECT_EQ(game.screens.back(), "winpuzzle");
    // Byte 0 of the record is the puzzle level.
    EXPECT_EQ(record()[0], 2) << "the puzzle level was raised and saved";
}

// Every puzzle is solved once the saved puzzle level lies past the last puzzle file; playing
// them again starts from the first, whatever the record says.
TEST_F(SessionTest, PastTheLastPuzzleEveryPuzzleIsSolvedAndTheyStartAgainFromTheFirst) {
    // With three puzzles installed, only a saved level of exactly 4 (count + 1) means every one is
    // solved. A larger value such as 9 is not a level a game saves, so it does not count.
    for (int n = 1; n <= 3; ++n)
        writeLevel(("data\\LEVELS\\PUZZLE\\puzzle" + std::to_string(n) + ".map").c_str(), {"0120", "1201"});
    EXPECT_EQ(puzzleCount(), 3);
    EXPECT_FALSE(everyPuzzleSolved()) << "no saved game";
    const struct {
        int savedLevel;
        bool solved;
    } cases[] = {{1, false}, {3, false}, {4, true}, {9, false}}; // 9: no level a game saves
    for (const auto& c : cases) {
        SavedGame saved;
        saved.puzzle.level = c.savedLevel;
        ASSERT_TRUE(saveSavedGame(profileFilePath("anna", ProfileFile::Progress).c_str(), saved));
        EXPECT_EQ(everyPuzzleSolved(), c.solved) << c.savedLevel;
        RecordingSession game;
        // Whatever the record says, this start always begins at puzzle 1 and opens no screen.
        ASSERT_TRUE(game.startPuzzleFromFirst()) << c.savedLevel;
        EXPECT_EQ(game.level, 1) << c.savedLevel;
        EXPECT_TRUE(game.screens.empty()) << c.savedLevel;
    }
}

// With one kind enabled, every refill forms runs again, so the board can never settle for play.
// The level is flagged as complete at its start, but it still ends only after its intro screen.
TEST_F(SessionTest, ABoardThatCannotBePreparedCountsAsWon) {
    // One kind only: every fill makes runs again.
    writeLevel("data\\LEVELS\\QUEST\\level1.map", std::vector<std::string>(4, "____"),
               {"1111", "0000", "0000", "0000"}, 60, 1);
    RecordingSession game;
    EXPECT_TRUE(game.startQuest(1)) << "the level starts";
    EXPECT_TRUE(game.levelCompleteFlag);
    EXPECT_EQ(game.stepUntilEnd(), LevelEnd::Complete);
    EXPECT_EQ(game.screens.front(), "readyintro (modal)") << "after its intro";
}

// Whatever ends the level, the end waits while effects run. The lives left pick the end: lives
// above zero give the time-up screen, and zero lives give game over.
TEST_F(SessionTest, LevelEndWaitsForEffectsAndOpensItsScreen) {
    writeQuestLevel(1);
    const struct {
        const char* cheat; // what ends the level
        int lives;
        LevelEnd end;
        const char* screen;
    } cases[] = {{"complete", 5, LevelEnd::Complete, "levelcomplete (modal)"},
                 {"fail", 2, LevelEnd::TimeUp, "timeup (modal)"},
                 {"fail", 0, LevelEnd::GameOver, "gameover (modal)"}};
    for (const auto& c : cases) {
        RecordingSession game;
        ASSERT_TRUE(game.startQuest(1));
        game.stepIntoPlay();
        game.lives = c.lives;
        if (std::string(c.cheat) == "complete")
            game.setLevelComplete();
        else
            game.setFailed();
        // 50 busy steps is one second of play. No end may be reported while stepEffects returns
        // true.
        game.effectsBusy = true;
        for (int n = 0; n < 50; ++n) game.step(20);
        EXPECT_EQ(game.levelEnd(), LevelEnd::None) << "effects still fly";
        game.effectsBusy = false;
        game.step(20);
        EXPECT_EQ(game.levelEnd(), c.end);
        EXPECT_EQ(game.screens.back(), c.screen);
        // Once the end is reported, both the pending flags are cleared so that the same end is not
        // handled twice.
        EXPECT_FALSE(game.levelCompleteFlag || game.failed);
    }
}

// Completing level 5 adds the time bonus: a score of 1000 plus 2000 gives 3000. It raises both the
// level and the highest level to 6, saves them, and removes the stored board of the finished
// level.
TEST_F(SessionTest, LevelCompleteRaisesSavesAndDeletesTheStoredBoard) {
    for (int n : {5, 6}) writeQuestLevel(n, 100);
    RecordingSession game;
    ASSERT_TRUE(game.startQuest(5));
    game.stepIntoPlay();
    ASSERT_TRUE(std::filesystem::exists(profiles() / "annaquest.map")) << "saved at the intro";
    game.board.timeLeft = 30000;
    game.score = 1000;
    EXPECT_EQ(game.timeBonus(), 2000);
    EXPECT_TRUE(game.completeLevel()) << "level 6 starts episode 2";
    EXPECT_EQ(game.score, 3000);
    EXPECT_EQ(game.level, 6);
    EXPECT_EQ(game.maxQuestLevel, 6);
    EXPECT_FALSE(std::filesystem::exists(profiles() / "annaquest.map"));
    const Bytes saved = record();
    // Offset 16 is the quest level and offset 30 the highest level, as set by the pattern above.
    EXPECT_EQ(saved[16], 6);
    EXPECT_EQ(saved[30], 6);
}

// The record and the stored board are one save: a crash between two writes would pair a record
// with a board of another moment (or of the level before).
TEST_F(SessionTest, TheRecordAndItsBoardAreOneSave) {
    // SaveRecorder lists each save as its file steps: "+" writes a file and "-" removes one. Every
    // save here covers the record and the board together, as one unit.
    for (int n : {5, 6}) writeQuestLevel(n, 100);
    writeLevel("data\\LEVELS\\PUZZLE\\puzzle1.map", {"0120", "1201"});
    const std::vector<std::string> write = {"+data\\profiles\\anna.sav", "+data\\profiles\\annaquest.map"};
    const std::vector<std::string> remove = {"+data\\profiles\\anna.sav", "-data\\profiles\\annaquest.map"};
    RecordingSession game;
    SaveRecorder recorder;
    ASSERT_TRUE(game.startQuest(5));
    game.stepIntoPlay();
    game.saveGame();
    game.loseLife();
    game.completeLevel();
    // Four saves were recorded. The first two write the record and the board; the last two write
    // the record and remove the board.
    EXPECT_EQ(recorder.saves, (std::vector<std::vector<std::string>>{write, write, remove, remove}));

    // A save the disk refuses leaves the record and the board of the last one.
    ASSERT_TRUE(game.startQuest(5));
    game.stepIntoPlay();
    const Bytes savedRecord = record();
    const std::string savedBoard = readBytes(profiles() / "annaquest.map");
    // The rename step of this save is made to fail with EACCES. The record and the board from the
    // previous save must both survive untouched.
    recorder.failStep = FileSaveStep::Rename;
    recorder.failError = EACCES;
    game.score = 777;
    game.completeLevel();
    EXPECT_EQ(recorder.failures, std::vector<int>{EACCES});
    EXPECT_EQ(record(), savedRecord);
    EXPECT_EQ(readBytes(profiles() / "annaquest.map"), savedBoard);
    recorder.failError = 0;

    // Clears the list so that only the puzzle start's saves are compared next.
    recorder.saves.clear();
    ASSERT_TRUE(game.startPuzzle());
    game.stepIntoPlay();
    EXPECT_EQ(recorder.saves, (std::vector<std::vector<std::string>>{{"+data\\profiles\\anna.sav"}}))
        << "puzzle boards are not kept";
}

// Completing level 40, the last quest level, returns false and enters the score plus the time
// bonus into the high-score table at once. It also saves quest level 41.
TEST_F(SessionTest, TheWonQuestEntersTheTableOnceWhenTheLastLevelIsComplete) {
    writeQuestLevel(40);
    RecordingSession game;
    ASSERT_TRUE(game.startQuest(40));
    game.score = 54321;
    game.board.timeLeft = 0;
    EXPECT_FALSE(game.completeLevel());
    // Drops the cached ini data, so the next read sees what was written to the disk.
    iniRelease();
    EXPECT_EQ(iniGetInt("game.ini", "highscores", "score0"), 54321 + game.timeBonus())
        << "in the table before the result panel is left";
    EXPECT_EQ(record()[16], 41);
    // Leaving the result panel opens the win screen without entering the score a second time.
    EXPECT_FALSE(game.nextLevel());
    EXPECT_EQ(game.screens.back(), "winquest");
    iniRelease();
    EXPECT_EQ(iniGetInt("game.ini", "highscores", "score1"), 0) << "entered once";
}

// Game over writes the score to the table under the player's name. It then resets the quest to 0
// points, 5 lives and 5 wands, and saves that reset record at full size.
TEST_F(SessionTest, GameOverEntersTheScoreAndWritesTheTableAtOnce) {
    writeQuestLevel(1);
    RecordingSession game;
    ASSERT_TRUE(game.startQuest(1));
    game.score = 12345;
    game.lives = 0;
    game.gameOver();
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.lives, 5);
    EXPECT_EQ(game.wandCount, 5);
    iniRelease();
    EXPECT_STREQ(iniGetString("game.ini", "highscores", "name0"), "anna");
    EXPECT_EQ(iniGetInt("game.ini", "highscores", "score0"), 12345);
    const Bytes saved = record();
    ASSERT_EQ(saved.size(), kSavedGameSize);
    EXPECT_EQ(saved[28], 5) << "lives";
    // Bytes 17 to 19 hold the quest score, and all three are now zero.
    EXPECT_EQ(Bytes(saved.begin() + 17, saved.begin() + 20), Bytes(3, 0)) << "score";
}

// Each level is won by clearing the only row of layers (cells 0 to 5) together with
// remainingLayers. Once the board rests the level ends, and playOn moves to the next level until
// level 4, which has no file.
TEST_F(SessionTest, HeadlessPlayGoesFromLevelToLevel) {
    for (int n = 1; n <= 3; ++n) writeQuestLevel(n, 300);
    RecordingSession game;
    ASSERT_TRUE(game.startQuest(1));
    for (int expectedLevel = 1; expectedLevel <= 3; ++expectedLevel) {
        ASSERT_EQ(game.level, expectedLevel);
        game.stepIntoPlay();
        // Clear the layer row by hand: the level is won when the board rests.
        for (int i = 0; i < 6; ++i) game.board.cells[i].layer = 0;
        game.board.remainingLayers = 0;
        ASSERT_EQ(game.stepUntilEnd(), LevelEnd::Complete);
        game.playOn();
    }
    EXPECT_EQ(game.level, 4);
    EXPECT_EQ(game.screens.back(), "mainmenu") << "level 4 has no file";
    EXPECT_GT(game.score, 0) << "time bonuses";
}

// "Welcome back! Carry on?" and Yes on a damaged record: the mode starts as a new game instead of
// failing at every try; the mode's puzzle level is held against the puzzles installed.
TEST_F(SessionTest, AnImpossibleSavedGameStartsTheModeAfresh) {
    writeQuestLevel(1);
    writeBaseBoards();
    for (int n : {1, 2})
        writeLevel(("data\\LEVELS\\PUZZLE\\puzzle" + std::to_string(n) + ".map").c_str(), {"0120", "1201"});
    const struct {
        const char* name;
        // Each case fills the record with 0xFF and sets one mode's level byte. That byte sits at
        // offset 16 for the quest, 0 for the puzzle, 1 for action and 31 for the cube.
        int mode;
        size_t levelOffset;
        uint8_t savedLevel;
        int level;    // the level the mode starts at
        bool started; // false: the level past the last puzzle (every puzzle solved)
        const char* logged;
    } cases[] = {
        {"quest level 255", MODE_QUEST, 16, 255, 1, true, "saved quest level in 1 ... 41 = 255"},
        {"quest level 0", MODE_QUEST, 16, 0, 1, true, "saved quest level in 1 ... 41 = 0"},
        {"puzzle level 255", MODE_PUZZLE, 0, 255, 1, true, "saved puzzle level <= puzzles + 1 = 255"},
        {"puzzle level 4", MODE_PUZZLE, 0, 4, 1, true, "saved puzzle level <= puzzles + 1 = 4"},
        {"every puzzle solved", MODE_PUZZLE, 0, 3, 3, false, nullptr},
        {"action level 0", MODE_ACTION, 1, 0, 1, true, "saved action level >= 1 = 0"},
        {"cube level 0", MODE_CUBE, 31, 0, 1, true, "saved cube level >= 1 = 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(kSavedGameSize, 0xFF);
        bytes[c.levelOffset] = c.savedLevel;
        writeBytes(profiles() / "anna.sav", std::string(bytes.begin(), bytes.end()));
        // Removes and closes the error log, so that reading it back shows only the messages of
        // this case.
        std::filesystem::remove(home / "gerr.log");
        logClose();
        RecordingSession game;
        bool started = false;
        switch (c.mode) {
        case MODE_QUEST: started = game.continueQuest(); break;
        case MODE_PUZZLE: started = game.startPuzzle(); break;
        case MODE_ACTION: started = game.startAction(); break;
        default: started = game.startCube(); break;
        }
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(game.level, c.level);
        if (c.mode == MODE_QUEST) {
            EXPECT_EQ(game.score, 0);
            EXPECT_EQ(game.lives, GameSession::kNewLives);
            EXPECT_EQ(game.wandCount, GameSession::kNewWands);
        }
        // A case with an impossible level must log its range check together with the value it
        // found.
        const std::string log = readBytes(home / "gerr.log");
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("puzzle level"), std::string::npos) << log;
    }
}

// "wuk8" skips four levels and the level complete screen adds the fifth: never past the quest's
// end, which is the won quest with its high-score entry.
TEST_F(SessionTest, ALevelSkipEndsAtTheWonQuest) {
    // The cheat skips four levels, and completing the level adds one more. From 35 that gives 40,
    // and from 36 it gives 41. From 37 the result would be 42, but it stops at 41, the won quest,
    // and so does the start from 40.
    for (int n = 35; n <= 40; ++n) writeQuestLevel(n);
    const struct { int from, after; } cases[] = {{35, 40}, {36, 41}, {37, 41}, {40, 41}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Clears the in-memory table each case, so that a score entered by an earlier won case
        // cannot pass the check below.
        for (HighScore& h : std::span(highScores(), kHighscoreCount)) h = HighScore{};
        RecordingSession game;
        ASSERT_TRUE(game.startQuest(c.from));
        game.stepIntoPlay();
        game.score = 4000;
        applyCheat(kCheatCodes[1], game);
        ASSERT_EQ(std::string(kCheatCodes[1].word), "wuk8");
        ASSERT_EQ(game.stepUntilEnd(), LevelEnd::Complete);
        game.playOn();
        EXPECT_EQ(game.level, c.after);
        EXPECT_EQ(record()[16], c.after);
        const bool won = c.after == kQuestFinishedLevel;
        EXPECT_EQ(game.screens.back() == "winquest", won);
        EXPECT_EQ(highScores()[0].score > 0, won) << "the won quest enters the table";
    }
}

// Restoring a game must not carry the bar of the game played before: a cube game continued after
// an action game left mid-fill keeps its own progress.
TEST_F(SessionTest, ARestoredGameStartsWithNoProgressPending) {
    // The cube game saves a progress of 100. An action game is then left with 500 in
    // pendingProgress before switching to the cube. The restore must zero that pending amount, or
    // stepping would carry the action game's fill into the cube bar.
    writeBaseBoards();
    {
        RecordingSession cube;
        ASSERT_TRUE(cube.startCube());
        cube.stepIntoPlay();
        cube.keeper.progress = 100;
        cube.saveGame();
    }
    RecordingSession game;
    ASSERT_TRUE(game.startAction());
    game.stepIntoPlay();
    game.keeper.pendingProgress = 500;
    ASSERT_TRUE(game.startCube());
    ASSERT_TRUE(game.resumed) << "the stored cube board goes on";
    EXPECT_EQ(game.keeper.pendingProgress, 0.0f);
    // One second of steps. With nothing pending, the cube's progress must still read exactly 100.
    for (int n = 0; n < 50; ++n) game.step(20);
    EXPECT_EQ(game.keeper.progress, 100.0f);
}

// The record keeps the quest's time left in whole seconds and 0 means a whole clock: the last
// fraction of a second comes back as one second, never as the level's full time.
TEST_F(SessionTest, AQuestLeftInItsLastSecondContinuesWithThatSecond) {
    // The record stores whole seconds, and a value of 0 would mean a full clock. So any time left
    // under a second continues as 1000 ms: 1 ms and 999 ms both give 1000. Longer times are
    // truncated, so 41500 ms gives 41000 ms.
    writeQuestLevel(3, 90);
    const struct {
        int32_t leftMs, continuedMs;
    } cases[] = {{1, 1000}, {999, 1000}, {1000, 1000}, {41500, 41000}, {90000, 90000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftMs);
        {
            RecordingSession first;
            ASSERT_TRUE(first.startQuest(3));
            first.stepIntoPlay();
            first.board.timeLeft = c.leftMs;
            first.saveGame();
        }
        RecordingSession game;
        ASSERT_TRUE(game.continueQuest());
        ASSERT_TRUE(game.resumed);
        EXPECT_EQ(game.board.timeLeft, c.continuedMs);
    }
}

} // namespace
