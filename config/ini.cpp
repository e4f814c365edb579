/*
 * Reads and edits INI-style settings kept as raw bytes, never parsed into a tree: Scan finds
 * headers and keys in place without regard to case, and IniDocument::get and set copy a value out
 * or splice it in. The free functions share one IniCache, which holds a single file and its
 * translation for the current language. Asking for another file reloads the cache, while a change
 * of language reloads only the translation. Lookups try the translation first and fall back to the
 * file itself. Writes edit the cached bytes and replace the whole file in the player's folder.
 */
#include "config/ini.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "config/fileio.h"
#include "config/gamepath.h"
#include "config/language.h"

namespace {

constexpr size_t kMissing = static_cast<size_t>(-1);

// Line ends count as blanks, so skipping blanks also steps over empty lines.
bool isBlank(uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }
bool isLineEnd(uint8_t b) { return b == '\r' || b == '\n'; }
uint8_t lowerAscii(uint8_t b) { return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b - 'A' + 'a') : b; }

// Compares whole names case-blind, including where they end: "Game.ini" equals "GAME.INI" but not
// "game.in".
bool sameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (lowerAscii(static_cast<uint8_t>(*a)) != lowerAscii(static_cast<uint8_t>(*b))) return false;
        if (!*a) return true;
    }
}

// Read-only scanner over one file's bytes; every step stops at the end of the bytes.
struct Scan {
    const uint8_t* data;
    size_t size;

    size_t skipBlanks(size_t pos) const {
        while (pos < size && isBlank(data[pos])) ++pos;
        return pos;
    }
    size_t lineEnd(size_t pos) const {
        while (pos < size && !isLineEnd(data[pos])) ++pos;
        return pos;
    }
    // First byte of the next line that is not blank.
    size_t nextLine(size_t pos) const { return skipBlanks(lineEnd(pos)); }

    // The position after `name` when the bytes at `pos` spell it (ASCII case aside).
    size_t match(size_t pos, const char* name) const {
        // Matches a prefix only, so "vol" matches the start of "volume"; callers check what
        // follows.
        for (; *name; ++name, ++pos)
            if (pos >= size || lowerAscii(data[pos]) != lowerAscii(static_cast<uint8_t>(*name)))
                return kMissing;
        return pos;
    }

    // The byte after the "]" of the section's first header.
    size_t findSection(const char* section) const {
        for (size_t pos = skipBlanks(0); pos < size; pos = nextLine(pos)) {
            // Only lines whose first non-blank byte is "[" are headers, and the name must be
            // followed at once by "]": "[Audio]" matches "audio", but "[Audio ]" does not.
            if (data[pos] != '[') continue;
            const size_t end = match(pos + 1, section);
            if (end != kMissing && end < size && data[end] == ']') return end + 1;
        }
        return kMissing;
    }

    // The "=" of the key's first line in the section body; the next "[" line ends the search.
    size_t findKey(size_t body, const char* key) const {
        for (size_t pos = skipBlanks(body); pos < size; pos = nextLine(pos)) {
            // A header line ends the section, so a key is never taken from the section that
            // follows.
            if (data[pos] == '[') return kMissing;
            size_t end = match(pos, key);
            if (end == kMissing) continue;
            while (end < size && (data[end] == ' ' || data[end] == '\t' || data[end] == 0)) ++end;
            // Only spaces, tabs and NUL bytes may lie between the key and "=", so "volume=" is not
            // taken as the key "vol".
            if (end < size && data[end] == '=') return end;
        }
        return kMissing;
    }

    size_t skip(size_t pos, const char* set, size_t setSize) const {
        while (pos < size && std::memchr(set, data[pos], setSize)) ++pos;
        return pos;
    }
};

Scan scanOf(const std::vector<uint8_t>& bytes) { return Scan{bytes.data(), bytes.size()}; }

