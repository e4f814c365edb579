/*
 * Turns game paths into real paths under two roots, found on first use from environment variables
 * or the executable's location unless setRoots fixes them first. A path is split into checked
 * components, and each one is looked up in a cached listing of its folder, keyed by lower-case
 * name. Reads try the player's folder before the content tree; writes and removals use the
 * player's folder alone. The roots and listings live in one Resolver behind a single mutex, which
 * LockedPath holds for the length of a lookup. Any step that may add or remove a name erases that
 * folder's listing, so the next lookup reads the disk again.
 */
#include "config/gamepath.h"

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

namespace gamepath {
namespace {

// Largest number of components a game path may have; splitGamePath refuses a longer path rather
// than cutting it short.
constexpr int kMaxComponents = 32;

// Lowers only A to Z and keeps every other byte, including those of UTF-8 names, so case-blind
// matching covers ASCII letters alone.
std::string lowerAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string executableFolder() {
    char buffer[4096];
    // readlink adds no NUL, so the string is built from the returned length; on failure "." is
    // used.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A variable counts only when it is set and not empty: HOME=/home/u with the other two unset gives
// /home/u/.local/share/giftfall, and with no HOME a "home" folder beside the executable is used.
std::string defaultHome() {
    if (const char* home = std::getenv("GIFTFALL_HOME"); home && *home) return home;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/giftfall";
    if (const char* user = std::getenv("HOME"); user && *user)
        return std::string(user) + "/.local/share/giftfall";
    return executableFolder() + "/home";
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string defaultContent() {
    if (const char* data = std::getenv("GIFTFALL_DATA"); data && *data) return data;
    return contentRootBeside(executableFolder());
}

// Folder listings, keyed by real folder path: lower-case name -> real name. Shared by the
// main thread and the audio thread (which opens music files), hence the mutex.
struct Resolver {
    std::mutex mutex;
    bool rootsSet = false;
    std::string content;
    std::string home;
    std::unordered_map<std::string, std::map<std::string, std::string>> listings;

    void ensureRoots() {
        // Because roots are found lazily, a setRoots call made before any lookup replaces them
        // without the environment ever being read.
        if (rootsSet) return;
        content = defaultContent();
        home = defaultHome();
        rootsSet = true;
    }

    const std::map<std::string, std::string>& listing(const std::string& folder) {
        auto found = listings.find(folder);
        if (found != listings.end()) return found->second;
        // The entry is made before the folder is opened, so a folder that cannot be read is cached
        // as empty and stays empty until its listing is erased.
        std::map<std::string, std::string>& names = listings[folder];
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..") continue;
                const std::string key = lowerAscii(name);
                // Where two names differ only in case, the exact spelling wins at lookup;
                // keep the first for the case-blind match.
                names.emplace(key, name);
            }
            closedir(dir);
        }
        return names;
    }

    // Real name of `component` inside `folder`: the exact spelling when it exists, else the
    // case-blind match; empty when there is none.
    std::string find(const std::string& folder, const std::string& component) {
        const auto& names = listing(folder);
        auto match = names.find(lowerAscii(component));
        if (match == names.end()) return {};
        // The listing keeps one spelling per lower-case name, so the exact spelling is checked on
        // disk: with "Bob.sav" and "bob.sav" both present and "Bob.sav" cached, asking for
        // "bob.sav" returns "bob.sav".
        if (match->second != component) {
            struct stat info;
            if (stat((folder + "/" + component).c_str(), &info) == 0) return component;
        }
        return match->second;
    }

    // Each component is resolved inside the path built so far; a missing one fails without
    // touching `out`, and a count of 0 yields the root itself.
    bool resolveUnder(const std::string& root, const std::string* parts, int count, std::string& out) {
        std::string path = root;
        for (int i = 0; i < count; ++i) {
            const std::string real = find(path, parts[i]);
            if (real.empty()) return false;
            path += "/" + real;
        }
        out = path;
        return true;
    }
};

Resolver& resolver() {
    static Resolver instance;
    return instance;
}

// "rb" reads; "r+", "w", "ab" and any mode not starting with 'r' write; a null or empty mode
// reads.
bool isWriteMode(const char* mode) {
    if (!mode || !*mode) return false;
    if (mode[0] != 'r') return true;
    for (const char* c = mode; *c; ++c)
        if (*c == '+') return true;
    return false;
}

// A game path split into checked components, with the resolver locked and its roots known.
struct LockedPath {
    std::string parts[kMaxComponents];
    int count = 0;
    // Must stay declared before `lock`, which is built from r.mutex, because members are
    // initialised in declaration order.
    Resolver& r = resolver();
    std::unique_lock<std::mutex> lock{r.mutex, std::defer_lock};

