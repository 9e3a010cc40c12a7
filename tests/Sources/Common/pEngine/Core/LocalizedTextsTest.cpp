// The localised texts: the choice of the language, the language files and
// their reloads when the language changes, and what game stop takes away.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/pEngine/Core/UserSettings.h"
#include "Common/pEngine/Core/LocalizedTexts.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/support/LocalizedTextsFixture.h"
#include "support/AIProbeModel.h"

using pEngine::LocalizedTexts;
using Lines = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

// Puts the kind of a value in front of its content: a string reads "s:ger", a number "n:13" and
// nil "nil". Comparing these texts therefore also tells the number 12 from the text "12".
std::string Describe(const Value& value) {
    return ai_probe::Describe(value);
}

// With start position 0, rfind can match at the beginning of the line and nowhere else, so this is
// a prefix test that does not search the rest of the line.
int CountOf(const Lines& lines, const std::string& start) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace

// Adds nothing to the shared fixture; it gives the language tests a suite name of their own.
class PEngineLocalizedTextsLanguage : public LocalizedTextsFixture {};

TEST_F(PEngineLocalizedTextsLanguage, TheForcedLanguageWinsThenTheSystemsMappedOntoTheTable) {
    struct Case {
        const char* forced;  // null: never set
        float system;
        float osType;
        const char* suffix;
        float number;
        // How many times one GetLanguage() call asks for the OS type.
        int osTypeCalls;
    };
    // System language 23 is the one value here for which the OS type matters. Type 13 settles on
    // English after one query, type 20 gives English after two, and type 23 gives Brazilian,
    // number 35, after two. For the other system values the count is 0, so the OS type must not be
    // asked at all.
    const Case cases[] = {
        {"ger", 12, 23, "ger", 13, 0},                                   // whatever the system
        {"ger", 23, 13, "ger", 13, 0},   {"sys", 18, 23, "ita", 18, 0},  // "sys" and "" name the system's
        {"", 26, 23, "rus", 26, 0},      {"xyz", 29, 23, "spa", 29, 0},  // not in the table
        {nullptr, 12, 23, "fre", 12, 0}, {nullptr, 10, 23, "eng", 10, 0}, {nullptr, 35, 23, "bre", 35, 0},
        {nullptr, 23, 23, "bre", 35, 2},  // Portuguese of Portugal
        {nullptr, 23, 13, "eng", 10, 1}, {nullptr, 23, 20, "eng", 10, 2}, {nullptr, 0, 23, "eng", 10, 0},  // unknown
        {nullptr, 9, 23, "eng", 10, 0},  // outside the table
    };
    for (const Case& c : cases) {
        // Drops the language forced by the row before. Without this the rows with a null would run
        // with the previous row's text still stored instead of with none.
        pEngine::UserSettings::DestroyInstance();
        // A null leaves the setting out entirely, which is a different input from storing the
        // empty text.
        if (c.forced != nullptr) {
            ForceLanguage(c.forced);
        }
        SetSystem(c.system, c.osType);
        // The counter runs on through the whole test, so the cost of one call is the difference
        // between two readings.
        const int callsBefore = OSTypeCalls();
        const LocalizedTexts::Language language = LocalizedTexts::GetLanguage();
        const std::string where = std::string(c.forced != nullptr ? c.forced : "(none)") + " " +
                                  std::to_string(c.system) + " " + std::to_string(c.osType);
        // The description is compared rather than the bare text, so a suffix of the wrong kind
        // fails as well.
        EXPECT_EQ(Describe(language.suffix), std::string("s:") + c.suffix) << where;
        EXPECT_EQ(Describe(language.number), Describe(Value::MakeNumber(c.number))) << where;
        EXPECT_EQ(OSTypeCalls() - callsBefore, c.osTypeCalls) << where;
    }
}

