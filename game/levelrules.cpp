/*
 * Level rules held in constant tables: quest episodes and their collector slots, which gift kinds
 * a level enables, cube bonus chances, board file paths, the time bonus and time used, and placing
 * a score in the high-score table. Every function reads only its arguments and these tables, so
 * any can be called at any time and in any order.
 */
#include "game/levelrules.h"

#include <cstdio>
#include <span>

namespace {

struct Episode {
    int firstLevel;
    int collectorSlots;
};
// episodeIndex depends on the first levels rising from entry to entry; for example, level 12 opens
// the third episode, which has 5 collector slots.
constexpr Episode kEpisodes[kEpisodeCount] = {{1, 3}, {6, 4}, {12, 5}, {18, 6}, {25, 7}, {33, 8}};

// Index into kEpisodes of the episode holding the level (levels below 1 count as the first).
int episodeIndex(int level) {
    // Keeps the last episode whose first level is at or below the level, so level 30 gives index 4
    // and level 0 stays at 0.
    int index = 0;
    for (int e = 0; e < kEpisodeCount; ++e)
        if (level >= kEpisodes[e].firstLevel) index = e;
    return index;
}

// Kinds come in by the row (level - 1) mod 5, so neighbouring levels look different.
constexpr GiftKindOrder kKindOrders[5] = {
    {2, 4, 3, 0, 1, 6, 7, 5}, {1, 2, 4, 7, 3, 0, 5, 6}, {6, 3, 2, 4, 0, 7, 1, 5},
    {5, 3, 0, 1, 6, 2, 7, 4}, {4, 3, 1, 2, 0, 7, 6, 5},
};

// Checked at compile time: a repeated kind in a row would leave one of the low kOrdinaryKinds bits
// unset and fail the assertion.
constexpr bool everyRowIsAPermutation() {
    for (const GiftKindOrder& row : kKindOrders) {
        int seen = 0;
        for (int kind : row) seen |= 1 << kind;
        if (seen != (1 << kOrdinaryKinds) - 1) return false;
    }
    return true;
}
static_assert(everyRowIsAPermutation(), "a kind order row must name every kind once");

// A value that changes at given levels: each step holds from its first level on.
struct Step {
    int fromLevel;
    int value;
};

// The steps must rise by fromLevel, and a level before the first step takes the first value; for
// example, cube level 25 gives 5 kinds.
int stepValue(std::span<const Step> steps, int level) {
    int value = steps.front().value;
    for (const Step& step : steps)
        if (level >= step.fromLevel) value = step.value;
    return value;
}

// One more kind every five action levels, from five up to all eight.
constexpr Step kActionKinds[] = {{1, 5}, {6, 6}, {11, 7}, {16, 8}};
// Cube squares are hard to make with many kinds: two to start, eight only from level 50.
constexpr Step kCubeKinds[] = {{1, 2}, {3, 3}, {10, 4}, {20, 5}, {30, 6}, {40, 7}, {50, 8}};

struct ModeKinds {
    int mode;
    std::span<const Step> counts;
};
constexpr ModeKinds kModeKinds[] = {{MODE_ACTION, kActionKinds}, {MODE_CUBE, kCubeKinds}};

// bonusChance slots of the level file: 0 teleport, 1 raduga.
struct ChanceRule {
    int slot;
    int fromLevel;
    int chance;
};
constexpr ChanceRule kCubeChances[] = {{0, 13, 30}, {1, 6, 50}};

int cubeChance(const ChanceRule& rule, int level) { return level >= rule.fromLevel ? rule.chance : 0; }

} // namespace

int episodeOfLevel(int level) {
    // Levels outside 1 to kQuestLevelCount give episode 0, which the callers below treat as no
    // quest level.
    if (level < 1 || level > kQuestLevelCount) return 0;
    return episodeIndex(level) + 1;
}

int placeInEpisode(int level) {
    const int episode = episodeOfLevel(level);
    // For example, level 14 is in episode 3, which starts at 12, so it is place 3 and its name is
    // "3-3".
    return episode == 0 ? 0 : level - kEpisodes[episode - 1].firstLevel + 1;
}

int episodeFirstLevel(int episode) {
    return episode >= 1 && episode <= kEpisodeCount ? kEpisodes[episode - 1].firstLevel : 0;
}

