/*
 * Reads the player's own level files into checked, encoded levels and keeps which of them the
 * player has won. listOwnLevels walks the plain *.txt files that levelFiles finds, reads each
 * through readLevelText, runs ownLevelFromText on it (size, parse, quest mode, playability,
 * encoding) and looks up its won flag. ownLevelWon and markOwnLevelWon keep that flag in the
 * player's levels.ini under "won", keyed by wonKey.
 */
#include "game/ownlevel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "board/levelplayable.h"
#include "config/gamepath.h"
#include "config/ini.h"
#include "game/profilefiles.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kWonSection = "won";

// A file name as a key of the won record: escaped as player names are, spaces too, so that no
// name can end a key or start a section.
std::string wonKey(const std::string& file) {
    std::string key;
    // The stem leaves only ASCII letters, digits, space, '-' and '_' unescaped, so the space is
    // the one character left to escape: "my ring.txt" gives "my ring%2Etxt", then
    // "my%20ring%2Etxt".
    for (char c : profileFileStem(file.c_str())) key += c == ' ' ? std::string("%20") : std::string(1, c);
    return key;
}

bool endsWithTxt(const std::string& name) {
    // A name of four characters or fewer cannot hold both a stem and the suffix, so ".txt" alone
    // is refused.
    if (name.size() <= 4) return false;
    std::string end = name.substr(name.size() - 4);
    // Only ASCII letters are folded, which is enough for ".TXT" and ".Txt" to match.
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".txt";
}

// The folder's plain files named *.txt, by name.
std::vector<std::string> levelFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // Errors go to the error_code rather than being thrown: a missing or unreadable folder gives
    // an empty list, and a step that fails ends the walk.
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        // Not followed: a link could lead out of the folder.
        const fs::file_status status = fs::symlink_status(it->path(), statusError);
        if (statusError || !fs::is_regular_file(status) || name.empty() || name[0] == '.' ||
            !endsWithTxt(name))
            continue;
        names.push_back(name);
    }
    // Sorted by byte value before the cut, so the names kept are the first 200 in that order.
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxOwnLevels) names.resize(kMaxOwnLevels);
    return names;
}

bool readLevelText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // One byte over the limit is asked for: a longer file stops there, and ownLevelFromText's size
    // check then refuses it.
    text.resize(kOwnLevelMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // A short file sets eof and fail but not bad, so it still counts as read.
    return !in.bad();
}

} // namespace

bool ownLevelFromText(const std::string& text, OwnLevel& out, LevelTextError& why) {
    // Cleared first, so a refused level leaves nothing from an earlier one in out.
    out = OwnLevel{};
    if (text.size() > kOwnLevelMaxBytes) {
        why = {1, 1,
               "expected a level of at most " + std::to_string(kOwnLevelMaxBytes / 1024) + " KiB of text"};
        return false;
    }
    if (!parseLevelText(text, out.design, why)) return false;
    if (out.design.mode != MODE_QUEST) {
        why = {out.design.places.mode, 1,
               "expected mode quest: a level of your own is played by the quest's rules"};
        return false;
    }
    if (!checkPlayable(out.design, why)) return false;
    out.bytes = encodeLevel(out.design);
    return true;
}

std::string ownLevelProblem(const std::string& fileName, const LevelTextError& why) {
    return fileName + ": " + why.text();
}

std::string ownLevelsFolder() { return (fs::path(gamepath::homeRoot()) / "levels").string(); }

std::vector<OwnLevelEntry> listOwnLevels(const char* player) {
    std::vector<OwnLevelEntry> entries;
    const fs::path folder = ownLevelsFolder();
    for (const std::string& file : levelFiles(folder)) {
        OwnLevelEntry entry;
        entry.file = file;
        // levelFiles passes only names of more than four characters that end in ".txt", so this
        // drops exactly the suffix.
        entry.name = file.substr(0, file.size() - 4);
        std::string text;
        OwnLevel level;
        LevelTextError why;
        if (!readLevelText(folder / file, text)) {
            entry.problem = "cannot be read";
        } else if (!ownLevelFromText(text, level, why)) {
            entry.problem = why.text();
        } else {
            if (!level.design.name.empty()) entry.name = level.design.name;
            entry.width = level.design.width;
            entry.height = level.design.height;
            entry.bytes = std::move(level.bytes);
        }
        // Looked up for refused files too; each listed file gives one entry.
        entry.won = ownLevelWon(player, file);
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool ownLevelWon(const char* player, const std::string& file) {
    const std::string path = profileFilePath(player, ProfileFile::OwnLevels);
    // Only a stored 1 counts; no player gives an empty path, and so false.
    return !path.empty() && iniGetInt(path.c_str(), kWonSection, wonKey(file).c_str()) == 1;
}

bool markOwnLevelWon(const char* player, const std::string& file) {
    const std::string path = profileFilePath(player, ProfileFile::OwnLevels);
    if (path.empty() || file.empty()) return false;
    return iniSetInt(path.c_str(), kWonSection, wonKey(file).c_str(), 1) == 0;
}
