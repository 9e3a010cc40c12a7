/*
 * Reads localization XML through the engine's script functions into one process-wide map from id
 * to text, and looks ids up there. LoadLangFile drives it: GetLanguage picks the language, from
 * the forced suffix in the user settings or else from the OS, and LoadLocalizationFile reads the
 * resource named by prefix and suffix and merges its texts. The shared state also keeps the loaded
 * prefixes and the language number of the last load, so that a change of language reloads every
 * prefix. SetForcedLanguage only stores the choice; the texts follow at the next LoadLangFile.
 */
#include "Common/pEngine/Core/LocalizedTexts.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/UserSettings.h"

namespace pEngine {
namespace {

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

constexpr const char* kRunningVariables = "RunningVariables";
constexpr const char* kForcedLanguage = "sForcedLanguage";
constexpr const char* kSystemLanguage = "sys";
constexpr const char* kTextAttribute = "txt";
// On these OS types Portuguese of Portugal gets English, not Brazilian.
constexpr float kOSTypeWithoutBrazilian = 13.0f;
constexpr float kOSTypeWithoutBrazilianToo = 20.0f;
// Room for whatever an engine function writes.
constexpr size_t kResultRoom = 32;

// The texts of all files share one map, so an id found in two files has the text read last. A
// prefix enters loadedPrefixes only after a load of it has succeeded.
struct State {
    std::map<std::string, std::string> texts;
    std::set<std::string> loadedPrefixes;
    Value currentLanguage;  // nil, or the number of the last load
};

State& Texts() {
    static State state;
    return state;
}

Value Text(const char* text) {
    return Value::MakeString(text);
}

Value Text(const std::string& text) {
    return Value::MakeString(text.c_str());
}

// Engine numbers are floats, which hold whole numbers exactly up to 16,777,216.
Value Number(u32 value) {
    return Value::MakeNumber(static_cast<float>(value));
}

// The first result of an engine function; nil when it wrote none.
Value First(Slot slot, std::initializer_list<Value> arguments) {
    Value results[kResultRoom];
    const i32 count = CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), results);
    return count > 0 ? results[0] : Value::MakeNil();
}

void Call(Slot slot, std::initializer_list<Value> arguments) {
    CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), nullptr);
}

// Strings and numbers have a text; nil, booleans and handles have none.
bool HasText(const Value& value) {
    return value.type == Value::kTypeString || value.type == Value::kTypeNumber;
}

// Every "&quot;" becomes '"' in one pass: the quote cannot start a new
// "&quot;", so nothing is left to replace afterwards.
std::string ReplaceQuotes(std::string_view text) {
    static constexpr std::string_view kQuote = "&quot;";
    std::string out;
    // Each replacement turns six characters into one, so the result never outgrows this
    // reservation.
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(kQuote); at != std::string_view::npos; at = text.find(kQuote, from)) {
        out.append(text.substr(from, at - from));
        out.push_back('"');
        // Continues after the whole entity: in "a&quot;b" the match is at 1, "a" and a quote are
        // written, and from becomes 7, where "b" starts.
        from = at + kQuote.size();
    }
    out.append(text.substr(from));
    return out;
}

// The stored set's dictionary of running variables; its index as a number.
UserSettingsDictionarySet* StoredSettings(Value& index) {
    UserSettingsDictionarySet* stored = UserSettings::GetInstance()->GetStoredDictionaries();
    index = stored != nullptr ? stored->GetDictionaryIndex(Text(kRunningVariables)) : Value::MakeNil();
    return stored;
}

}  // namespace

// An unknown id comes back as its own text, so a missing translation shows the id and callers need
// no test.
std::string LocalizedTexts::GetText(const std::string& id) {
    const std::map<std::string, std::string>& texts = Texts().texts;
    const auto found = texts.find(id);
    return found != texts.end() ? found->second : id;
}

// Nil means that no language is forced. A value without text, "", "sys" and a suffix missing from
// the table all give it, and GetLanguage then asks the OS.
Value LocalizedTexts::GetLanguageNumber(const Value& suffix) {
    const char* text = HasText(suffix) ? suffix.ToString() : nullptr;
    if (text == nullptr || text[0] == '\0' || std::strcmp(text, kSystemLanguage) == 0) {
        return Value::MakeNil();
    }
    for (const LanguageEntry& row : kLanguageTable) {
        if (First(Slot::string_compare, {Text(row.suffix), suffix}) == 0.0f) {
            return Number(row.languageNumber);
        }
    }
    return Value::MakeNil();
}

