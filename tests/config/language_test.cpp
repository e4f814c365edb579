// The language: the desktop's choice read from the locale variables, the stored codes, the file a
// translation lives in, and the INI engine reading a translation over its English file.
#include <map>
#include <string>

#include "config/ini.h"
#include "config/language.h"
#include "fixture.h"

namespace {

// One row of the table: a label printed on failure, the variables set for that case (a name
// missing from the map reads as unset), and the expected language.
struct EnvironmentCase {
    const char* what;
    std::map<std::string, std::string> variables;
    Language expected;
};

// languageFromEnvironment takes a plain function that cannot capture a map, so lookup reads the
// current case through this pointer. It is set before each call.
const std::map<std::string, std::string>* lookupTable = nullptr;

// Takes the place of getenv: it returns the case's value, or null for a name the map lacks. The
// pointer stays valid while the case's map lives.
const char* lookup(const char* name) {
    const auto found = lookupTable->find(name);
    return found == lookupTable->end() ? nullptr : found->second.c_str();
}

// The cases give the precedence LANGUAGE, LC_ALL, LC_MESSAGES, LANG. Empty values are skipped, and
// only the first entry of a colon list counts. Only the letters before '_', '.' or '@' decide, in
// any case: "fr_CA.UTF-8" gives French, while "deu" and "it" give English.
TEST(LanguageChoice, FromTheDesktopsLocaleVariables) {
    using enum Language;
    const EnvironmentCase cases[] = {
        {"nothing set", {}, English},
        {"territory and code set", {{"LANG", "de_DE.UTF-8"}}, German},
        {"language alone", {{"LANG", "fr"}}, French},
        {"modifier", {{"LANG", "es@euro"}}, Spanish},
        {"another territory", {{"LANG", "fr_CA.UTF-8"}}, French},
        {"letter case", {{"LANG", "DE_de"}}, German},
        {"no translation", {{"LANG", "it_IT.UTF-8"}}, English},
        {"the C locale", {{"LANG", "C.UTF-8"}}, English},
        {"POSIX", {{"LANG", "POSIX"}}, English},
        {"a longer code is another language", {{"LANG", "deu"}}, English},
        {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "es_ES"}, {"LANG", "de_DE"}}, Spanish},
        {"LC_ALL over LC_MESSAGES", {{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "es_ES"}}, French},
        {"LANGUAGE over LC_ALL", {{"LANGUAGE", "de"}, {"LC_ALL", "fr_FR"}}, German},
        {"first entry of the list", {{"LANGUAGE", "es:de:fr"}}, Spanish},
        {"first entry decides, even without a translation",
         {{"LANGUAGE", "it:de"}, {"LANG", "fr_FR"}},
         English},
        {"a leading colon is no entry", {{"LANGUAGE", ":fr_FR"}}, French},
        {"an empty variable counts as unset", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "es_MX"}}, Spanish},
        {"English asked for", {{"LANGUAGE", "en_GB"}, {"LANG", "de_DE"}}, English},
    };
    for (const EnvironmentCase& c : cases) {
        lookupTable = &c.variables;
        EXPECT_EQ(languageFromEnvironment(lookup), c.expected) << c.what;
    }
    // Leaves no pointer into the cases array, which is gone once the test returns.
    lookupTable = nullptr;
}

// The first loop relies on the enum running from 0 to kLanguageCount - 1, so each language's code
// must read back as itself.
TEST(LanguageChoice, StoredCodesReadBackAndCycle) {
    for (int i = 0; i < kLanguageCount; ++i) {
        const auto language = static_cast<Language>(i);
        Language read = Language::English;
        ASSERT_TRUE(languageFromCode(languageCode(language), read)) << i;
        EXPECT_EQ(read, language);
    }
    EXPECT_STREQ(languageCode(Language::German), "de");
    Language read = Language::French;
    // Codes match in any letter case.
    EXPECT_TRUE(languageFromCode("ES", read));
    EXPECT_EQ(read, Language::Spanish);
    // A refused code returns false and leaves the out-parameter as it was. Refused codes include a
    // territory ("de_DE"), a leading blank and a full name.
    for (const char* refused : {"", "xx", "de_DE", "english", " de"}) {
        read = Language::French;
        EXPECT_FALSE(languageFromCode(refused, read)) << refused;
        EXPECT_EQ(read, Language::French) << "left alone";
    }
    EXPECT_FALSE(languageFromCode(nullptr, read));

    Language language = Language::English;
    // Four steps from English visit German, French and Spanish and come back to English.
    for (Language expected : {Language::German, Language::French, Language::Spanish, Language::English}) {
        language = nextLanguage(language);
        EXPECT_EQ(language, expected);
    }
}

