/*
 * Stores translated texts in nested sorted tables, from language to category to key, with CRCs in
 * place of the category and key texts. Language 0 means the separate description table; language n
 * from 1 up is mLanguages[n - 1]. AddString and the XML import fill the tables through the same
 * store helpers, and GetString reads them, handing back the caller's key on a miss. The system
 * language is chosen by matching its short code against the descriptions.
 */
#include "EngineCore/HighLevel/Game/LocalizationTable.h"

#include "EngineCore/HighLevel/XML/XMLDocument.h"
#include "EngineCore/HighLevel/XML/XMLNode.h"
#include "EngineCore/HighLevel/XML/XMLObject.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/System/SystemInfo.h"

namespace {

const char kLongDescription[] = "Long_Language_Description_%u";
const char kShortDescription[] = "Short_Language_Description_%u";
const char kDescriptionCategory[] = "_Localization";

// Short codes of the system language numbers 0-34.
const char* const kSystemLanguageCodes[] = {
    "Unknown", "ALB", "ARA", "BAH", "BUL", "CAT", "CHI", "CZE", "DAN", "DUT", "US",  "FIN",
    "FR",      "GER", "GRE", "HEB", "HUN", "ICE", "ITA", "JAP", "KOR", "NOR", "POL", "POR",
    "RHA",     "ROM", "RUS", "SER", "SLO", "SPA", "SWE", "THA", "TUR", "URD", "CHI",
};
constexpr i32 kSystemLanguageCodeCount = static_cast<i32>(sizeof(kSystemLanguageCodes) / sizeof(kSystemLanguageCodes[0]));

// The CRC over the String's length: for a text without NULs (all that
// reach the table) the same as CRC32::ComputeText, without its strlen.
u32 KeyOf(const String& text) {
    return CRC32::Compute(text.GetTextLength(), text.GetText(), 0);
}

// Lookups are the hot path (every HUD label asks each frame), so they skip
// the virtual SortedHashTable::Find and bisect the raw key array without
// branches: a mispredicted branch per step cost more than the compare.
template <typename Table>
bool FindSortedKey(const Table& table, u32 key, u32* index) {
    // The keys must be in ascending order. An empty table returns early because the final compare
    // reads one key in any case.
    u32 count = table.GetCount();
    if (count == 0) {
        return false;
    }
    const u32* keys = table.GetKeys().GetItems();
    const u32* base = keys;
    // base stays on the last key known to be no greater than the sought one, or on the first key.
    // For 40 in 10, 20, 30, 40, 50 it moves to 30, then to 40, and stays there as 50 is too large,
    // giving index 3.
    while (count > 1) {
        const u32 half = count / 2;
        base = base[half] <= key ? base + half : base;
        count -= half;
    }
    *index = static_cast<u32>(base - keys);
    // The index is written on a miss too, so it means something only when this returns true.
    return *base == key;
}

bool HasBackslash(const String& text) {
    return text.Find("\\", 0, -1, true, false) >= 0;
}

void Unescape(String& text) {
    const String none;
    text.ReplaceAll(String("\\t"), String("\t"), false, none);
    text.ReplaceAll(String("\\n"), String("\n"), false, none);
}

}  // namespace

LocalizationTable::~LocalizationTable() {
    mLanguages.Clear(true);
    mDescriptions.Clear(true);
    mSourceName.Clear();
}

// ---- adding

void LocalizationTable::AddDescription(const String& key, const String& text) {
    const u32 k = KeyOf(key);
    u32 index = 0;
    // A known key only has its text replaced; it must not go on to add another language table
    // below.
    if (mDescriptions.Find(k, &index)) {
        mDescriptions.GetValueAt(index).Set(text);
        return;
    }
    if (!mDescriptions.Add(k, text)) {
        return;
    }
    // Adds at most one table for each new description, so that AddString can find a table for the
    // languages counted.
    if (mLanguages.GetCount() < GetLanguageCount()) {
        mLanguages.Add(LanguageTable());
    }
}