TEST_F(PEngineLocalizedTextsLanguage, TheChoiceIsLoggedInFourLinesWithNilAsTheEnginePrintsIt) {
    // With these inputs the system's number and the chosen one differ, so the third line must show
    // the raw 23 and the fourth the mapped 10.
    SetSystem(23, 13);
    LocalizedTexts::GetLanguage();
    EXPECT_EQ(TextLines(), (Lines{"M5 [TEXTS] getLanguage() sFileSuffix in Saved user settings is : nil",
                                  "M5 [TEXTS] getLanguage() nLang from Saved user settings is : nil",
                                  "M5 [TEXTS] getLanguage() nLang from getOSLanguage() is : 23",
                                  "M5 [TEXTS] getLanguage() nLang became : 10 and sFileSuffix is : eng"}));

    // A forced language stops after the first two.
    ClearLines();
    // The number 13 follows from the stored suffix alone, so the system is not consulted and its
    // two lines are missing from the log.
    ForceLanguage("ger");
    LocalizedTexts::GetLanguage();
    EXPECT_EQ(TextLines(), (Lines{"M5 [TEXTS] getLanguage() sFileSuffix in Saved user settings is : ger",
                                  "M5 [TEXTS] getLanguage() nLang from Saved user settings is : 13"}));
}

// The two directions treat bad input differently. A suffix must be a text that matches the table
// exactly, case included, or the number is nil. A number gives a suffix in each case, with English
// standing in for whatever is not in the table.
TEST_F(PEngineLocalizedTextsLanguage, NumbersOfSuffixesAndSuffixesOfNumbers) {
    ScriptTestHost& host = Engine().Host();
    const struct {
        const char* what;
        Value suffix;
        const char* number;
    } suffixes[] = {
        {"fre", S("fre"), "n:12"},
        {"ger", S("ger"), "n:13"},
        {"sys", S("sys"), "nil"},
        {"empty", S(""), "nil"},
        {"unknown", S("FRE"), "nil"},
        {"number", Value::MakeNumber(12), "nil"},
        {"nil", Value::MakeNil(), "nil"},
        {"boolean", Value::MakeBoolean(true), "nil"},
        {"handle", host.AnyOfKind(AIModelManager::kHandleObject), "nil"},
    };
    for (const auto& c : suffixes) {
        EXPECT_EQ(Describe(LocalizedTexts::GetLanguageNumber(c.suffix)), c.number) << c.what;
    }

    // Nothing is rounded or converted on the way: 12.5 is not taken for 12, and the text "12" is
    // not taken for the number. Both end at "eng" and 10.
    const struct {
        const char* what;
        Value number;
        const char* suffix;
        // Description of the number after the call. GetLanguageSuffix takes its argument by
        // reference and writes back the number that belongs to the suffix it returns: 23 goes in,
        // "bre" comes out and the variable then holds 35.
        const char* after;
    } numbers[] = {
        {"Brazilian", Value::MakeNumber(35), "bre", "n:35"}, {"Portuguese", Value::MakeNumber(23), "bre", "n:35"},
        {"French", Value::MakeNumber(12), "fre", "n:12"},    {"German", Value::MakeNumber(13), "ger", "n:13"},
        {"unknown", Value::MakeNumber(0), "eng", "n:10"},    {"fraction", Value::MakeNumber(12.5f), "eng", "n:10"},
        {"text of a number", S("12"), "eng", "n:10"},        {"nil", Value::MakeNil(), "eng", "n:10"},
    };
    for (const auto& c : numbers) {
        // A copy, because the call rewrites its argument and the table row is const.
        Value number = c.number;
        EXPECT_STREQ(LocalizedTexts::GetLanguageSuffix(number), c.suffix) << c.what;
        EXPECT_EQ(Describe(number), c.after) << c.what;
    }
}

