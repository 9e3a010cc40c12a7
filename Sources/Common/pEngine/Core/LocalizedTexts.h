#pragma once

// LocalizedTexts: the plug-in's own table of translated texts for the
// scripts, apart from the engine's localisation. A language file is the XML
// resource <prefix><suffix> (such as TextData_fre): its root's children are
// the texts, the element name the id and the attribute "txt" the text.
//
//   LocalizedTexts::LoadLangFile(S("HUDManagerAI"), S("xLocData"), S("TextData_"));
//   LocalizedTexts::GetText("menu_play")  // the text, or the id when unknown
//
// The language is chosen at every load: the forced one kept in the stored
// user settings ("RunningVariables"/"sForcedLanguage") wins, else the
// system's, mapped onto the seven of kLanguageTable (English otherwise).
// When it changed since the last load, every file loaded so far is read
// again in the new language first.
//
// The table and the loaded prefixes live for the process; the forced
// language lives in UserSettings and goes with it at game stop. Every
// engine call goes through the plug-in's table, on the script thread.

#include <map>
#include <set>
#include <string>

#include "EngineCore/OVXX/AIVariable.h"

namespace pEngine {

struct LanguageEntry {
    char suffix[4];
    u32 languageNumber;
};

// The engine's language numbers that matter here.
constexpr u32 kLanguageEnglish = 10;
constexpr u32 kLanguageFrench = 12;
constexpr u32 kLanguageGerman = 13;
constexpr u32 kLanguageItalian = 18;
constexpr u32 kLanguagePortuguese = 23;
constexpr u32 kLanguageRussian = 26;
constexpr u32 kLanguageSpanish = 29;
constexpr u32 kLanguageBrazilian = 35;

constexpr u32 kLanguageCount = 7;
// In this order: the index is peltoTools.getLanguageAt's.
constexpr LanguageEntry kLanguageTable[kLanguageCount] = {
    {"fre", kLanguageFrench},  {"eng", kLanguageEnglish}, {"bre", kLanguageBrazilian}, {"ita", kLanguageItalian},
    {"spa", kLanguageSpanish}, {"rus", kLanguageRussian}, {"ger", kLanguageGerman},
};

class LocalizedTexts {
public:
    struct Language {
        OVXX::AIVariable suffix;  // a string
        OVXX::AIVariable number;  // a number
    };

    // The text of the id, or the id itself.
    static std::string GetText(const std::string& id);

    // The language number of a suffix; nil for "sys", "", a suffix outside
    // the table and a value without text.
    static OVXX::AIVariable GetLanguageNumber(const OVXX::AIVariable& suffix);
    // The suffix of a language number. Portuguese of Portugal becomes
    // Brazilian (number rewritten to 35) unless the OS type says otherwise;
    // anything outside the table becomes English (number rewritten to 10).
    static const char* GetLanguageSuffix(OVXX::AIVariable& number);
    // The suffix and number the next load uses, logged in "[TEXTS]" lines.
    static Language GetLanguage();

    // Stores the forced language in the stored user settings; true when its
    // number differs from the current language. Nothing is reloaded. A
    // value without text is refused (logged, false).
    static bool SetForcedLanguage(const OVXX::AIVariable& suffix);
    // "" before the first load.
    static const char* GetCurrentLanguageSuffix();
    // nil before the first load, else the number the last load used.
    static OVXX::AIVariable GetCurrentLanguage();

    // Loads the resource <prefix><suffix> into the document and its texts
    // into the table. False (logged) when it cannot be loaded, or when the
    // prefix or the suffix has no text.
    static bool LoadLocalizationFile(const OVXX::AIVariable& prefix, const OVXX::AIVariable& suffix,
                                     const OVXX::AIVariable& document);
    // peltoTools.loadLangFile: the document is the variable of an AI model
    // of user 0. A prefix without text is refused (logged).
    static void LoadLangFile(const OVXX::AIVariable& aiModelName, const OVXX::AIVariable& xmlVariable,
                             const OVXX::AIVariable& filePrefix);

    static const std::map<std::string, std::string>& GetTexts();
    static const std::set<std::string>& GetLoadedPrefixes();

    // Back to the program's start: no text, no prefix, no current language.
    // For tests.
    static void ResetForTests();
};

}  // namespace pEngine