    bool open(const char* gamePath) {
        // The name is checked before the lock is taken; once locked, the mutex stays held until
        // the LockedPath is destroyed.
        if (!splitGamePath(gamePath, parts, kMaxComponents, count)) return false;
        lock.lock();
        r.ensureRoots();
        return true;
    }
};

void forgetFolderOf(const std::string& realPath) {
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    r.listings.erase(realPath.substr(0, realPath.rfind('/')));
}

} // namespace

void setRoots(const std::string& contentRoot, const std::string& homeRoot) {
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    r.content = contentRoot;
    r.home = homeRoot;
    r.rootsSet = true;
    r.listings.clear();
}

std::string contentRoot() {
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    r.ensureRoots();
    return r.content;
}

std::string homeRoot() {
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    r.ensureRoots();
    return r.home;
}

const char* installedContentFromExecutable() { return GIFTFALL_INSTALLED_CONTENT; }

std::string contentRootBeside(const std::string& executableFolder) {
    // A "data" folder beside the executable wins, as in a build tree; otherwise the installed
    // location is tried, and the executable folder is the last resort.
    if (isFolder(executableFolder + "/data")) return executableFolder;
    const std::string installed = executableFolder + "/" + installedContentFromExecutable();
    if (!isFolder(installed + "/data")) return executableFolder;
    // "/usr/bin/../share/giftfall" reads better as "/usr/share/giftfall" in messages.
    char clean[PATH_MAX];
    return realpath(installed.c_str(), clean) ? std::string(clean) : installed;
}

bool splitGamePath(const char* gamePath, std::string components[], int maxComponents, int& count) {
    count = 0;
    if (!gamePath || !*gamePath) return false;
    const std::string path = gamePath;
    if (path[0] == '/' || path[0] == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    std::string current;
    // Closes one component: empty ones (from doubled or trailing separators) and "." are dropped,
    // while ".." or one beyond maxComponents fails the split, so "DATA\.\fonts\\a.tga" gives DATA,
    // fonts and a.tga.
    auto flush = [&]() {
        if (current.empty() || current == ".") {
            current.clear();
            return true;
        }
        if (current == ".." || count >= maxComponents) return false;
        components[count++] = current;
        current.clear();
        return true;
    };
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!flush()) return false;
        } else {
            current += c;
        }
    }
    if (!flush()) return false;
    return count > 0;
}

bool resolveRead(const char* gamePath, std::string& realPath) {
    LockedPath path;
    if (!path.open(gamePath)) return false;
    Resolver& r = path.r;
    // The player's folder shadows the content tree: a file present in both is read from the
    // player's copy.
    return r.resolveUnder(r.home, path.parts, path.count, realPath) ||
           r.resolveUnder(r.content, path.parts, path.count, realPath);
}

bool resolveWrite(const char* gamePath, std::string& realPath) {
    LockedPath locked;
    if (!locked.open(gamePath)) return false;
    Resolver& r = locked.r;
    const std::string* parts = locked.parts;
    const int count = locked.count;

    // The home folder itself (and its parents) may not exist yet on a first start.
    for (size_t slash = r.home.find('/', 1);; slash = r.home.find('/', slash + 1)) {
        mkdir(r.home.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) break;
    }
    std::string path = r.home;
    for (int i = 0; i < count; ++i) {
        std::string real = r.find(path, parts[i]);
        const bool isLast = i == count - 1;
        // A missing component keeps the caller's spelling, and only the folders above it are made:
        // the last component is left for the caller to create.
        if (real.empty()) {
            real = parts[i];
            if (!isLast) {
                const std::string folder = path + "/" + real;
                r.listings.erase(path);
                struct stat info;
                // A mkdir failure is accepted when a folder of that name exists anyway, for
                // example one made meanwhile by another process.
                if (mkdir(folder.c_str(), 0755) != 0 &&
                    (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
                    return false;
            }
        }
        path += "/" + real;
    }
    realPath = path;
    return true;
}

bool resolveEverySpelling(const char* gamePath, std::vector<std::string>& realPaths) {
    realPaths.clear();
    LockedPath path;
    if (!path.open(gamePath)) return false;
    Resolver& r = path.r;
    std::string folder;
    // Missing parent folders mean there is no such file, which gives an empty list rather than a
    // refusal.
    if (!r.resolveUnder(r.home, path.parts, path.count - 1, folder)) return true;
    const std::string wanted = lowerAscii(path.parts[path.count - 1]);
    // The listing keeps one spelling per lower-case name: read the folder itself.
    r.listings.erase(folder);
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (lowerAscii(entry->d_name) == wanted) realPaths.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    return true;
}

FILE* open(const char* gamePath, const char* mode) {
    std::string real;
    if (isWriteMode(mode)) {
        if (!resolveWrite(gamePath, real)) return nullptr;
        FILE* file = std::fopen(real.c_str(), mode);
        // The open may have created the file, which the cached listing of its folder would not yet
        // contain.
        forgetFolderOf(real);
        return file;
    }
    if (!resolveRead(gamePath, real)) return nullptr;
    return std::fopen(real.c_str(), mode);
}

bool remove(const char* gamePath) {
    LockedPath path;
    if (!path.open(gamePath)) return false;
    Resolver& r = path.r;
    std::string real;
    // Only the player's folder is searched, so no content file can be removed from here.
    if (!r.resolveUnder(r.home, path.parts, path.count, real)) return false;
    const bool removed = std::remove(real.c_str()) == 0;
    r.listings.erase(real.substr(0, real.rfind('/')));
    return removed;
}

void forgetCache() {
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    r.listings.clear();
}

} // namespace gamepath
