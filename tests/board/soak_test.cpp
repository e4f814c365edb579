// Long random play in every mode (the computer player, stray clicks and drags, wand uses, undo)
// keeping the board's ownership rules: every gift of the list lies in exactly one active cell,
// no freed or dead gift stays in a cell, the layer count follows the cells, the board comes to rest.
#include <set>

#include <gtest/gtest.h>

#include "board/autoplay.h"
#include "fixture.h"

namespace {

// The first broken rule, or "" when the board is sound.
std::string brokenRule(const Board& b) {
    // Walks the gift list from its head; a pointer seen twice returns at once, which also stops a
    // looped list from walking forever, and each forward link must be matched by the next gift's
    // prev.
    std::set<const Gift*> listed;
    for (const Gift* g = b.giftList; g; g = g->next) {
        if (!listed.insert(g).second) return "a gift is listed twice";
        if (g->next && g->next->prev != g) return "a broken list link";
    }
    // Gifts found in cells, and the layer total summed over active cells only, to compare with
    // remainingLayers.
    std::set<const Gift*> placed;
    int layers = 0;
    for (int i = 0; i < b.cellCount; ++i) {
        const Cell& c = b.cells[i];
        if (c.active) layers += c.layer;
        if (!c.gift) continue;
        // Each occupied cell must be active, own its gift alone, point to a gift still on the list
        // and not hold a dead one.
        if (!c.active) return "a gift in an inactive cell " + std::to_string(i);
        if (!placed.insert(c.gift).second) return "a gift in two cells";
        if (!listed.count(c.gift)) return "cell " + std::to_string(i) + " holds a gift the list lost";
        if (c.gift->dead) return "a dead gift kept in cell " + std::to_string(i);
        // Kind 9 is refused along with anything outside 0..kKindRaduga.
        if (c.gift->kind < 0 || c.gift->kind > kKindRaduga || c.gift->kind == 9) return "an unknown kind";
    }
    // No gift sits in two cells and each placed gift is listed, so equal sizes mean every listed
    // gift is placed.
    if (placed.size() != listed.size()) return "a listed gift lies in no cell";
    if (layers != b.remainingLayers) return "remainingLayers does not follow the cells";
    return "";
}

TEST(Soak, RandomPlayKeepsTheBoardSound) {
    // Four modes times three seeds gives twelve separate runs, each named by SCOPED_TRACE when a
    // check fails.
    for (int mode : {MODE_QUEST, MODE_PUZZLE, MODE_ACTION, MODE_CUBE}) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " seed " + std::to_string(seed));
            gameRandom().state = seed;
            Board b;
            HeadlessGame game;
            b.setOwner(&game);
            buildBoard(b, {"..______", "________", "___.____", "________", "____..__", "________"}, mode);
            // Only kinds 0 to 4 and bad gifts may be dropped in, with a high chance of bonus
            // cells.
            for (int& e : b.giftEnabled) e = 0;
            for (int k = 0; k < 5; ++k) b.giftEnabled[k] = 1;
            b.giftEnabled[kKindBad] = b.badGiftsAllowed = 1;
            b.bonusChance[0] = b.bonusChance[1] = 80;
            // A clock this long cannot run out within the 60 seconds of play.
            b.timeLeft = b.timeTotal = 10000000;
            b.remainingLayers = 0;
            // Layers follow (i * 7 + seed) % 5, so 0 to 4; with seed 1, cell 1 gets 8 % 5 = 3.
            // remainingLayers is built as their sum so the layer rule holds before the first step,
            // and every eleventh cell gets a file lock of 2.
            for (int i = 0; i < b.cellCount; ++i) {
                if (!b.cells[i].active) continue;
                b.cells[i].layer = static_cast<int>((i * 7 + seed) % 5);
                b.remainingLayers += b.cells[i].layer;
                b.cells[i].fileLock = i % 11 == 0 ? 2 : 0;
            }
            if (mode == MODE_PUZZLE) b.fillEmpty();
            game.startLevel(b);
            game.wandCount = 1000;
            AutoPlayer player(b, 100);
            // Stray input draws from its own generator, so choosing clicks does not move the
            // game's random sequence.
            GameRandom hand{seed * 31};
            int busySteps = 0;
            // 3000 steps of 20 ms.
            for (int t = 0; t < 60000; t += 20) {
                game.levelCompleteFlag = 0; // play on past a win
                b.winSignalled = false;
                // act 0-2 is a click (3%), 3-4 a stray move (2%), 5 an undo (1%), and the other 94
                // values let the computer player act.
                const int act = hand.below(100), c = hand.below(b.cellCount);
                const int x = b.cells[c].centreX(), y = b.cells[c].centreY();
                if (act < 3) {
                    // One click in four uses the wand, and one in eight uses button 2.
                    game.magic = hand.below(4) == 0;
                    b.mouseMove(x, y);
                    b.mouseButton(hand.below(8) == 0 ? 2 : 1, x, y);
                    b.buttonReleased();
                } else if (act < 5) {
                    b.mouseMove(x + hand.below(60) - 30, y + hand.below(60) - 30);
                } else if (act == 5) {
                    b.undo();
                } else {
                    player.update(20);
                }
                game.step(b, 20);
                ASSERT_EQ(brokenRule(b), "") << "at " << t << " ms";
                // Counts consecutive steps with the board busy or a cascade pending; 1000 such
                // steps is 20 seconds without rest.
                busySteps = b.busy || b.cascadePending ? busySteps + 1 : 0;
                ASSERT_LT(busySteps, 1000) << "never rests, at " << t << " ms";
            }
            EXPECT_GT(player.movesMade, 0);
        }
    }
}

} // namespace
