// Every shipped level: it compiles, the game reads it, it fits the screen of its mode, it
// brings each element in at the level whose tip explains it; quest levels are won by the
// computer player at a human pace, harder episode by episode; every puzzle has a proven clearing.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/levelplayable.h"
#include "board/leveltext.h"
#include "board/scoring.h"
#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "tools/levelc/levelcheck.h"
#include "tools/levelc/solver.h"

namespace {

constexpr int kQuestLevels = 40;
constexpr int kEpisodeLengths[6] = {5, 6, 6, 7, 8, 8};

// Sanitizer builds play far slower: they play fewer seeded games and check less of the outcome.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSlowBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSlowBuild = true;
#else
constexpr bool kSlowBuild = false;
#endif
#else
constexpr bool kSlowBuild = false;
#endif

// The games must run at the game's own swap and fall speeds ("data\\common.ini") and the
// generated files are read through the game's paths: both come from the built content tree.
class ContentTree : public ::testing::Environment {
public:
    void SetUp() override {
        const char* data = std::getenv("GIFTFALL_DATA");
        if (!data || !*data) gamepath::setRoots(GIFTFALL_CONTENT_ROOT, gamepath::homeRoot());
        iniRelease();
    }
};
const ::testing::Environment* const contentTree = ::testing::AddGlobalTestEnvironment(new ContentTree);

int questRuns() {
    if (const char* runs = std::getenv("GIFTFALL_LEVEL_RUNS"))
        return std::atoi(runs) > 0 ? std::atoi(runs) : 1;
    return kSlowBuild ? 4 : 20;
}

bool readDesign(const std::string& path, LevelDesign& d, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "missing";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parseLevelText(text.str(), d, error);
}

std::string designPath(const std::string& folder, const std::string& name) {
    return std::string(GIFTFALL_LEVEL_DESIGNS) + "/" + folder + "/" + name + ".lvl";
}

// The numbered designs of a folder, from 1 up to the first one missing.
std::vector<LevelDesign> numbered(const std::string& folder, const std::string& stem) {
    std::vector<LevelDesign> out;
    for (int n = 1;; ++n) {
        LevelDesign d;
        std::string error;
        if (!readDesign(designPath(folder, stem + std::to_string(n)), d, error)) {
            EXPECT_EQ(error, "missing") << stem << n;
            return out;
        }
        out.push_back(d);
    }
}

const std::vector<LevelDesign>& quest() {
    static const std::vector<LevelDesign> designs = numbered("quest", "level");
    return designs;
}
const std::vector<LevelDesign>& puzzles() {
    static const std::vector<LevelDesign> designs = numbered("puzzle", "puzzle");
    return designs;
}

int episodeOf(int level) {
    int last = 0;
    for (int e = 0; e < 6; ++e) {
        last += kEpisodeLengths[e];
        if (level <= last) return e + 1;
    }
    return 7;
}

bool anyCell(const LevelDesign& d, const std::function<bool(const DesignCell&)>& test) {
    for (const DesignCell& c : d.cells)
        if (c.active && test(c)) return true;
    return false;
}

TEST(ShippedLevels, EveryDesignIsAcceptedByTheGameAndFitsThePlayArea) {
    ASSERT_EQ(quest().size(), static_cast<size_t>(kQuestLevels));
    ASSERT_GE(puzzles().size(), 30u);
    struct Group {
        const std::vector<LevelDesign>* designs;
        int mode;
    };
    std::vector<LevelDesign> bases(2);
    std::string error;
    ASSERT_TRUE(readDesign(designPath("base", "baseaction"), bases[0], error)) << error;
    ASSERT_TRUE(readDesign(designPath("base", "basecube"), bases[1], error)) << error;
    EXPECT_EQ(bases[0].mode, MODE_ACTION);
    EXPECT_EQ(bases[1].mode, MODE_CUBE);
    const Group groups[] = {{&quest(), MODE_QUEST}, {&puzzles(), MODE_PUZZLE}};
    for (const Group& g : groups)
        for (size_t n = 0; n < g.designs->size(); ++n) EXPECT_EQ((*g.designs)[n].mode, g.mode) << n + 1;
    std::vector<const LevelDesign*> all;
    for (const Group& g : groups)
        for (const LevelDesign& d : *g.designs) all.push_back(&d);
    for (const LevelDesign& d : bases) all.push_back(&d);
    for (size_t n = 0; n < all.size(); ++n) {
        const LevelDesign& d = *all[n];
        // The board lies on the play area between the left panel and the right one.
        EXPECT_GE(d.originX, 250) << n;
        EXPECT_LE(d.originX + 48 * d.width, 634) << n;
        EXPECT_GE(d.originY, 70) << n;
        EXPECT_LE(d.originY + 48 * d.height, 530) << n;
        // Preset gifts are of kinds the level makes, so they can find partners.
        for (const DesignCell& c : d.cells) {
            if (!c.active) continue;
            const bool ordinary = c.code >= 1 && c.code <= 8, teleport = c.code == GIFT_CODE_TELEPORT;
            EXPECT_TRUE(!ordinary || d.giftEnabled[c.code - 1]) << n;
            EXPECT_TRUE(!teleport || (c.lock < 8 && d.giftEnabled[c.lock])) << n;
        }
        const std::vector<uint8_t> bytes = encodeLevel(d);
        Board b;
        EXPECT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size())) << n;
        // What a player's own level must pass, every shipped design passes.
        LevelTextError why;
        EXPECT_TRUE(checkPlayable(d, why)) << n << ": " << why.text();
    }
    for (const LevelDesign& d : quest()) EXPECT_GT(d.timeLimit, 0);
}