// May replace the caller's number so that it matches the suffix returned. It relies on the order
// of kLanguageTable: row 1 must be English and row 2 Brazilian.
const char* LocalizedTexts::GetLanguageSuffix(Value& number) {
    const char* brazilian = kLanguageTable[2].suffix;
    if (number == Number(kLanguageBrazilian)) {
        return brazilian;
    }
    if (number == Number(kLanguagePortuguese)) {
        // Both tests must hold to get Brazilian. On OS type 13 or 20 one fails, the table is not
        // searched, and the code falls through to English at the end.
        if (First(Slot::system_getOSType, {}) != Value::MakeNumber(kOSTypeWithoutBrazilian) &&
            First(Slot::system_getOSType, {}) != kOSTypeWithoutBrazilianToo) {
            number = Number(kLanguageBrazilian);
            return brazilian;
        }
    } else if (number.type == Value::kTypeNumber) {
        for (const LanguageEntry& row : kLanguageTable) {
            if (number.GetNumber() == static_cast<float>(row.languageNumber)) {
                return row.suffix;
            }
        }
    }
    number = Number(kLanguageEnglish);
    return kLanguageTable[1].suffix;
}

LocalizedTexts::Language LocalizedTexts::GetLanguage() {
    Value index;
    const UserSettingsDictionarySet* stored = StoredSettings(index);
    const Value forced =
        stored != nullptr ? stored->GetStringFromScript(index, Text(kForcedLanguage)) : Value::MakeNil();
    Call(Slot::log_message, {Text("[TEXTS] getLanguage() sFileSuffix in Saved user settings is : "), forced});
    Value number = GetLanguageNumber(forced);
    Call(Slot::log_message, {Text("[TEXTS] getLanguage() nLang from Saved user settings is : "), number});
    // A forced suffix is returned as stored, without the Brazilian or English replacement that the
    // OS language goes through below.
    if (number.type != Value::kTypeNil) {
        return {forced, number};
    }

    number = First(Slot::system_getOSLanguage, {});
    Call(Slot::log_message, {Text("[TEXTS] getLanguage() nLang from getOSLanguage() is : "), number});
    // Must run before the number is logged and returned, because it may change it: an OS language
    // missing from the table leaves here as English.
    const Value suffix = Text(GetLanguageSuffix(number));
    Call(Slot::log_message,
         {Text("[TEXTS] getLanguage() nLang became : "), number, Text(" and sFileSuffix is : "), suffix});
    return {suffix, number};
}

// True when the suffix means another language than the last load used, so the caller can tell that
// a reload is needed. The last load's number does not change here: choosing the same new language
// twice before a reload gives true both times.
bool LocalizedTexts::SetForcedLanguage(const Value& suffix) {
    if (!HasText(suffix)) {
        Call(Slot::log_error, {Text("[TEXTS] The language to set is not a text.")});
        return false;
    }
    Value index;
    UserSettingsDictionarySet* stored = StoredSettings(index);
    // Without a stored set the choice is not kept, but the comparison below is still made.
    if (stored != nullptr) {
        stored->SetStringFromScript(index, Text(kForcedLanguage), suffix);
    }
    const Value current = Texts().currentLanguage;
    const Value number = GetLanguageNumber(suffix);
    Call(Slot::log_message, {Text("[TEXTS] current local is : "), current, Text(" and new local is : "), suffix,
                             Text(" meaning : "), number});
    return current != number;
}

const char* LocalizedTexts::GetCurrentLanguageSuffix() {
    Value& current = Texts().currentLanguage;
    // The state's own number is passed by reference, so a replacement made by GetLanguageSuffix
    // stays in the state.
    return current.type == Value::kTypeNil ? Value::kEmptyText : GetLanguageSuffix(current);
}

Value LocalizedTexts::GetCurrentLanguage() {
    return Texts().currentLanguage;
}

// Fills the caller's document from the resource and merges its texts into the map. Nothing is
// cleared first: an id in the file replaces the earlier text, and an id the file lacks keeps the
// one it had, even from another language.
bool LocalizedTexts::LoadLocalizationFile(const Value& prefix, const Value& suffix, const Value& document) {
    const char* prefixText = HasText(prefix) ? prefix.ToString() : nullptr;
    const char* suffixText = HasText(suffix) ? suffix.ToString() : nullptr;
    if (prefixText == nullptr || suffixText == nullptr) {
        Call(Slot::log_error, {Text("[TEXTS] A localization file needs a prefix and a suffix as texts.")});
        return false;
    }
    // The two are joined with nothing between them: prefix "Menu" and suffix "FR" name the
    // resource "MenuFR".
    const std::string name = std::string(prefixText) + suffixText;
    if (!First(Slot::xml_createFromResource, {document, Text(name)}).IsTrue()) {
        Call(Slot::log_error, {Text("[TEXTS] Could not load localization ( createFromResource() ) : "), Text(name)});
        return false;
    }

    std::map<std::string, std::string>& texts = Texts().texts;
    const Value root = First(Slot::xml_getRootElement, {document});
    // Visits only the direct children of the root; deeper elements are not read.
    for (Value child = First(Slot::xml_getElementFirstChild, {root}); child.type != Value::kTypeNil;
         child = First(Slot::xml_getElementNextSibling, {child})) {
        const Value attribute = First(Slot::xml_getElementAttributeWithName, {child, Text(kTextAttribute)});
        if (attribute.type == Value::kTypeNil) {
            continue;
        }
        const Value value = First(Slot::xml_getAttributeValue, {attribute});
        // Only string values are kept; an element whose value has another type is skipped and the
        // rest of the file is still read.
        if (value.type != Value::kTypeString) {
            continue;
        }
        const Value id = First(Slot::xml_getElementName, {child});
        if (HasText(id)) {
            // The element's name is the id. A value of Say &quot;Hi&quot; is stored as Say "Hi".
            texts[id.ToString()] = ReplaceQuotes(value.ToString());
        }
    }

    Call(Slot::log_message, {Text("[TEXTS] Successfully loaded language: "), Text(name), Text(" with prefix: "), prefix,
                             Text(" and suffix: "), suffix});
    return true;
}

