// Seeded computer games of quest levels.
#include "tools/levelc/levelcheck.h"

#include <algorithm>
#include <cstdio>

#include "board/autoplay.h"
#include "core/gamerandom.h"
#include "game/gamesession.h"

namespace {

// The computer player, plus what a human does with the gifts it leaves alone: a bad gift never
// matches the others, so once it lies on a layer or bonus cell the wand clears it; a raduga
// gift is given a neighbour's colour when that colour makes a run.
class QuestPlayer {
public:
    QuestPlayer(Board& board, GameSession& game, int pauseMs)
        : board_(board), game_(game), auto_(board, pauseMs), pauseMs_(pauseMs) {}

    void update(int dt) {
        const bool resting = !board_.busy && !board_.cascadePending;
        restTime_ = resting ? restTime_ + dt : 0;
        if (restTime_ < pauseMs_) {
            auto_.update(dt);
            return;
        }
        const int wandAt = game_.wandCount > 0 ? wandTarget() : -1;
        int raduga = -1, colour = -1;
        if (wandAt >= 0) {
            game_.magic = true;
            click(wandAt);
            game_.magic = false;
        } else if (radugaTarget(raduga, colour)) {
            board_.mouseButton(2, 0, 0);
            click(raduga);
            click(colour);
        } else {
            auto_.update(dt);
            return;
        }
        restTime_ = 0;
        ++specialMoves;
    }

    int moves() const { return auto_.movesMade + specialMoves; }
    int specialMoves = 0;

private:
    void click(int cell) {
        const int x = board_.cells[cell].centreX(), y = board_.cells[cell].centreY();
        board_.mouseMove(x, y);
        board_.mouseButton(1, x, y);
        board_.buttonReleased();
    }

    // The length of the longest line of `kind` through cell i, had cell i that kind.
    int lineThrough(int i, int kind) const {
        const int w = board_.width, q = board_.column(i), r = board_.row(i);
        int best = 0;
        const int steps[2][2] = {{1, 0}, {0, 1}};
        for (const auto& s : steps) {
            int n = 1;
            for (int sign = -1; sign <= 1; sign += 2)
                for (int d = 1;; ++d) {
                    const int qq = q + sign * d * s[0], rr = r + sign * d * s[1];
                    if (qq < 0 || qq >= w || rr < 0 || rr >= board_.height) break;
                    const int j = rr * w + qq;
                    if (board_.kindAt(j) != kind || board_.cells[j].gift->state != GIFT_IDLE) break;
                    ++n;
                }
            if (n > best) best = n;
        }
        return best;
    }

    bool radugaTarget(int& raduga, int& colour) const {
        for (int i = 0; i < board_.cellCount; ++i) {
            if (!board_.movable(i) || board_.cells[i].gift->special != SPECIAL_RADUGA) continue;
            const int q = board_.column(i), r = board_.row(i);
            const int next[4] = {q + 1 < board_.width ? i + 1 : -1, q > 0 ? i - 1 : -1,
                                 r + 1 < board_.height ? i + board_.width : -1,
                                 r > 0 ? i - board_.width : -1};
            for (int k : next) {
                if (k < 0 || !board_.cells[k].active || !board_.cells[k].gift) continue;
                const int kind = board_.cells[k].gift->kind;
                if (kind >= kOrdinaryKinds || lineThrough(i, kind) < 3) continue;
                raduga = i;
                colour = k;
                return true;
            }
        }
        return false;
    }

    int wandTarget() const {
        for (int i = 0; i < board_.cellCount; ++i) {
            const Cell& c = board_.cells[i];
            if (c.layer && board_.movable(i) && c.gift->kind == kKindBad) return i;
        }
        return -1;
    }

    Board& board_;
    GameSession& game_;
    AutoPlayer auto_;
    int pauseMs_;
    int restTime_ = 0;
};

} // namespace

QuestRun playQuestLevel(const std::vector<uint8_t>& mapBytes, uint32_t seed, int pauseMs) {
    QuestRun run;
    // The game's own rules, as the game screen plays them (fade-in and intro included), only
    // without a screen.
    GameSession game;
    Board& board = game.board;
    gameRandom().state = seed;
    const bool prepared = game.startQuestBoard(mapBytes.data(), mapBytes.size(), 1);
    run.limitMs = board.timeTotal;
    if (!prepared) return run;
    run.prepared = true;
    QuestPlayer player(board, game, pauseMs);
    // The level ends by itself: won, or lost when the time runs out; the bound only guards a
    // board that never comes to rest.
    const int maxSteps = board.timeTotal / 20 + 100000;
    for (int n = 0; n < maxSteps && game.levelEnd() == LevelEnd::None; ++n) {
        // A player moves only while the board plays (not during the fade-in or the intro).
        if (game.boardRunning()) player.update(20);
        game.step(20);
    }
    run.won = game.levelEnd() == LevelEnd::Complete;
    run.timeUsedMs = run.won ? board.timeTotal - std::max(board.timeLeft, 0) : board.timeTotal;
    run.score = game.levelPoints;
    run.moves = player.moves();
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