// Each element comes in at the level whose tip explains it, and stays in use.
TEST(ShippedLevels, ElementsArriveWithTheirTips) {
    struct Element {
        const char* name;
        int tipLevel;
        std::function<bool(const LevelDesign&)> uses;
    };
    auto layer = [](int value) {
        return [value](const LevelDesign& d) {
            return anyCell(d, [value](const DesignCell& c) { return c.layer == value; });
        };
    };
    const Element elements[] = {
        {"layered cells", 1,
         [](const LevelDesign& d) {
             return anyCell(
                 d, [](const DesignCell& c) { return c.layer == LAYER_SINGLE || c.layer == LAYER_DOUBLE; });
         }},
        {"score cells", 3, layer(LAYER_SCORE)},
        {"wand cells", 4, layer(LAYER_WAND)},
        {"raduga gifts", 8,
         [](const LevelDesign& d) {
             return d.bonusChance[1] > 0 ||
                    anyCell(d, [](const DesignCell& c) { return c.code == GIFT_CODE_RADUGA; });
         }},
        {"double layers", 11, layer(LAYER_DOUBLE)},
        {"locked gifts", 18,
         [](const LevelDesign& d) {
             return anyCell(d,
                            [](const DesignCell& c) { return c.lock > 0 && c.code != GIFT_CODE_TELEPORT; });
         }},
        {"teleport gifts", 22,
         [](const LevelDesign& d) {
             return d.bonusChance[0] > 0 ||
                    anyCell(d, [](const DesignCell& c) { return c.code == GIFT_CODE_TELEPORT; });
         }},
        {"bad gifts", 33,
         [](const LevelDesign& d) {
             return d.giftEnabled[kKindBad] ||
                    anyCell(d, [](const DesignCell& c) { return c.code == kKindBad + 1; });
         }},
    };
    for (const Element& e : elements) {
        int first = 0, later = 0, usedLater = 0;
        for (int level = 1; level <= kQuestLevels; ++level) {
            const bool used = e.uses(quest()[level - 1]);
            if (used && !first) first = level;
            if (level > e.tipLevel) {
                ++later;
                usedLater += used;
            }
        }
        EXPECT_EQ(first, e.tipLevel) << e.name;
        EXPECT_GE(2 * usedLater, later) << e.name << " should stay in use after its tip";
    }
}

TEST(ShippedLevels, QuestShapesVary) {
    std::set<std::vector<uint8_t>> shapes;
    int withHoles = 0;
    for (const LevelDesign& d : quest()) {
        std::vector<uint8_t> shape{static_cast<uint8_t>(d.width), static_cast<uint8_t>(d.height)};
        for (const DesignCell& c : d.cells) shape.push_back(c.active);
        shapes.insert(shape);
        withHoles +=
            std::any_of(d.cells.begin(), d.cells.end(), [](const DesignCell& c) { return !c.active; });
    }
    EXPECT_GE(shapes.size(), 30u);
    EXPECT_GE(withHoles, kQuestLevels / 2) << "most quest boards are not plain rectangles";
}

TEST(ShippedLevels, QuestLevelsAreWonAtAHumanPace) {
    const int runs = questRuns();
    std::string table = statsHeader() + "\n";
    std::vector<std::vector<double>> episodeShares(6);
    for (int level = 1; level <= kQuestLevels; ++level) {
        const QuestStats s = questStats(encodeLevel(quest()[level - 1]), runs);
        const int e = episodeOf(level);
        int place = level;
        for (int k = 0; k + 1 < e; ++k) place -= kEpisodeLengths[k];
        table +=
            statsRow(std::to_string(level) + " (" + std::to_string(e) + "-" + std::to_string(place) + ")",
                     s) +
            "\n";
        EXPECT_TRUE(s.allPrepared) << "level " << level;
        // At least 60% of the games are won (a slow build only asks for one win in a few games).
        EXPECT_GE(5 * s.wins, kSlowBuild ? 5 : 3 * s.runs)
            << "level " << level << ": won " << s.wins << " of " << s.runs;
        episodeShares[e - 1].push_back(s.medianShare);
    }
    table += "episode    median share of the time limit\n";
    double previous = 0;
    for (int e = 0; e < 6; ++e) {
        const double share = medianOf(episodeShares[e]);
        char line[64];
        std::snprintf(line, sizeof line, "%d          %.0f%%\n", e + 1, 100 * share);
        table += line;
        EXPECT_TRUE(kSlowBuild || share > previous) << "episode " << e + 1 << " should take more of its time";
        previous = share;
    }
    std::printf("%d seeded games per level, %d ms before each move:\n%s", runs, kHumanPauseMs, table.c_str());
}

