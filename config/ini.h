// The INI engine behind every text data file (settings, texts, sounds, screen layouts): one file
// cached at a time, reloaded only when a call names another file, every change written through
// to the disk at once. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Every call names its file ("data\sound\sound.ini"; compared without regard to ASCII case).
// Reads of a text file with a translation in the current language (config/language.h) find the
// translation's keys first and the file's own for the rest; a change of language reloads them.
// Missing files, sections and keys read as "" and 0. The returned text is the engine's own and
// stays valid only until the next ini call: copy it at once. Values longer than
// kIniResultMax - 1 bytes are cut to that length.
constexpr int kIniResultMax = 1024;
const char* iniGetString(const char* file, const char* section, const char* key);
// Decimal integer prefix of the value (leading blanks, optional sign, digits); 0 without digits;
// values beyond the 32-bit range give INT32_MIN / INT32_MAX.
int32_t iniGetInt(const char* file, const char* section, const char* key);
// Decimal floating-point prefix of the value (sign, digits, fraction, exponent); 0.0 without one.
double iniGetFloat(const char* file, const char* section, const char* key);

// Sets a value, creating the section and the key as needed, and rewrites the whole file:
// 0 when the file was written (or the player's folder already holds it with that value), -1
// when not (the change then lives in the cache only; a key the file could not hold, behind a
// header line that runs on into another "[", changes nothing).
int iniSetString(const char* file, const char* section, const char* key, const char* value);
int iniSetInt(const char* file, const char* section, const char* key, int32_t value); // "%d"
int iniSetFloat(const char* file, const char* section, const char* key, float value); // "%f"

// Several keys of one section set as one change, in order, and written in one rewrite of the
// file, so a crash leaves either all of them changed or none (a table of related values never
// half old, half new): 0 when written, -1 when not (nothing changes when memory runs out).
struct IniValue {
    const char* key;
    const char* value;
};
int iniSetStrings(const char* file, const char* section, const IniValue* values, size_t count);

class IniDocument;
struct FileChange;
// Replaces the whole file with `document` in one write, together with the `also` changes as one
// save (all or nothing after a crash), and makes it the cached file: 0 when written, -1 when
// not (the cache holds the document all the same, as after a failed set).
int iniWriteFile(const char* file, const IniDocument& document, const FileChange* also = nullptr,
                 size_t alsoCount = 0);

// Rereads the file (even when it is the cached one) and fills `names` with every section name in
// file order, each followed by a NUL, then one more NUL. The list stops before the first name
// that does not fit in `size` bytes and is always terminated when size > 0. A "[" line without
// "]" names the rest of its line; "[]" has no name to list and is passed over.
void iniGetSectionNames(const char* file, char* names, size_t size);

// Empties the file on disk (creating it when missing) and makes it the cached, empty file:
// 0 when written, -1 when not.
int iniClearFile(const char* file);

// Frees the cache; the engine is back in its initial state.
void iniRelease();

// The search and edit rules on one file's bytes, without any file access (the engine above
// keeps one of these; tests and fuzzing drive it directly).
class IniDocument {
public:
    std::vector<uint8_t> bytes;

    // Copies the value into `result` (NUL-terminated, cut to resultSize - 1 bytes) and returns
    // true, or leaves "" and returns false when the section or key is missing.
    bool get(const char* section, const char* key, char* result, size_t resultSize) const;
    // Edits the bytes as a setter does (nothing is written anywhere); false, with the bytes
    // unchanged, when memory runs out or when the section's header line goes on with another
    // "[" (a new key there could never be read back).
    bool set(const char* section, const char* key, const char* value);
    void sectionNames(char* names, size_t size) const;
};
