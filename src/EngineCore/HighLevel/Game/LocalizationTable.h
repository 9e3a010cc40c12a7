#pragma once

// LocalizationTable: the localised texts of the running game.
//
// Language 0 is the table of language descriptions; languages 1..n hold
// categories of key/text pairs. Categories and keys are stored by the
// CRC-32 of their text (case-sensitive), so two texts of equal CRC are one
// key. The number of languages is the number of descriptions / 2: each
// language i has "Long_Language_Description_<i>" and
// "Short_Language_Description_<i>". Nothing is logged; a failed lookup
// answers the key itself. Main thread only.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class XMLDocument;
class XMLNode;

class LocalizationTable {
public:
    using CategoryTable = SortedHashTable<u32, String, kMemoryTagStrings>;
    using LanguageTable = SortedHashTable<u32, CategoryTable, kMemoryTagStrings>;

    LocalizationTable() = default;
    virtual ~LocalizationTable();
    LocalizationTable(const LocalizationTable&) = delete;
    LocalizationTable& operator=(const LocalizationTable&) = delete;

    // Adds or replaces one text. Language 0 stores a description (the
    // category is ignored); a language beyond the described ones is
    // dropped. An existing text is not replaced by an empty one. A key or
    // text holding "\t" or "\n" escapes is also stored under the unescaped
    // key with the unescaped text.
    virtual void AddString(u32 language, const String& category, const String& key, const String& text);

    // Merges a string file into the table (the table is not cleared). An
    // unreadable or malformed file changes nothing but the source name.
    void ImportXML(const String& path);
    // The same walk over a parsed document: a root of any name holding
    // "S" descriptions (attribute "Ref", the text) and one "L" per
    // language, of "C" categories (attribute "Cat") of "S" strings.
    void ImportDocument(const XMLDocument& document);
    const String& GetSourceName() const { return mSourceName; }

    // The stored text, or the very key passed in.
    const String& GetString(u32 language, const String& category, const String& key) const;
    const String& GetStringInSystemLanguage(const String& category, const String& key) const;

    u32 GetLanguageCount() const { return mDescriptions.GetCount() / 2; }
    // Language tables held (at least the described count after growth).
    u32 GetLanguageTableCount() const { return mLanguages.GetCount(); }
    u32 GetDescriptionCount() const { return mDescriptions.GetCount(); }

    // The first language whose description equals text; no match gives
    // 1 when a language table exists, else 0.
    u32 FindLanguageByLongDescription(const String& text) const;
    u32 FindLanguageByShortDescription(const String& text) const;
    // The language whose short description is the system language's code;
    // 1 with one language or none. The system language is read each call.
    virtual u32 GetSystemLanguageIndex() const;
    // The short code of a system language number ("Unknown" outside 0-34).
    static const char* GetSystemLanguageCode(i32 number);

    // Removes the category from every language.
    void RemoveCategory(const String& name);
    // Destroys every language table; the descriptions stay.
    void RemoveAllLanguages();

private:
    // Stores a description; one more language table when the count of
    // descriptions / 2 passes the tables held.
    void AddDescription(const String& key, const String& text);
    // The category table of a language table, added when missing; null
    // when the table cannot grow.
    static CategoryTable* GetOrAddCategory(LanguageTable& language, u32 categoryKey);
    // Adds or replaces; with keepExisting, an empty text leaves a present
    // entry alone.
    static void StoreText(CategoryTable& category, u32 key, const String& text, bool keepExisting);
    // Stores the pair unescaped ("\t", then "\n") when either holds a
    // backslash; value is the text, or the key when emptyAsKey and the
    // text is empty.
    static void StoreUnescaped(CategoryTable& category, const String& key, const String& text, bool keepExisting,
                               bool emptyAsKey);
    void ImportLanguage(const XMLNode& element, u32 language);
    u32 FindLanguageByDescription(const char* keyFormat, const String& text) const;

    String mSourceName;
    SortedHashTable<u32, String, kMemoryTagStrings> mDescriptions;
    Array<LanguageTable, kMemoryTagStrings> mLanguages;
};