LocalizationTable::CategoryTable* LocalizationTable::GetOrAddCategory(LanguageTable& language, u32 categoryKey) {
    u32 index = 0;
    if (!language.Find(categoryKey, &index)) {
        // The failed Find gives no usable position, so the new entry is searched for again after
        // Add. The pointer returned leads into the language's own storage, and callers finish with
        // it before they add another category.
        if (!language.Add(categoryKey, CategoryTable()) || !language.Find(categoryKey, &index)) {
            return nullptr;
        }
    }
    return &language.GetValueAt(index);
}

void LocalizationTable::StoreText(CategoryTable& category, u32 key, const String& text, bool keepExisting) {
    u32 index = 0;
    if (!category.Find(key, &index)) {
        category.Add(key, text);
    } else if (!keepExisting || !text.IsEmpty()) {
        category.GetValueAt(index).Set(text);
    }
}

void LocalizationTable::StoreUnescaped(CategoryTable& category, const String& key, const String& text,
                                       bool keepExisting, bool emptyAsKey) {
    // Without a backslash the result would equal the entry StoreText has just made. Callers run
    // StoreText first: when only the text has escapes, both calls use the same key and the
    // unescaped text must be the one that remains. When the key changes too, both forms of the key
    // can be looked up.
    if (!HasBackslash(key) && !HasBackslash(text)) {
        return;
    }
    String plainKey(key);
    String plainText(text);
    Unescape(plainKey);
    Unescape(plainText);
    StoreText(category, KeyOf(plainKey), (emptyAsKey && plainText.IsEmpty()) ? plainKey : plainText, keepExisting);
}

void LocalizationTable::AddString(u32 language, const String& category, const String& key, const String& text) {
    if (language == 0) {
        AddDescription(key, text);
        return;
    }
    // Both limits count: the number must be a known language and also have a table, since it
    // indexes mLanguages below.
    if (language > GetLanguageCount() || language > mLanguages.GetCount()) {
        return;
    }
    CategoryTable* table = GetOrAddCategory(mLanguages[language - 1], KeyOf(category));
    if (table == nullptr) {
        return;
    }
    StoreText(*table, KeyOf(key), text, true);
    StoreUnescaped(*table, key, text, true, false);
}

// ---- import

void LocalizationTable::ImportXML(const String& path) {
    // Recorded before loading, so the name is kept even if the load fails. Nothing is cleared
    // first: an import adds to the texts already held and overwrites those with the same key.
    mSourceName.Set(path);
    if (path.IsEmpty()) {
        return;
    }
    XMLObject document;
    if (!document.Load(path.GetText())) {
        return;
    }
    ImportDocument(document);
}

void LocalizationTable::ImportDocument(const XMLDocument& document) {
    const XMLNode* root = document.GetDocumentElement();
    if (root == nullptr) {
        return;
    }
    // Languages are numbered by the order of their L elements, the first being 1.
    u32 language = 0;
    for (u32 i = 0; i < root->GetChildCount(); ++i) {
        const XMLNode* element = root->GetChild(i);
        if (element == nullptr) {
            continue;
        }
        if (element->GetName().EqualsCString("S")) {
            const char* ref = element->GetAttributeValue("Ref");
            AddDescription(String(ref != nullptr ? ref : ""), element->GetValue());
        } else if (element->GetName().EqualsCString("L")) {
            // Tables up to this language, described or not.
            while (mLanguages.GetCount() < language + 1) {
                // ImportLanguage indexes the table without a check, so a failed Add ends the
                // import.
                if (mLanguages.Add(LanguageTable()) < 0) {
                    return;
                }
            }
            ++language;
            ImportLanguage(*element, language);
        }
    }
}