TEST_F(PEngineLocalizedTextsLanguage, ForcingStoresTheLanguageForTheNextLoadOnly) {
    AddFile("TextData_fre", "<t><a txt=\"French\"/></t>");
    AddFile("TextData_ger", "<t><a txt=\"German\"/></t>");
    SetSystem(12, 23);
    Load("TextData_");
    ClearLines();

    // The call stores the choice and reports the switch, but it reads no file. The loaded texts
    // stay French until a load notices that the language has changed.
    EXPECT_TRUE(LocalizedTexts::SetForcedLanguage(S("ger")));
    // The line sets the language of the loaded texts, 12, against the requested one, "ger" with
    // number 13.
    EXPECT_EQ(TextLines(), (Lines{"M5 [TEXTS] current local is : 12 and new local is : ger meaning : 13"}));
    EXPECT_EQ(LocalizedTexts::GetText("a"), "French");
    EXPECT_STREQ(LocalizedTexts::GetCurrentLanguageSuffix(), "fre");

    // There is no Other_ file in any language, so this load has nothing of its own to read. It
    // does notice the change from 12 to 13 and first reloads TextData_ in German, which is what
    // the next checks see.
    Load("Other_");
    EXPECT_EQ(LocalizedTexts::GetText("a"), "German");
    EXPECT_STREQ(LocalizedTexts::GetCurrentLanguageSuffix(), "ger");
    EXPECT_EQ(Describe(LocalizedTexts::GetCurrentLanguage()), "n:13");
    // German is both stored and loaded by now, so asking for it again changes nothing and returns
    // false.
    EXPECT_FALSE(LocalizedTexts::SetForcedLanguage(S("ger")));

    // A value without text is refused and the stored language stays.
    ClearLines();
    // Nil, a boolean and an object handle are the kinds without a text form.
    for (const Value& refused :
         {Value::MakeNil(), Value::MakeBoolean(true), Engine().Host().AnyOfKind(AIModelManager::kHandleObject)}) {
        EXPECT_FALSE(LocalizedTexts::SetForcedLanguage(refused));
    }
    // The parentheses pick the vector constructor that takes a count, so this is the same error
    // line three times, one for each refused value.
    EXPECT_EQ(TextLines(), Lines(3, "E5 [TEXTS] The language to set is not a text."));
    EXPECT_EQ(Describe(LocalizedTexts::GetLanguage().number), "n:13");
}

// Separate suite name for the load tests; the set-up is the shared fixture's.
class PEngineLocalizedTextsLoad : public LocalizedTextsFixture {};

TEST_F(PEngineLocalizedTextsLoad, OneTextPerChildOfTheRoot) {
    SetSystem(12, 23);
    // Quotes are decoded in two stages. The parser turns &amp;quot; into &quot;, and the loader
    // then turns that into a quotation mark. For "once" the parser yields &quot;quot; and one
    // replacement leaves a quotation mark followed by quot; which must not be decoded further.
    AddFile("TextData_fre",
            "<texts>"
            "<quoted txt=\"Say &amp;quot;yes&amp;quot; now\"/>"  // reaches us as &quot;
            "<parsed txt=\"Say &quot;no&quot;\"/>"               // the parser's own entity
            "<once txt=\"&amp;quot;quot;\"/>"
            "<none other=\"x\"/>"
            "<empty txt=\"\"/>"
            "<twice txt=\"first\"/><twice txt=\"second\"/>"
            "<parent txt=\"P\"><child txt=\"C\"/></parent>"
            "</texts>");
    Load("TextData_");
    // There is no entry for "none", which has no txt attribute, nor for "child", which lies one
    // level too deep. An empty txt does make an entry, and of two children with the same name the
    // later one wins.
    const std::map<std::string, std::string> expected = {
        {"quoted", "Say \"yes\" now"}, {"parsed", "Say \"no\""}, {"once", "\"quot;"}, {"empty", ""},
        {"twice", "second"},           {"parent", "P"},
    };
    EXPECT_EQ(LocalizedTexts::GetTexts(), expected);
    EXPECT_EQ(LocalizedTexts::GetText("quoted"), "Say \"yes\" now");
    // A name without a text comes back as itself, so a missing translation shows up as its key.
    EXPECT_EQ(LocalizedTexts::GetText("child"), "child");
    EXPECT_EQ(LocalizedTexts::GetText("none"), "none");
    EXPECT_EQ(LocalizedTexts::GetLoadedPrefixes(), std::set<std::string>{"TextData_"});
    // Only the last line is looked at, because a load logs the choice of the language before it.
    EXPECT_EQ(TextLines().back(),
              "M5 [TEXTS] Successfully loaded language: TextData_fre with prefix: TextData_ and suffix: fre");
}

