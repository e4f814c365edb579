// levelc: compiles level designs into ".map" files, proves puzzles, plays quest levels.
//
//   levelc compile DESIGN.lvl OUT.map      check a design and write its level file
//   levelc solve DESIGN.lvl...             shortest move sequence clearing each puzzle
//   levelc play RUNS DESIGN.lvl...         computer games of quest levels at a human pace
//   levelc calibrate RUNS DESIGN.lvl...    the same with no time pressure: time a level needs
//   levelc makepuzzles OUTDIR COUNT        puzzle designs of rising difficulty, each proven
//   levelc check LEVEL.txt...              is a level playable, and how hard: quest levels are
//                                          played, puzzles proven clearable through clicks
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/leveltext.h"
#include "board/scoring.h"
#include "tools/levelc/designcheck.h"
#include "tools/levelc/levelcheck.h"
#include "tools/levelc/puzzlegen.h"
#include "tools/levelc/solver.h"

namespace {

bool readDesign(const char* path, LevelDesign& design) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseLevelText(text.str(), design, error)) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

int compile(const char* in, const char* out) {
    LevelDesign design;
    if (!readDesign(in, design)) return 1;
    const std::vector<uint8_t> bytes = encodeLevel(design);
    // The game's own reader must take the file.
    Board check;
    if (!check.loadLevelBytes(bytes.data(), bytes.size())) {
        std::fprintf(stderr, "%s: the game refuses this level\n", in);
        return 1;
    }
    FILE* f = std::fopen(out, "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "%s: cannot write\n", out);
        return 1;
    }
    return 0;
}

int solve(int count, char** paths) {
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        LevelDesign design;
        Board board;
        if (!readDesign(paths[i], design) || !startPuzzleBoard(board, encodeLevel(design))) {
            ++failed;
            continue;
        }
        const PuzzleSolution s = solvePuzzle(board);
        const bool proven = s.solved && replayPuzzle(board, s.moves);
        std::printf("%s: %s, %zu moves (%d with specials), %d boards seen: %s\n", paths[i],
                    proven     ? "solved"
                    : s.gaveUp ? "search gave up"
                               : "no solution",
                    s.moves.size(), s.specialMoves, s.boardsSeen, describeMoves(board, s.moves).c_str());
        if (!proven) ++failed;
    }
    return failed ? 1 : 0;
}

int play(int runs, int count, char** paths, bool unlimited) {
    std::printf("%s\n", statsHeader().c_str());
    for (int i = 0; i < count; ++i) {
        LevelDesign design;
        if (!readDesign(paths[i], design)) return 1;
        if (unlimited) design.timeLimit = 3000;
        const QuestStats s = questStats(encodeLevel(design), runs);
        std::string name = paths[i];
        name = name.substr(name.find_last_of('/') + 1);
        std::printf("%s%s\n", statsRow(name, s).c_str(), s.allPrepared ? "" : "  (not prepared)");
        std::fflush(stdout);
    }
    return 0;
}

// Games a quest level is played for by `check`, as the shipped levels are calibrated.
constexpr int kCheckRuns = 20;

int check(int count, char** paths) {
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        std::ifstream in(paths[i], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        DesignVerdict v;
        if (in)
            v = checkDesign(text.str(), kCheckRuns);
        else
            v.said = "cannot be read";
        std::printf("%s: %s: %s\n", paths[i], v.accepted ? "accepted" : "refused", v.said.c_str());
        std::fflush(stdout);
        if (!v.accepted) ++refused;
    }
    return refused ? 1 : 0;
}

// Puzzle n of count: bigger boards, more kinds and more runs to clear, and a rising share of
// random games that end stuck.
PuzzleRecipe recipeFor(int n, int count) {
    const double t = count > 1 ? static_cast<double>(n - 1) / (count - 1) : 0;
    PuzzleRecipe r;
    r.width = 5 + static_cast<int>(t * 3.99);
    r.height = 5 + static_cast<int>(t * 4.99);
    r.kinds = 3 + static_cast<int>(t * 2.99);
    r.runs = 2 + static_cast<int>(t * 10.99);
    return r;
}