bool startsNewEpisode(int level) {
    const int episode = episodeOfLevel(level);
    // Episode 1 is excluded, so level 1 never counts as a new episode while level 6 does.
    return episode > 1 && kEpisodes[episode - 1].firstLevel == level;
}

std::string questLevelName(int level) {
    const int episode = episodeOfLevel(level);
    if (episode == 0) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%d-%d", episode, placeInEpisode(level));
    return text;
}

std::string levelText(int mode, int level) {
    return mode == MODE_QUEST ? questLevelName(level) : std::to_string(level);
}

std::string levelFilePath(int mode, int level) {
    struct BoardFile {
        int mode;
        const char* format; // %d: the level number
    };
    static constexpr BoardFile kFiles[] = {{MODE_QUEST, "data\\LEVELS\\QUEST\\level%d.map"},
                                           {MODE_PUZZLE, "data\\LEVELS\\PUZZLE\\puzzle%d.map"},
                                           {MODE_ACTION, "data\\levels\\baseaction.map"},
                                           {MODE_CUBE, "data\\levels\\basecube.map"}};
    for (const BoardFile& file : kFiles)
        if (file.mode == mode) {
            char path[64];
            // The action and cube formats have no %d, so every level of those modes gives the same
            // base board.
            std::snprintf(path, sizeof path, file.format, level);
            return path;
        }
    return {};
}

int collectorCapacity(int level) { return kEpisodes[episodeIndex(level)].collectorSlots; }

const GiftKindOrder& giftKindOrder(int level) {
    // Levels below 1 use row 0; level 7 uses row 1.
    const int row = (level < 1 ? 0 : level - 1) % 5;
    return kKindOrders[row];
}

int giftKindCount(int mode, int level) {
    for (const ModeKinds& rule : kModeKinds)
        if (rule.mode == mode) return stepValue(rule.counts, level);
    return 0;
}

int cubeTeleportChance(int level) { return cubeChance(kCubeChances[0], level); }
int cubeRadugaChance(int level) { return cubeChance(kCubeChances[1], level); }

void applyLevelGifts(int mode, int level, int32_t giftEnabled[10], int32_t bonusChance[5]) {
    const int count = giftKindCount(mode, level);
    // Quest and puzzle have no kind rule and keep the gifts their level file set.
    if (count == 0) return;
    const GiftKindOrder& order = giftKindOrder(level);
    // Only the first kOrdinaryKinds entries are cleared; the rest of the ten stay as the file set
    // them.
    for (int k = 0; k < kOrdinaryKinds; ++k) giftEnabled[k] = 0;
    for (int i = 0; i < count; ++i) giftEnabled[order[i]] = 1;
    if (mode != MODE_CUBE) return;
    // Action keeps the file's bonus chances, and cube overwrites only the teleport and raduga
    // slots.
    for (const ChanceRule& rule : kCubeChances) bonusChance[rule.slot] = cubeChance(rule, level);
}

// For example, 30000 ms left gives 30000 * 50 / 1000 + 500 = 2000 points; other modes get none.
int32_t timeBonus(int mode, int32_t timeLeftMs) {
    if (mode != MODE_QUEST) return 0;
    // 64-bit: a level file may give up to 65535 s, whose milliseconds times 50 pass 2^31.
    return static_cast<int32_t>(int64_t{timeLeftMs} * 50 / 1000 + 500);
}

int32_t timeUsed(int mode, int32_t timeTotalMs, int32_t timeLeftMs, int32_t playTimeMs) {
    switch (mode) {
    case MODE_QUEST: return (timeTotalMs - timeLeftMs) / 1000;
    case MODE_ACTION:
    case MODE_CUBE: return playTimeMs / 1000;
    default: return 0;
    }
}

int addHighScore(HighScore table[kHighscoreCount], const char* name, int32_t score) {
    int place = 0;
    while (place < kHighscoreCount && table[place].score > score) ++place;
    // Every entry is higher, so the table stays as it was.
    if (place == kHighscoreCount) return -1;
    // Shifts the lower entries down one place, and the last entry falls off.
    for (int i = kHighscoreCount - 1; i > place; --i) table[i] = table[i - 1];
    // A null name is stored as empty, and a long name is cut to the field's size.
    std::snprintf(table[place].name, sizeof table[place].name, "%s", name ? name : "");
    table[place].score = score;
    return place;
}