TEST(ShippedLevels, EveryPuzzleHasAProvenClearing) {
    std::vector<size_t> lengths;
    for (size_t n = 0; n < puzzles().size(); ++n) {
        Board b;
        ASSERT_TRUE(startPuzzleBoard(b, encodeLevel(puzzles()[n]))) << n + 1;
        EXPECT_FALSE(b.matchPresent()) << "puzzle " << n + 1 << " starts with a run on the board";
        const PuzzleSolution s = solvePuzzle(b);
        EXPECT_TRUE(s.solved && replayPuzzle(b, s.moves)) << "puzzle " << n + 1;
        lengths.push_back(s.moves.size());
    }
    // Later puzzles take longer to clear.
    const size_t third = lengths.size() / 3;
    size_t early = 0, late = 0;
    for (size_t k = 0; k < third; ++k) {
        early += lengths[k];
        late += lengths[lengths.size() - 1 - k];
    }
    EXPECT_GT(late, early);
}

TEST(ShippedLevels, BaseBoardsStartInTheirModes) {
    const std::pair<const char*, int> bases[] = {{"baseaction", MODE_ACTION}, {"basecube", MODE_CUBE}};
    for (const auto& [name, mode] : bases) {
        LevelDesign d;
        std::string error;
        ASSERT_TRUE(readDesign(designPath("base", name), d, error)) << error;
        const std::vector<uint8_t> bytes = encodeLevel(d);
        Board b;
        HeadlessGame game;
        b.setOwner(&game);
        ASSERT_TRUE(b.loadLevelBytes(bytes.data(), bytes.size())) << name;
        b.mode = mode;
        EXPECT_TRUE(game.startLevel(b)) << name;
        EXPECT_TRUE(b.findMove().found()) << name;
        EXPECT_FALSE(b.matchPresent()) << name;
    }
}

// The files the build wrote, read through the game's own paths, hold the designs' bytes.
TEST(ShippedLevels, GeneratedFilesHoldTheDesigns) {
    std::vector<uint8_t> probe;
    ASSERT_EQ(fileLoadWhole("data\\LEVELS\\QUEST\\level1.map", probe), kFileOk)
        << "no generated levels under " << gamepath::contentRoot() << ": build the content target";
    struct File {
        std::string gamePath;
        const LevelDesign* design;
    };
    std::vector<File> files;
    for (size_t n = 0; n < quest().size(); ++n)
        files.push_back({"data\\LEVELS\\QUEST\\level" + std::to_string(n + 1) + ".map", &quest()[n]});
    for (size_t n = 0; n < puzzles().size(); ++n)
        files.push_back({"data\\LEVELS\\PUZZLE\\puzzle" + std::to_string(n + 1) + ".map", &puzzles()[n]});
    LevelDesign bases[2];
    std::string error;
    ASSERT_TRUE(readDesign(designPath("base", "baseaction"), bases[0], error));
    ASSERT_TRUE(readDesign(designPath("base", "basecube"), bases[1], error));
    // The modes spell the base boards' folder both ways; the resolver finds the one folder.
    for (const char* folder : {"data\\levels\\", "data\\LEVELS\\"}) {
        files.push_back({std::string(folder) + "baseaction.map", &bases[0]});
        files.push_back({std::string(folder) + "basecube.map", &bases[1]});
    }
    for (const File& f : files) {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(fileLoadWhole(f.gamePath.c_str(), bytes), kFileOk) << f.gamePath;
        EXPECT_EQ(bytes, encodeLevel(*f.design)) << f.gamePath;
    }
    // No quest level past the last one: a missing file is how the game knows the quest is over.
    EXPECT_FALSE(
        fileExists(("data\\LEVELS\\QUEST\\level" + std::to_string(kQuestLevels + 1) + ".map").c_str()));
}

// The resolver finds a file in any letter case, so the tree spells every name once: two names
// differing only in case would be one name on a file system that ignores case.
TEST(ShippedLevels, GeneratedTreeSpellsEveryNameOnce) {
    namespace fs = std::filesystem;
    const fs::path root = gamepath::contentRoot();
    ASSERT_TRUE(fs::is_directory(root / "data")) << root;
    std::set<std::string> seen;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "data")) {
        std::string name = fs::relative(entry.path(), root).string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(seen.insert(name).second) << entry.path() << " clashes with another spelling";
    }
}

} // namespace
