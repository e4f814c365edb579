// The language the game speaks: English, German, French or Spanish. Its texts and layout
// captions stay in the English files; a translation lives beside them in "data\lang\<code>\" and
// holds only the translated keys, which the INI engine lays over the English file it opens.
#pragma once
#include <cstdint>
#include <string>

enum class Language : uint8_t { English, German, French, Spanish };

constexpr int kLanguageCount = 4;

// "en", "de", "fr", "es": the "Language" value of game.ini [main] and the translation's folder.
const char* languageCode(Language language);
// The language a stored code names (ASCII case ignored); false for anything else.
bool languageFromCode(const char* code, Language& language);
// The next language in the options' order, wrapping after the last.
Language nextLanguage(Language language);

// The language a desktop asks for, as gettext reads it: the first entry of $LANGUAGE's colon
// list, else $LC_ALL, else $LC_MESSAGES, else $LANG, the first set and non-empty one deciding.
// "de_DE.UTF-8", "de" and "de@euro" name German; anything without a translation is English.
using EnvironmentLookup = const char* (*)(const char* name);
Language languageFromEnvironment(EnvironmentLookup lookup);

// The process-wide choice; English until the shell reads the settings. A change takes effect
// on the next text read (the INI engine reloads its cached file).
Language currentLanguage();
void setLanguage(Language language);

// The translation of a text file in `language` ("data\menu\options.ini" in German is
// "data\lang\de\menu\options.ini"); empty for English and for a file that has none (only
// "data\language.ini" and the files under "data\menu\" carry visible text).
std::string translatedFile(const char* gamePath, Language language);
