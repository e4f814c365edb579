/*
 * Checks the level rules as pure functions: quest names, episodes and collector sizes, which
 * levels open a new episode, the gift kinds and cube bonus chances of action and cube levels,
 * progress targets, the time bonus and time used, and where a score enters the high-score table.
 * Most tests run a table of cases and stream the level or score into each failure so a broken row
 * can be told apart. The functions write only into arrays the caller owns, so each case builds its
 * arrays afresh.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/levelrules.h"

namespace {

// Episodes run 1-5, 6-11, 12-17, 18-24, 25-32 and 33-40, and the collector holds the episode
// number plus two, so episode 4 gives 6 slots; levels below one fall back to 3.
TEST(LevelRules, QuestEpisodesNamesAndCollector) {
    const struct {
        int level;
        const char* name;
        int episode;
        int capacity;
    } cases[] = {
        {1, "1-1", 1, 3},
        {5, "1-5", 1, 3},
        {6, "2-1", 2, 4},
        {8, "2-3", 2, 4},
        {11, "2-6", 2, 4},
        {12, "3-1", 3, 5},
        {17, "3-6", 3, 5},
        {18, "4-1", 4, 6},
        {24, "4-7", 4, 6},
        {25, "5-1", 5, 7},
        {32, "5-8", 5, 7},
        {33, "6-1", 6, 8},
        {40, "6-8", 6, 8},
        // 41 means the quest is won: no name, no episode. Action and cube levels go on at 8 slots.
        {41, "", 0, 8},
        {250, "", 0, 8},
        {0, "", 0, 3},
        {-7, "", 0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(questLevelName(c.level), c.name) << c.level;
        // In quest mode the shown text must be the quest name, including the empty text for levels
        // past the quest.
        EXPECT_EQ(levelText(MODE_QUEST, c.level), c.name) << c.level;
        EXPECT_EQ(episodeOfLevel(c.level), c.episode) << c.level;
        EXPECT_EQ(collectorCapacity(c.level), c.capacity) << c.level;
    }
}

TEST(LevelRules, OnlyTheFirstLevelOfALaterEpisodeOpensTheQuestMap) {
    std::vector<int> opening;
    // The range covers levels below one and past the quest's end; level 1 must not appear, since
    // only a later episode's first level opens the map.
    for (int level = -1; level <= 45; ++level)
        if (startsNewEpisode(level)) opening.push_back(level);
    EXPECT_EQ(opening, (std::vector<int>{6, 12, 18, 25, 33}));
    // Each episode starts where episodeOfLevel says it does.
    for (int episode = 1; episode <= kEpisodeCount; ++episode) {
        // For episode 1 the level before is 0, which episodeOfLevel maps to episode 0, so the
        // second check holds there too.
        EXPECT_EQ(episodeOfLevel(episodeFirstLevel(episode)), episode);
        EXPECT_EQ(episodeOfLevel(episodeFirstLevel(episode) - 1), episode - 1);
    }
    EXPECT_EQ(episodeFirstLevel(1), 1);
    // Episode numbers outside the table, 0 and 7, give 0 rather than a level.
    EXPECT_EQ(episodeFirstLevel(0), 0);
    EXPECT_EQ(episodeFirstLevel(7), 0);
}

// Outside the quest the text is the plain decimal level number, even for 41, which the quest
// treats as won.
TEST(LevelRules, OtherModesShowTheLevelNumber) {
    EXPECT_EQ(levelText(MODE_ACTION, 8), "8");
    EXPECT_EQ(levelText(MODE_CUBE, 41), "41");
    EXPECT_EQ(levelText(MODE_PUZZLE, 12), "12");
}

// Action levels enable five kinds, one more every five levels up to eight at level 16; the order
// comes from row (level - 1) mod 5, so levels 1, 6 and 16 share a start. Cube levels start with
// two kinds; raduga is 50 from level 6 and teleport 30 from level 13.
TEST(LevelRules, ActionAndCubeKindsAndChances) {
    const struct {
        int mode;
        int level;
        std::vector<int> kinds; // in the order they come in
        int teleport, raduga;   // cube chances
    } cases[] = {
        {MODE_ACTION, 1, {2, 4, 3, 0, 1}, 0, 0},
        {MODE_ACTION, 2, {1, 2, 4, 7, 3}, 0, 0},
        {MODE_ACTION, 5, {4, 3, 1, 2, 0}, 0, 0},
        {MODE_ACTION, 6, {2, 4, 3, 0, 1, 6}, 0, 0},
        {MODE_ACTION, 15, {4, 3, 1, 2, 0, 7, 6}, 0, 0},
        {MODE_ACTION, 16, {2, 4, 3, 0, 1, 6, 7, 5}, 0, 0},
        {MODE_ACTION, 99, {5, 3, 0, 1, 6, 2, 7, 4}, 0, 0},
        {MODE_CUBE, 1, {2, 4}, 0, 0},
        {MODE_CUBE, 2, {1, 2}, 0, 0},
        {MODE_CUBE, 3, {6, 3, 2}, 0, 0},
        {MODE_CUBE, 5, {4, 3, 1}, 0, 0},
        {MODE_CUBE, 6, {2, 4, 3}, 0, 50},
        {MODE_CUBE, 9, {5, 3, 0}, 0, 50},
        {MODE_CUBE, 10, {4, 3, 1, 2}, 0, 50},
        {MODE_CUBE, 12, {1, 2, 4, 7}, 0, 50},
        {MODE_CUBE, 13, {6, 3, 2, 4}, 30, 50},
        {MODE_CUBE, 19, {5, 3, 0, 1}, 30, 50},
        {MODE_CUBE, 20, {4, 3, 1, 2, 0}, 30, 50},
        {MODE_CUBE, 29, {5, 3, 0, 1, 6}, 30, 50},
        {MODE_CUBE, 30, {4, 3, 1, 2, 0, 7}, 30, 50},
        {MODE_CUBE, 49, {5, 3, 0, 1, 6, 2, 7}, 30, 50},
        {MODE_CUBE, 50, {4, 3, 1, 2, 0, 7, 6, 5}, 30, 50},
    };
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.mode) + " level " + std::to_string(c.level);
        ASSERT_EQ(giftKindCount(c.mode, c.level), static_cast<int>(c.kinds.size())) << label;
        // The order depends on the level alone; the mode only sets, through giftKindCount, how
        // many of its leading entries are enabled.
        const GiftKindOrder& order = giftKindOrder(c.level);
        // Only the leading entries are compared, because the rest of the order is not enabled at
        // this level.
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + c.kinds.size()), c.kinds) << label;

        // The base board's file enables every kind and bad gifts, with chances of its own.
        int32_t enabled[10] = {1, 1, 1, 1, 1, 1, 1, 1, 7, 9};
        // Only chance[0] and chance[1] are written, and only in cube mode.
        int32_t chance[5] = {11, 12, 13, 14, 15};
        // Example: cube level 6 with kinds {2, 4, 3} leaves enabled as 0 0 1 1 1 0 0 0 7 9 and
        // chance as 0 50 13 14 15.
        applyLevelGifts(c.mode, c.level, enabled, chance);
        const std::set<int> wanted(c.kinds.begin(), c.kinds.end());
        // Each ordinary kind is switched on exactly when it is wanted and off otherwise; slots 8
        // and 9 lie past kOrdinaryKinds and must keep the file's 7 and 9.
        for (int k = 0; k < kOrdinaryKinds; ++k)
            EXPECT_EQ(enabled[k], wanted.count(k)) << label << " kind " << k;
        EXPECT_EQ(enabled[8], 7) << label;
        EXPECT_EQ(enabled[9], 9) << label;
        const bool cube = c.mode == MODE_CUBE;
        // Action keeps the file's 11 and 12; cube overwrites them even with 0, as at cube level 1.
        EXPECT_EQ(chance[0], cube ? c.teleport : 11) << label;
        EXPECT_EQ(chance[1], cube ? c.raduga : 12) << label;
        if (cube) {
            // The standalone chance functions must give the same numbers applyLevelGifts wrote.
            EXPECT_EQ(cubeTeleportChance(c.level), c.teleport) << label;
            EXPECT_EQ(cubeRadugaChance(c.level), c.raduga) << label;
        }
        EXPECT_EQ(chance[2], 13);
        EXPECT_EQ(chance[4], 15);
    }
}

// Quest and puzzle report no kinds of their own, and a mixed pattern proves the arrays are left
// exactly as the file had them.
TEST(LevelRules, QuestAndPuzzleLevelsKeepTheirFilesGifts) {
    for (int mode : {MODE_QUEST, MODE_PUZZLE}) {
        EXPECT_EQ(giftKindCount(mode, 1), 0);
        int32_t enabled[10] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
        int32_t chance[5] = {1, 2, 3, 4, 5};
        applyLevelGifts(mode, 20, enabled, chance);
        EXPECT_EQ(std::vector<int32_t>(enabled, enabled + 10),
                  (std::vector<int32_t>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
        EXPECT_EQ(std::vector<int32_t>(chance, chance + 5), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    }
}

TEST(LevelRules, LevelsBelowOneUseTheFirstRow) {
    // The first level's gifts: action 2, 4, 3, 0 and 1; cube 2 and 4 without bonus chances.
    const struct {
        int mode;
        int level;
        std::vector<int32_t> enabled;
    } cases[] = {{MODE_ACTION, 0, {1, 1, 1, 1, 1, 0, 0, 0, 7, 9}},
                 {MODE_CUBE, -4, {0, 0, 1, 0, 1, 0, 0, 0, 7, 9}}};
    for (const auto& c : cases) {
        // The same full base arrays as the action and cube test, so only the level changes between
        // the two.
        int32_t enabled[10] = {1, 1, 1, 1, 1, 1, 1, 1, 7, 9};
        int32_t chance[5] = {11, 12, 13, 14, 15};
        applyLevelGifts(c.mode, c.level, enabled, chance);
        EXPECT_EQ(std::vector<int32_t>(enabled, enabled + 10), c.enabled) << c.mode << " level " << c.level;
        const bool cube = c.mode == MODE_CUBE;
        EXPECT_EQ(std::vector<int32_t>(chance, chance + 5),
                  (std::vector<int32_t>{cube ? 0 : 11, cube ? 0 : 12, 13, 14, 15}))
            << c.mode << " level " << c.level;
    }
    // A level below one uses level 1's order, not some other row.
    EXPECT_EQ(giftKindOrder(-4), giftKindOrder(1));
    EXPECT_EQ(giftKindCount(MODE_CUBE, -4), 2);
}

// The target is 840 plus 60 per level: 900 at level 1, 1440 at level 10.
TEST(LevelRules, TargetGrowsBySixtyALevel) {
    EXPECT_EQ(levelTarget(1), 900);
    EXPECT_EQ(levelTarget(6), 1200);
    EXPECT_EQ(levelTarget(10), 1440);
}

// The quest bonus is 500 plus the milliseconds left divided by 20, so 41999 gives 500 + 2099 =
// 2599; quest time used is whole seconds of total minus left, 18001 ms giving 18. Action and cube
// count whole seconds of playTime, 61999 giving 61; puzzle always gives 0 and no mode but quest
// gets a bonus.
TEST(LevelRules, TimeBonusAndTimeUsed) {
    const struct {
        int mode;
        int32_t total, left, playTime;
        int32_t bonus, used;
    } cases[] = {
        {MODE_QUEST, 60000, 41000, 0, 2550, 19},
        {MODE_QUEST, 60000, 41999, 0, 2599, 18},
        {MODE_QUEST, 60000, 0, 0, 500, 60},
        {MODE_QUEST, 65535000, 65535000, 0, 3277250, 0}, // the longest limit a level file holds
        {MODE_ACTION, 60000, 41000, 61999, 0, 61},
        {MODE_CUBE, 60000, 41000, 1000, 0, 1},
        {MODE_PUZZLE, 60000, 41000, 61999, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeBonus(c.mode, c.left), c.bonus) << c.mode << " " << c.left;
        EXPECT_EQ(timeUsed(c.mode, c.total, c.left, c.playTime), c.used) << c.mode << " " << c.left;
    }
}

// Gathers the scores in table order so a whole table compares in one expectation.
std::vector<int32_t> scoresOf(const HighScore* table) {
    std::vector<int32_t> scores;
    for (int i = 0; i < kHighscoreCount; ++i) scores.push_back(table[i].score);
    return scores;
}

TEST(LevelRules, HighScorePlacement) {
    const struct {
        std::vector<int32_t> before;
        int32_t score;
        int place;
        std::vector<int32_t> after;
    } cases[] = {
        // A tie goes above the entries it equals; the last entry drops out.
        {{9000, 5000, 5000, 100, 0, 0, 0, 0, 0, -1}, 5000, 1, {9000, 5000, 5000, 5000, 100, 0, 0, 0, 0, 0}},
        // Equal to the fifth: place five, the old fifth moves to six.
        {{90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 50, 4, {90, 80, 70, 60, 50, 50, 40, 30, 20, 10}},
        // Equal to the tenth: replaces it.
        {{90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 5, 9, {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}},
        // Below all ten: nothing changes.
        {{90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 4, -1, {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}},
        {{90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 100, 0, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
    };
    for (const auto& c : cases) {
        // Names old0 to old9 let the check below trace which entry moved where.
        HighScore table[kHighscoreCount];
        for (int i = 0; i < kHighscoreCount; ++i) {
            table[i].score = c.before[i];
            std::snprintf(table[i].name, sizeof table[i].name, "old%d", i);
        }
        // The return value is the index the new entry took, or -1 when the score enters nowhere.
        EXPECT_EQ(addHighScore(table, "New", c.score), c.place) << c.score;
        EXPECT_EQ(scoresOf(table), c.after) << c.score;
        for (int i = 0; i < kHighscoreCount; ++i) {
            // Entries above the new place keep their index and those below came from one slot
            // higher; with place 4, entry 6 holds old5.
            const int from = c.place < 0 || i < c.place ? i : i - 1;
            const std::string expected = i == c.place ? "New" : "old" + std::to_string(from);
            EXPECT_EQ(table[i].name, expected) << c.score << " entry " << i;
        }
    }
}

// A 19-character name is cut to its first 15; a null name is stored as empty.
TEST(LevelRules, HighScoreNameIsCutToFifteenCharacters) {
    HighScore table[kHighscoreCount];
    EXPECT_EQ(addHighScore(table, "ABCDEFGHIJKLMNOPQRS", 10), 0);
    EXPECT_STREQ(table[0].name, "ABCDEFGHIJKLMNO");
    // 20 outranks the earlier 10, so it takes place 0 and pushes that entry to place 1.
    EXPECT_EQ(addHighScore(table, nullptr, 20), 0);
    EXPECT_STREQ(table[0].name, "");
    EXPECT_STREQ(table[1].name, "ABCDEFGHIJKLMNO");
}

} // namespace