TEST_F(PEngineLocalizedTextsLoad, APrefixLoadedInTheSameLanguageIsNotReadAgain) {
    SetSystem(12, 23);
    AddFile("TextData_fre", "<t><a txt=\"A\"/></t>");
    Load("TextData_");
    ClearLines();
    // Recording starts after the first load, so an empty call list below means that the second
    // load did not open the resource again.
    Engine().Record(ScriptAPI::Slot::xml_createFromResource);
    Load("TextData_");
    EXPECT_EQ(TextLines().back(),
              "W5 [TEXTS] Trying to load an already loaded localization file ( TextData_) for localization : fre");
    EXPECT_TRUE(Engine().Calls().empty());
    // A file that loaded empty counts as loaded too.
    AddFile("Empty_fre", "<t/>");
    Load("Empty_");
    EXPECT_EQ(LocalizedTexts::GetLoadedPrefixes(), (std::set<std::string>{"Empty_", "TextData_"}));
}

TEST_F(PEngineLocalizedTextsLoad, AnotherDocumentAskingForALoadedPrefixGetsItsCopyQuietly) {
    SetSystem(12, 23);
    AddFile("TextData_fre", "<t><a txt=\"A\"/></t>");
    Load("TextData_");
    ClearLines();
    Engine().Record(ScriptAPI::Slot::xml_createFromResource);
    // The second document is another variable of the model. It needs its own copy of the XML,
    // although the texts, which are shared, are already in place.
    LoadInto(stand_in::kOtherDataVariable, "TextData_");
    EXPECT_EQ(CountOf(TextLines(), "W5 "), 0);
    EXPECT_EQ(CountOf(TextLines(), "M5 [TEXTS] Successfully loaded"), 0) << "the texts are not read again";
    EXPECT_EQ(Engine().Calls().size(), 1u);
    // That document asking again is a repeat.
    ClearLines();
    // What has been loaded is remembered for each document, not just for each prefix. The same
    // request therefore warns this time, and the number of createFromResource calls stays at 1.
    LoadInto(stand_in::kOtherDataVariable, "TextData_");
    EXPECT_EQ(TextLines().back(),
              "W5 [TEXTS] Trying to load an already loaded localization file ( TextData_) for localization : fre");
    EXPECT_EQ(Engine().Calls().size(), 1u);
    EXPECT_EQ(LocalizedTexts::GetLoadedPrefixes(), std::set<std::string>{"TextData_"});
}

