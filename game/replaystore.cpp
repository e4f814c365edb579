/*
 * Stores replay files in the player's "replays" folder: plain replays named by a rising number and
 * cut to the newest kReplaysKept, and "highscore-" copies that stay while their high-score table
 * entry does. The plain numbers are read back from the folder's file names on each call rather
 * than held in memory. Each write and the removals it causes go through a single fileSaveAll call.
 */
#include "game/replaystore.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "core/playerdata.h"

namespace {

constexpr const char* kFolder = "replays";
constexpr const char* kExtension = ".gfr";
constexpr const char* kKeptPrefix = "highscore-";

// The number of a plain replay's file name ("12.gfr"), or 0 for any other name.
long replayNumber(const std::string& name) {
    // ext is where ".gfr" would begin: "12.gfr" gives 2 and then 12, while "a12.gfr", "x.txt" and
    // a bare ".gfr" give 0, as does "0.gfr", so a zero-numbered file is never counted as a plain
    // replay.
    const size_t ext = name.size() - std::min(name.size(), std::char_traits<char>::length(kExtension));
    if (ext == 0 || name.compare(ext, std::string::npos, kExtension) != 0) return 0;
    long n = 0;
    for (size_t i = 0; i < ext; ++i) {
        // The check before each digit stops the parse before n could overflow a long.
        if (name[i] < '0' || name[i] > '9' || n > 100000000) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// The plain replays' numbers, lowest first.
std::vector<long> plainReplays() {
    std::vector<long> numbers;
    std::error_code error;
    // The error_code overload ends the loop quietly when the folder cannot be read, so a missing
    // folder gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(gamepath::homeRoot() + "/" + kFolder, error))
        if (entry.is_regular_file(error))
            if (const long n = replayNumber(entry.path().filename().string())) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Game paths use a backslash, while the folder listing joins homeRoot and the folder with a slash.
std::string gamePathOf(const std::string& name) { return std::string(kFolder) + "\\" + name; }

// Writes one replay and removes others as one save: a crash leaves all of it done or none.
bool writeAndRemove(const std::string& gamePath, const std::vector<uint8_t>& bytes,
                    const std::vector<std::string>& gone) {
    // Entry 0 is the write and the removals follow; every pointer refers to the caller's strings
    // and bytes, which outlive the fileSaveAll call.
    std::vector<FileChange> changes(1);
    changes[0].path = gamePath.c_str();
    changes[0].bytes = bytes.data();
    changes[0].size = bytes.size();
    for (const std::string& path : gone) {
        FileChange removal;
        removal.path = path.c_str();
        removal.remove = true;
        changes.push_back(removal);
    }
    return fileSaveAll(changes.data(), changes.size()) == kFileOk;
}

} // namespace

std::string nextReplayPath() {
    const std::vector<long> numbers = plainReplays();
    // The next number follows the highest one present, not the count: with files 5 to 24 left it
    // is 25, and with none it is 1.
    return gamePathOf(std::to_string(numbers.empty() ? 1 : numbers.back() + 1) + kExtension);
}

bool saveReplay(const Replay& replay, const std::string& gamePath) {
    const std::vector<uint8_t> bytes = encodeReplay(replay);
    if (bytes.empty()) return false;
    // The new replay and the removal of the oldest past the last 20 go in one save.
    const std::vector<long> numbers = plainReplays();
    // With no backslash, find gives npos and npos + 1 wraps to 0, so the whole path is parsed.
    const long newest = replayNumber(gamePath.substr(gamePath.find('\\') + 1));
    // Overwriting a number already in the folder adds no file, so it is not counted twice.
    const size_t total = numbers.size() + (std::count(numbers.begin(), numbers.end(), newest) ? 0 : 1);
    std::vector<std::string> gone;
    // Oldest first, removes until total minus removals is kReplaysKept: with files 1 to 20 and a
    // new 21, total is 21 and only 1 goes.
    for (size_t i = 0; i + kReplaysKept < total && i < numbers.size(); ++i)
        gone.push_back(gamePathOf(std::to_string(numbers[i]) + kExtension));
    return writeAndRemove(gamePath, bytes, gone);
}

std::string highScoreReplayPath(const char* name, int32_t score) {
    // The name in hex: any byte a name may hold makes a plain file name.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two lowercase hex digits, so "Al" with 5000 gives
    // "highscore-5000-416c.gfr"; a null name gives an empty hex part.
    for (const char* c = name ? name : ""; *c; ++c) {
        const auto byte = static_cast<uint8_t>(*c);
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return gamePathOf(kKeptPrefix + std::to_string(score) + "-" + hex + kExtension);
}

bool keepReplayForHighScore(const std::string& gamePath, const char* name, int32_t score) {
    std::vector<uint8_t> bytes;
    if (gamePath.empty() || fileLoadWhole(gamePath.c_str(), bytes) != kFileOk) return false;
    const std::string kept = highScoreReplayPath(name, score);
    std::vector<std::string> held;
    // Paths for every current table entry, so their copies survive the sweep below.
    for (int i = 0; i < kHighscoreCount; ++i)
        held.push_back(highScoreReplayPath(highScores()[i].name, highScores()[i].score));
    std::vector<std::string> gone;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(gamepath::homeRoot() + "/" + kFolder, error)) {
        const std::string file = gamePathOf(entry.path().filename().string());
        // Any "highscore-" file neither just kept nor held by the table goes in the same save as
        // the new copy.
        if (file.rfind(gamePathOf(kKeptPrefix), 0) == 0 && file != kept &&
            std::find(held.begin(), held.end(), file) == held.end())
            gone.push_back(file);
    }
    return writeAndRemove(kept, bytes, gone);
}
