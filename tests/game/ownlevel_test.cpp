// A level of the player's own: read and checked by the quest's rules, played by a session from
// its own bytes (again after a time up), and never written into the player's saved game or the
// high scores.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "config/ini.h"
#include "game/ownlevel.h"
#include "guide_example.h"
#include "session_fixture.h"

namespace {

// A six-by-five grid whose ten '1' cells give the board's ten remaining layers; time 90 becomes a
// 90000 ms limit.
const char* const kOwnLevel = "name Ice ring\n"
                              "kinds 0 1 2 3 4\n"
                              "time 90\n"
                              "cells\n"
                              "oooooo\n"
                              "o1111o\n"
                              "o1oo1o\n"
                              "o1111o\n"
                              "oooooo\n";

// Parses and reports a rejection as a non-fatal failure with its reason, so the test goes on with
// whatever level came back.
OwnLevel own(const std::string& text) {
    OwnLevel level;
    LevelTextError why;
    EXPECT_TRUE(ownLevelFromText(text, level, why)) << why.text();
    return level;
}

TEST(OwnLevelText, OnlyAPlayableQuestLevelIsAccepted) {
    const OwnLevel level = own(kOwnLevel);
    EXPECT_EQ(level.design.name, "Ice ring");
    // The kept bytes are exactly the encoding of the parsed design.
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
        // A rejected level keeps no bytes.
        EXPECT_TRUE(level.bytes.empty());
    }
    LevelTextError why;
    OwnLevel broken;
    ASSERT_FALSE(ownLevelFromText("kinds 0\ncells\nx\n", broken, why));
    // The problem text puts the file name, line and column before the parser's message.
    EXPECT_EQ(ownLevelProblem("mine.txt", why),
              "mine.txt: line 3, column 1: expected one of . o 1 2 $ *, found 'x'");
}

// Reads the player's three files raw, so before and after are compared byte for byte.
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
    // A quest game at level 7 with 3 lives and 4000 points is saved first, so any later write into
    // it would show.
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
    // The own level starts with fresh lives, not the saved quest's 3.
    EXPECT_EQ(game.lives, GameSession::kNewLives);
    game.stepIntoPlay();

    // Time up: a life less, and the level again from its own bytes.
    game.board.cells[7].layer = 0;
    // After the time runs out the board must be rebuilt from the level's bytes: ten layers and the
    // full 90 s again, with one life taken.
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
    // Winning goes back to the main menu without looking for a quest level file after this one.
    EXPECT_TRUE(game.broken.empty()) << "no quest level file was looked for";
    // Saving after the own level must still leave the record, the quest board and the scores
    // unchanged.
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

namespace {

// The "levels" folder of the player's folder as the list reads it.
class OwnLevelFolder : public OwnLevelSession {
protected:
    // Writes a file into the player's "levels" folder, creating the folder first.
    void put(const std::string& name, const std::string& text) {
        fs::create_directories(home / "levels");
        writeBytes(home / "levels" / name, text);
    }
};

// Only visible regular files ending in .txt in any case are listed, sorted by file name; a link to
// a file outside, a folder named .txt, a hidden file and a .md file are all left out.
TEST_F(OwnLevelFolder, ListsItsPlainTextFilesWithTheirProblems) {
    put("b-ring.txt", kOwnLevel);
    put("a-broken.txt", "kinds 0 1 2\ntime 60\ncells\nooo\nox1\n");
    put("c-plain.TXT", "kinds 0 1 2 3\ntime 60\ncells\noooo\no11o\n");
    put("notes.md", kOwnLevel);
    put(".hidden.txt", kOwnLevel);
    fs::create_directories(home / "levels" / "folder.txt");
    writeBytes(home / "outside.txt", kOwnLevel);
    fs::create_symlink(home / "outside.txt", home / "levels" / "link.txt");

    const std::vector<OwnLevelEntry> list = listOwnLevels("anna");
    struct Row {
        const char* file;
        const char* name;
        int width, height;
        const char* problem;
    };
    const Row rows[] = {
        {"a-broken.txt", "a-broken", 0, 0, "line 5, column 2: expected one of . o 1 2 $ *, found 'x'"},
        {"b-ring.txt", "Ice ring", 6, 5, ""},
        {"c-plain.TXT", "c-plain", 4, 2, ""},
    };
    ASSERT_EQ(list.size(), std::size(rows)) << "no link, folder, hidden file or other kind of file";
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(rows[i].file);
        EXPECT_EQ(list[i].file, rows[i].file);
        EXPECT_EQ(list[i].name, rows[i].name);
        EXPECT_EQ(list[i].width, rows[i].width);
        EXPECT_EQ(list[i].height, rows[i].height);
        EXPECT_EQ(list[i].problem, rows[i].problem);
        // Bytes are present exactly when there is no problem.
        EXPECT_EQ(list[i].bytes.empty(), *rows[i].problem != '\0');
        EXPECT_FALSE(list[i].won);
    }
}

