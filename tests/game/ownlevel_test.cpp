// A level of the player's own: read and checked by the quest's rules, played by a session from
// its own bytes (again after a time up), and never written into the player's saved game or the
// high scores.
#include <filesystem>

#include <gtest/gtest.h>

#include "config/ini.h"
#include "game/ownlevel.h"
#include "session_fixture.h"

namespace {

const char* const kOwnLevel = "name Ice ring\n"
                              "kinds 0 1 2 3 4\n"
                              "time 90\n"
                              "cells\n"
                              "oooooo\n"
                              "o1111o\n"
                              "o1oo1o\n"
                              "o1111o\n"
                              "oooooo\n";

OwnLevel own(const std::string& text) {
    OwnLevel level;
    LevelTextError why;
    EXPECT_TRUE(ownLevelFromText(text, level, why)) << why.text();
    return level;
}

TEST(OwnLevelText, OnlyAPlayableQuestLevelIsAccepted) {
    const OwnLevel level = own(kOwnLevel);
    EXPECT_EQ(level.design.name, "Ice ring");
    EXPECT_EQ(level.bytes, encodeLevel(level.design));
    struct Case {
        std::string text;
        int line;
        std::string reason;
    };
    const Case cases[] = {
        {std::string(kOwnLevel) + "\ncolour 3\n", 11, "expected one of name"},
        {"mode puzzle\nkinds 0 1\ncells\noooo\n\ngifts\n0010\n", 1, "expected mode quest"},
        {"kinds 0 1 2\ntime 60\ncells\nooo\n", 3, "something to clear"},
        {std::string(kOwnLevelMaxBytes + 1, '#'), 1, "at most 64 KiB"},
    };
    for (const Case& c : cases) {
        OwnLevel level;
        LevelTextError why;
        EXPECT_FALSE(ownLevelFromText(c.text, level, why)) << c.text;
        EXPECT_EQ(why.line, c.line) << why.text();
        EXPECT_NE(why.message.find(c.reason), std::string::npos) << why.text();
        EXPECT_TRUE(level.bytes.empty());
    }
    LevelTextError why;
    OwnLevel broken;
    ASSERT_FALSE(ownLevelFromText("kinds 0\ncells\nx\n", broken, why));
    EXPECT_EQ(ownLevelProblem("mine.txt", why),
              "mine.txt: line 3, column 1: expected one of . o 1 2 $ *, found 'x'");
}

class OwnLevelSession : public SessionTest {
protected:
    // Everything the player keeps: the record, the stored quest board and the high scores.
    struct Kept {
        std::string record, board, scores;
        bool operator==(const Kept&) const = default;
    };
    Kept kept() const {
        return {readBytes(profiles() / "anna.sav"), readBytes(profiles() / "annaquest.map"),
                readBytes(home / "game.ini")};
    }
};

TEST_F(OwnLevelSession, PlayingItLeavesTheSavedQuestAndTheHighScoresAsTheyWere) {
    writeQuestLevel(7, 100);
    {
        RecordingSession quest;
        ASSERT_TRUE(quest.startQuest(7));
        quest.stepIntoPlay();
        quest.lives = 3;
        quest.score = 4000;
        ASSERT_TRUE(quest.saveGame());
    }
    const Kept before = kept();
    ASSERT_FALSE(before.record.empty());
    ASSERT_FALSE(before.board.empty());

    RecordingSession game;
    ASSERT_TRUE(game.startOwnLevel(own(kOwnLevel).bytes));
    EXPECT_TRUE(game.playingOwnLevel());
    EXPECT_EQ(game.board.timeTotal, 90000) << "its own time limit";
    EXPECT_EQ(game.board.remainingLayers, 10);
    EXPECT_EQ(game.lives, GameSession::kNewLives);
    game.stepIntoPlay();

    // Time up: a life less, and the level again from its own bytes.
    game.board.cells[7].layer = 0;
    game.setFailed();
    ASSERT_EQ(game.stepUntilEnd(), LevelEnd::TimeUp);
    game.playOn();
    EXPECT_EQ(game.lives, GameSession::kNewLives - 1);
    EXPECT_EQ(game.board.remainingLayers, 10) << "restarted from its own level";
    EXPECT_EQ(game.board.timeLeft, 90000);
    game.stepIntoPlay();

    // Game over with a score that would enter the table.
    game.score = 99999;
    game.lives = 0;
    game.setFailed();
    ASSERT_EQ(game.stepUntilEnd(), LevelEnd::GameOver);
    game.playOn();
    game.stepIntoPlay();

    // Won: the bonus, then the main menu instead of a next level.
    game.board.remainingLayers = 0;
    game.setLevelComplete();
    ASSERT_EQ(game.stepUntilEnd(), LevelEnd::Complete);
    game.playOn();
    EXPECT_EQ(game.screens.back(), "mainmenu");
    EXPECT_TRUE(game.broken.empty()) << "no quest level file was looked for";
    game.saveGame();

    iniRelease();
    EXPECT_EQ(kept(), before);
    EXPECT_EQ(iniGetInt("game.ini", "highscores", "score0"), 0);

    // The next quest start is the quest again, saved as before.
    ASSERT_TRUE(game.continueQuest());
    EXPECT_FALSE(game.playingOwnLevel());
    EXPECT_EQ(game.level, 7);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.score, 4000);
}

} // namespace
