/*
 * Maps languages to their two-letter codes and reads the wanted language from environment
 * variables. It keeps the process-wide choice in an atomic and derives the path of a text file's
 * translation from the file's game path.
 */
#include "config/language.h"

#include <strings.h>

#include <atomic>
#include <cstring>

#include "config/gamepath.h"

namespace {

constexpr const char* kCodes[kLanguageCount] = {"en", "de", "fr", "es"};

// Read by the main thread only, like every text file; atomic so a stray reader stays defined.
std::atomic<Language> theLanguage{Language::English};

constexpr int kMaxComponents = 16;

} // namespace

const char* languageCode(Language language) {
    const auto index = static_cast<size_t>(language);
    // A value outside the enum's range falls back to "en".
    return index < kLanguageCount ? kCodes[index] : kCodes[0];
}

bool languageFromCode(const char* code, Language& language) {
    if (!code) return false;
    for (int i = 0; i < kLanguageCount; ++i)
        if (strcasecmp(code, kCodes[i]) == 0) {
            language = static_cast<Language>(i);
            return true;
        }
    return false;
}

Language nextLanguage(Language language) {
    // Wraps by the remainder: Spanish (3) plus one is 4, and 4 % 4 gives English (0).
    return static_cast<Language>((static_cast<int>(language) + 1) % kLanguageCount);
}

Language languageFromEnvironment(EnvironmentLookup lookup) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup ? lookup(name) : nullptr;
        if (!value || !*value) continue;
        // "de_DE.UTF-8@euro": the language is what comes before the territory, the code set and
        // the modifier; $LANGUAGE lists several, the first of them wanted most.
        value += std::strspn(value, ":");
        // Leading colons were skipped above, and the code then stops at the first separator, so
        // "de_DE.UTF-8" and "de:fr" both give "de".
        const size_t length = std::strcspn(value, ":_.@");
        const std::string wanted(value, length);
        Language language = Language::English;
        // A code without a translation leaves English in place, and later variables are not
        // consulted once one of them is set and non-empty.
        languageFromCode(wanted.c_str(), language);
        return language;
    }
    return Language::English;
}

Language currentLanguage() { return theLanguage.load(); }

void setLanguage(Language language) { theLanguage.store(language); }

std::string translatedFile(const char* gamePath, Language language) {
    if (language == Language::English) return {};
    std::string parts[kMaxComponents];
    int count = 0;
    if (!gamepath::splitGamePath(gamePath, parts, kMaxComponents, count) || count < 2) return {};
    if (strcasecmp(parts[0].c_str(), "data") != 0) return {};
    // Only two kinds of file have translations: exactly "data\language.ini", or anything at least
    // one folder deep under "data\menu\"; "data" itself is matched in any case.
    const bool texts = count == 2 && strcasecmp(parts[1].c_str(), "language.ini") == 0;
    const bool layout = count >= 3 && strcasecmp(parts[1].c_str(), "menu") == 0;
    if (!texts && !layout) return {};
    std::string path = std::string("data\\lang\\") + languageCode(language);
    for (int i = 1; i < count; ++i) path += "\\" + parts[i];
    return path;
}
