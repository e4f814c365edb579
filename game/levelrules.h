// The rules that belong to a level number rather than to a move: quest episodes and level names,
// the diamond collector's size, the gift kinds and special-gift chances of action and cube levels,
// the progress target, the time bonus, and placing a score in the high-score table.
// Pure functions over constant tables; nothing here draws, plays or reads a file.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "core/playerdata.h"

constexpr int kQuestLevelCount = 40;
// The level number a quest game reaches after its last level: the quest is won.
constexpr int kQuestFinishedLevel = kQuestLevelCount + 1;
constexpr int kEpisodeCount = 6;

// Episode 1 ... 6 of a quest level 1 ... 40; 0 for any other number.
int episodeOfLevel(int level);
// The place of a quest level in its episode, 1 for the episode's first level; 0 for any other
// number.
int placeInEpisode(int level);
// The first level of episode 1 ... 6 (1, 6, 12, 18, 25, 33); 0 for any other number.
int episodeFirstLevel(int episode);
// True for the first level of episodes 2 to 6 (6, 12, 18, 25, 33): reaching it shows the quest map.
bool startsNewEpisode(int level);
// "2-3": the episode and the place in it. Empty for numbers outside 1 ... 40 (level 41 means the
// quest is won and is never named).
std::string questLevelName(int level);
// The HUD's "level" text: the quest name in quest mode, the number in the other modes.
std::string levelText(int mode, int level);

// The board file a level of a mode loads: the quest and puzzle level files by number, the one
// base board of action and cube whatever the level.
std::string levelFilePath(int mode, int level);

// Diamond collector slots: 3 from level 1, one more at the start of each quest episode, 8 from
// level 33 on (action and cube levels go on past 40 at 8). The one rule for the collector's size:
// a level start hands it to ScoreKeeper::setCollectorCapacity.
int collectorCapacity(int level);

// Progress needed to win an action or cube level.
constexpr int32_t levelTarget(int level) { return 60 * level + 840; }

// The order in which action and cube levels bring in gift kinds; a level uses the first
// giftKindCount() entries.
using GiftKindOrder = std::array<int8_t, kOrdinaryKinds>;
const GiftKindOrder& giftKindOrder(int level);
// How many ordinary kinds an action or cube level plays with; 0 in quest and puzzle mode, whose
// level files decide.
int giftKindCount(int mode, int level);
// Special-gift chance (per mille) of a cube level: teleport from level 13, raduga from level 6.
int cubeTeleportChance(int level);
int cubeRadugaChance(int level);
// The level setup of action and cube mode on a freshly loaded base board: giftEnabled[0 ... 7]
// (both modes) and bonusChance[0] and [1] (cube) replaced by the level's rules; the bad-gift
// flags giftEnabled[8] and [9] and the other chances keep the file's values. Quest and puzzle
// levels are left as their files made them.
void applyLevelGifts(int mode, int level, int32_t giftEnabled[10], int32_t bonusChance[5]);

// Points added at level complete: quest 50 per second left plus 500, other modes 0.
int32_t timeBonus(int mode, int32_t timeLeftMs);
// Seconds shown at level complete: quest the time used of the limit, action and cube the play
// time, puzzle 0.
int32_t timeUsed(int mode, int32_t timeTotalMs, int32_t timeLeftMs, int32_t playTimeMs);

// Enters a score into a best-first table of kHighscoreCount entries: above every entry it equals
// or beats, the last entry dropping out; the name is cut to 15 characters. Returns the place
// (0 best), or -1 when the score is below all ten.
int addHighScore(HighScore table[kHighscoreCount], const char* name, int32_t score);