TEST_F(PEngineLocalizedTextsLoad, ALanguageChangeReloadsEveryPrefixInByteOrderFirst) {
    // For the prefix "b_" this makes a file b_fre with a child named b_x whose text is "fre", and
    // the same in English, so each text tells which language file it came from.
    for (const char* prefix : {"b_", "B_", "a_"}) {
        AddFile(std::string(prefix) + "fre", std::string("<t><") + prefix + "x txt=\"fre\"/></t>");
        AddFile(std::string(prefix) + "eng", std::string("<t><") + prefix + "x txt=\"eng\"/></t>");
    }
    // This prefix has no English file, so its reload must fail when the language turns to English.
    AddFile("c_fre", "<t><c_x txt=\"fre\"/><kept txt=\"only in French\"/></t>");
    SetSystem(12, 23);
    // The order of loading differs from the byte order on purpose: the reload order checked below
    // cannot then be mistaken for the order of the requests.
    for (const char* prefix : {"b_", "c_", "a_"}) {
        Load(prefix);
    }
    SetSystem(10, 23);
    ClearLines();
    // This load notices the new language. The prefixes loaded earlier are reloaded first, and the
    // requested B_ is read last, although a capital B sorts before the small letters.
    Load("B_");
    const Lines expected = {
        "M5 [TEXTS] Successfully loaded language: a_eng with prefix: a_ and suffix: eng",
        "M5 [TEXTS] Successfully loaded language: b_eng with prefix: b_ and suffix: eng",
        "E5 [TEXTS] Could not load localization ( createFromResource() ) : c_eng",
        "W5 [TEXTS] Error when trying to reload a localization file ( c_) for a new localization : eng",
        "M5 [TEXTS] Successfully loaded language: B_eng with prefix: B_ and suffix: eng",
    };
    const Lines lines = TextLines();
    ASSERT_GE(lines.size(), expected.size());
    // Compares just the end of the log, as the lines about the choice of the language come before
    // it.
    EXPECT_EQ(Lines(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);
    EXPECT_EQ(LocalizedTexts::GetText("a_x"), "eng");
    EXPECT_EQ(LocalizedTexts::GetText("c_x"), "fre");  // its reload failed
    EXPECT_EQ(LocalizedTexts::GetText("kept"), "only in French");
    // A failed reload does not take c_ off the list, so the next change of language tries it again
    // and succeeds below.
    EXPECT_EQ(LocalizedTexts::GetLoadedPrefixes(), (std::set<std::string>{"B_", "a_", "b_", "c_"}));

    // Back to French: the requested prefix was among the reloaded ones.
    SetSystem(12, 23);
    ClearLines();
    Load("a_");
    const Lines back = TextLines();
    ASSERT_GE(back.size(), 6u);
    // Now B_ is one of the reloaded prefixes and takes its place in byte order, before a_. The
    // request for a_ itself then finds the prefix freshly loaded and ends in the warning.
    EXPECT_EQ(Lines(back.end() - 5, back.end()),
              (Lines{"M5 [TEXTS] Successfully loaded language: B_fre with prefix: B_ and suffix: fre",
                     "M5 [TEXTS] Successfully loaded language: a_fre with prefix: a_ and suffix: fre",
                     "M5 [TEXTS] Successfully loaded language: b_fre with prefix: b_ and suffix: fre",
                     "M5 [TEXTS] Successfully loaded language: c_fre with prefix: c_ and suffix: fre",
                     "W5 [TEXTS] Trying to load an already loaded localization file ( a_) for localization : fre"}));
    EXPECT_EQ(LocalizedTexts::GetText("a_x"), "fre");
}

TEST_F(PEngineLocalizedTextsLoad, AFailedLoadIsNotRecordedAndIsTriedAgain) {
    SetSystem(12, 23);
    Load("TextData_");
    const Lines lines = TextLines();
    // Ends the test here if the log is too short, since the iterators below would otherwise point
    // before its beginning.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()),
              (Lines{"E5 [TEXTS] Could not load localization ( createFromResource() ) : TextData_fre",
                     "W5 [TEXTS] Did not manage to load localization xml ( TextData_) for localization : fre"}));
    EXPECT_TRUE(LocalizedTexts::GetLoadedPrefixes().empty());
    // The language is taken over even though the file could not be read.
    EXPECT_EQ(Describe(LocalizedTexts::GetCurrentLanguage()), "n:12");

    // The failed prefix was not recorded, so the same request in the same language reads the file
    // now instead of warning about a repeat.
    AddFile("TextData_fre", "<t><a txt=\"A\"/></t>");
    Load("TextData_");
    EXPECT_EQ(LocalizedTexts::GetText("a"), "A");
    EXPECT_EQ(LocalizedTexts::GetLoadedPrefixes(), std::set<std::string>{"TextData_"});
}