// Reads leading whitespace, an optional sign and digits, capping the magnitude at 2147483648 as it
// goes: "99999999999" gives 2147483647, "-99999999999" gives -2147483648, "12ab" gives 12, and
// text with no digits gives 0.
int32_t parseInt(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

double parseFloat(const char* text) {
    // Only the plain decimal form counts: the prefix is cut out first so that the library
    // conversion never sees hexadecimal, "inf" or "nan" spellings.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    const char* end = text;
    if (*end == '-' || *end == '+') ++end;
    int digits = 0;
    for (; isDigit(*end); ++end) ++digits;
    if (*end == '.')
        for (++end; isDigit(*end); ++end) ++digits;
    // At least one digit must appear before or after the point: "." and "-" give 0, while "-.5"
    // gives -0.5.
    if (digits == 0) return 0.0;
    if (*end == 'e' || *end == 'E') {
        const char* exponent = end + 1;
        if (*exponent == '-' || *exponent == '+') ++exponent;
        // An exponent counts only when digits follow it: "2e" converts as "2", and "2e-3" gives
        // 0.002.
        if (isDigit(*exponent)) {
            end = exponent;
            while (isDigit(*end)) ++end;
        }
    }
    const std::string number(text, end);
    return std::strtod(number.c_str(), nullptr);
}

struct IniCache {
    std::string name;
    IniDocument document;
    // The translation of the file in `language`: its keys are read before the file's own.
    IniDocument translation;
    Language language = Language::English;
    // Every read returns this buffer, and iniSetInt and iniSetFloat format into it, so a returned
    // pointer keeps its text only until the next call.
    char result[kIniResultMax] = {};

    void load(const char* file) {
        name = file;
        document.bytes.clear();
        document.bytes.shrink_to_fit();
        // A file that cannot be read leaves the bytes empty and reads as a document with no
        // sections.
        fileLoadWhole(file, document.bytes);
        loadTranslation();
    }
    void loadTranslation() {
        language = currentLanguage();
        translation.bytes.clear();
        translation.bytes.shrink_to_fit();
        const std::string translated = translatedFile(name.c_str(), language);
        if (!translated.empty()) fileLoadWhole(translated.c_str(), translation.bytes);
    }
    void makeCurrent(const char* file) {
        // Names are compared case-blind; the same file is not read again, so changes made on disk
        // in the meantime are not seen.
        if (!sameName(name.c_str(), file))
            load(file);
        else if (language != currentLanguage())
            loadTranslation();
    }
    void get(const char* section, const char* key) {
        if (translation.bytes.empty() || !translation.get(section, key, result, sizeof result))
            document.get(section, key, result, sizeof result);
    }
    int save() { return fileSaveWhole(name.c_str(), document.bytes.data(), document.bytes.size()); }
    // Writes the document unless it is what the player's folder already holds: every write is
    // flushed to the disk, and the settings are all set again at each exit.
    int saveIfChanged(const std::vector<uint8_t>& before) {
        std::vector<std::string> stored;
        // Skipped only when the bytes are unchanged and some spelling of the file already exists
        // in the player's folder; a file read from the content tree alone is written even when
        // unchanged.
        if (document.bytes == before && gamepath::resolveEverySpelling(name.c_str(), stored) &&
            !stored.empty())
            return 0;
        return save();
    }
};

IniCache& cache() {
    static IniCache instance;
    return instance;
}

const char* orEmpty(const char* text) { return text ? text : ""; }

} // namespace

bool IniDocument::get(const char* section, const char* key, char* result, size_t resultSize) const {
    if (resultSize > 0) result[0] = '\0';
    const Scan scan = scanOf(bytes);
    const size_t body = scan.findSection(orEmpty(section));
    if (body == kMissing) return false;
    const size_t equals = scan.findKey(body, orEmpty(key));
    if (equals == kMissing) return false;
    static const char kValueLead[] = {'=', ' ', '\t', '\0'};
    // Starts at the "=" and skips it together with blanks, further "=" signs and NULs: "volume =
    // 80\r\n" yields "80", and trailing spaces up to the line end are kept.
    const size_t start = scan.skip(equals, kValueLead, sizeof kValueLead);
    const size_t end = scan.lineEnd(start);
    if (resultSize == 0) return true;
    const size_t length = std::min(end - start, resultSize - 1);
    std::memcpy(result, bytes.data() + start, length);
    result[length] = '\0';
    return true;
}