// How hard a puzzle is: the share of random games that end stuck, and its length.
double hardness(double trap, size_t swaps) { return trap + 0.03 * static_cast<double>(swaps); }

struct MadePuzzle {
    LevelDesign design;
    double trap = 0;
    size_t swaps = 0;
    double hard() const { return hardness(trap, swaps); }
};

int makePuzzles(const char* dir, int count) {
    constexpr int kCandidates = 12;
    std::vector<MadePuzzle> made;
    for (int n = 1; n <= count; ++n) {
        const double t = count > 1 ? static_cast<double>(n - 1) / (count - 1) : 0;
        const double wanted = hardness(0.95 * t, static_cast<size_t>(1 + 7 * t));
        PuzzleRecipe recipe = recipeFor(n, count);
        MadePuzzle best;
        double bestDistance = 1e9;
        for (int c = 0, seed = 1000 * n; c < kCandidates && seed < 1000 * n + 500; ++seed) {
            recipe.seed = static_cast<uint32_t>(seed);
            MadePuzzle m;
            Board board;
            if (!makePuzzle(recipe, m.design) || !startPuzzleBoard(board, encodeLevel(m.design))) continue;
            const PuzzleSolution s = solvePuzzle(board, 100000);
            if (!s.solved || !replayPuzzle(board, s.moves)) continue;
            ++c;
            m.trap = trapRate(board, 60, static_cast<uint32_t>(seed));
            m.swaps = s.moves.size();
            const double distance = std::fabs(m.hard() - wanted);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = m;
            }
        }
        if (best.design.cells.empty()) {
            std::fprintf(stderr, "puzzle %d: no candidate could be proven\n", n);
            return 1;
        }
        made.push_back(best);
    }
    // Easiest first; a bigger board counts as harder.
    auto order = [](const MadePuzzle& m) { return m.hard() + 0.02 * m.design.width * m.design.height; };
    std::stable_sort(made.begin(), made.end(),
                     [&](const MadePuzzle& a, const MadePuzzle& b) { return order(a) < order(b); });
    for (int n = 1; n <= count; ++n) {
        const MadePuzzle& m = made[n - 1];
        const std::string path = std::string(dir) + "/puzzle" + std::to_string(n) + ".lvl";
        FILE* f = std::fopen(path.c_str(), "w");
        if (!f) return 1;
        std::fprintf(f, "# Puzzle %d: clears in %zu swaps at best; %.0f%% of random games get stuck.\n", n,
                     m.swaps, 100 * m.trap);
        std::fputs(formatLevelText(m.design).c_str(), f);
        std::fclose(f);
        std::printf("puzzle%d: %dx%d, %zu swaps, trap %.2f\n", n, m.design.width, m.design.height, m.swaps,
                    m.trap);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "compile")) return compile(argv[2], argv[3]);
    if (argc >= 3 && !std::strcmp(argv[1], "solve")) return solve(argc - 2, argv + 2);
    if (argc >= 4 && !std::strcmp(argv[1], "play"))
        return play(std::atoi(argv[2]), argc - 3, argv + 3, false);
    if (argc >= 4 && !std::strcmp(argv[1], "calibrate"))
        return play(std::atoi(argv[2]), argc - 3, argv + 3, true);
    if (argc == 4 && !std::strcmp(argv[1], "makepuzzles")) return makePuzzles(argv[2], std::atoi(argv[3]));
    if (argc >= 3 && !std::strcmp(argv[1], "check")) return check(argc - 2, argv + 2);
    std::fprintf(stderr, "usage: levelc compile DESIGN.lvl OUT.map | solve DESIGN.lvl... |\n"
                         "       play RUNS DESIGN.lvl... | calibrate RUNS DESIGN.lvl... |\n"
                         "       makepuzzles OUTDIR COUNT | check LEVEL.txt...\n");
    return 2;
}