// Won levels are the player's own record, kept through the INI engine; a file name that would
// end a key or open a section is kept as any other.
TEST_F(OwnLevelFolder, AWonLevelIsRecordedForItsPlayerOnly) {
    // The names hold '=', ']' and '[' to show the record keeps them whole.
    const std::string names[] = {"b-ring.txt", "x=y].txt", "[won] 2.txt"};
    for (const std::string& name : names) put(name, kOwnLevel);
    EXPECT_TRUE(markOwnLevelWon("anna", names[1]));
    EXPECT_TRUE(markOwnLevelWon("anna", names[2]));
    // Without a player name nothing is recorded.
    EXPECT_FALSE(markOwnLevelWon("", names[0])) << "no player, nothing kept";
    iniRelease();
    std::vector<bool> won;
    for (const OwnLevelEntry& e : listOwnLevels("anna")) won.push_back(e.won);
    // Byte order puts '[' before 'b' before 'x', so the first and last entries are the two marked
    // won.
    EXPECT_EQ(won, (std::vector<bool>{true, false, true})) << "by file name: '[', 'b', 'x'";
    // Another player sees none of anna's wins.
    for (const std::string& name : names) EXPECT_FALSE(ownLevelWon("bob", name)) << name;
    EXPECT_TRUE(fs::exists(profiles() / "annalevels.ini"));

    // Winning it in the game records it; a level from elsewhere records nothing.
    RecordingSession game;
    // Started with a file name, a win is recorded under that name.
    ASSERT_TRUE(game.startOwnLevel(own(kOwnLevel).bytes, names[0]));
    game.stepIntoPlay();
    game.board.remainingLayers = 0;
    game.setLevelComplete();
    ASSERT_EQ(game.stepUntilEnd(), LevelEnd::Complete);
    game.playOn();
    EXPECT_TRUE(ownLevelWon("anna", names[0]));
    // With the record removed, a win from a level started without a file name must not create it
    // again.
    fs::remove(profiles() / "annalevels.ini");
    iniRelease();
    ASSERT_TRUE(game.startOwnLevel(own(kOwnLevel).bytes));
    game.stepIntoPlay();
    game.board.remainingLayers = 0;
    game.setLevelComplete();
    ASSERT_EQ(game.stepUntilEnd(), LevelEnd::Complete);
    game.playOn();
    EXPECT_FALSE(fs::exists(profiles() / "annalevels.ini"));
}

// The example in the level guide must parse and hold each element the guide describes.
TEST(LevelGuide, TheWorkedExampleIsALevelTheGamePlays) {
    const std::string example = guideExample();
    ASSERT_FALSE(example.empty()) << "docs/levels.md shows its example in a ```level block";
    OwnLevel level;
    LevelTextError why;
    ASSERT_TRUE(ownLevelFromText(example, level, why)) << why.text();
    // Every element the guide says the example has.
    const LevelDesign& d = level.design;
    EXPECT_EQ(d.name, "Frozen pond");
    EXPECT_EQ(d.timeLimit, 150);
    // Counts the design cells that pass a given test.
    auto count = [&d](auto test) { return std::count_if(d.cells.begin(), d.cells.end(), test); };
    EXPECT_EQ(count([](const DesignCell& c) { return c.active && c.layer == LAYER_DOUBLE; }), 4);
    EXPECT_EQ(count([](const DesignCell& c) { return c.active && c.layer == LAYER_WAND; }), 2);
    EXPECT_EQ(count([](const DesignCell& c) { return c.active && c.layer == LAYER_SCORE; }), 2);
    EXPECT_EQ(count([](const DesignCell& c) { return c.code == GIFT_CODE_RADUGA; }), 1);
    EXPECT_EQ(count([](const DesignCell& c) { return c.code == GIFT_CODE_TELEPORT; }), 1);
    // Locked cells are counted apart from teleports, whose lock value is not counted here.
    EXPECT_EQ(count([](const DesignCell& c) { return c.code != GIFT_CODE_TELEPORT && c.lock > 0; }), 2);
}

} // namespace