void LocalizedTexts::LoadLangFile(const Value& aiModelName, const Value& xmlVariable, const Value& filePrefix) {
    if (!HasText(filePrefix)) {
        Call(Slot::log_error, {Text("[TEXTS] The localization file prefix is not a text.")});
        return;
    }
    const std::string prefix = filePrefix.ToString();
    const Language language = GetLanguage();

    const Value user = First(Slot::application_getUserAt, {Value::MakeNumber(0.0f)});
    const Value document = First(Slot::user_getAIVariable, {user, aiModelName, xmlVariable});
    // Leaves before the state is touched, so a wrong model or variable name changes neither the
    // language nor the texts.
    if (document.type == Value::kTypeNil) {
        Call(Slot::log_error,
             {Text("[TEXTS] Could not retrieve Xml handle at "), aiModelName, Text("::"), xmlVariable});
        return;
    }

    State& state = Texts();
    // Must be worked out before the next statement overwrites the old number. The first load, with
    // nil, is no change, as there is nothing to reload yet.
    const bool changed = state.currentLanguage.type != Value::kTypeNil &&
                         (state.currentLanguage.type != Value::kTypeNumber || state.currentLanguage != language.number);
    state.currentLanguage = Value::MakeNumber(language.number.ToNumber());
    if (changed) {
        // LoadLocalizationFile does not touch loadedPrefixes, so the set stays unchanged during
        // the loop. A prefix that fails stays in the set with its earlier texts, and the others
        // are still tried.
        for (const std::string& loaded : state.loadedPrefixes) {
            if (!LoadLocalizationFile(Text(loaded), language.suffix, document)) {
                Call(Slot::log_warning, {Text("[TEXTS] Error when trying to reload a localization file ( "),
                                         Text(loaded), Text(") for a new localization : "), language.suffix});
            }
        }
    }

    // After a language change the loop above has already read this prefix in the new language, so
    // it is not read a second time.
    if (state.loadedPrefixes.count(prefix) != 0) {
        // The texts are read; a document still empty (another model's: its
        // root has no child) only gets its copy of the file.
        const Value root = First(Slot::xml_getRootElement, {document});
        if (root.type == Value::kTypeNil || First(Slot::xml_getElementFirstChild, {root}).type == Value::kTypeNil) {
            const std::string name = prefix + language.suffix.ToString();
            if (!First(Slot::xml_createFromResource, {document, Text(name)}).IsTrue()) {
                Call(Slot::log_error,
                     {Text("[TEXTS] Could not load localization ( createFromResource() ) : "), Text(name)});
            }
            return;
        }
        Call(Slot::log_warning, {Text("[TEXTS] Trying to load an already loaded localization file ( "), filePrefix,
                                 Text(") for localization : "), language.suffix});
        return;
    }
    if (LoadLocalizationFile(filePrefix, language.suffix, document)) {
        // Only a success is remembered, so a prefix that failed is tried again by the next call.
        state.loadedPrefixes.insert(prefix);
    } else {
        Call(Slot::log_warning, {Text("[TEXTS] Did not manage to load localization xml ( "), filePrefix,
                                 Text(") for localization : "), language.suffix});
    }
}

// Refers to the live map, whose contents change with the next load.
const std::map<std::string, std::string>& LocalizedTexts::GetTexts() {
    return Texts().texts;
}

const std::set<std::string>& LocalizedTexts::GetLoadedPrefixes() {
    return Texts().loadedPrefixes;
}

void LocalizedTexts::ResetForTests() {
    State& state = Texts();
    state.texts.clear();
    state.loadedPrefixes.clear();
    // Back to nil, so the next LoadLangFile counts as a first load.
    state.currentLanguage = Value::MakeNil();
}

}  // namespace pEngine
