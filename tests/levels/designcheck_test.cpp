// `levelc check`: a level refused with its place and reason, a quest level measured by the
// computer player's games, a puzzle accepted only once a clearing through clicks is proven.
#include <string>

#include <gtest/gtest.h>

#include "tools/levelc/designcheck.h"

namespace {

// A 6 x 5 quest level of 90 seconds with kinds 0 to 4; its verdicts start "quest 6 x 5, 90 s".
const char* const kRing = "kinds 0 1 2 3 4\ntime 90\ncells\noooooo\no1111o\no1oo1o\no1111o\noooooo\n";

// The second argument of checkDesign is the number of games a quest level is played, hence "won 3
// of 3 games". Each verdict is matched by its start only (rfind at 0), so the median and the move
// lists after it may vary.
TEST(DesignCheck, RefusesWhatCannotBePlayedAndMeasuresWhatCan) {
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
        std::string said;
    };
    const Case cases[] = {
        {"a fault in the text", "kinds 0 1 2\ntime 60\ncells\nooo\nox1\n", false,
         "line 5, column 2: expected one of . o 1 2 $ *, found 'x'"},
        {"not playable", "kinds 0 1 2\ntime 60\ncells\noooo\noooo\n", false,
         "line 3, column 1: expected something to clear"},
        {"a puzzle with a first move but no clearing", "mode puzzle\nkinds 0 1\ncells\noooo\n\ngifts\n0010\n",
         false, "puzzle 4 x 1: no clearing through clicks exists"},
        {"a puzzle cleared by one swap", "mode puzzle\nkinds 0 1\ncells\noooooo\n\ngifts\n001011\n", true,
         "puzzle 6 x 1: cleared in 1 moves (0 with specials): r1c3-r1c4"},
        {"a quest level", kRing, true, "quest 6 x 5, 90 s: won 3 of 3 games, median "},
        {"an endless board", "mode action\nkinds 0 1 2 3 4\ncells\noooo\noooo\noooo\n", true, "action 4 x 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DesignVerdict v = checkDesign(c.text, 3);
        EXPECT_EQ(v.accepted, c.accepted);
        EXPECT_EQ(v.said.rfind(c.said, 0), 0u) << v.said;
    }
}

// Asking for 5 games gives 5 runs, and the median share lies above 0 and at most 1.
TEST(DesignCheck, AQuestLevelIsPlayedForAsManyGamesAsAsked) {
    const DesignVerdict v = checkDesign(kRing, 5);
    ASSERT_TRUE(v.accepted) << v.said;
    EXPECT_EQ(v.quest.runs, 5);
    EXPECT_GT(v.quest.medianShare, 0.0);
    EXPECT_LE(v.quest.medianShare, 1.0);
}

} // namespace
