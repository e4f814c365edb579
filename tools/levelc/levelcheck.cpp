// Seeded computer games of quest levels.
#include "tools/levelc/levelcheck.h"

#include <algorithm>
#include <cstdio>

#include "board/autoplay.h"
#include "board/scoring.h"
#include "shell/gamerandom.h"

QuestRun playQuestLevel(const std::vector<uint8_t>& mapBytes, uint32_t seed, int pauseMs) {
    QuestRun run;
    Board board;
    HeadlessGame game;
    board.setOwner(&game);
    board.mode = MODE_QUEST;
    if (!board.loadLevelBytes(mapBytes.data(), mapBytes.size())) return run;
    board.mode = MODE_QUEST;
    gameRandom().state = seed;
    run.limitMs = board.timeTotal;
    if (!game.startLevel(board)) return run;
    run.prepared = true;
    AutoPlayer player(board, pauseMs);
    // The level ends by itself: won, or lost when the time runs out; the bound only guards a
    // board that never comes to rest.
    const int maxSteps = board.timeTotal / 20 + 100000;
    for (int n = 0; n < maxSteps && !game.levelCompleteFlag && !game.failedFlag; ++n) {
        player.update(20);
        game.step(board, 20);
    }
    run.won = game.levelCompleteFlag != 0;
    run.timeUsedMs = run.won ? board.timeTotal - std::max(board.timeLeft, 0) : board.timeTotal;
    run.score = game.keeper.levelPoints;
    run.moves = player.movesMade;
    return run;
}

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

QuestStats questStats(const std::vector<uint8_t>& mapBytes, int runs, int pauseMs) {
    QuestStats s;
    std::vector<double> shares, times, scores;
    for (int seed = 1; seed <= runs; ++seed) {
        const QuestRun r = playQuestLevel(mapBytes, static_cast<uint32_t>(seed), pauseMs);
        ++s.runs;
        s.allPrepared = s.allPrepared && r.prepared;
        if (r.won) ++s.wins;
        shares.push_back(r.limitMs > 0 ? static_cast<double>(r.timeUsedMs) / r.limitMs : 1.0);
        times.push_back(r.timeUsedMs);
        scores.push_back(r.score);
    }
    s.medianShare = medianOf(shares);
    s.medianTimeMs = static_cast<int>(medianOf(times));
    s.medianScore = static_cast<int>(medianOf(scores));
    return s;
}

std::string statsHeader() { return "level      win rate  median time used        median score"; }

std::string statsRow(const std::string& level, const QuestStats& s) {
    char line[128];
    std::snprintf(line, sizeof line, "%-10s %3d%%      %5.1f s (%3.0f%% of limit)  %8d", level.c_str(),
                  s.runs ? 100 * s.wins / s.runs : 0, s.medianTimeMs / 1000.0, 100 * s.medianShare,
                  s.medianScore);
    return line;
}