void LocalizationTable::ImportLanguage(const XMLNode& element, u32 language) {
    LanguageTable& table = mLanguages[language - 1];
    for (u32 i = 0; i < element.GetChildCount(); ++i) {
        const XMLNode* categoryNode = element.GetChild(i);
        if (categoryNode == nullptr || !categoryNode->GetName().EqualsCString("C")) {
            continue;
        }
        const char* name = categoryNode->GetAttributeValue("Cat");
        CategoryTable* category = GetOrAddCategory(table, CRC32::ComputeText(name != nullptr ? name : "", 0));
        if (category == nullptr) {
            continue;
        }
        for (u32 j = 0; j < categoryNode->GetChildCount(); ++j) {
            const XMLNode* stringNode = categoryNode->GetChild(j);
            if (stringNode == nullptr || !stringNode->GetName().EqualsCString("S")) {
                continue;
            }
            const char* ref = stringNode->GetAttributeValue("Ref");
            const String key(ref != nullptr ? ref : "");
            const String& text = stringNode->GetValue();
            // An empty text is stored as its key. If a key is repeated within a category, the last
            // one in the document wins.
            StoreText(*category, KeyOf(key), text.IsEmpty() ? key : text, false);
            StoreUnescaped(*category, key, text, false, true);
        }
    }
}

// ---- lookups

const String& LocalizationTable::GetString(u32 language, const String& category, const String& key) const {
    // The result can be a reference to the key argument itself, so key must live as long as the
    // result is used.
    u32 index = 0;
    if (language == 0) {
        return mDescriptions.Find(KeyOf(key), &index) ? mDescriptions.GetValueAt(index) : key;
    }
    if (language > mLanguages.GetCount()) {
        return key;
    }
    const LanguageTable& table = mLanguages[language - 1];
    if (!FindSortedKey(table, KeyOf(category), &index)) {
        return key;
    }
    const CategoryTable& texts = table.GetValueAt(index);
    return FindSortedKey(texts, KeyOf(key), &index) ? texts.GetValueAt(index) : key;
}

const String& LocalizationTable::GetStringInSystemLanguage(const String& category, const String& key) const {
    return GetString(GetSystemLanguageIndex(), category, key);
}

u32 LocalizationTable::FindLanguageByDescription(const char* keyFormat, const String& text) const {
    const String category(kDescriptionCategory);
    const u32 count = GetLanguageCount();
    for (u32 i = 1; i <= count; ++i) {
        String key;
        key.Format(keyFormat, i);
        // A missing description comes back as the generated key, which then simply fails to match
        // ordinary text.
        const String& description = GetString(0, category, key);
        // The match is exact, including case, and the lowest matching language number wins.
        if (description.GetTextLength() == text.GetTextLength() &&
            std::memcmp(description.GetText(), text.GetText(), text.GetTextLength()) == 0) {
            return i;
        }
    }
    // Without a match the first language is used; 0 is returned only when there are no language
    // tables.
    return mLanguages.GetCount() > 0 ? 1 : 0;
}

u32 LocalizationTable::FindLanguageByLongDescription(const String& text) const {
    return FindLanguageByDescription(kLongDescription, text);
}

u32 LocalizationTable::FindLanguageByShortDescription(const String& text) const {
    return FindLanguageByDescription(kShortDescription, text);
}

const char* LocalizationTable::GetSystemLanguageCode(i32 number) {
    // Numbers outside the table, such as -1 or 35, give the same code as 0.
    return (number >= 0 && number < kSystemLanguageCodeCount) ? kSystemLanguageCodes[number] : "Unknown";
}

u32 LocalizationTable::GetSystemLanguageIndex() const {
    // Two entries are what one language's long and short descriptions take up, so there is nothing
    // to choose between. 1 is returned even without a language table, and GetString then gives
    // back the key.
    if (mDescriptions.GetCount() <= 2) {
        return 1;
    }
    return FindLanguageByShortDescription(String(GetSystemLanguageCode(SystemInfo::GetLanguage())));
}

// ---- removal

void LocalizationTable::RemoveCategory(const String& name) {
    const u32 key = KeyOf(name);
    for (u32 i = 0; i < mLanguages.GetCount(); ++i) {
        // Only the category goes; the language tables stay, so language numbers do not shift.
        mLanguages[i].Remove(key);
    }
}

void LocalizationTable::RemoveAllLanguages() {
    // The descriptions stay. Until an import or a new description key makes tables again,
    // GetString returns the key for languages from 1 up and AddString stores nothing for them.
    mLanguages.Clear(false);
}
