// The moves a player can make on a resting board: listed by legalMoves exactly as the pointer
// input takes them (swaps, raduga colours, teleports), with locked, empty and inactive cells out.
#include <algorithm>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "board/autoplay.h"
#include "fixture.h"

namespace {

// A move as what it does: a swap is the same from either end; a special move keeps its order.
using Effect = std::tuple<bool, int, int>; // (special, first, second)

// Only the gift at m.first is read, so that cell must hold one. A plain swap is stored as (min,
// max): (5, 2) and (2, 5) give the same {false, 2, 5}. A move whose first gift is special keeps
// its order, so on "0R1" the move (1, 0) gives {true, 1, 0}, while (0, 1) gives the plain swap
// {false, 0, 1}.
Effect effectOf(const Board& b, const Move& m) {
    if (b.cells[m.first].gift->special != SPECIAL_NONE) return {true, m.first, m.second};
    return {false, std::min(m.first, m.second), std::max(m.first, m.second)};
}

// Two listed moves with the same effect land on one set entry, so the set comes out smaller than
// the vector and the check fails.
std::set<Effect> listed(const Board& b) {
    std::set<Effect> out;
    const std::vector<Move> moves = b.legalMoves();
    for (const Move& m : moves) out.insert(effectOf(b, m));
    EXPECT_EQ(out.size(), moves.size()) << "a move is listed twice";
    return out;
}

// The locks rows have the same shape as the gifts rows: one digit per cell, read by setLocks.
struct BoardCase {
    const char* name;
    std::vector<std::string> gifts, locks;
};

const BoardCase BOARDS[] = {
    {"plain gifts with gaps", {"01_2", "3.45", "6710"}, {"0000", "0000", "0000"}},
    {"raduga, teleports and locks", {"R1t2", "0T_3", "1.R4", "RB2T"}, {"0010", "0000", "1000", "0001"}},
    {"specials side by side", {"RT", "RR", "tT"}, {"00", "00", "00"}},
};

// Every ordered pair of distinct cells is clicked on its own new Board, so no selection or
// movement carries over from one pair to the next. A pair counts as a move only if the two clicks
// leave that board busy.
TEST(LegalMoves, AreExactlyTheClickPairsTheBoardActsOn) {
    for (const BoardCase& c : BOARDS) {
        Board b;
        HeadlessGame game;
        b.setOwner(&game);
        buildBoard(b, c.gifts, MODE_PUZZLE);
        setLocks(b, c.locks);
        std::set<Effect> acted;
        for (int first = 0; first < b.cellCount; ++first)
            for (int second = 0; second < b.cellCount; ++second) {
                if (first == second) continue;
                Board t;
                t.setOwner(&game);
                t.copyRulesFrom(b);
                clickCell(t, first);
                clickCell(t, second);
                // The effect is taken from b, which is never clicked, because t's gifts start
                // moving once the move is taken.
                if (t.busy) acted.insert(effectOf(b, {first, second}));
            }
        EXPECT_EQ(listed(b), acted) << c.name;
    }
}

// Each case lists the whole expected set. On "0R1" both plain swaps appear, and so do both special
// moves from the raduga. Locks take a lock digit of 1 on the named cell.
TEST(LegalMoves, FollowTheRulesOfEachSpecial) {
    struct Case {
        const char* name;
        std::vector<std::string> gifts, locks;
        std::set<Effect> moves;
    };
    const Case cases[] = {
        {"two plain gifts: one swap", {"01"}, {"00"}, {{false, 0, 1}}},
        {"a raduga takes either neighbour's kind and swaps with both",
         {"0R1"},
         {"000"},
         {{false, 0, 1}, {false, 1, 2}, {true, 1, 0}, {true, 1, 2}}},
        {"two radugas: no move", {"RR"}, {"00"}, {}},
        {"a teleport reaches every gift, past gaps",
         {"T_1", ".2."},
         {"000", "000"},
         {{true, 0, 2}, {true, 0, 4}}},
        {"a raduga takes a teleport gift's kind; the teleport goes to the raduga",
         {"TR"},
         {"00"},
         {{true, 0, 1}, {true, 1, 0}}},
        {"a locked neighbour is no target", {"R01"}, {"010"}, {}},
        {"a locked gift is no teleport target", {"T01"}, {"001"}, {{true, 0, 1}, {false, 0, 1}}},
        {"a locked teleport gift does not move", {"T0"}, {"10"}, {}},
    };
    for (const Case& c : cases) {
        Board b;
        buildBoard(b, c.gifts, MODE_PUZZLE);
        setLocks(b, c.locks);
        EXPECT_EQ(listed(b), c.moves) << c.name;
    }
}

// Each case changes the board or its owner after the first check. An empty list then comes from
// that one setting and not from the board itself.
TEST(LegalMoves, NoneWhileTheBoardTakesNoClicks) {
    struct Case {
        const char* name;
        void (*set)(Board&, HeadlessGame&);
    };
    const Case cases[] = {
        {"busy", [](Board& b, HeadlessGame&) { b.busy = true; }},
        {"no-moves screen open", [](Board& b, HeadlessGame&) { b.noMovesScreen = true; }},
        {"level complete", [](Board&, HeadlessGame& g) { g.levelCompleteFlag = 1; }},
        {"magic wand in hand", [](Board&, HeadlessGame& g) { g.magic = 1; }},
    };
    for (const Case& c : cases) {
        Board b;
        HeadlessGame game;
        b.setOwner(&game);
        buildBoard(b, {"0R1", "T23"}, MODE_PUZZLE);
        // The board has both a raduga and a teleport, so this first check needs moves of more than
        // one kind.
        ASSERT_FALSE(b.legalMoves().empty());
        c.set(b, game);
        EXPECT_TRUE(b.legalMoves().empty()) << c.name;
    }
}

} // namespace
