/*
 * Checks a table of texts found by language, category and key, filled through AddString or from an
 * XML file. Language 0 holds the descriptions, a long and a short one per language, and their
 * number decides how many languages AddString accepts; so tests describe languages before adding
 * strings. GetString returns the very key it was given when it finds nothing. Lookups by system
 * language go through the short descriptions and depend on a process-wide setting, which a scoped
 * helper resets.
 */
#include "EngineCore/HighLevel/Game/LocalizationTable.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"
#include "support/TempDir.h"

namespace {

// The copy matters when a literal is passed as key: GetString may return a reference to that
// temporary, which lives only to the end of the full expression.
std::string Text(const String& s) {
    return std::string(s.GetText());
}

// Describes languages 1..n with the short codes given, long names "L<i>".
void Describe(LocalizationTable& table, const std::vector<std::string>& codes) {
    // Both descriptions are needed, as two make one language. Codes {"FR", "US"} describe language
    // 1 as "L1" and "FR", and language 2 as "L2" and "US".
    for (size_t i = 0; i < codes.size(); ++i) {
        String key;
        key.Format("Long_Language_Description_%u", static_cast<u32>(i + 1));
        String name;
        name.Format("L%u", static_cast<u32>(i + 1));
        table.AddString(0, "_Localization", key, name);
        key.Format("Short_Language_Description_%u", static_cast<u32>(i + 1));
        table.AddString(0, "_Localization", key, String(codes[i].c_str()));
    }
}

// Restores the detected system language after a test sets one.
class ScopedSystemLanguage {
public:
    explicit ScopedSystemLanguage(i32 language) { SystemInfo::SetLanguage(language); }
    ~ScopedSystemLanguage() { SystemInfo::SetLanguage(0); }
};

TEST(LocalizationTable, DescriptionsNumberTheLanguages) {
    LocalizationTable table;
    EXPECT_EQ(table.GetLanguageCount(), 0u);
    // The category plays no part for language 0: "ignored", "any" and an empty one reach the same
    // descriptions.
    table.AddString(0, "ignored", "Long_Language_Description_1", "English");
    // One description: 1 / 2 = 0 languages, no table yet.
    EXPECT_EQ(table.GetLanguageCount(), 0u);
    EXPECT_EQ(table.GetLanguageTableCount(), 0u);
    table.AddString(0, "_Localization", "Short_Language_Description_1", "US");
    EXPECT_EQ(table.GetLanguageCount(), 1u);
    EXPECT_EQ(table.GetLanguageTableCount(), 1u);
    // Replacing a description adds nothing, also with an empty text.
    table.AddString(0, "", "Short_Language_Description_1", "");
    EXPECT_EQ(table.GetDescriptionCount(), 2u);
    // Here an empty text does overwrite, unlike in the languages from 1 up.
    EXPECT_EQ(Text(table.GetString(0, "any", "Short_Language_Description_1")), "");
    EXPECT_EQ(Text(table.GetString(0, "any", "Long_Language_Description_1")), "English");

    // Language 3 while two are described: dropped, no table appears.
    Describe(table, {"FR", "US"});
    table.AddString(3, "Menu", "Play", "Jouer");
    EXPECT_EQ(table.GetLanguageTableCount(), 2u);
    const String key("Play");
    // The addresses are compared, not the texts: the caller gets back its own key object, not a
    // copy.
    EXPECT_EQ(&table.GetString(3, "Menu", key), &key);
}

TEST(LocalizationTable, AddStringKeepsTextsAndFindsEscapedKeys) {
    LocalizationTable table;
    Describe(table, {"FR", "US"});
    table.AddString(1, "Menu", "Play", "Jouer");
    table.AddString(1, "Menu", "Play", "");  // empty does not overwrite
    table.AddString(1, "Menu", "Quit", "");  // but a new key is added
    table.AddString(2, "Menu", "Play", "Play!");
    table.AddString(2, "Menu", "Play", "Play");
    // In the source "\\n" is a backslash and an n, the way a string file spells a line break. Such
    // a key can be looked up in this raw form or with a real line break, and the form asked for
    // decides the form of the text.
    table.AddString(1, "Menu", "Two\\nLines", "Deux\\nlignes");
    table.AddString(1, "Menu", "Tab", "a\\tb");

    struct Case {
        u32 language;
        const char* category;
        const char* key;
        const char* expected;  // null: the key passed in comes back
    };
    const Case cases[] = {
        {1, "Menu", "Play", "Jouer"},
        {2, "Menu", "Play", "Play"},
        {1, "Menu", "Quit", ""},
        {1, "Menu", "Two\\nLines", "Deux\\nlignes"},  // raw key, raw text
        {1, "Menu", "Two\nLines", "Deux\nlignes"},    // unescaped key and text
        {1, "Menu", "Tab", "a\tb"},                   // only the text held escapes
        {2, "Menu", "Quit", nullptr},
        {1, "Other", "Play", nullptr},
        {1, "menu", "Play", nullptr},  // case-sensitive
        {3, "Menu", "Play", nullptr},
        {0, "Menu", "Play", nullptr},
    };
    for (const Case& c : cases) {
        // A named key, because the reference returned may be this very object and is still used
        // after the call.
        const String key(c.key);
        const String& found = table.GetString(c.language, c.category, key);
        if (c.expected == nullptr) {
            EXPECT_EQ(&found, &key) << c.language << " " << c.key;
        } else {
            EXPECT_EQ(Text(found), c.expected) << c.language << " " << c.key;
        }
    }
}

TEST(LocalizationTable, SystemLanguageMatchesShortDescriptions) {
    LocalizationTable table;
    // "Unknown" is described as a language of its own, so that a system language without a code
    // has something to match.
    Describe(table, {"FR", "US", "Unknown"});
    struct Case {
        i32 system;
        u32 expected;
    };
    // The system number is turned into a code, and the code is searched among the short
    // descriptions. 10 gives "US", which is language 2; 13 gives a code nobody described, so
    // language 1 is the fallback.
    const Case cases[] = {
        {10, 2},  // "US"
        {12, 1},  // "FR"
        {13, 1},  // "GER", not described
        {0, 3},   // unknown: "Unknown"
        {99, 3},  // beyond the table: "Unknown"
    };
    for (const Case& c : cases) {
        ScopedSystemLanguage language(c.system);
        EXPECT_EQ(table.GetSystemLanguageIndex(), c.expected) << c.system;
    }
    EXPECT_STREQ(LocalizationTable::GetSystemLanguageCode(6), "CHI");
    // 34 is the last number with a code, and it shares "CHI" with 6. Numbers outside the range,
    // also negative ones, give "Unknown".
    EXPECT_STREQ(LocalizationTable::GetSystemLanguageCode(34), "CHI");
    EXPECT_STREQ(LocalizationTable::GetSystemLanguageCode(35), "Unknown");
    EXPECT_STREQ(LocalizationTable::GetSystemLanguageCode(-1), "Unknown");

    {
        ScopedSystemLanguage language(10);
        table.AddString(2, "Menu", "Play", "Play");
        EXPECT_EQ(Text(table.GetStringInSystemLanguage("Menu", "Play")), "Play");
    }
    EXPECT_EQ(table.FindLanguageByLongDescription("L3"), 3u);
    EXPECT_EQ(table.FindLanguageByLongDescription("l3"), 1u);  // no match: 1
    // The whole text has to match: "USA" does not find "US" and falls back to 1.
    EXPECT_EQ(table.FindLanguageByShortDescription("USA"), 1u);

    // Two descriptions or fewer: language 1 whatever the system says.
    LocalizationTable single;
    ScopedSystemLanguage language(12);
    EXPECT_EQ(single.GetSystemLanguageIndex(), 1u);
    // Without a language table the answer is 0, not the fallback of 1.
    EXPECT_EQ(single.FindLanguageByShortDescription("FR"), 0u);  // no table at all
    Describe(single, {"US"});
    EXPECT_EQ(single.GetSystemLanguageIndex(), 1u);
}

TEST(LocalizationTable, RemovingCategoriesAndLanguages) {
    LocalizationTable table;
    Describe(table, {"FR", "US"});
    table.AddString(1, "Menu", "Play", "Jouer");
    table.AddString(2, "Menu", "Play", "Play");
    table.AddString(2, "Hud", "Score", "Score:");
    // The category goes from all languages at once.
    table.RemoveCategory("Menu");
    // "Jouer" is gone, so the key itself comes back.
    EXPECT_EQ(Text(table.GetString(1, "Menu", "Play")), "Play");
    EXPECT_EQ(Text(table.GetString(2, "Hud", "Score")), "Score:");

    table.RemoveAllLanguages();
    EXPECT_EQ(table.GetLanguageTableCount(), 0u);
    EXPECT_EQ(table.GetLanguageCount(), 2u);  // descriptions stay
    EXPECT_EQ(Text(table.GetString(0, "", "Short_Language_Description_2")), "US");
    // The key without the colon, not the text "Score:" held before.
    EXPECT_EQ(Text(table.GetString(2, "Hud", "Score")), "Score");
    // With no table left, strings are dropped.
    table.AddString(1, "Menu", "Play", "Jouer");
    EXPECT_EQ(Text(table.GetString(1, "Menu", "Play")), "Play");
}

// An S directly below the root is a description for language 0. Each L is the next language,
// counted from 1 in file order, with its strings grouped by the Cat of their C element. Other
// elements are skipped, and the last, empty L still counts as language 3.
const char kStringFile[] =
    "<Strings>\n"
    "  <S Ref=\"Long_Language_Description_1\">Francais</S>\n"
    "  <S Ref=\"Short_Language_Description_1\">FR</S>\n"
    "  <S Ref=\"Long_Language_Description_2\">English</S>\n"
    "  <S Ref=\"Short_Language_Description_2\">US</S>\n"
    "  <Comment>ignored</Comment>\n"
    "  <L>\n"
    "    <C Cat=\"Menu\">\n"
    "      <S Ref=\"Play\">Jouer</S>\n"
    "      <S Ref=\"Same\"></S>\n"
    "      <S Ref=\"Line\\nBreak\">Ligne\\nCoupée</S>\n"
    "      <X Ref=\"Play\">ignored</X>\n"
    "    </C>\n"
    "    <C><S>No category, no key</S></C>\n"
    "    <Other/>\n"
    "  </L>\n"
    "  <L>\n"
    "    <C Cat=\"Menu\"><S Ref=\"Play\">Play</S></C>\n"
    "  </L>\n"
    "  <L/>\n"
    "</Strings>\n";

TEST(LocalizationTable, ImportsAStringFile) {
    TempDir dir;
    const std::string path = dir.Write("strings.xml", kStringFile);
    LocalizationTable table;
    // An old description is put in first, to show that the import replaces it.
    table.AddString(0, "_Localization", "Short_Language_Description_1", "old");
    // The second pass imports the same file over itself: texts are replaced, and neither
    // descriptions nor tables may grow in number.
    for (int pass = 0; pass < 2; ++pass) {
        table.ImportXML(String(path.c_str()));
        EXPECT_EQ(Text(table.GetSourceName()), path);
        EXPECT_EQ(table.GetDescriptionCount(), 4u) << pass;
        // Three "L" elements: three tables, two of them described.
        EXPECT_EQ(table.GetLanguageTableCount(), 3u) << pass;
        EXPECT_EQ(Text(table.GetString(0, "", "Short_Language_Description_1")), "FR");
        EXPECT_EQ(Text(table.GetString(1, "Menu", "Play")), "Jouer");
        // This differs from AddString, where a new key with an empty text is kept and reads back
        // as empty.
        EXPECT_EQ(Text(table.GetString(1, "Menu", "Same")), "Same");  // empty text: the key
        // The literal is split because a hex escape takes in every hex digit after it, and the
        // final "e" is one. C3 A9 is the accented letter in UTF-8.
        EXPECT_EQ(Text(table.GetString(1, "Menu", "Line\\nBreak")), "Ligne\\nCoup\xC3\xA9"
                                                                    "e");
        EXPECT_EQ(Text(table.GetString(1, "Menu", "Line\nBreak")), "Ligne\nCoup\xC3\xA9"
                                                                   "e");
        EXPECT_EQ(Text(table.GetString(1, "", "")), "No category, no key");  // missing Ref and Cat count as ""
        EXPECT_EQ(Text(table.GetString(2, "Menu", "Play")), "Play");
    }
    // Imported texts replace what AddString put there.
    table.AddString(1, "Menu", "Play", "Changed");
    table.ImportXML(String(path.c_str()));
    EXPECT_EQ(Text(table.GetString(1, "Menu", "Play")), "Jouer");

    // Unreadable, malformed or empty paths leave the content, not the name.
    const std::string broken = dir.Write("broken.xml", "<Strings><L><C Cat=\"Menu\"><S Ref=\"Play\">X</C>");
    const std::string missing = dir.File("missing.xml");
    // The source name changes even when the import fails, so it tells which file was tried last,
    // not where the content came from.
    for (const std::string& other : {broken, missing, std::string()}) {
        table.ImportXML(String(other.c_str()));
        EXPECT_EQ(Text(table.GetSourceName()), other);
        EXPECT_EQ(Text(table.GetString(1, "Menu", "Play")), "Jouer");
        EXPECT_EQ(table.GetDescriptionCount(), 4u);
        EXPECT_EQ(table.GetLanguageTableCount(), 3u);
    }
}

TEST(LocalizationTable, ImportedDocumentWithoutElementChangesNothing) {
    LocalizationTable table;
    XMLObject document;
    // The document has no root element yet, so there is nothing to import.
    table.ImportDocument(document);
    EXPECT_EQ(table.GetDescriptionCount(), 0u);
    // Unlike AddString, the import makes a table for each L without asking for descriptions. The
    // root's name does not matter either: "Root" serves as well as "Strings".
    ASSERT_TRUE(document.Parse("<Root><L/><L><C Cat=\"A\"><S Ref=\"k\">v</S></C></L></Root>"));
    table.ImportDocument(document);
    // Undescribed languages still get their tables and strings.
    EXPECT_EQ(table.GetLanguageTableCount(), 2u);
    EXPECT_EQ(Text(table.GetString(2, "A", "k")), "v");
    EXPECT_EQ(table.GetLanguageCount(), 0u);
}

}  // namespace

namespace {

TEST(LocalizationTable, LargeCategoriesFindEveryKeyAndNoOther) {
    LocalizationTable table;
    // Language 1 needs its table before the loop, or AddString would drop all the strings.
    Describe(table, {"US"});
    for (u32 i = 0; i < 3000; ++i) {
        String key;
        key.Format("Key_%u", i);
        String text;
        text.Format("Text %u", i);
        table.AddString(1, "Big", key, text);
    }
    // The last hundred keys, 3000 to 3099, were not added. They look just like the stored ones,
    // yet each must come back as the caller's own key.
    for (u32 i = 0; i < 3100; ++i) {
        String key;
        key.Format("Key_%u", i);
        const String& found = table.GetString(1, "Big", key);
        if (i < 3000) {
            String text;
            text.Format("Text %u", i);
            // ASSERT ends the test at the first wrong key instead of reporting up to thousands of
            // them.
            ASSERT_EQ(Text(found), Text(text)) << i;
        } else {
            ASSERT_EQ(&found, &key) << i;
        }
    }
}

}  // namespace