TEST(LanguageChoice, OnlyTextFilesHaveATranslation) {
    struct Case {
        const char* file;
        Language language;
        std::string expected;
    };
    const Case cases[] = {
        {"data\\language.ini", Language::German, "data\\lang\\de\\language.ini"},
        {"DATA/Menu/Options.ini", Language::French, "data\\lang\\fr\\Menu\\Options.ini"},
        {"data\\menu\\help3.ini", Language::Spanish, "data\\lang\\es\\menu\\help3.ini"},
        {"data\\menu\\options.ini", Language::English, ""},
        {"game.ini", Language::German, ""},
        {"data\\sound\\sound.ini", Language::German, ""},
        {"data\\profiles\\anna.sav", Language::German, ""},
        {"data\\menu", Language::German, ""},
        {"data\\..\\language.ini", Language::German, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(translatedFile(c.file, c.language), c.expected) << c.file;
}

// Each test gets an English options layout in the content folder and German and French
// translations of only [title] name. There is no Spanish file.
class TranslatedIni : public ScratchFolders {
protected:
    void SetUp() override {
        ScratchFolders::SetUp();
        writeBytes(content / "data/menu/options.ini",
                   "[main]\r\n0=title\r\n[title]\r\nx=10\r\nname=Options\r\n[ok]\r\nname=OK\r\n");
        writeBytes(content / "data/lang/de/menu/options.ini", "[title]\r\nname=Optionen\r\n");
        writeBytes(content / "data/lang/fr/menu/options.ini", "[title]\r\nname=Reglages\r\n");
    }
    // Back to English so the chosen language does not carry into the next test.
    void TearDown() override {
        setLanguage(Language::English);
        ScratchFolders::TearDown();
    }
    // Reads through the English path as the game does; the INI engine picks the translation
    // itself.
    static std::string get(const char* section, const char* key) {
        return iniGetString("data\\menu\\options.ini", section, key);
    }
};

TEST_F(TranslatedIni, TranslatedKeysComeFirstAndTheRestFromTheEnglishFile) {
    EXPECT_EQ(get("title", "name"), "Options");
    setLanguage(Language::German);
    EXPECT_EQ(get("title", "name"), "Optionen") << "a cached file follows the change of language";
    EXPECT_EQ(get("title", "x"), "10");
    EXPECT_EQ(get("ok", "name"), "OK");
    EXPECT_EQ(get("main", "0"), "title");
    setLanguage(Language::Spanish);
    EXPECT_EQ(get("title", "name"), "Options") << "no Spanish file: the English texts";
    setLanguage(Language::French);
    EXPECT_EQ(get("title", "name"), "Reglages");
    EXPECT_EQ(iniGetString("game.ini", "main", "x"), std::string()) << "another file";
    EXPECT_EQ(get("title", "name"), "Reglages") << "reloaded with its translation";
}

// A translation under the player's folder is found before the one in the content folder.
TEST_F(TranslatedIni, APlayersOwnTranslationIsFoundBeforeTheShippedOne) {
    writeBytes(home / "data/lang/de/menu/options.ini", "[title]\r\nname=Einstellungen\r\n");
    setLanguage(Language::German);
    EXPECT_EQ(get("title", "name"), "Einstellungen");
}

// A write through the English path lands in the player's copy of the English file. The German name
// still answers, and no lang folder appears under the player's folder.
TEST_F(TranslatedIni, ChangesGoToTheEnglishFileAndLeaveTheTranslationAlone) {
    setLanguage(Language::German);
    ASSERT_EQ(iniSetString("data\\menu\\options.ini", "title", "x", "20"), 0);
    EXPECT_EQ(get("title", "x"), "20");
    EXPECT_EQ(get("title", "name"), "Optionen");
    EXPECT_EQ(readBytes(home / "data/menu/options.ini"),
              "[main]\r\n0=title\r\n[title]\r\nx=20\r\nname=Options\r\n[ok]\r\nname=OK\r\n");
    EXPECT_FALSE(fs::exists(home / "data/lang"));
}

} // namespace
