/*
 * Follows each save through the FileSaveObserver calls. saveBegins counts the save, numbering
 * saves from 1, and may journal its files. beforeStep runs before each step of the writer and can
 * pause it or fail it with a chosen error, and saveDone or saveFailed closes it. A failure or
 * cannotSave raises a notice that takeNotice hands out at most once; tellCannotSave then shows the
 * texts. useTestSeams reads the environment to set the pause, the failing range and the journal
 * file.
 */
#include "shell/savewatch.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/gamepath.h"
#include "config/ini.h"
#include "core/log.h"
#include "platform/page.h"

namespace {

constexpr const char* kLanguageFile = "data\\language.ini";
// Said when a language file older than the message lacks it: the player must hear it all the same.
constexpr const char* kCannotSaveFallback =
    "Your progress cannot be saved: the game is not allowed to write into its folder, or the disk "
    "is full. You can play on, but progress, settings and high scores will be lost when you leave.";
constexpr const char* kCannotSaveTitleFallback = "Progress cannot be saved";

struct ErrorName {
    const char* name;
    int value;
};
constexpr ErrorName kErrorNames[] = {{"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"EROFS", EROFS},
                                     {"EIO", EIO},       {"EDQUOT", EDQUOT}, {"EPERM", EPERM}};

constexpr FileSaveStep kSteps[] = {FileSaveStep::Create, FileSaveStep::Write,  FileSaveStep::Sync,
                                   FileSaveStep::Commit, FileSaveStep::Rename, FileSaveStep::Remove};

// Nine digits at most keep the value below 1,000,000,000, so atoi cannot overflow an int; signs,
// blanks and an empty text are refused.
bool parseCount(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::atoi(text.c_str());
    return true;
}

// A name from the table is matched without regard to case, so "enospc" works. Anything else must
// be a positive decimal count, taken as the error value itself.
bool parseError(const std::string& text, int& out) {
    for (const ErrorName& e : kErrorNames)
        if (strcasecmp(e.name, text.c_str()) == 0) {
            out = e.value;
            return true;
        }
    return parseCount(text, out) && out > 0;
}

bool parseStep(const std::string& text, FileSaveStep& out) {
    for (FileSaveStep step : kSteps)
        if (strcasecmp(fileSaveStepName(step), text.c_str()) == 0) {
            out = step;
            return true;
        }
    return false;
}

// Each byte is XORed into the hash, which is then multiplied, wrapping modulo 2^64, from the
// FNV-1a 64 start value. The same bytes give the same hash, which is what the journal records.
uint64_t fnv1a(const void* bytes, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

std::string iniCopy(const char* file, const char* section, const char* key, const char* fallback) {
    const std::string text = iniGetString(file, section, key);
    return text.empty() ? fallback : text;
}

} // namespace

SaveWatch::~SaveWatch() {
    if (journalFd_ >= 0) ::close(journalFd_);
}

bool SaveWatch::useTestSeams(std::string& error) {
    if (const char* pause = std::getenv("GIFTFALL_TEST_SAVE_PAUSE_MS"); pause && *pause) {
        if (!parseCount(pause, pauseMs_)) {
            error = std::string("bad GIFTFALL_TEST_SAVE_PAUSE_MS '") + pause + "'";
            return false;
        }
    }
    if (const char* fail = std::getenv("GIFTFALL_TEST_SAVE_FAIL"); fail && *fail) {
        // FIRST[-[LAST]]:ERROR[:STEP]
        const std::string text = fail;
        // Trace "3-:ENOSPC:rename": range is "3-" and rest is "ENOSPC:rename", so every save from
        // the third fails at rename with ENOSPC. "2:EIO" fails save 2 alone at the default write
        // step. With no colon the error text is empty and is refused.
        const size_t colon = text.find(':');
        const std::string range = text.substr(0, colon);
        const std::string rest = colon == std::string::npos ? "" : text.substr(colon + 1);
        const size_t stepColon = rest.find(':');
        const size_t dash = range.find('-');
        bool ok = parseCount(range.substr(0, dash), failFirst_) && failFirst_ > 0 &&
                  parseError(rest.substr(0, stepColon), failError_);
        failLast_ = failFirst_;
        if (ok && dash != std::string::npos)
            ok = dash + 1 == range.size() ? (failLast_ = INT32_MAX, true)
                                          : parseCount(range.substr(dash + 1), failLast_);
        if (ok && stepColon != std::string::npos) ok = parseStep(rest.substr(stepColon + 1), failStep_);
        if (!ok) {
            // Both ends at 0 leave no save in range, since saves are numbered from 1, so a bad
            // value fails no save.
            failFirst_ = failLast_ = 0;
            error = "bad GIFTFALL_TEST_SAVE_FAIL '" + text + "' (FIRST[-[LAST]]:ERROR[:STEP])";
            return false;
        }
    }
    if (const char* path = std::getenv("GIFTFALL_TEST_SAVE_JOURNAL"); path && *path) {
        // O_APPEND makes each write land at the end of the file; O_CLOEXEC keeps the descriptor
        // out of child processes.
        journalFd_ = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (journalFd_ < 0) {
            error = std::string("cannot open GIFTFALL_TEST_SAVE_JOURNAL '") + path + "'";
            return false;
        }
    }
    return true;
}

void SaveWatch::cannotSave() { noticeDue_ = !noticeGiven_; }

bool SaveWatch::takeNotice() {
    if (!noticeDue_) return false;
    noticeDue_ = false;
    noticeGiven_ = true;
    return true;
}

void SaveWatch::journal(const std::string& lines) {
    // One write: a kill never leaves half a block.
    if (journalFd_ >= 0 && ::write(journalFd_, lines.data(), lines.size()) < 0) {
        ::close(journalFd_);
        // A write that fails closes the journal for good; the save itself goes on.
        journalFd_ = -1;
    }
}

void SaveWatch::saveBegins(const FileChange* changes, size_t count) {
    // Counted even with no journal, so the FIRST-LAST range of the fail seam numbers every save.
    ++saves_;
    if (journalFd_ < 0) return;
    const std::string number = std::to_string(saves_);
    std::string lines = "begin " + number + "\n";
    for (size_t i = 0; i < count; ++i) {
        char hash[24] = "-";
        if (!changes[i].remove)
            std::snprintf(hash, sizeof hash, "%016" PRIx64, fnv1a(changes[i].bytes, changes[i].size));
        lines += "change " + number + (changes[i].remove ? " R " : " W ") + hash + " " +
                 (changes[i].path ? changes[i].path : "") + "\n";
    }
    journal(lines);
}

int SaveWatch::beforeStep(FileSaveStep step, const char*) {
    // Told before the pause: a checker that kills on this line lands between two steps.
    if (journalFd_ >= 0) journal("step " + std::to_string(saves_) + " " + fileSaveStepName(step) + "\n");
    // While refusing, every step fails with ENOLCK before any pause or chosen failure.
    if (refusing_) return ENOLCK;
    if (pauseMs_ > 0) ::usleep(static_cast<useconds_t>(pauseMs_) * 1000);
    // A nonzero value is the error this step fails with. Only the chosen step of saves in the
    // range fails: with "3-5:EIO:sync", save 4 fails at sync and save 6 runs every step.
    return saves_ >= failFirst_ && saves_ <= failLast_ && step == failStep_ ? failError_ : 0;
}

void SaveWatch::saveDone(const FileChange*, size_t) {
    journal("done " + std::to_string(saves_) + "\n");
    // In a page the folder lives in memory until the page copies it to the browser's storage.
    platform::playerFilesCommitted();
}

void SaveWatch::saveFailed(const char* path, FileSaveStep step, int error) {
    const std::string expression = std::string(fileSaveStepName(step)) + "( \"" + (path ? path : "") + "\" )";
    GF_LOG_CHECK(true, error, expression.c_str());
    journal("failed " + std::to_string(saves_) + "\n");
    // Raised only before the player has been told; after that, failures are logged and journaled
    // but not shown again.
    if (!noticeGiven_) noticeDue_ = true;
}

void tellCannotSave(Banner& banner) {
    const std::string text = iniCopy(kLanguageFile, "game", "cannotsave", kCannotSaveFallback);
    const std::string title = iniCopy(kLanguageFile, "game", "cannotsavetitle", kCannotSaveTitleFallback);
    // Standard error also gets the player's folder, so the message says where writes were refused.
    std::fprintf(stderr, "giftfall: %s: %s\n(%s)\n", title.c_str(), text.c_str(),
                 gamepath::homeRoot().c_str());
    banner.show(title, text);
}
