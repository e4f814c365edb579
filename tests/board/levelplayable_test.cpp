// A level that reads but cannot be played is refused, with the reason at its place in the text;
// a playable one passes, and the check leaves the game's random sequence as it was.
#include <string>

#include <gtest/gtest.h>

#include "board/levelplayable.h"
#include "board/leveltext.h"
#include "core/gamerandom.h"

namespace {

LevelDesign read(const std::string& text) {
    LevelDesign d;
    std::string error;
    EXPECT_TRUE(parseLevelText(text, d, error)) << text << "\n" << error;
    return d;
}

const char* const kPlayable = "mode quest\n"
                              "kinds 0 1 2 3 4\n"
                              "time 90\n"
                              "cells\n"
                              "oo1oo\n"
                              "o$ooo\n"
                              "ooo*o\n"
                              "oo2oo\n";

TEST(LevelPlayable, APlayableLevelPassesInEveryMode) {
    const std::string cases[] = {
        kPlayable,
        // a score cell alone is a target, in a row a match can reach
        "kinds 0 1 2 3 4\ntime 30\ncells\noo$oo\n",
        // endless modes need no target and no time
        "mode action\nkinds 0 1 2 3 4\ncells\nooo\nooo\nooo\n",
        // a puzzle's first move: the third 0 swaps in
        "mode puzzle\nkinds 0 1\ncells\noooo\n\ngifts\n0010\n",
    };
    for (const std::string& text : cases) {
        LevelTextError why;
        EXPECT_TRUE(checkPlayable(read(text), why)) << text << "\n" << why.text();
    }
}

TEST(LevelPlayable, AnUnplayableLevelIsRefusedWithItsPlace) {
    struct Case {
        std::string text;
        int line, column;
        std::string reason;
    };
    const Case cases[] = {
        {"kinds 0 1 2\ntime 60\ncells\n...\n...\n", 3, 1, "at least one active cell"},
        {"kinds 0 1 2\ntime 0\ncells\no1o\n", 2, 1, "'time' of 1 second or more"},
        {"kinds 0 1 2\ncells\no1o\n", 1, 1, "'time' of 1 second or more"},
        {"kinds 0 1 2\ntime 60\ncells\nooo\nooo\n", 3, 1, "something to clear"},
        // a layer no run of three reaches: neither its row nor its column has three active cells
        {"kinds 0 1 2\ntime 60\ncells\nooo\noo.\n  o.2\n", 6, 5, "no match can clear it"},
        {"kinds 0 1 2\ntime 60\ncells\noo.\no.*\n", 5, 3, "no match can clear it"},
        // one kind only: every fill makes runs, so no board without a match is ever reached
        {"kinds 0\ntime 60\ncells\no1o\nooo\nooo\n", 3, 1, "possible first move"},
        {"mode action\nkinds 0 1 2 3 4\ncells\noo\noo\n", 3, 1, "possible first move"},
        {"mode puzzle\nkinds 0 1\ncells\noooo\n", 3, 1, "gifts to clear"},
        {"mode puzzle\nkinds 0 1\ncells\noooo\n\ngifts\n0101\n", 3, 1, "possible first move"},
    };
    for (const Case& c : cases) {
        LevelTextError why;
        EXPECT_FALSE(checkPlayable(read(c.text), why)) << c.text;
        EXPECT_EQ(why.line, c.line) << c.text << "\ngave: " << why.text();
        EXPECT_EQ(why.column, c.column) << c.text << "\ngave: " << why.text();
        EXPECT_NE(why.message.find(c.reason), std::string::npos) << c.text << "\ngave: " << why.text();
    }
}

// The check plays the board's own level start, which draws from the game's generator: a seeded
// run must go on exactly as if no level had been checked.
TEST(LevelPlayable, TheGameRandomSequenceIsLeftAsItWas) {
    gameRandom().state = 4242;
    LevelTextError why;
    ASSERT_TRUE(checkPlayable(read(kPlayable), why)) << why.text();
    EXPECT_EQ(gameRandom().state, 4242u);
}

} // namespace