TEST_F(PEngineLocalizedTextsLoad, WithoutTheXmlVariableNothingChanges) {
    SetSystem(12, 23);
    AddFile("TextData_fre", "<t><a txt=\"A\"/></t>");
    const struct {
        Value model;
        Value variable;
        const char* line;
    } cases[] = {
        {S("HUDManagerAI"), S("xMissing"), "E5 [TEXTS] Could not retrieve Xml handle at HUDManagerAI::xMissing"},
        {S("NoSuchAI"), S("xLocData"), "E5 [TEXTS] Could not retrieve Xml handle at NoSuchAI::xLocData"},
        {Value::MakeNil(), S("xLocData"), "E5 [TEXTS] Could not retrieve Xml handle at nil::xLocData"},
    };
    for (const auto& c : cases) {
        // Called directly, because the fixture's Load does not let the test choose the model and
        // the variable.
        LocalizedTexts::LoadLangFile(c.model, c.variable, S("TextData_"));
        EXPECT_EQ(TextLines().back(), c.line);
    }
    // Still nil: a missing variable ends the load before the language is taken over, unlike a
    // missing file.
    EXPECT_EQ(Describe(LocalizedTexts::GetCurrentLanguage()), "nil");
    EXPECT_TRUE(LocalizedTexts::GetTexts().empty());
    EXPECT_TRUE(LocalizedTexts::GetLoadedPrefixes().empty());
}

TEST_F(PEngineLocalizedTextsLoad, NamesWithoutTextAreRefused) {
    SetSystem(12, 23);
    AddFile("5fre", "<t><five txt=\"5\"/></t>");
    // Plays two parts: as a handle it is a prefix without text, and below it is a usable document
    // argument for the calls with bad names.
    const Value document = Engine().Host().AnyOfKind(AIModelManager::kHandleXMLDocument);
    for (const Value& refused : {Value::MakeNil(), Value::MakeBoolean(false), document}) {
        ClearLines();
        LocalizedTexts::LoadLangFile(S(stand_in::kHUDManager), S(stand_in::kLocDataVariable), refused);
        // The error is the sole line, so the prefix is checked before the language is even
        // determined.
        EXPECT_EQ(TextLines(), Lines{"E5 [TEXTS] The localization file prefix is not a text."});
        EXPECT_FALSE(LocalizedTexts::LoadLocalizationFile(refused, S("fre"), document));
        EXPECT_FALSE(LocalizedTexts::LoadLocalizationFile(S("5"), refused, document));
    }
    EXPECT_EQ(Describe(LocalizedTexts::GetCurrentLanguage()), "nil");
    // A number's text names a file.
    LocalizedTexts::LoadLangFile(S(stand_in::kHUDManager), S(stand_in::kLocDataVariable), Value::MakeNumber(5));
    // The number 5 becomes the text "5", and with the suffix "fre" it names the file 5fre.
    EXPECT_EQ(LocalizedTexts::GetText("five"), "5");
    EXPECT_EQ(LocalizedTexts::GetLoadedPrefixes(), std::set<std::string>{"5"});
}

class PEngineLocalizedTextsGameStop : public LocalizedTextsFixture {};

// At game stop the user settings are deleted: the forced language goes
// with them, the texts and the current language stay for the process.
TEST_F(PEngineLocalizedTextsGameStop, TheForcedLanguageGoesWithTheUserSettings) {
    SetSystem(12, 23);
    // The system is French, yet only a German file exists, so finding the text at all proves that
    // the forced language was used.
    AddFile("TextData_ger", "<t><a txt=\"German\"/></t>");
    EXPECT_TRUE(LocalizedTexts::SetForcedLanguage(S("ger")));
    Load("TextData_");

    pEngine::UserSettings::DestroyInstance();

    // These checks read state that does not live in the user settings, so it outlasts them.
    EXPECT_EQ(LocalizedTexts::GetText("a"), "German");
    EXPECT_STREQ(LocalizedTexts::GetCurrentLanguageSuffix(), "ger");
    EXPECT_EQ(LocalizedTexts::GetLoadedPrefixes(), std::set<std::string>{"TextData_"});
    // With the forced language gone, the next choice falls back to the system's 12, which is
    // French. The loaded texts remain German until another load.
    EXPECT_EQ(Describe(LocalizedTexts::GetLanguage().suffix), "s:fre");
}
