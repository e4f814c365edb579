#include "config/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "config/gamepath.h"

namespace {

bool isRegularFile(FILE* file) {
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

constexpr char kTemporaryMark[] = ".tmp";
// The journal of a save of several files, in the player's top folder: while it exists, the save
// it names has passed its point of no return.
constexpr char kJournalName[] = "giftfall.commit";

// A fresh name beside the target: the target's name, ".tmp", the process id, ".", a counter.
// O_EXCL below makes a clash (another process, a left-over file) fail instead of writing into
// someone else's file, and the loop then tries the next.
std::string temporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + kTemporaryMark + std::to_string(getpid()) + "." + std::to_string(counter.fetch_add(1));
}

bool allDigits(const std::string& text, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The length of the target's name when `name` is one of temporaryName's, else 0.
size_t temporaryTargetLength(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || !allDigits(name, dot + 1, name.size())) return 0;
    const size_t mark = name.rfind(kTemporaryMark, dot);
    if (mark == std::string::npos || mark == 0) return 0;
    return allDigits(name, mark + sizeof kTemporaryMark - 1, dot) ? mark : 0;
}

int openTemporary(const std::string& target, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = temporaryName(target);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

FileSaveObserver* gObserver = nullptr;

struct SaveFailure {
    const char* path = "";
    FileSaveStep step = FileSaveStep::Create;
    int error = 0;
};

// One step of a save on a real file: the observer may refuse it first; false with the failure
// noted.
template <typename Call>
bool runStep(FileSaveStep step, const char* gamePath, const std::string& realPath, SaveFailure& failure,
             Call call) {
    int error = gObserver ? gObserver->beforeStep(step, realPath.c_str()) : 0;
    if (error == 0) {
        errno = 0;
        if (!call()) error = errno != 0 ? errno : EIO;
    }
    if (error == 0) return true;
    failure = {gamePath, step, error};
    return false;
}

// A new file written whole beside its target, not yet in place.
struct Staged {
    const FileChange* change;
    std::string target;
    std::string temp;
};

// Writes the bytes into a fresh temporary file beside the target and onto the disk; on failure
// nothing is left behind.
bool stage(Staged& file, SaveFailure& failure) {
    const FileChange& change = *file.change;
    struct stat old;
    const bool exists = stat(file.target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        failure = {change.path, FileSaveStep::Create, EISDIR};
        return false;
    }
    int fd = -1;
    if (!runStep(FileSaveStep::Create, change.path, file.target, failure,
                 [&] { return (fd = openTemporary(file.target, file.temp)) >= 0; }))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(change.bytes);
    bool ok = runStep(FileSaveStep::Write, change.path, file.temp, failure,
                      [&] { return writeAll(fd, bytes, change.size); });
    if (ok && exists) fchmod(fd, old.st_mode & 07777);
    ok = ok && runStep(FileSaveStep::Sync, change.path, file.temp, failure, [&] { return fsync(fd) == 0; });
    if (::close(fd) != 0 && ok) {
        failure = {change.path, FileSaveStep::Sync, errno};
        ok = false;
    }
    if (!ok) ::unlink(file.temp.c_str());
    return ok;
}

// Journal records: 'W', the temporary file, the target; 'R', a file to remove. Paths relative to
// the player's folder, each ended by a NUL.
std::string relativeTo(const std::string& home, const std::string& path) {
    return path.compare(0, home.size() + 1, home + "/") == 0 ? path.substr(home.size() + 1) : path;
}

// A file a save removes: the game path it was asked by, and one real spelling of it.
struct Removal {
    const char* path;
    std::string real;
};

bool writeJournal(const std::string& home, const std::vector<Staged>& staged,
                  const std::vector<Removal>& removals, SaveFailure& failure) {
    std::string bytes;
    for (const Staged& file : staged) {
        bytes += "W";
        bytes += '\0';
        bytes += relativeTo(home, file.temp) + '\0' + relativeTo(home, file.target) + '\0';
    }
    for (const Removal& removal : removals) {
        bytes += "R";
        bytes += '\0';
        bytes += relativeTo(home, removal.real) + '\0';
    }
    FileChange change;
    change.path = kJournalName;
    change.bytes = bytes.data();
    change.size = bytes.size();
    Staged journal{&change, home + "/" + kJournalName, ""};
    if (!stage(journal, failure)) return false;
    if (!runStep(FileSaveStep::Commit, kJournalName, journal.target, failure,
                 [&] { return std::rename(journal.temp.c_str(), journal.target.c_str()) == 0; })) {
        ::unlink(journal.temp.c_str());
        return false;
    }
    syncFolder(home);
    return true;
}

// A path the journal may name: relative, inside the player's folder.
bool safeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// Completes the save the journal names, if there is one: the temporary files still there are
// renamed into place, the removals done, the journal removed. Counts the files it changed in
// `changed`; false when a journal remains (a rename the system refuses now).
bool finishJournal(const std::string& home, int& changed) {
    const std::string journal = home + "/" + kJournalName;
    std::string bytes;
    if (FILE* file = std::fopen(journal.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    } else {
        return true;
    }
    std::vector<std::string> fields;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\0', start);
        if (end == std::string::npos) break;
        fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // Checked whole before anything is done: a journal is outside input.
    bool valid = !bytes.empty() && bytes.back() == '\0';
    for (size_t i = 0; valid && i < fields.size();) {
        if (fields[i] == "W" && i + 2 < fields.size()) {
            const std::string& temp = fields[i + 1];
            const std::string& target = fields[i + 2];
            valid = safeRelative(temp) && safeRelative(target) &&
                    temporaryTargetLength(temp) == target.size() &&
                    temp.compare(0, target.size(), target) == 0;
            i += 3;
        } else if (fields[i] == "R" && i + 1 < fields.size()) {
            valid = safeRelative(fields[i + 1]);
            i += 2;
        } else {
            valid = false;
        }
    }
    std::vector<std::string> folders{home};
    for (size_t i = 0; valid && i < fields.size();) {
        if (fields[i] == "W") {
            const std::string temp = home + "/" + fields[i + 1], target = home + "/" + fields[i + 2];
            struct stat info;
            if (lstat(temp.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                // Left for the next start when it cannot be done now.
                if (std::rename(temp.c_str(), target.c_str()) != 0) return false;
                ++changed;
                folders.push_back(folderOf(target));
            }
            i += 3;
        } else {
            const std::string target = home + "/" + fields[i + 1];
            if (::unlink(target.c_str()) == 0) {
                ++changed;
                folders.push_back(folderOf(target));
            }
            i += 2;
        }
    }
    for (const std::string& folder : folders) syncFolder(folder);
    ::unlink(journal.c_str());
    syncFolder(home);
    return true;
}

// The probe fileCanSave makes and removes, in the top folder and in "data\profiles".
constexpr char kProbeName[] = "giftfall.probe";

// The files the game saves, by folder below the player's folder ("" the top): whole names, or
// endings when `ending` is set (the player's saved games and boards).
struct SavedName {
    const char* folder;
    const char* name;
    bool ending;

    bool matches(const std::string& target) const {
        const size_t length = std::strlen(name);
        if (target.size() < length || (!ending && target.size() != length)) return false;
        return strcasecmp(target.c_str() + target.size() - length, name) == 0;
    }
};
constexpr SavedName kSavedNames[] = {
    {"", "game.ini", false},
    {"", "profiles.ini", false},
    {"", kJournalName, false},
    {"", kProbeName, false},
    {"data/profiles", ".sav", true},
    {"data/profiles", ".map", true},
    {"data/profiles", kProbeName, false},
};

// Every real folder a folder name below `home` reaches: the writer matches existing folders
// without regard to letter case, so "data/profiles" may be "Data/Profiles" as well.
std::vector<std::string> everySpelling(const std::string& home, const char* folder) {
    std::vector<std::string> reached{home};
    for (const char* at = folder; *at;) {
        const char* slash = std::strchr(at, '/');
        const std::string component = slash ? std::string(at, slash) : std::string(at);
        at = slash ? slash + 1 : at + component.size();
        std::vector<std::string> next;
        for (const std::string& parent : reached) {
            DIR* listing = ::opendir(parent.c_str());
            if (!listing) continue;
            while (const dirent* entry = ::readdir(listing)) {
                struct stat info;
                const std::string path = parent + "/" + entry->d_name;
                if (strcasecmp(entry->d_name, component.c_str()) == 0 && stat(path.c_str(), &info) == 0 &&
                    S_ISDIR(info.st_mode))
                    next.push_back(path);
            }
            ::closedir(listing);
        }
        reached.swap(next);
    }
    return reached;
}

// A save that passed its point of no return but could not finish: every later save finishes it
// first, so that the journal never puts an older file over a newer one.
bool gJournalPending = false;

} // namespace

int fileLoadWhole(const char* path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FILE* file = gamepath::open(path, "rb");
    if (!file) return kFileCannotOpen;
    if (!isRegularFile(file)) {
        fclose(file);
        return kFileCannotOpen;
    }
    const long start = ftell(file);
    long size = -1;
    if (start >= 0 && fseek(file, 0, SEEK_END) == 0) size = ftell(file);
    if (size <= 0 || fseek(file, start, SEEK_SET) != 0) {
        fclose(file);
        return size < 0 ? kFileCannotOpen : kFileEmpty;
    }
    if (size > INT32_MAX) {
        fclose(file);
        return kFileNoMemory;
    }
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        fclose(file);
        return kFileNoMemory;
    }
    // A file that shrank since it was measured gives what it still holds.
    const size_t got = fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    bytes.resize(got);
    if (got == 0) {
        bytes.shrink_to_fit();
        return kFileEmpty;
    }
    return kFileOk;
}

int fileSaveWhole(const char* path, const void* bytes, size_t size) {
    FileChange change;
    change.path = path;
    change.bytes = bytes;
    change.size = size;
    return fileSaveAll(&change, 1);
}

int fileSaveAll(const FileChange* changes, size_t count) {
    if (gObserver) gObserver->saveBegins(changes, count);
    const std::string home = gamepath::homeRoot();
    SaveFailure failure;
    int finished = 0;
    if (gJournalPending) gJournalPending = !finishJournal(home, finished);
    // A save still waiting to finish would be overtaken by this one.
    bool ok = !gJournalPending;
    if (!ok) failure = {count > 0 && changes[0].path ? changes[0].path : "", FileSaveStep::Commit, EBUSY};
    std::vector<Staged> staged;
    std::vector<Removal> removals;
    for (size_t i = 0; ok && i < count; ++i) {
        const FileChange& change = changes[i];
        const char* path = change.path ? change.path : "";
        if (change.remove) {
            std::vector<std::string> found;
            ok = gamepath::resolveEverySpelling(path, found);
            for (std::string& real : found) removals.push_back({path, std::move(real)});
            if (!ok) failure = {path, FileSaveStep::Remove, EINVAL};
            continue;
        }
        Staged file{&change, "", ""};
        errno = 0;
        if (!change.bytes && change.size > 0) {
            ok = false;
            failure = {path, FileSaveStep::Create, EINVAL};
        } else if (!gamepath::resolveWrite(path, file.target)) {
            // A refused name, or a folder that cannot be made.
            ok = false;
            failure = {path, FileSaveStep::Create, errno != 0 ? errno : EINVAL};
        } else if ((ok = stage(file, failure))) {
            staged.push_back(std::move(file));
        }
    }
    const bool journalled = staged.size() + removals.size() > 1;
    if (ok && journalled) ok = writeJournal(home, staged, removals, failure);
    if (!ok) {
        for (const Staged& file : staged) ::unlink(file.temp.c_str());
        gamepath::forgetCache();
        if (gObserver) gObserver->saveFailed(failure.path, failure.step, failure.error);
        return -1;
    }

    // Past the point of no return: what fails now the journal finishes later.
    std::vector<std::string> folders;
    for (const Staged& file : staged) {
        if (ok && runStep(FileSaveStep::Rename, file.change->path, file.target, failure,
                          [&] { return std::rename(file.temp.c_str(), file.target.c_str()) == 0; })) {
            folders.push_back(folderOf(file.target));
            continue;
        }
        ok = false;
        if (!journalled) ::unlink(file.temp.c_str());
    }
    for (const Removal& removal : removals) {
        if (!ok) break;
        ok = runStep(FileSaveStep::Remove, removal.path, removal.real, failure,
                     [&] { return ::unlink(removal.real.c_str()) == 0 || errno == ENOENT; });
        folders.push_back(folderOf(removal.real));
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders) syncFolder(folder);
    if (journalled && ok) {
        ::unlink((home + "/" + kJournalName).c_str());
        syncFolder(home);
    }
    gJournalPending = journalled && !ok;
    gamepath::forgetCache();
    if (gObserver) {
        if (ok)
            gObserver->saveDone(changes, count);
        else
            gObserver->saveFailed(failure.path, failure.step, failure.error);
    }
    return ok ? 0 : -1;
}

int fileRecoverSaves() {
    const std::string home = gamepath::homeRoot();
    int changed = 0;
    gJournalPending = !finishJournal(home, changed);
    // The journal still needs its temporary files.
    if (gJournalPending) return changed;
    // Every temporary file of the writer left now belongs to a save that never reached its point
    // of no return. Only the writer's own names in the folders it saves into are removed: the
    // player's folder may be shared with files that merely look alike.
    for (const SavedName& saved : kSavedNames)
        for (const std::string& folder : everySpelling(home, saved.folder)) {
            DIR* listing = ::opendir(folder.c_str());
            if (!listing) continue;
            std::vector<std::string> stray;
            while (const dirent* entry = ::readdir(listing)) {
                const std::string name = entry->d_name;
                const size_t targetLength = temporaryTargetLength(name);
                if (targetLength > 0 && saved.matches(name.substr(0, targetLength))) stray.push_back(name);
            }
            ::closedir(listing);
            for (const std::string& name : stray) {
                struct stat info;
                const std::string path = folder + "/" + name;
                if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0)
                    ++changed;
            }
        }
    gamepath::forgetCache();
    return changed;
}

bool fileCanSave() {
    for (const char* probe : {kProbeName, "data\\profiles\\giftfall.probe"}) {
        std::string target, temp;
        if (!gamepath::resolveWrite(probe, target)) return false;
        const int fd = openTemporary(target, temp);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(temp.c_str());
    }
    gamepath::forgetCache();
    return true;
}

const char* fileSaveStepName(FileSaveStep step) {
    static constexpr const char* kNames[] = {"create", "write", "sync", "commit", "rename", "remove"};
    return kNames[static_cast<size_t>(step)];
}

void setFileSaveObserver(FileSaveObserver* observer) { gObserver = observer; }

bool fileExists(const char* path) {
    if (!path || !*path) return false;
    FILE* file = gamepath::open(path, "rb");
    if (!file) return false;
    const bool regular = isRegularFile(file);
    fclose(file);
    return regular;
}

AtomicFileWriter::AtomicFileWriter(const char* path) : path_(path ? path : "") {
    stream_ = open_memstream(&buffer_, &size_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (stream_) fclose(stream_);
    std::free(buffer_);
}

int AtomicFileWriter::commit() {
    if (!stream_) return -1;
    const bool written = fflush(stream_) == 0 && !ferror(stream_);
    fclose(stream_);
    stream_ = nullptr;
    if (!written) return -1;
    return fileSaveWhole(path_.c_str(), buffer_, size_);
}

int fileWriteString(const char* text, FILE* stream) {
    if (!text) text = "";
    const size_t length = std::char_traits<char>::length(text) + 1;
    return fwrite(text, 1, length, stream) == length ? 1 : 0;
}

int fileWriteU16(int32_t value, FILE* stream) {
    const int32_t clamped = value < 0 ? 0 : (value > 65535 ? 65535 : value);
    const uint8_t bytes[2] = {static_cast<uint8_t>(clamped / 256), static_cast<uint8_t>(clamped % 256)};
    return fwrite(bytes, 1, 2, stream) == 2 ? 1 : 0;
}

int fileWriteU24(int32_t value, FILE* stream) {
    const uint32_t bits = value < 0 ? 0u : static_cast<uint32_t>(value);
    const uint8_t bytes[3] = {static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits)};
    return fwrite(bytes, 1, 3, stream) == 3 ? 1 : 0;
}

const char* fileReadString(FILE* stream) {
    thread_local char scratch[kFileStringMax + 1];
    int length = 0;
    while (length < kFileStringMax) {
        const int c = fgetc(stream);
        if (c == EOF || c == 0) break;
        scratch[length++] = static_cast<char>(c);
    }
    scratch[length] = '\0';
    return scratch;
}

namespace {

int32_t readBigEndian(FILE* stream, size_t count) {
    uint8_t bytes[3];
    if (fread(bytes, 1, count, stream) != count) return 0;
    int32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value * 256 + bytes[i];
    return value;
}

} // namespace

int32_t fileReadU16(FILE* stream) { return readBigEndian(stream, 2); }
int32_t fileReadU24(FILE* stream) { return readBigEndian(stream, 3); }
