/*
 * Builds the paths of one player's files in the profiles folder and removes those files.
 * profileFileStem turns the name into a file-name part, and profileFilePath appends the suffix
 * that kFiles gives the kind of file. profileBoardPath picks the kind from a mode through
 * kModeBoards, and the delete functions pass each path to removeEverySpelling.
 */
#include "game/profilefiles.h"

#include "board/board.h"
#include "config/gamepath.h"
#include "core/playerdata.h"

namespace {

constexpr const char* kProfileFolder = "data\\profiles\\";

struct FileKind {
    ProfileFile file;
    const char* suffix;
};
// Each suffix follows the stem with no separator: "Anna" gives "Annaquest.map". The order of this
// table is the order of profileFilePaths and of deletion.
constexpr FileKind kFiles[] = {{ProfileFile::Progress, ".sav"},
                               {ProfileFile::QuestBoard, "quest.map"},
                               {ProfileFile::ActionBoard, "action.map"},
                               {ProfileFile::CubeBoard, "cube.map"},
                               {ProfileFile::OwnLevels, "levels.ini"}};

struct ModeBoard {
    int mode;
    ProfileFile file;
};
constexpr ModeBoard kModeBoards[] = {{MODE_QUEST, ProfileFile::QuestBoard},
                                     {MODE_ACTION, ProfileFile::ActionBoard},
                                     {MODE_CUBE, ProfileFile::CubeBoard}};

bool plainByte(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_';
}

// Latin-1 letters: 0xC0 ... 0xFF but the multiplication and division signs.
bool latin1Letter(uint8_t c) { return c >= 0xC0 && c != 0xD7 && c != 0xF7; }

} // namespace

std::string profileFileStem(const char* name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string stem;
    // A null name is read as empty.
    for (const char* p = name ? name : ""; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (plainByte(c)) {
            stem += static_cast<char>(c);
        } else if (latin1Letter(c)) {
            const uint8_t lower = foldPlayerNameByte(c);
            // The folded byte as two-byte UTF-8: 0xE9 gives 0xC3 (0xC0 | 3), then 0xA9 (0x80 |
            // 0x29).
            stem += static_cast<char>(0xC0 | (lower >> 6));
            stem += static_cast<char>(0x80 | (lower & 0x3F));
        } else {
            // Any other byte becomes %XX: '.' (0x2E) gives "%2E".
            stem += '%';
            stem += kHex[c >> 4];
            stem += kHex[c & 0x0F];
        }
    }
    return stem;
}

std::string profileFilePath(const char* name, ProfileFile file) {
    const std::string stem = profileFileStem(name);
    // Every byte adds at least one character, so the stem is empty only for an empty or null name.
    if (stem.empty()) return {};
    for (const FileKind& kind : kFiles)
        if (kind.file == file) return kProfileFolder + stem + kind.suffix;
    return {};
}

std::vector<std::string> profileFilePaths(const char* name) {
    std::vector<std::string> paths;
    for (const FileKind& kind : kFiles) {
        std::string path = profileFilePath(name, kind.file);
        // All or none: an empty name gives an empty list, never a partial one.
        if (path.empty()) return {};
        paths.push_back(std::move(path));
    }
    return paths;
}

std::string profileBoardPath(const char* name, int mode) {
    for (const ModeBoard& board : kModeBoards)
        if (board.mode == mode) return profileFilePath(name, board.file);
    return {};
}

namespace {

// The resolver removes one spelling per call ("Anna.sav", then "ANNA.sav"); each call that
// succeeds removed a file, so this ends.
int removeEverySpelling(const std::string& path) {
    int removed = 0;
    while (!path.empty() && gamepath::remove(path.c_str())) ++removed;
    return removed;
}

} // namespace

bool deleteProfileBoard(const char* name, int mode) {
    return removeEverySpelling(profileBoardPath(name, mode)) > 0;
}

int deleteProfileFiles(const char* name) {
    int removed = 0;
    for (const FileKind& kind : kFiles) {
        const std::string path = profileFilePath(name, kind.file);
        // Every kind shares the stem, so an empty name returns here on the first kind, before
        // anything is removed.
        if (path.empty()) return 0;
        removed += removeEverySpelling(path);
    }
    return removed;
}