bool IniDocument::set(const char* section, const char* key, const char* value) {
    section = orEmpty(section);
    key = orEmpty(key);
    value = orEmpty(value);
    try {
        // Edits a copy and swaps it in only at the end, so a refused edit or a failed allocation
        // leaves the document unchanged.
        std::vector<uint8_t> edited = bytes;
        size_t body = scanOf(edited).findSection(section);
        if (body == kMissing) {
            // A header glued to a last line without a line end would never be found again.
            if (!edited.empty() && !isLineEnd(edited.back())) edited.insert(edited.end(), {'\r', '\n'});
            // A missing section is appended at the end of the file, with CRLF line ends.
            const std::string header = std::string("[") + section + "]\r\n";
            edited.insert(edited.end(), header.begin(), header.end());
            body = scanOf(edited).findSection(section);
            if (body == kMissing) return false;
        }
        const Scan scan = scanOf(edited);
        const size_t equals = scan.findKey(body, key);
        if (equals != kMissing) {
            static const char kValueLead[] = {'=', ' ', '\t'};
            const size_t start = scan.skip(equals, kValueLead, sizeof kValueLead);
            // Replaces everything from the value's first byte up to the next non-blank line:
            // "volume = 80\r\n\r\nmusic=1" set to 50 becomes "volume = 50\r\nmusic=1", which keeps
            // the key's spelling and drops the blank line.
            const size_t end = scan.nextLine(start);
            const std::string line = std::string(value) + "\r\n";
            edited.erase(edited.begin() + static_cast<ptrdiff_t>(start),
                         edited.begin() + static_cast<ptrdiff_t>(end));
            edited.insert(edited.begin() + static_cast<ptrdiff_t>(start), line.begin(), line.end());
        } else {
            // A new key goes first in its section, in front of the first non-blank byte after the
            // header.
            const size_t at = scan.skipBlanks(body);
            // A header whose own line runs on into another "[" has an empty body that no
            // key can join: a line put in front would turn the rest into a header of its own
            // and move the keys below it into that section.
            if (at < scan.size && edited[at] == '[' && scan.lineEnd(body) > at) return false;
            const std::string line = std::string(key) + "=" + value + "\r\n";
            edited.insert(edited.begin() + static_cast<ptrdiff_t>(at), line.begin(), line.end());
        }
        bytes.swap(edited);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void IniDocument::sectionNames(char* names, size_t size) const {
    if (!names || size == 0) return;
    const Scan scan = scanOf(bytes);
    static const char kLead[] = {' ', '\t', '\0'};
    size_t used = 0;
    for (size_t pos = scan.skip(0, kLead, sizeof kLead); pos < scan.size; pos = scan.nextLine(pos)) {
        if (bytes[pos] != '[') continue;
        size_t end = pos + 1;
        while (end < scan.size && bytes[end] != ']' && !isLineEnd(bytes[end])) ++end;
        const size_t length = end - (pos + 1);
        if (length == 0) continue;
        // Room is kept for the name, its NUL and the list's final NUL: with size 10, "audio" needs
        // 7 and fits, and a following "video" would need 13, which stops the list at "audio\0\0".
        if (used + length + 2 > size) break;
        std::memcpy(names + used, bytes.data() + pos + 1, length);
        used += length;
        names[used++] = '\0';
    }
    names[used] = '\0';
}

const char* iniGetString(const char* file, const char* section, const char* key) {
    IniCache& c = cache();
    c.makeCurrent(orEmpty(file));
    c.get(section, key);
    return c.result;
}

int32_t iniGetInt(const char* file, const char* section, const char* key) {
    return parseInt(iniGetString(file, section, key));
}

double iniGetFloat(const char* file, const char* section, const char* key) {
    return parseFloat(iniGetString(file, section, key));
}

int iniSetString(const char* file, const char* section, const char* key, const char* value) {
    IniCache& c = cache();
    c.makeCurrent(orEmpty(file));
    const std::vector<uint8_t> before = c.document.bytes;
    // A refused edit returns before any write, leaving the cached document as it was.
    if (!c.document.set(section, key, value)) return -1;
    return c.saveIfChanged(before);
}

int iniSetStrings(const char* file, const char* section, const IniValue* values, size_t count) {
    IniCache& c = cache();
    c.makeCurrent(orEmpty(file));
    // All values go into a copy, so one refused key leaves both the cache and the file untouched.
    IniDocument edited = c.document;
    for (size_t i = 0; i < count; ++i)
        if (!edited.set(section, values[i].key, values[i].value)) return -1;
    // After the swap, `edited` holds the old bytes, and saveIfChanged compares against them.
    c.document.bytes.swap(edited.bytes);
    return c.saveIfChanged(edited.bytes);
}

int iniWriteFile(const char* file, const IniDocument& document, const FileChange* also, size_t alsoCount) {
    IniCache& c = cache();
    c.name = orEmpty(file);
    c.document = document;
    c.loadTranslation();
    std::vector<FileChange> changes(1);
    // The document's own file comes first among the changes; its path points into the cache's
    // name, which outlives the fileSaveAll call.
    changes[0].path = c.name.c_str();
    changes[0].bytes = c.document.bytes.data();
    changes[0].size = c.document.bytes.size();
    if (also) changes.insert(changes.end(), also, also + alsoCount);
    return fileSaveAll(changes.data(), changes.size());
}

int iniSetInt(const char* file, const char* section, const char* key, int32_t value) {
    IniCache& c = cache();
    // The number is formatted into the shared result buffer, and iniSetString copies it as the
    // value before anything overwrites that buffer.
    std::snprintf(c.result, sizeof c.result, "%d", value);
    return iniSetString(file, section, key, c.result);
}

int iniSetFloat(const char* file, const char* section, const char* key, float value) {
    IniCache& c = cache();
    // "%f" writes six decimals, so 0.5f is stored as "0.500000".
    std::snprintf(c.result, sizeof c.result, "%f", static_cast<double>(value));
    return iniSetString(file, section, key, c.result);
}

void iniGetSectionNames(const char* file, char* names, size_t size) {
    IniCache& c = cache();
    // Reads the file from disk again even when it is cached; only the file's own sections are
    // listed, not those of its translation.
    c.load(orEmpty(file));
    c.document.sectionNames(names, size);
}

int iniClearFile(const char* file) {
    IniCache& c = cache();
    c.name = orEmpty(file);
    c.document.bytes.clear();
    c.document.bytes.shrink_to_fit();
    c.loadTranslation();
    // The player's copy becomes an empty file, and because the player's folder is read first, any
    // content-tree copy is no longer read.
    return c.save();
}

void iniRelease() {
    IniCache& c = cache();
    // With the name cleared, the next call loads its file afresh.
    c.name.clear();
    c.document.bytes.clear();
    c.document.bytes.shrink_to_fit();
    c.translation.bytes.clear();
    c.translation.bytes.shrink_to_fit();
}
